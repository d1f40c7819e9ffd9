#pragma once

#include <deque>

#include "lab/runner/switch.h"

// What an installer does: picks ports for the cables, and leaves a configuration in each switch.
namespace lab {

// The first of the switch's stackable ports that no cable uses.
standin::FrontPort FreePort(const Switch& device, const std::deque<Cable>& cables);

// Gives a new switch its folder, with valid NVRAM and its boot environment.
void Unpack(const Switch& device);

// Writes the saved configuration text from the switch's options and cables.
void SaveConfiguration(const Switch& device, const std::deque<Cable>& cables);

}  // namespace lab
