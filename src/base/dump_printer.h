#pragma once

#include "base/log.h"

namespace swarm::log {

inline constexpr char kStars[] = "********************************************************************************\r\n";
inline constexpr char kDashes[] =
    "--------------------------------------------------------------------------------\r\n";

// Writes a dump into the text of a diagnose answer or, without one, to the debug log.
class DumpPrinter {
 public:
  explicit DumpPrinter(char* answer = nullptr) : answer_(answer) {}

  bool IsLog() const { return answer_ == nullptr; }

  template <typename... Args>
  void operator()(Format<Args...> text, const Args&... args) const {
    if (IsLog()) {
      Untimed<Args...>(kDebugStream, text, args...);
    } else {
      Append<Args...>(answer_, text, args...);
    }
  }

  // `title` has no line end.
  void Title(const char* title) const {
    (*this)("%s", kStars);
    (*this)("%s\r\n", title);
    (*this)("%s", kStars);
  }

  // A line of 80 dashes at most.
  void Rule(u32 width = kRuleWidth) const { (*this)("%s\r\n", std::string_view(kDashes, kRuleWidth).substr(0, width)); }

  // The head of a table, between two rules.
  void Header(const char* header, u32 width = kRuleWidth) const {
    Rule(width);
    (*this)("%s\r\n", header);
    Rule(width);
  }

 private:
  static constexpr u32 kRuleWidth = 80;

  char* answer_;
};

}  // namespace swarm::log
