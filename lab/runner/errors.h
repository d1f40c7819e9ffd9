#pragma once

#include <fmt/format.h>

#include <stdexcept>

namespace lab {

// A check did not hold, or a switch crashed or hung: exit code 1.
struct Failure : std::runtime_error {
  template <typename... Args>
  explicit Failure(fmt::format_string<Args...> text, Args&&... args)
      : runtime_error(fmt::format(text, std::forward<Args>(args)...)) {}
};

// The lab's own folders were removed under it while it ran, so that nothing it saw counts: exit code 2.
struct Voided : std::runtime_error {
  template <typename... Args>
  explicit Voided(fmt::format_string<Args...> text, Args&&... args)
      : runtime_error(fmt::format(text, std::forward<Args>(args)...)) {}
};

// The scenario cannot be played: exit code 2.
struct Unplayable : std::runtime_error {
  template <typename... Args>
  explicit Unplayable(fmt::format_string<Args...> text, Args&&... args)
      : runtime_error(fmt::format(text, std::forward<Args>(args)...)) {}
};

}  // namespace lab
