// Between a panel port and the chip's own name for it.
#pragma once

#include "base/codes.h"
#include "base/panel_port.h"

namespace swarm {

// Looks only at the card, type and number of the panel port.
STK_API STK_ERRCODE STK_GetUintAndPort(STK_PANEL_PORT panel_port, u8* unit, u8* port);
// The result names a port of this member; kInvalidPort on failure.
STK_API STK_ERRCODE STK_GetPanelPortInfo(u32 unit, u32 port, STK_PANEL_PORT* panel_port);
// From a module ID and its port. Keeps bits 16 to 31 of `*panel_port`.
STK_API STK_ERRCODE STK_PortTBTP2PanelPort(u32 tb, u32 tp, STK_PANEL_PORT* panel_port);

namespace adp {

// `const adp::ChipPort chip = adp::ChipPortOf(port); if (!chip) return chip.Result;`
struct ChipPort {
  STK_ERRCODE Result = kOk;
  u8 Unit = 0xFF;
  u8 Port = 0xFF;

  explicit operator bool() const { return Result == kOk; }
};

inline ChipPort ChipPortOf(STK_PANEL_PORT panel_port) {
  ChipPort chip;
  chip.Result = STK_GetUintAndPort(panel_port, &chip.Unit, &chip.Port);
  return chip;
}

// Whether two panel ports agree in card, type and number.
constexpr bool SameOnBoard(STK_PANEL_PORT a, STK_PANEL_PORT b) {
  return PanelPort(a).OnBoard() == PanelPort(b).OnBoard();
}

}  // namespace adp

}  // namespace swarm
