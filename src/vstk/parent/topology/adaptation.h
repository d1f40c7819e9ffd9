#pragma once

#include "base/codes.h"
#include "base/mac.h"

namespace swarm {

struct STK_LCM_TOPO_TABLE_S;

// The topology's only way to the chip, the stack, the link manager and the protocols.

STK_API STK_ERRCODE VSTK_PRTOPO_ADP_ConstructVar();
STK_API STK_ERRCODE VSTK_PRTOPO_ADP_DestructVar();

STK_API u32 VSTK_PRTOPO_ADP_CheckIfLocalIsSysMaster();
STK_API u32 VSTK_PRTOPO_ADP_GetSystemMasterStkID();
STK_API STK_ERRCODE VSTK_PRTOPO_ADP_GetLocalMACAddr(Mac* mac);
STK_API STK_ERRCODE VSTK_PRTOPO_ADP_RecordModIdbySlot(u32 slot, u32 count, const u32* mod_ids);
STK_API STK_ERRCODE VSTK_PRTOPO_ADP_GetModIDBySlotID(u32 slot, u32* count, u32* mod_ids);

STK_API STK_ERRCODE VSTK_PRTOPO_ADP_GetStkTopoType(u32* type);
STK_API STK_ERRCODE VSTK_PRTOPO_ADP_SetStkportSTPBlockState(u32 net, u32 stack_port, u32 block);
STK_API STK_ERRCODE VSTK_PRTOPO_ADP_ClearStkportAllSrcMODBlock(u32 net, u32 stack_port);
STK_API STK_ERRCODE VSTK_PRTOPO_ADP_SetStkportAllSrcMODBlock(u32 net, u32 stack_port);
// Both tables hold out stack ports by destination stack ID. Programs and stores the entries that differ.
STK_API STK_ERRCODE VSTK_PRTOPO_ADP_SetPRRouteTable(const u32* wanted, u32* current);
STK_API STK_LCM_TOPO_TABLE_S* VSTK_PRTOPO_ADP_GetPRRouteTable();
STK_API STK_ERRCODE VSTK_PRTOPO_ADP_STKTopoAndTableProc();
STK_API STK_ERRCODE VSTK_PRTOPO_ADP_STKSndTopoSync();
STK_API STK_ERRCODE VSTK_PRTOPO_ADP_ClearSTKTopoUnitACKFlag();

// These three log what fails and answer kOk.
STK_API STK_ERRCODE VSTK_PRTOPO_ADP_SetBranchIsolateState(u32 branch, i32 state);
STK_API STK_ERRCODE VSTK_PRTOPO_ADP_SetBranchBlockState(u32 branch, i32 state, u32 source_slot);
STK_API STK_ERRCODE VSTK_PRTOPO_ADP_SetSlotPortTable(u32 slot, u32 new_branch, u32 old_branch);
// Deletes the slot's routes over every other branch.
STK_API STK_ERRCODE VSTK_PRTOPO_ADP_DeleteRedundantRouteTable(u32 slot, u32 out_branch);

// Hands parents or leaves that cannot be reached to the protocol thread.
STK_API STK_ERRCODE VSTK_PRTOPO_ADP_NotifyAloneUnit(u32 count, const u32* unit_ids);
STK_API STK_ERRCODE VSTK_PRTOPO_ADP_DeleteAlonePRUnit(u32 stack_id);

namespace parent {

inline bool IsSystemMaster() { return VSTK_PRTOPO_ADP_CheckIfLocalIsSysMaster() == 1; }

// Logs the leaves and hands them to the protocol thread.
void ReportAloneLeaves(u32 count, const u32* slots);

}  // namespace parent

}  // namespace swarm
