#pragma once

#include <mutex>

namespace standin {

// Holds the process's one `State` locked. Never keep one while calling into the library, a listener or a sleep.
template <typename State>
class Locked {
 public:
  Locked() : lock_(Get().Mutex) {}
  State* operator->() const { return &Get().Value; }
  State& operator*() const { return Get().Value; }

 private:
  struct Shared {
    std::mutex Mutex;
    State Value{};
  };

  // Never destroyed: the library's threads run until the process ends.
  static Shared& Get() {
    static Shared& shared = *new Shared;
    return shared;
  }

  std::lock_guard<std::mutex> lock_;
};

}  // namespace standin
