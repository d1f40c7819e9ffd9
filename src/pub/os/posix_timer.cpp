#include "pub/os/posix_timer.h"

#include <pthread.h>

#include <cstring>

#include "pub/os/clock.h"
#include "pub/os/threads.h"

namespace swarm {
namespace {

constexpr u32 kMillisecondsPerSecond = 1000;

timer_t DeletedTimer() {
  timer_t all_ones = {};
  std::memset(&all_ones, 0xFF, sizeof(all_ones));
  return all_ones;
}

// The C library would take such an ID for the address of its own record.
bool IsDeleted(timer_t timer) { return timer == DeletedTimer(); }

// The raw form forgets them whenever the module's entry is in use, however many timers it still counts.
void ForgetTimerIds(u32 module, bool only_when_idle) {
  if (module >= kModuleCount) return;
  STK_SAL_THREAD_INFO_S& entry = g_astThreadInfo[module];
  if (entry.Name[0] == '\0') return;
  if (!only_when_idle || entry.TimersCreated == entry.TimersDeleted) entry.FreeTimerIds();
}

bool CreateThreadTimer(u32 module, void (*callback)(sigval), u32 value, timer_t* timer) {
  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);

  sigevent event{};
  event.sigev_notify = SIGEV_THREAD;
  event.sigev_notify_function = callback;
  event.sigev_notify_attributes = &attributes;
  event.sigev_value.sival_int = static_cast<int>(value);
  event.sigev_signo = static_cast<int>(module);
  const bool created = timer_create(CLOCK_REALTIME, &event, timer) == 0;
  pthread_attr_destroy(&attributes);
  return created;
}

}  // namespace

STK_ERRCODE STK_CreateTimer(u32 module, u32 period_ms, void (*callback)(sigval), u32 value, u32 one_shot,
                            timer_t* timer) {
  if (callback == nullptr || timer == nullptr) return kNullArgument;
  ForgetTimerIds(module, true);
  if (!CreateThreadTimer(module, callback, value, timer)) return kFailed;

  // As an absolute time the period lies in the past, which makes the first expiry immediate.
  itimerspec expiry{};
  expiry.it_value.tv_sec = static_cast<time_t>(period_ms / kMillisecondsPerSecond);
  expiry.it_value.tv_nsec = static_cast<long>(period_ms % kMillisecondsPerSecond) * pub::kMillisecond;
  if (one_shot == 0) expiry.it_interval = expiry.it_value;
  if (timer_settime(*timer, TIMER_ABSTIME, &expiry, nullptr) == 0) return kOk;
  STK_DeleteTimer(module, timer);
  return kFailed;
}

STK_ERRCODE STK_CreateTimerTest(u32 module, sigevent* event, i32 flags, const itimerspec* value, timer_t* timer) {
  if (event == nullptr || value == nullptr || timer == nullptr) return kNullArgument;
  ForgetTimerIds(module, false);
  if (timer_create(CLOCK_REALTIME, event, timer) != 0) return kFailed;
  return timer_settime(*timer, flags, value, nullptr) == 0 ? kOk : kFailed;
}

STK_ERRCODE STK_DeleteTimer(u32 module, timer_t* timer) {
  if (timer == nullptr) return kNullArgument;
  if (IsDeleted(*timer) || timer_delete(*timer) != 0) return kFailed;
  *timer = DeletedTimer();
  if (module < kModuleCount && g_astThreadInfo[module].ThreadId != pub::kNoThread) {
    ++g_astThreadInfo[module].TimersDeleted;
  }
  return kOk;
}

STK_ERRCODE STK_GetTime(timer_t timer, u32* seconds, u32* nanoseconds) {
  if (seconds == nullptr || nanoseconds == nullptr) return kNullArgument;
  *seconds = 0;
  *nanoseconds = 0;
  itimerspec left{};
  if (IsDeleted(timer) || timer_gettime(timer, &left) != 0) return kFailed;
  *seconds = static_cast<u32>(left.it_value.tv_sec);
  *nanoseconds = static_cast<u32>(left.it_value.tv_nsec);
  return kOk;
}

}  // namespace swarm
