// Applying a change of member ports to the lists in memory, and the list of reported stack ports.
#pragma once

#include "base/codes.h"
#include "base/panel_port.h"
#include "pub/stack/member_port_info.h"

namespace swarm {

namespace cfg {

// The stack's reading of PortChg: anything else means that the port is in stack mode. The fabric has values of its own.
inline constexpr u32 kPortLeavesStackMode = 0;

}  // namespace cfg

struct STK_PORT_CFG_CHG_S {
  u32 PortChg;
  u32 TrunkID;  // the logical port, 0 for none
  STK_PANEL_PORT PanelPort;
  u32 StackID;
  u32 PortType;
  u32 Reserved[8];
};

// These two compare the low 24 bits of a port and take 0 as free too. The caller keeps the count.
STK_API STK_ERRCODE STK_DeletePortFromArray(STK_PANEL_PORT port, be32* array, u32 count);
STK_API STK_ERRCODE STK_AddPortInArray(STK_PANEL_PORT port, be32* array, u32 count);
// Moves the used entries to the front.
STK_API void STK_NvramVarCheck(be32* array, u32 count);

// The port becomes an Ethernet port, or a stack port that belongs to no logical port.
STK_API STK_ERRCODE STK_DeletePortForChgXE(STK_PANEL_PORT port, STK_NVRAM_CFG_S* block);
STK_API STK_ERRCODE STK_DeletePortForChgSTK(STK_PANEL_PORT port, STK_NVRAM_CFG_S* block);
STK_API STK_ERRCODE STK_UpdateNvramPhyPortVar(const STK_PORT_CFG_CHG_S* change, STK_NVRAM_CFG_S* block);
// Changes only `block`; writing NVRAM is up to the caller.
STK_API STK_ERRCODE STK_UpdateNvramGlobalVar(const STK_PORT_CFG_CHG_S* change, STK_NVRAM_CFG_S* block);

STK_API STK_ERRCODE STK_SetStackPortMaskValidity(u32 stack_role);
STK_API u32 STK_IsPortNeedToWirteNvram(const STK_MEMPORT_INFO_S* port);

STK_API STK_PANEL_PORT g_auiReportStackPort[cfg::kMaxStackModePorts];
STK_API u32 g_uiReportNumber;

STK_API STK_PANEL_PORT* STK_GetReportStackPort();
STK_API u32 STK_GetReportStackPortNum();
STK_API STK_ERRCODE STK_AddPortToReport(STK_PANEL_PORT port);
STK_API STK_ERRCODE STK_DelPortToReport(STK_PANEL_PORT port);

}  // namespace swarm
