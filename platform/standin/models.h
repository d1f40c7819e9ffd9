#pragma once

// What each board is made of.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ports.h"

namespace standin {

enum InterfaceType : uint32_t { kGE = 0, k10GE = 1, k40GE = 2, k100GE = 3, k25GE = 5 };

// A port as a chip numbers it.
struct ChipPort {
  uint32_t Unit;
  uint32_t Port;
  friend auto operator<=>(const ChipPort&, const ChipPort&) = default;
};

struct FrontPort {
  platform::PortName Name;
  ChipPort Chip;
};

inline constexpr uint32_t kMaxCards = 4;

struct Model {
  uint32_t BoardType;
  uint32_t DeviceType;
  std::string Name;
  uint32_t Units;
  uint32_t Modules;      // how many module IDs the board needs
  uint32_t ModuleLimit;  // a stack's module IDs lie below it
  bool CellFabric;
  std::vector<FrontPort> Ports;  // the fixed ones
  std::vector<uint32_t> Cards;   // the types of the cards that it comes with, from card 1 on
  // The ports to stack it with, or a leaf's uplinks: ports that may be configured one by one where it has such.
  std::vector<platform::PortName> StackPorts;
};

// No board is a chassis. Such a device type is given this board, which has ports of every interface type:
// 10GE 1-48, 40GE 1-6, 100GE 1-6, 25GE 1-16 and GE 1-8. So has any other unknown board.
inline constexpr uint32_t kUnknownBoard = 0x13000011;

uint32_t UsualBoardType(uint32_t device_type);
Model ModelOf(uint32_t board_type);
std::optional<uint32_t> BoardTypeNamed(std::string_view name);
std::vector<FrontPort> PortsOfCard(uint32_t card, uint32_t card_type);

// The low 16 bits of a panel port, and back.
constexpr uint32_t PanelPortOf(const platform::PortName& name) { return name.Card << 13 | name.Type << 8 | name.Port; }
constexpr platform::PortName NameOf(uint32_t panel_port) {
  return {panel_port >> 8 & 0x1F, panel_port >> 13 & 0x7, panel_port & 0xFF};
}

// "100GE2/0/1" for a port of member 2.
std::string InterfaceName(uint32_t member, const platform::PortName& name);

}  // namespace standin
