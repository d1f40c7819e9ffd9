#pragma once

#include <atomic>

#include "base/types.h"

namespace swarm {

// A count that every thread may bump, such as one of all packets sent or of a module's allocations: the increment is
// atomic, so that none is lost, and the count is read as any other record. The count itself stays a plain field, so
// that the records that hold it keep their layout.
inline u32 CountShared(u32& count) { return std::atomic_ref(count).fetch_add(1, std::memory_order_relaxed) + 1; }

// A flag that more than one thread sets, such as a request's state that the asking thread resets and the answering
// thread marks answered once it has taken the answer's record: each store is atomic and releases what its thread wrote
// before it, so that a thread that reads the flag with LoadShared and then the record sees the record whole, on a
// weakly ordered CPU too. The flag stays a plain field as above.
inline void StoreShared(u32& flag, u32 value) { std::atomic_ref(flag).store(value, std::memory_order_release); }

// Reads a flag that StoreShared sets, acquiring what its setter wrote before it.
inline u32 LoadShared(const u32& flag) {
  return std::atomic_ref(const_cast<u32&>(flag)).load(std::memory_order_acquire);
}

}  // namespace swarm
