#pragma once

#include <atomic>
#include <cstring>

#include "base/memory.h"
#include "base/types.h"

namespace swarm {

// Storage for records that other threads read without a lock. It is never handed back, so a reader that still
// holds a released record finds stale values but valid memory. Declare a pool at namespace scope.
template <typename T, u32 Capacity = 1>
class RecordPool {
 public:
  // A zeroed record, counted against the module, or NULL when all are taken. Records are handed out in turn,
  // so that a released one rests as long as possible.
  T* Take(u32 module) {
    for (u32 tries = 0; tries < Capacity; ++tries) {
      const u32 index = next_.fetch_add(1, std::memory_order_relaxed) % Capacity;
      if (taken_[index].test_and_set(std::memory_order_acquire)) continue;
      std::memset(static_cast<void*>(&records_[index]), 0, sizeof(T));
      CountAllocation(module);
      return &records_[index];
    }
    return nullptr;
  }

  // Like STK_Free: sets `record` to NULL. Its contents stay until it is taken again.
  STK_ERRCODE Release(u32 module, T*& record) {
    if (record == nullptr) return kNullArgument;
    T* released = std::exchange(record, nullptr);
    if (released < records_ || released >= records_ + Capacity) return kBadParameter;
    taken_[released - records_].clear(std::memory_order_release);
    CountRelease(module);
    return kOk;
  }

  // The record's place in the pool, below Capacity, or Capacity for a record that is not the pool's: for keeping
  // what another thread knows of a record beside the pool, in storage of that thread's own.
  u32 IndexOf(const T& record) const {
    const T* address = &record;
    return address >= records_ && address < records_ + Capacity ? static_cast<u32>(address - records_) : Capacity;
  }

 private:
  T records_[Capacity];
  std::atomic_flag taken_[Capacity];
  std::atomic<u32> next_;
};

}  // namespace swarm
