// Link, enable and cable state of this member's ports.
#pragma once

#include "adp/port/chip_port.h"
#include "base/codes.h"
#include "base/panel_port.h"

namespace swarm {

namespace adp {

inline constexpr u32 kLinkIsUp = 1;

inline constexpr u32 kDisabled = 0;
inline constexpr u32 kEnabled = 1;
inline constexpr u32 kEnableUnknown = 2;  // what a failed read gives

inline constexpr u32 kLightOn = 0;
inline constexpr u32 kLightOff = 1;

// STK_PhyPortStatusCheck of a port whose chip port ChipPortForLinkState has given, so that a sender that needs the
// chip port as well converts the port once.
STK_ERRCODE PhyPortStatusCheck(STK_PANEL_PORT port, const ChipPort& chip);

}  // namespace adp

// kBadMemberId for a port of another member. The five after it begin with this check.
STK_API STK_ERRCODE STK_ADP_CheckSlotOfPort(STK_PANEL_PORT port);
STK_API STK_ERRCODE STK_GetPortLinkState(STK_PANEL_PORT port, u32* state);
STK_API STK_ERRCODE STK_GetPortLinkStateByHoldTime(STK_PANEL_PORT port, u32* state);
STK_API STK_ERRCODE STK_SetPortLightEnable(STK_PANEL_PORT port, u32 operation);
STK_API STK_ERRCODE STK_GetPortEnableState(STK_PANEL_PORT port, u32* state);
STK_API STK_ERRCODE STK_SetPortEnable(STK_PANEL_PORT port, u32 enable);

// kOk when the link is up.
STK_API STK_ERRCODE STK_PhyPortStatusCheck(STK_PANEL_PORT port);
STK_API STK_ERRCODE STK_ADP_GetPortCrcErrPktStat(STK_PANEL_PORT port, u32* count);
// The protocol state of a stack or fabric member port, for the port and card manager.
STK_API STK_ERRCODE STK_ADP_GetPortProState(u32 unit, u32 port, u32* state);

// The copper mode of a 40GE port. The second sets it only on the boards and releases that need it.
STK_API STK_ERRCODE STK_ADP_SetPortSR4(STK_PANEL_PORT port, u8 mode);
STK_API STK_ERRCODE STK_ADP_SetPortSR4CR4(STK_PANEL_PORT port, u32 mode);
// Parameters and negotiation of a port of a network processor.
STK_API STK_ERRCODE STK_ADP_SetNPPortInfo(STK_PANEL_PORT port);

}  // namespace swarm
