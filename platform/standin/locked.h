#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>

namespace standin {

// Holds the process's one `State` locked. Never keep one while calling into the library, a listener or a sleep.
template <typename State>
class Locked {
 public:
  Locked() : lock_(Get().Mutex) { Get().Touches.fetch_add(1, std::memory_order_relaxed); }
  State* operator->() const { return &Get().Value; }
  State& operator*() const { return Get().Value; }

  // How many times the state has been held, to read or to write: while it stays the same, so does the state.
  static uint32_t Touches() { return Get().Touches.load(std::memory_order_relaxed); }

 private:
  struct Shared {
    std::mutex Mutex;
    State Value{};
    std::atomic<uint32_t> Touches = 0;  // 32 bits, which a 32-bit PowerPC updates atomically
  };

  // Never destroyed: the library's threads run until the process ends.
  static Shared& Get() {
    static Shared& shared = *new Shared;
    return shared;
  }

  std::lock_guard<std::mutex> lock_;
};

}  // namespace standin
