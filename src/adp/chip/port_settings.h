// Single settings and readings of a chip port.
#pragma once

#include "base/codes.h"
#include "base/panel_port.h"

namespace swarm {

struct STK_PORT_SDK_INFO_S {
  u32 EnableFlag;
  u32 LinkState;
  u32 LocalFault;
  u32 RemoteFault;
};

enum STK_LED_OPERATION_E : u32 { kAllLedsOff = 0, kPortLedOn = 1 };

namespace adp {

// MAC learning modes.
inline constexpr u32 kForwardOnly = 0x04;
inline constexpr u32 kLearnAndForward = 0x0C;

}  // namespace adp

STK_API STK_ERRCODE STK_SetPanelportMACLearningMode(STK_PANEL_PORT port, u32 mode);
STK_API STK_ERRCODE STK_XGS_SetPanelportMACLearningMode(STK_PANEL_PORT port, u32 mode);
// What the chip needs after a port's type has been set.
STK_API STK_ERRCODE STK_SetPortMacAndLbid(u32 unit, u32 port, u32 port_type);
// Of a whole 40GE port: 1 stack, 0 Ethernet. Other ports need none.
STK_API STK_ERRCODE STK_SetPortSwitchType(STK_PANEL_PORT port, u32 mode);
// Shuts every port but the stack ports.
STK_API STK_ERRCODE STK_ShutDownPhyPort();
STK_API STK_ERRCODE STK_SetLedLightBySDK(STK_PANEL_PORT port, u32 operation);

STK_API STK_ERRCODE STK_GetPortInfoFromSDK(STK_PANEL_PORT port, STK_PORT_SDK_INFO_S* info, u32 size);
STK_API STK_ERRCODE STK_XGS_GetPortInfoFromSDK(STK_PANEL_PORT port, STK_PORT_SDK_INFO_S* info);

}  // namespace swarm
