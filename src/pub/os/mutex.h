#pragma once

#include <pthread.h>

#include "base/codes.h"
#include "base/types.h"

namespace swarm {

// The host's mutexes, each a 32-bit word.
STK_API STK_ERRCODE STK_IntialMutex(u32* mutex);
STK_API STK_ERRCODE STK_DestroyMutex(u32* mutex);
STK_API STK_ERRCODE STK_LockMutex(u32* mutex);
STK_API STK_ERRCODE STK_TryLockMutex(u32* mutex);
STK_API STK_ERRCODE STK_UnlockMutex(u32* mutex);

namespace pub {

// Holds a POSIX mutex for a scope.
class ScopedLock {
 public:
  explicit ScopedLock(pthread_mutex_t& mutex) : mutex_(mutex) { pthread_mutex_lock(&mutex_); }
  ~ScopedLock() { pthread_mutex_unlock(&mutex_); }
  ScopedLock(const ScopedLock&) = delete;
  ScopedLock& operator=(const ScopedLock&) = delete;

 private:
  pthread_mutex_t& mutex_;
};

// Holds a host mutex for a scope, if it was free.
class ScopedTryLock {
 public:
  explicit ScopedTryLock(u32* mutex) : mutex_(STK_TryLockMutex(mutex) == kOk ? mutex : nullptr) {}
  ~ScopedTryLock() {
    if (mutex_ != nullptr) STK_UnlockMutex(mutex_);
  }
  ScopedTryLock(const ScopedTryLock&) = delete;
  ScopedTryLock& operator=(const ScopedTryLock&) = delete;

  explicit operator bool() const { return mutex_ != nullptr; }

 private:
  u32* mutex_;
};

}  // namespace pub

}  // namespace swarm
