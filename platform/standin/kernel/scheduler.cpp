#include "standin/kernel/scheduler.h"

#include <pthread.h>
#include <sys/mman.h>
#include <ucontext.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <list>
#include <optional>
#include <thread>
#include <utility>

// The sanitizers that this is built with: g++ tells them by macros, clang by its features.
#if defined(__SANITIZE_ADDRESS__)
#define STANDIN_ADDRESS_SANITIZER
#endif
#if defined(__SANITIZE_THREAD__)
#define STANDIN_THREAD_SANITIZER
#endif
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define STANDIN_ADDRESS_SANITIZER
#endif
#if __has_feature(thread_sanitizer)
#define STANDIN_THREAD_SANITIZER
#endif
#endif

#if defined(STANDIN_ADDRESS_SANITIZER)
#include <sanitizer/asan_interface.h>
#include <sanitizer/common_interface_defs.h>
#include <sanitizer/lsan_interface.h>
#endif
#if defined(STANDIN_THREAD_SANITIZER)
#include <semaphore.h>
#endif

namespace standin {
namespace {

// In simulated time the threads are contexts of the one thread that began it, each on a stack of its own: as only one
// of them runs at a time, and each until it blocks, handing the turn to the next is a jump to it, where it took a
// wake-up of another thread of the kernel and a switch of context to it, twice for every turn of a switch. The thread
// sanitizer watches threads of the kernel, so under it each is one, which waits for its turn.
struct Thread {
  ucontext_t context = {};
  void* stack = nullptr;  // the stack that it was given, with a guard page below; none for the first thread
  std::size_t stack_size = 0;
  const void* stack_bottom = nullptr;  // what it runs on, for the sanitizers
  std::function<void()> body;
  int error = 0;                   // errno, which the contexts share, as it was when the thread last handed over
  std::optional<Condition> ready;  // none until it first blocks
  Time deadline = kNever;
  // The thread that handed it the turn found its condition holding, and nothing has run since.
  bool holds = false;
#if defined(STANDIN_ADDRESS_SANITIZER)
  void* fake_stack = nullptr;
#endif
#if defined(STANDIN_THREAD_SANITIZER)
  Thread() { sem_init(&turn, 0, 0); }
  void AwaitTurn() {
    while (sem_wait(&turn) != 0) continue;
  }
  sem_t turn;
#endif
};

thread_local Thread* self = nullptr;

std::size_t PageSize() { return static_cast<std::size_t>(sysconf(_SC_PAGESIZE)); }

// A new thread's stack is as large as one that the C library would give it.
std::size_t ThreadStackSize() {
  std::size_t size = 8 << 20;
  pthread_attr_t defaults;
  if (pthread_getattr_default_np(&defaults) == 0) {
    pthread_attr_getstacksize(&defaults, &size);
    pthread_attr_destroy(&defaults);
  }
  return (std::max<std::size_t>(size, 1 << 16) + PageSize() - 1) / PageSize() * PageSize();
}

class Scheduler;
// Never destroyed: blocked threads outlive main().
Scheduler* scheduler = nullptr;

// Touched only by the one thread whose turn it is, so it needs no lock.
class Scheduler {
 public:
  Scheduler(Time start, IdleHandler on_idle) : start_(start), now_(start), on_idle_(std::move(on_idle)) {
    self = &threads_.emplace_back();
    pthread_attr_t own;
    if (pthread_getattr_np(pthread_self(), &own) == 0) {
      void* bottom = nullptr;
      pthread_attr_getstack(&own, &bottom, &self->stack_size);
      self->stack_bottom = bottom;
      pthread_attr_destroy(&own);
    }
  }

  Time now() const { return now_; }
  Time uptime() const { return now_ - start_; }

  void SetAlarm(Time first, Time interval) {
    alarm_ = first == Time::zero() ? kNever : now_ + first;
    alarm_interval_ = interval;
  }

  void Spawn(std::function<void()> body) {
    Thread& thread = threads_.emplace_back();
    thread.body = std::move(body);
#if defined(STANDIN_THREAD_SANITIZER)
    std::thread([thread = &thread] {
      self = thread;
      self->AwaitTurn();
      Begin();
    }).detach();
    return;
#endif
    thread.stack_size = ThreadStackSize();
    thread.stack = mmap(nullptr, thread.stack_size + PageSize(), PROT_READ | PROT_WRITE,
                        MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE | MAP_STACK, -1, 0);
    if (thread.stack == MAP_FAILED) {
      std::perror("simulated thread's stack");
      std::abort();
    }
    mprotect(thread.stack, PageSize(), PROT_NONE);
    thread.stack_bottom = static_cast<char*>(thread.stack) + PageSize();
#if defined(STANDIN_ADDRESS_SANITIZER)
    // It begins unmarked, wherever it lands. And what only a waiting thread refers to is not lost: the leak check
    // reads the stack as it reads a thread's.
    __asan_unpoison_memory_region(thread.stack_bottom, thread.stack_size);
    __lsan_register_root_region(thread.stack_bottom, thread.stack_size);
#endif
    getcontext(&thread.context);
    thread.context.uc_stack.ss_sp = const_cast<void*>(thread.stack_bottom);
    thread.context.uc_stack.ss_size = thread.stack_size;
    thread.context.uc_link = nullptr;
    makecontext(&thread.context, &Scheduler::Begin, 0);
  }

  bool WaitUntil(Condition ready, Time deadline) {
    while (!ready()) {
      if (now_ >= deadline) return false;
      self->ready = ready;
      self->deadline = deadline;
      if (Thread* next = NextRunnable()) {
        HandOver(next);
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

  // Where a spawned thread begins, on its own stack, with the turn.
  static void Begin() {
    scheduler->Resumed(nullptr);
    std::exchange(self->body, nullptr)();
    scheduler->Exit();
  }

  // Jumps to `next`, and returns when the turn comes back to the calling thread.
  void HandOver(Thread* next) {
    Thread* const from = self;
#if defined(STANDIN_THREAD_SANITIZER)
    sem_post(&next->turn);
    from->AwaitTurn();
    return;
#endif
    from->error = errno;
    self = next;
#if defined(STANDIN_ADDRESS_SANITIZER)
    __sanitizer_start_switch_fiber(&from->fake_stack, next->stack_bottom, next->stack_size);
#endif
    volatile bool back = false;
    getcontext(&from->context);
    if (!back) {
      back = true;
      setcontext(&next->context);
    }
    Resumed(from);
  }

  // The first thing a thread does when the turn comes to it: its stack is its own again, and so is errno; and the
  // stack of a thread that ended as it handed over is given back.
  void Resumed(Thread* thread) {
#if defined(STANDIN_THREAD_SANITIZER)
    return;
#endif
#if defined(STANDIN_ADDRESS_SANITIZER)
    __sanitizer_finish_switch_fiber(thread != nullptr ? thread->fake_stack : nullptr, nullptr, nullptr);
#endif
    errno = thread != nullptr ? thread->error : 0;
    for (Thread& ended : ended_) {
#if defined(STANDIN_ADDRESS_SANITIZER)
      // The frames that it ended in leave their marks on the stack, which the sanitizer would keep for whatever is
      // mapped there next: a new thread's stack, or a file, whose reads it would then take for overflows.
      __asan_unpoison_memory_region(ended.stack_bottom, ended.stack_size);
      __lsan_unregister_root_region(ended.stack_bottom, ended.stack_size);
#endif
      munmap(ended.stack, ended.stack_size + PageSize());
    }
    ended_.clear();
  }

  void Exit() {
    static const auto never = [] { return false; };
    Thread* next = nullptr;
    while ((next = NextRunnable()) == nullptr) {
      self->ready = never;
      self->deadline = kNever;
      Idle();
    }
    // Its stack is the one that this runs on: the next thread gives it back.
    const auto ending =
        std::find_if(threads_.begin(), threads_.end(), [](const Thread& thread) { return &thread == self; });
#if defined(STANDIN_THREAD_SANITIZER)
    threads_.erase(ending);
    self = nullptr;
    sem_post(&next->turn);
    return;
#endif
    ended_.splice(ended_.end(), threads_, ending);
    self = next;
#if defined(STANDIN_ADDRESS_SANITIZER)
    __sanitizer_start_switch_fiber(nullptr, next->stack_bottom, next->stack_size);
#endif
    setcontext(&next->context);
  }

  std::list<Thread> threads_;
  std::list<Thread> ended_;
  Time start_;
  Time now_;
  IdleHandler on_idle_;
  Time alarm_ = kNever;
  Time alarm_interval_{};
  bool in_alarm_ = false;
};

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
