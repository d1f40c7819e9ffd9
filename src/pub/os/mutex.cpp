#include "pub/os/mutex.h"

#include "platform/task.h"

namespace swarm {
namespace {

STK_ERRCODE Call(u32 (*host_call)(u32*), u32* mutex) {
  if (mutex == nullptr) return kNullArgument;
  return host_call(mutex) == kOk ? kOk : kFailed;
}

}  // namespace

STK_ERRCODE STK_IntialMutex(u32* mutex) {
  return Call([](u32* word) { return OSK_MutexInit(word, nullptr); }, mutex);
}

STK_ERRCODE STK_DestroyMutex(u32* mutex) { return Call(OSK_MutexDestroy, mutex); }

STK_ERRCODE STK_LockMutex(u32* mutex) { return Call(OSK_MutexLock, mutex); }

STK_ERRCODE STK_TryLockMutex(u32* mutex) { return Call(OSK_MutexTrylock, mutex); }

STK_ERRCODE STK_UnlockMutex(u32* mutex) { return Call(OSK_MutexUnlock, mutex); }

}  // namespace swarm
