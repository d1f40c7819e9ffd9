#pragma once

#include <chrono>
#include <functional>
#include <string_view>
#include <type_traits>

// The process's own threads, clocks, sleeps, interval timer and System V queues.
//
// Until SimulateTime() is called they are the kernel's. From then on the threads run one at a time, each until it
// blocks, as contexts of the thread that called it, each on a stack of its own (under the thread sanitizer, as threads
// of the kernel), and the clock moves only when all of them are blocked.
namespace standin {

// Simulated: since the lab, or the test, began. Otherwise by the machine's monotonic clock.
using Time = std::chrono::microseconds;
inline constexpr Time kNever = Time::max();

// Called when every thread is blocked, with the earliest time at which one of them wakes. It returns the time to
// move the clock to, which is no later than that, and may start threads.
using IdleHandler = std::function<Time(Time next_deadline)>;

// Makes the calling thread the first simulated one. Without a handler the clock jumps to each deadline, so a test
// lets the library's threads run by sleeping.
void SimulateTime(Time start = {}, IdleHandler on_idle = {});
bool IsTimeSimulated();

Time Now();
void Sleep(Time duration);

// Starts a thread that runs until `body` returns.
void Spawn(std::function<void()> body);

// What a waiting thread waits for. It only refers to the caller's test, which outlives the wait, so that a wait, of
// which a run has millions, allocates nothing.
class Condition {
 public:
  // Any test converts, as to a std::function; a Condition is left to the copy constructor.
  template <typename Test, typename = std::enable_if_t<!std::is_same_v<std::remove_cvref_t<Test>, Condition>>>
  Condition(Test&& test)  // NOLINT(google-explicit-constructor)
      : test_(const_cast<void*>(static_cast<const void*>(&test))),
        call_([](void* held) -> bool { return (*static_cast<std::remove_reference_t<Test>*>(held))(); }) {}

  bool operator()() const { return call_(test_); }

 private:
  void* test_;
  bool (*call_)(void*);
};

// Blocks the calling simulated thread until `ready` holds or the deadline has come; gives whether it holds.
bool WaitUntil(Condition ready, Time deadline = kNever);

// Shows `watch` every message that is sent, in simulated time, to a queue that has a key.
using QueueWatch = std::function<void(int key, long type, std::string_view text)>;
void WatchQueues(QueueWatch watch);

}  // namespace standin
