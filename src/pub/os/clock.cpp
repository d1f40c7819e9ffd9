#include "pub/os/clock.h"

#include <sys/time.h>

#include <cerrno>
#include <ctime>

#include "platform/date_time.h"

namespace swarm {

STK_ERRCODE STK_GetDateAndTime(STK_DATE_TIME_S* time) {
  if (time == nullptr) return kNullArgument;
  platform::DateTime now{};
  KERN_SystimeGet(&now);
  *time = {now.Second, now.Minute, now.Hour, now.Day, now.Month, now.Year};
  return kOk;
}

STK_ERRCODE STK_GetCurrentTime(u32* seconds) {
  u32 microseconds = 0;
  return STK_GetExactCurrentTime(seconds, &microseconds);
}

STK_ERRCODE STK_GetExactCurrentTime(u32* seconds, u32* microseconds) {
  if (seconds == nullptr || microseconds == nullptr) return kFailed;
  *seconds = 0;
  *microseconds = 0;
  timeval now{};
  if (gettimeofday(&now, nullptr) != 0) return kFailed;
  *seconds = static_cast<u32>(now.tv_sec);
  *microseconds = static_cast<u32>(now.tv_usec);
  return kOk;
}

u32 STK_GetIntervalTime(u32 start_seconds, u32 start_microseconds, u32 end_seconds, u32 end_microseconds) {
  constexpr u32 kMicrosecondsPerSecond = 1'000'000;
  constexpr u32 kMicrosecondsPerMillisecond = 1000;

  u32 microseconds = end_microseconds - start_microseconds;
  if (end_microseconds < start_microseconds) {
    microseconds += kMicrosecondsPerSecond;
    if (end_seconds != 0) --end_seconds;
  }
  return ((end_seconds - start_seconds) * kMicrosecondsPerSecond + microseconds) / kMicrosecondsPerMillisecond;
}

void STK_NanoSleep(i32 nanoseconds) {
  timespec wanted{};
  wanted.tv_sec = nanoseconds / pub::kSecond;
  wanted.tv_nsec = nanoseconds % pub::kSecond;
  timespec left{};
  while (nanosleep(&wanted, &left) != 0 && errno == EINTR) wanted = left;
}

}  // namespace swarm
