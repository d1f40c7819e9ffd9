#pragma once

#include "lab/runner/switch.h"

namespace lab {

// Whether `holder` counts `of` among its stack's members: its record of the ID that `of` runs under holds the MAC of
// `of`, so that two stacks that each have a member of that ID stay apart. A parent counts its leaves by its list of
// them, under their slots. A leaf keeps no count of its parents.
bool Counts(const Switch& holder, const Switch& of);

// Whether the two are of one stack: each counts the other.
bool OfOneStack(const Switch& a, const Switch& b);

}  // namespace lab
