#pragma once

#include <functional>
#include <istream>

#include "lab/runner/words.h"

namespace lab {

using Action = std::function<void(Network&)>;

// Reads one line, which is not empty.
Action ParseLine(Words& words);

enum ExitCode { kAllHolds = 0, kFailed = 1, kUnplayable = 2 };

// Reads the whole scenario, then plays it. What goes wrong is printed with `name` and the line.
ExitCode Play(std::istream& scenario, const std::string& name, Network& network);

}  // namespace lab
