#pragma once

#include "base/codes.h"
#include "base/panel_port.h"
#include "vstk/common/config/records.h"

namespace swarm {

namespace vstk {

inline constexpr u32 kOwnStackId = 0;  // asks for the own record

enum TrunkOperation : u32 { kTrunkDelete = 0, kTrunkCreate = 1 };

// The record of a stack ID, or null. It stays readable after another thread has replaced it.
inline VSTK_SPINE_CFG_S* SpineOf(u32 stack_id) {
  return IsMemberSlot(stack_id) ? g_stVstkCfg.apstSpine[stack_id - 1] : nullptr;
}
// The same, with a fresh record where there was none.
VSTK_SPINE_CFG_S* EnsureSpine(u32 stack_id);

// Calls `visit(stack_id, record)` for every record, in the order of the stack IDs.
template <typename Visit>
void ForEachSpine(Visit visit) {
  for (u32 stack_id : MemberIds()) {
    if (VSTK_SPINE_CFG_S* spine = SpineOf(stack_id)) visit(stack_id, *spine);
  }
}

// Leaves the entry absent, with no member ports and no bound slot.
void ClearLogicPort(VSTK_LOGIC_PORT_CFG_S& entry);

}  // namespace vstk

// The chip trunk of each logic port from 3 on.
STK_API const u32 g_auiVLogPortMapTrunk[vstk::kFabricPortCount];

// Takes the own stack ID, disables the fabric and starts the own record afresh.
STK_API STK_ERRCODE VSTK_ADP_InitAdpGlobal();
STK_API STK_ERRCODE VSTK_ADP_ClearGlobalVar();
STK_API STK_ERRCODE VSTK_ADP_SetLocalVarStackIDInfo(u32 stack_id);

STK_API VSTK_CFG_S* VSTK_ADP_GetVStkGlobalConfig();
// Stack ID 0 is the own. Null when there is no record; the first also elsewhere than on a parent.
STK_API VSTK_SPINE_CFG_S* VSTK_ADP_GetVstkCfg(u32 stack_id);
STK_API VSTK_SPINE_CFG_S* VSTK_ADP_GetVstkCfgPr(u32 stack_id);

STK_API STK_ERRCODE VSTK_ADP_GetEnableFlagPr(u32* flag);
STK_API STK_ERRCODE VSTK_ADP_SetEnableFlag(u32 flag);
STK_API STK_ERRCODE VSTK_ADP_GetSyncEnableFlag(u32* flag);
STK_API STK_ERRCODE VSTK_ADP_SetSyncEnableFlag(u32 flag);
// 1 when the own record has a fabric port.
STK_API u32 VSTK_ADP_IsVstackEnable();

// These change a fabric port (1..24) in every record.
STK_API STK_ERRCODE VSTK_ADP_AddTrunkCfg(u32 fabric_port, u32 operation);
STK_API STK_ERRCODE VSTK_ADP_SetDetectTimeOut(u32 time_out, u32 fabric_port);

// These ask about a logic port (3..26).
STK_API STK_ERRCODE VSTK_ADP_GetTrunkByPort(u32 logic_port, u32* trunk);
STK_API STK_ERRCODE VSTK_ADP_GetHashTypeByPort(u32 logic_port, u32* hash_type);

// Sets *found to 1 when the port is in stack mode on the member that it names, and otherwise leaves it alone.
STK_API STK_ERRCODE VSTK_ADP_IsVStackPhyPort(STK_PANEL_PORT port, u32* found);
// *type: 1 for a stack-mode port of this parent, else 0. The second fails without a configuration.
STK_API STK_ERRCODE VSTK_ADP_GetPanelPortType(STK_PANEL_PORT port, u32* type);
STK_API STK_ERRCODE VSTK_ADP_GetUnitPortType(STK_PANEL_PORT port, u32* type);

}  // namespace swarm
