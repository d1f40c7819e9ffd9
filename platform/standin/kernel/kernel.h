#pragma once

#include <chrono>
#include <functional>
#include <string_view>

// The process's own threads, clocks, sleeps, interval timer and System V queues.
//
// Until SimulateTime() is called they are the kernel's. From then on the threads are still real, but run one at a
// time, each until it blocks, and the clock moves only when all of them are blocked.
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

// Blocks the calling simulated thread until `ready` holds or the deadline has come; gives whether it holds.
bool WaitUntil(const std::function<bool()>& ready, Time deadline = kNever);

// Shows `watch` every message that is sent, in simulated time, to a queue that has a key.
using QueueWatch = std::function<void(int key, long type, std::string_view text)>;
void WatchQueues(QueueWatch watch);

}  // namespace standin
