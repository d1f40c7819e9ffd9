#pragma once

// The port manager's state, which its source files share.

#include <set>
#include <unordered_map>

#include "standin/locked.h"
#include "standin/ports.h"

namespace standin {

struct Panel {
  PortState* Find(ChipPort port);
  PortState* Find(const platform::PortName& name);
  void Add(const FrontPort& port);

  PortManagerState Manager;
  std::map<ChipPort, PortState> Ports;
  // Where each name was last found, which may have changed since: the library converts names on every frame.
  std::unordered_map<uint32_t, ChipPort> NameHints;  // by PanelPortOf
  bool HasCardSlots = false;
  std::vector<ChipPort> LostLinks;  // not yet reported
  bool ServicePortsHeld = false;
  bool OpenWhenReleased = false;
  std::set<uint32_t> SealedUnits;  // whose service ports stay shut for good
};

uint32_t SpeedOf(uint32_t interface_type);

// Runs `change` on every port, and announces what that does to transmitters and links.
void ChangePorts(const std::function<void(Panel&, PortState&)>& change);

}  // namespace standin
