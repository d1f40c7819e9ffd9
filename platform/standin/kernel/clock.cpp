// The C library's calls that read the time or wait for it.

#include <sys/select.h>
#include <sys/time.h>
#include <unistd.h>

#include <ctime>

#include "standin/kernel/scheduler.h"

using standin::IsTimeSimulated;
using standin::Time;
using std::chrono::seconds;

namespace {

constexpr seconds kFirstDay{1735689600};  // 2025-01-01 00:00:00 UTC
constexpr long kMicrosPerSecond = 1000000;
constexpr long kNanosPerMicro = 1000;

// Now() includes the start that was given to SimulateTime, while Uptime() leaves it out: with a
// start of 10 s the wall clock begins at 00:00:10 and the monotonic clock at 0.
Time WallClock() { return kFirstDay + standin::Now(); }

Time FromTimeval(const timeval& time) { return seconds(time.tv_sec) + Time(time.tv_usec); }

}  // namespace

extern "C" {

int clock_gettime(clockid_t clock, timespec* result) noexcept {
  // The question is about the calling thread: one that the scheduler does not run still gets the C
  // library's clock.
  if (!IsTimeSimulated()) return STANDIN_LIBC(clock_gettime)(clock, result);
  const Time time = clock == CLOCK_REALTIME ? WallClock() : standin::kernel::Uptime();
  result->tv_sec = static_cast<time_t>(time.count() / kMicrosPerSecond);
  // 1500250 microseconds become 1 s and 500250000 ns.
  result->tv_nsec = static_cast<long>(time.count() % kMicrosPerSecond) * kNanosPerMicro;
  return 0;
}

int gettimeofday(timeval* result, void* /*zone*/) noexcept {
  timespec now = {};
  const int status = clock_gettime(CLOCK_REALTIME, &now);
  *result = {now.tv_sec, now.tv_nsec / kNanosPerMicro};
  return status;
}

time_t time(time_t* result) noexcept {
  timespec now = {};
  clock_gettime(CLOCK_REALTIME, &now);
  if (result != nullptr) *result = now.tv_sec;
  return now.tv_sec;
}

int nanosleep(const timespec* duration, timespec* remaining) {
  if (!IsTimeSimulated()) return STANDIN_LIBC(nanosleep)(duration, remaining);
  // What is below a microsecond is dropped, so 1999 ns sleeps for 1 microsecond. A sleep of 0
  // returns at once and gives no other thread a turn.
  standin::Sleep(seconds(duration->tv_sec) + Time(duration->tv_nsec / kNanosPerMicro));
  return 0;
}

int usleep(useconds_t micros) {
  if (!IsTimeSimulated()) return STANDIN_LIBC(usleep)(micros);
  standin::Sleep(Time(micros));
  return 0;
}

unsigned sleep(unsigned count) {
  if (!IsTimeSimulated()) return STANDIN_LIBC(sleep)(count);
  standin::Sleep(seconds(count));
  return 0;
}

int setitimer(int which, const itimerval* value, itimerval* old_value) noexcept {
  if (!IsTimeSimulated() || which != ITIMER_REAL) return STANDIN_LIBC(setitimer)(which, value, old_value);
  // A zero it_value disarms the timer. The SIGALRM handler is called only once all threads are
  // blocked.
  standin::kernel::SetAlarm(FromTimeval(value->it_value), FromTimeval(value->it_interval));
  if (old_value != nullptr) *old_value = {};
  return 0;
}

// The descriptors stay the kernel's; only the waiting is simulated.
int select(int count, fd_set* readable, fd_set* writable, fd_set* failed, timeval* timeout) {
  if (!IsTimeSimulated()) return STANDIN_LIBC(select)(count, readable, writable, failed, timeout);

  // What the last look found is the answer, since nothing runs between it and the return.
  fd_set* const asked[] = {readable, writable, failed};
  // select() overwrites its sets, so each look works on fresh copies and the caller's stay as
  // asked until the wait is over.
  fd_set found[3];
  int ready = 0;
  const auto any_ready = [&] {
    for (int i = 0; i < 3; ++i) found[i] = asked[i] != nullptr ? *asked[i] : fd_set{};
    timeval no_wait = {};
    ready = STANDIN_LIBC(select)(count, &found[0], &found[1], &found[2], &no_wait);
    // An error, -1, also ends the wait and is returned as it is.
    return ready != 0;
  };
  // A null timeout waits without limit; a zero one looks once and returns.
  standin::WaitUntil(any_ready, timeout != nullptr ? standin::Now() + FromTimeval(*timeout) : standin::kNever);
  for (int i = 0; i < 3; ++i) {
    if (asked[i] != nullptr) *asked[i] = found[i];
  }
  return ready;
}

}  // extern "C"
