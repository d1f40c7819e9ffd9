#pragma once

namespace lab {

// The name under which the thread sanitizer reports the library's start: tools/threads knows the start's writes by it.
inline constexpr const char* kStartName = "library start";

// While it lives, the thread sanitizer counts what this thread does as done by a thread of its own, named kStartName,
// that ends with it; outside the thread sanitizer's build it does nothing. So the reports tell the library's start,
// whose writes give the records their first values, from what the host's thread does after it.
class StartMark {
 public:
  StartMark();
  ~StartMark();
  StartMark(const StartMark&) = delete;
  StartMark& operator=(const StartMark&) = delete;

 private:
  void* host_ = nullptr;
  void* start_ = nullptr;
};

}  // namespace lab
