#include "lab/switch/worker.h"

#include "standin/kernel/kernel.h"

namespace lab {

void Worker::Post(Job job) {
  const std::lock_guard lock(mutex_);
  jobs_.push_back(std::move(job));
  posted_.notify_one();
}

void Worker::Serve() {
  for (;;) Await()();
}

Worker::Job Worker::Await() {
  const auto has_job = [this] { return !jobs_.empty(); };
  if (standin::IsTimeSimulated()) standin::WaitUntil(has_job);
  std::unique_lock lock(mutex_);
  posted_.wait(lock, has_job);
  Job job = std::move(jobs_.front());
  jobs_.pop_front();
  return job;
}

}  // namespace lab
