#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace standin {

// Events of one kind, in the order in which they happened.
template <typename Event>
class Journal {
 public:
  using Listener = std::function<void(const Event&)>;

  // The process's journal of this kind of event. It is never destroyed.
  static Journal& Instance() {
    static Journal& journal = *new Journal;
    return journal;
  }

  std::vector<Event> All() const {
    std::lock_guard lock(mutex_);
    return events_;
  }
  // As All(), and forgets them.
  std::vector<Event> Take() {
    std::lock_guard lock(mutex_);
    return std::exchange(events_, {});
  }
  void Clear() { Take(); }

  // The listener runs in the thread that caused the event, with no lock held.
  void Listen(Listener listener) {
    std::lock_guard lock(mutex_);
    listener_ = listener ? std::make_shared<Listener>(std::move(listener)) : nullptr;
  }
  // A process that runs for long keeps nothing and only listens.
  void Keep(bool keep) {
    std::lock_guard lock(mutex_);
    keep_ = keep;
  }

  // Whether an event added now would be kept or heard: one that would not need not even be made.
  bool Heard() const {
    std::lock_guard lock(mutex_);
    return keep_ || listener_ != nullptr;
  }

  void Add(const Event& event) {
    std::shared_ptr<Listener> listener;
    {
      std::lock_guard lock(mutex_);
      if (keep_) events_.push_back(event);
      listener = listener_;
    }
    if (listener) (*listener)(event);
  }

 private:
  mutable std::mutex mutex_;
  std::vector<Event> events_;
  std::shared_ptr<Listener> listener_;
  bool keep_ = true;
};

}  // namespace standin
