#include "standin/kernel/scheduler.h"

#include <semaphore.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <list>
#include <optional>
#include <thread>
#include <utility>

namespace standin {
namespace {

struct Thread {
  Thread() { sem_init(&turn, 0, 0); }

  void AwaitTurn() {
    while (sem_wait(&turn) != 0) continue;
  }

  sem_t turn;
  std::optional<Condition> ready;  // none until it first blocks
  Time deadline = kNever;
  // The thread that handed it the turn found its condition holding, and nothing has run since.
  bool holds = false;
};

thread_local Thread* self = nullptr;

// Touched only by the one thread whose turn it is, so it needs no lock.
class Scheduler {
 public:
  Scheduler(Time start, IdleHandler on_idle) : start_(start), now_(start), on_idle_(std::move(on_idle)) {
    self = &threads_.emplace_back();
  }

  Time now() const { return now_; }
  Time uptime() const { return now_ - start_; }

  void SetAlarm(Time first, Time interval) {
    alarm_ = first == Time::zero() ? kNever : now_ + first;
    alarm_interval_ = interval;
  }

  void Spawn(std::function<void()> body) {
    std::thread([this, thread = &threads_.emplace_back(), body = std::move(body)]() mutable {
      self = thread;
      self->AwaitTurn();
      std::exchange(body, nullptr)();
      Exit();
    }).detach();
  }

  bool WaitUntil(Condition ready, Time deadline) {
    while (!ready()) {
      if (now_ >= deadline) return false;
      self->ready = ready;
      self->deadline = deadline;
      if (Thread* next = NextRunnable()) {
        sem_post(&next->turn);
        self->AwaitTurn();
        // Asked again, the condition would only give the same answer: some, such as a select's, cost a system call.
        if (std::exchange(self->holds, false)) return true;
      } else {
        Idle();
      }
    }
    return true;
  }

 private:
  // The oldest other thread that can go on.
  Thread* NextRunnable() {
    for (Thread& thread : threads_) {
      if (&thread == self) continue;
      if (!thread.ready || now_ >= thread.deadline) return &thread;
      if ((*thread.ready)()) {
        thread.holds = true;
        return &thread;
      }
    }
    return nullptr;
  }

  void Idle() {
    Time next = in_alarm_ ? kNever : alarm_;
    for (const Thread& thread : threads_) next = std::min(next, thread.deadline);
    if (on_idle_) next = on_idle_(std::max(next, now_));
    if (next == kNever) {
      std::fputs("deadlock: every thread waits, and none has a deadline\n", stderr);
      std::abort();
    }
    now_ = std::max(now_, next);
    if (now_ >= alarm_ && !in_alarm_) RaiseAlarm();
  }

  // Like a real signal, it borrows a waiting thread.
  void RaiseAlarm() {
    alarm_ = alarm_interval_ == Time::zero() ? kNever : now_ + alarm_interval_;
    struct sigaction action = {};
    sigaction(SIGALRM, nullptr, &action);
    if (action.sa_handler == SIG_DFL || action.sa_handler == SIG_IGN) return;
    in_alarm_ = true;
    action.sa_handler(SIGALRM);
    in_alarm_ = false;
  }

  void Exit() {
    static const auto never = [] { return false; };
    Thread* next = nullptr;
    while ((next = NextRunnable()) == nullptr) {
      self->ready = never;
      self->deadline = kNever;
      Idle();
    }
    threads_.remove_if([](const Thread& thread) { return &thread == self; });
    self = nullptr;
    sem_post(&next->turn);
  }

  std::list<Thread> threads_;
  Time start_;
  Time now_;
  IdleHandler on_idle_;
  Time alarm_ = kNever;
  Time alarm_interval_{};
  bool in_alarm_ = false;
};

// Never destroyed: blocked threads outlive main().
Scheduler* scheduler = nullptr;

}  // namespace

void SimulateTime(Time start, IdleHandler on_idle) {
  if (scheduler == nullptr) scheduler = new Scheduler(start, std::move(on_idle));
}

bool IsTimeSimulated() { return self != nullptr; }

Time Now() {
  if (IsTimeSimulated()) return scheduler->now();
  return std::chrono::duration_cast<Time>(std::chrono::steady_clock::now().time_since_epoch());
}

void Sleep(Time duration) {
  if (!IsTimeSimulated()) return std::this_thread::sleep_for(duration);
  WaitUntil([] { return false; }, Now() + duration);
}

void Spawn(std::function<void()> body) {
  if (IsTimeSimulated()) return scheduler->Spawn(std::move(body));
  std::thread(std::move(body)).detach();
}

bool WaitUntil(Condition ready, Time deadline) { return scheduler->WaitUntil(ready, deadline); }

void kernel::SetAlarm(Time first, Time interval) { scheduler->SetAlarm(first, interval); }

Time kernel::Uptime() { return scheduler->uptime(); }

}  // namespace standin
