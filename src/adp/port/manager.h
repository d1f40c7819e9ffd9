// Thin wrappers over the port and card manager. The stacking logic mostly goes through port_state.h instead.
#pragma once

#include "adp/port/chip_port.h"
#include "base/codes.h"
#include "base/panel_port.h"

namespace swarm {

STK_API STK_ERRCODE STK_CPM_GetPortLinkState(STK_PANEL_PORT port, u32* state);
STK_API STK_ERRCODE STK_CPM_GetPortLinkStateByHoldTime(STK_PANEL_PORT port, u32* state);
STK_API STK_ERRCODE STK_CPM_GetPortEnableState(STK_PANEL_PORT port, u32* enable);
STK_API STK_ERRCODE STK_CPM_GetPortCrcErrPktStat(STK_PANEL_PORT port, u32* count);
STK_API STK_ERRCODE STK_CPM_GetPortSpeed(STK_PANEL_PORT port, u32* speed);
STK_API STK_ERRCODE STK_CPM_GetPortType(STK_PANEL_PORT port, u32* type);

// 0 switches the transmitter on, 1 off.
STK_API STK_ERRCODE STK_CPM_SetPortLightEnable(STK_PANEL_PORT port, u32 flag);
STK_API STK_ERRCODE STK_CPM_SetPortEnable(STK_PANEL_PORT port, u32 enable);
STK_API STK_ERRCODE STK_CPM_SetPhyPortEnableState(STK_PANEL_PORT port, u32 state);
STK_API STK_ERRCODE STK_CPM_SetPortType(STK_PANEL_PORT port, u32 type);
STK_API STK_ERRCODE STK_CPM_NP_SetPortType(STK_PANEL_PORT port, u32 type);
STK_API STK_ERRCODE STK_CPM_SetPortTypeOldVer(STK_PANEL_PORT port, u32 type);
STK_API STK_ERRCODE STK_CPM_SetPortType2Direction(STK_PANEL_PORT port, u32 type);
STK_API STK_ERRCODE STK_CPM_SetPortAttribute(STK_PANEL_PORT port, u32 attribute);
STK_API STK_ERRCODE STK_CPM_SetPortSR4(STK_PANEL_PORT port, u32 mode);
// A refusal by the manager is only logged.
STK_API STK_ERRCODE STK_CPM_NotifyOneMemPortToSDK(STK_PANEL_PORT port, u32 init_type);

STK_API STK_ERRCODE STK_CPM_SetPortParam(u32 unit, u32 port);
STK_API STK_ERRCODE STK_CPM_SetPortNego(u32 unit, u32 port, u32 enable);
STK_API STK_ERRCODE STK_CPM_GetPortIsDivide(u32 unit, u32 port, u32* split);
// The real interface type and number of a sub-port.
STK_API STK_ERRCODE STK_CPM_GetTypePortByIfName(STK_PANEL_PORT port, u32 sub_port, u32* type, u32* number);

STK_API STK_ERRCODE STK_CPM_GetCpmCardStatus(u32 card, u32* usable);
STK_API STK_ERRCODE STK_CPM_GetCardType(u32 card, u32* type);
STK_API STK_ERRCODE STK_CPM_GetPesentCardNum(u32* count);
STK_API u32 STK_CPM_IsCardPesent(u32 card);

STK_API STK_ERRCODE STK_CPM_SetStackMaskAttr(u32 card, const char* mask);
STK_API STK_ERRCODE STK_CPM_SetSplitAttrFlagToDrv(u32 value);
// Shuts every port but the stack ports.
STK_API STK_ERRCODE STK_CPM_ShutDownPortBySDK();
// 1 when the copper ports are slow to come up, so that the election should wait.
STK_API u32 STK_CPM_IsNeedDelayElectTime();

namespace adp {

bool IsCardUsable(u32 card);

// The chip port of a port whose link is asked for; a failure is logged as such.
ChipPort ChipPortForLinkState(STK_PANEL_PORT port);
// STK_CPM_GetPortLinkState of a port that the former has already turned into its chip port.
STK_ERRCODE LinkStateOf(STK_PANEL_PORT port, const ChipPort& chip, u32* state);

}  // namespace adp

}  // namespace swarm
