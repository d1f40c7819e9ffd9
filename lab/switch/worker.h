#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>

namespace lab {

// The jobs of one thread, done in the order in which they were posted, in simulated or in real time.
class Worker {
 public:
  using Job = std::function<void()>;

  void Post(Job job);
  [[noreturn]] void Serve();

 private:
  Job Await();

  std::mutex mutex_;
  std::condition_variable posted_;
  std::deque<Job> jobs_;
};

}  // namespace lab
