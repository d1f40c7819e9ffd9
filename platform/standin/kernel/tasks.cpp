// The host's tasks and mutexes.

#include <sched.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

#include "platform/task.h"
#include "standin/kernel/kernel.h"
#include "standin/kernel/scheduler.h"
#include "standin/refusal.h"

namespace {

constexpr uint32_t kOk = 0;
constexpr uint32_t kRefused = 1;

// The mutex word is the whole mutex.
constexpr uint32_t kFree = 0;
constexpr uint32_t kHeld = 1;

bool TryTake(uint32_t* mutex) { return std::atomic_ref(*mutex).exchange(kHeld) == kFree; }

}  // namespace

uint32_t OSK_TaskCreate(const char* /*name*/, uint32_t* id, platform::TaskEntry entry, uint32_t /*priority*/,
                        uint32_t /*stack_size*/, uint32_t /*flags*/, const uint32_t* /*arguments*/) {
  STANDIN_ENTER();
  static std::atomic<uint32_t> last_id = 0x100;
  *id = ++last_id;
  standin::Spawn(entry);
  return kOk;
}

uint32_t OSK_MutexInit(uint32_t* mutex, const void* /*attributes*/) {
  std::atomic_ref(*mutex).store(kFree);
  return kOk;
}

uint32_t OSK_MutexDestroy(uint32_t* mutex) { return std::atomic_ref(*mutex).load() == kFree ? kOk : kRefused; }

uint32_t OSK_MutexLock(uint32_t* mutex) {
  while (!TryTake(mutex)) {
    if (standin::IsTimeSimulated()) {
      standin::WaitUntil([mutex] { return *mutex == kFree; });
    } else {
      std::atomic_ref(*mutex).wait(kHeld);
    }
  }
  return kOk;
}

uint32_t OSK_MutexTrylock(uint32_t* mutex) { return TryTake(mutex) ? kOk : kRefused; }

uint32_t OSK_MutexUnlock(uint32_t* mutex) {
  if (std::atomic_ref(*mutex).exchange(kFree) != kHeld) return kRefused;
  std::atomic_ref(*mutex).notify_one();
  return kOk;
}

// In simulated time the threads take turns on the one processor that the run keeps to, so that a hand-over between
// them is no wake-up of another processor: a thread that keeps itself to a core of the board has its call taken, as
// on the board, but stays where it is. A mask that the kernel would refuse, as it names no processor of the machine,
// is refused.
extern "C" int sched_setaffinity(pid_t pid, size_t size, const cpu_set_t* mask) noexcept {
  if (!standin::IsTimeSimulated() || pid != 0) return STANDIN_LIBC(sched_setaffinity)(pid, size, mask);
  if (mask == nullptr) {
    errno = EFAULT;
    return -1;
  }
  const long processors = sysconf(_SC_NPROCESSORS_CONF);
  for (long cpu = 0; cpu < processors; ++cpu) {
    if (CPU_ISSET_S(static_cast<size_t>(cpu), size, mask)) return 0;
  }
  errno = EINVAL;
  return -1;
}
