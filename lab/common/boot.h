#pragma once

#include <optional>
#include <string>
#include <vector>

#include "standin/board.h"
#include "standin/kernel/kernel.h"

namespace lab {

// How the lab starts a switch's process.
struct Boot {
  std::string library;
  std::string folder;
  standin::Board board;
  standin::Time time{};
  bool real_time = false;
  bool management = true;
  uint32_t readers = 0;  // host threads that ask the library's getters without pause, in real time

  std::vector<std::string> ToArguments() const;
  static std::optional<Boot> FromArguments(const std::vector<std::string>& arguments);
};

// The files of a switch's folder that hold what it has logged.
inline constexpr const char* kDebugLog = "debug.log";
inline constexpr const char* kKeyLog = "key.log";
inline constexpr const char* kHostLog = "host.log";

// What a recording holds: the switch's folder as it was, how it was started, and all that the lab then sent it.
inline constexpr const char* kRecordedFolder = "folder";
inline constexpr const char* kRecordedBoot = "boot";  // an argument a line
inline constexpr const char* kRecordedMessages = "messages";

}  // namespace lab
