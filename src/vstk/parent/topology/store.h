#pragma once

#include "base/codes.h"
#include "vstk/parent/numbered.h"
#include "vstk/parent/topology/records.h"

namespace swarm {

// NULL while there is no store. The link thread writes it; the protocol thread reads it too.
STK_API VSTK_PRTOPO_TOTAL_INFO_S* g_pstPRTopoTotalInfo;

// parent::kStoreExists when the store exists.
STK_API STK_ERRCODE VSTK_PRTOPO_InitGlobalVar();
STK_API STK_ERRCODE VSTK_PRTOPO_FreeGlobalVar();
// Removes the routes toward the leaves.
STK_API STK_ERRCODE VSTK_PRTOPO_ClearChipRegister();
STK_API VSTK_PRTOPO_TOTAL_INFO_S* VSTK_PRTOPO_GetPRTopoTotalInfo();
STK_API u32 VSTK_PRTOPO_CheckIfConstructionIsOver();

STK_API u32 VSTK_PRTOPO_CheckIfMACIsValid(const Mac* mac);
STK_API STK_ERRCODE VSTK_PRTOPO_SetMACAsInvalid(Mac* mac);
STK_API STK_ERRCODE VSTK_PRTOPO_FillLocalMAC(Mac* mac);

// The indexes of the batch sync and of a branch's real-time sync.
STK_API STK_ERRCODE VSTK_PRTOPO_GetBTCurrSyncPktIndex(u32* index);
STK_API STK_ERRCODE VSTK_PRTOPO_SetBTCurrSyncPktIndex(u32 index);
STK_API STK_ERRCODE VSTK_PRTOPO_GetRTCurrSyncPktIndex(u32 branch, u32* index);
STK_API STK_ERRCODE VSTK_PRTOPO_SetRTCurrSyncPktIndex(u32 branch, u32 index);
STK_API u32 VSTK_PRTOPO_CheckIfLocalIsBatchBackupOK();
STK_API STK_ERRCODE VSTK_PRTOPO_SetLocalBatchBackupOK();

STK_API char* VSTK_PRTOPO_GetLogBufferAddr();
STK_API STK_ERRCODE VSTK_PRTOPO_SetLogBufferAddr(char* buffer);
STK_API char* VSTK_PRTOPO_GetCurrSprintfAddr();
STK_API STK_ERRCODE VSTK_PRTOPO_SetCurrSprintfAddr(char* cursor);
STK_API u32 VSTK_PRTOPO_GetSprintfLenLeft();
STK_API STK_ERRCODE VSTK_PRTOPO_SetSprintfLenLeft(u32 length);

namespace parent {

inline constexpr STK_ERRCODE kStoreExists = 0x61;

constexpr bool IsUnitIndex(u32 index) { return index < vstk::kMaxParents; }
constexpr u32 OtherUnit(u32 index) { return 1 - index; }

inline bool InUse(const VSTK_PRTOPO_PR_UNIT_S& unit) { return !unit.MAC.IsBroadcast(); }
inline bool InUse(const VSTK_PRTOPO_SYNC_RM_INFO_S& leaf) { return !leaf.RMMAC.IsBroadcast(); }

// `branch` is 1..26.
inline VSTK_PRTOPO_RM_UNIT_S& LeafOn(VSTK_PRTOPO_TOTAL_INFO_S& store, u32 branch) { return store.RMUnit[branch - 1]; }

// The record of a branch, in use or not. NULL without the store and for a branch outside 3..26.
inline VSTK_PRTOPO_RM_UNIT_S* LeafRecord(u32 branch) {
  VSTK_PRTOPO_TOTAL_INFO_S* store = g_pstPRTopoTotalInfo;
  return store != nullptr && vstk::IsFabricLogicPort(branch) ? &LeafOn(*store, branch) : nullptr;
}

// The first leaf in use with this slot, or NULL.
const VSTK_PRTOPO_RM_UNIT_S* LeafInSlot(u32 slot);

// The local parent's record, or NULL.
VSTK_PRTOPO_PR_UNIT_S* OwnUnit();

inline bool HasNeighbour(const VSTK_PRTOPO_PR_UNIT_S& unit, u32 stack_port) {
  return unit.NbrExistFlag[stack_port - 1] == 1;
}

inline bool IsLinkedTo(const VSTK_PRTOPO_SYNC_RM_INFO_S& leaf, u32 unit_index) {
  return leaf.Links.LinkedPRIndex[0] == unit_index || leaf.Links.LinkedPRIndex[1] == unit_index;
}

// These give (number, record) pairs, free records included: branches 3..26 and unit indexes 0 and 1.
template <typename Store>
auto Branches(Store& store) {
  return Numbered(&store.RMUnit[vstk::kFirstFabricLogicPort - 1], vstk::kFirstFabricLogicPort,
                  vstk::kLastFabricLogicPort);
}

template <typename Store>
auto ParentUnits(Store& store) {
  return Numbered(store.PRUnit, 0, vstk::kMaxParents - 1);
}

}  // namespace parent

}  // namespace swarm
