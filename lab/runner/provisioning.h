#pragma once

#include <deque>
#include <optional>

#include "lab/runner/switch.h"

// What an installer does: picks ports for the cables, and leaves a configuration in each switch.
namespace lab {

// The first of the switch's stackable ports that no cable uses. With a kind, the first free one of the last eight
// ports of that kind, where a leaf that may choose its uplinks has them.
standin::FrontPort FreePort(const Switch& device, const std::deque<Cable>& cables,
                            std::optional<standin::InterfaceType> kind = std::nullopt);

// Gives a new switch its folder, with valid NVRAM and its boot environment. Its configuration is saved under its ID.
void Unpack(Switch& device);

// Writes the saved configuration text from the switch's options and cables, each member under the ID of its last
// save. A leaf has none.
void SaveConfiguration(Switch& device, const std::deque<Cable>& cables);

// Fabric ports are numbered in the order in which their slots were first cabled, alike on both parents.
uint32_t FabricPortOf(uint32_t slot, const std::deque<Cable>& cables);

// The switch itself, then all that stack cables join it to.
std::vector<Switch*> StackOf(Switch& device, const std::deque<Cable>& cables);

}  // namespace lab
