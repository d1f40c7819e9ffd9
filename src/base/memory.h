#pragma once

#include <algorithm>
#include <cstring>
#include <type_traits>
#include <utility>

#include "base/codes.h"
#include "base/types.h"

namespace swarm {

// Indexes the thread table, the memory accounts and the resend lists.
enum STK_MODULE_E : u32 {
  kModulePro = 0,
  kModuleLcm = 1,
  kModuleLog = 2,
  kModuleAdp = 3,
  kModuleMsgQueue = 4,
  kModuleOther = 5,
  kModuleVstkBegin = 6,
  kModuleVstkPro = 7,
  kModuleVstkLcm = 8,
  kModuleCount = 9,
};

// 1 to 100000 bytes from the host, not cleared, counted against the module.
STK_API void* STK_Malloc(u32 module, u32 size);
// Releases *memory and sets it to NULL.
STK_API STK_ERRCODE STK_Free(u32 module, void** memory);

// Enter memory that does not come from the host in a module's account.
void CountAllocation(u32 module);
void CountRelease(u32 module);

// STK_Free for a typed pointer.
template <typename T>
STK_ERRCODE Free(u32 module, T*& memory) {
  void* untyped = std::exchange(memory, nullptr);
  return STK_Free(module, &untyped);
}

// Zeroed memory from STK_Malloc that goes back at the end of its scope. Test it before use.
template <typename T>
class Owned {
  static_assert(std::is_trivially_copyable_v<T>);

 public:
  Owned() = default;
  Owned(u32 module, u32 size) : Owned(module, size, size) {}
  // Zeroes only the first `cleared` bytes.
  Owned(u32 module, u32 size, u32 cleared)
      : memory_(static_cast<T*>(STK_Malloc(module, size))), module_(module), size_(size) {
    if (memory_ != nullptr) std::memset(static_cast<void*>(memory_), 0, std::min(cleared, size));
  }
  Owned(Owned&& other) noexcept { Swap(other); }
  Owned& operator=(Owned&& other) noexcept {
    Swap(other);
    return *this;
  }
  ~Owned() {
    if (memory_ != nullptr) Free();
  }

  explicit operator bool() const { return memory_ != nullptr; }
  T& operator*() const { return *memory_; }
  T* operator->() const { return memory_; }
  T* get() const { return memory_; }
  u32 size() const { return size_; }

  // Frees early, for a caller that reports the result.
  STK_ERRCODE Free() { return swarm::Free(module_, memory_); }
  // Hands the memory over to the caller.
  T* Release() { return std::exchange(memory_, nullptr); }

 private:
  void Swap(Owned& other) {
    std::swap(memory_, other.memory_);
    std::swap(module_, other.module_);
    std::swap(size_, other.size_);
  }

  T* memory_ = nullptr;
  u32 module_ = kModuleCount;
  u32 size_ = 0;
};

// `size` is in bytes, for a record whose last part varies in length.
template <typename T>
Owned<T> New(u32 module, u32 size = sizeof(T)) {
  return {module, size};
}

// For a buffer whose first `cleared` bytes are zeroed, and of which the rest is written before it is read.
template <typename T>
Owned<T> NewBuffer(u32 module, u32 cleared) {
  return {module, sizeof(T), cleared};
}

}  // namespace swarm
