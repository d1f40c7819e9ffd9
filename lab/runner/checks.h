#pragma once

#include <functional>

#include "lab/runner/tracer.h"
#include "lab/runner/words.h"

namespace lab {

struct Verdict {
  bool holds;
  std::string seen;
};

// Judges the network as it stood at its last Refresh.
using Check = std::function<Verdict(Network&)>;

// Reads a check from the rest of a line.
Check ParseCheck(Words& words);

// A tracer over the switches that are on, numbered in the order of Network::switches().
Tracer TracerOf(Network& network);

}  // namespace lab
