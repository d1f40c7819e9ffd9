#pragma once

#include "base/codes.h"
#include "base/panel_port.h"

namespace swarm {

struct VSTK_CFG_S;
struct VSTK_SPINE_CFG_S;

// What the saved configuration says goes into the records through these. A port's member field names the record.

// Fabric port 0: a stack-mode port that belongs to none.
STK_API STK_ERRCODE VSTK_ADP_RecordMemPort(STK_PANEL_PORT port, u32 fabric_port);
// Mode 1 adds a stack-mode port, any other removes it.
STK_API STK_ERRCODE VSTK_ADP_ProcVstkPortCfg(STK_PANEL_PORT port, u32 mode);
STK_API STK_ERRCODE VSTK_ADP_PortJoinTrunk(STK_PANEL_PORT port, u32 fabric_port, VSTK_SPINE_CFG_S* spine);
STK_API STK_ERRCODE VSTK_ADP_BindSlotCfg(u32 fabric_port, u32 slot);

// Drops the ports that this model cannot use for the fabric.
STK_API STK_ERRCODE VSTK_ADP_PortCheck(VSTK_CFG_S* config);
STK_API u32 VSTK_ADP_IsPortLegal(STK_PANEL_PORT port);
STK_API u32 VSTK_ADP_Is1750DevPortLegal(STK_PANEL_PORT port);
STK_API STK_ERRCODE VSTK_ADP_CompressPortCfg();
// Gives all records the same fabric ports and bound slots; the lowest stack ID wins.
STK_API STK_ERRCODE VSTK_ADP_LogPortUnite();

// Installs a sample configuration: parents 3 and 4, each with one port toward leaf 101.
STK_API STK_ERRCODE VSTK_ADP_StartVstkCfgStub();

}  // namespace swarm
