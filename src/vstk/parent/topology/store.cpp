#include "vstk/parent/topology/store.h"

#include "base/record_pool.h"
#include "lcm/topology/queries.h"
#include "lcm/topology/unit.h"
#include "vstk/parent/topology/adaptation.h"
#include "vstk/parent/topology/calculation.h"
#include "vstk/parent/topology/leaf_forwarding.h"
#include "vstk/parent/topology/parent_units.h"
#include "vstk/parent/topology/stack_port_block.h"
#include "vstk/parent/topology/sync_receive.h"
#include "vstk/parent/topology/sync_send.h"
#include "vstk/parent/topology/text_log.h"

namespace swarm {

using namespace parent;

VSTK_PRTOPO_TOTAL_INFO_S* g_pstPRTopoTotalInfo = nullptr;

namespace {

// One spare, so that a released store rests while the protocol thread may still be reading it.
RecordPool<VSTK_PRTOPO_TOTAL_INFO_S, 2> store_pool;

void MarkEmpty(VSTK_PRTOPO_TOTAL_INFO_S& store) {
  store.LocalBatchBackupFlag = kTopoNo;
  store.PRUnit[1].MAC = Mac::Broadcast();
  for (VSTK_PRTOPO_RM_UNIT_S& leaf : store.RMUnit) {
    leaf.RMMAC = Mac::Broadcast();
    leaf.Links.ForwPRIndex = kNoUnit;
    for (be32& index : leaf.Links.LinkedPRIndex) index = kNoUnit;
  }
}

void ReadLocalMac(VSTK_PRTOPO_TOTAL_INFO_S& store) {
  Mac mac{};
  if (const STK_ERRCODE rc = VSTK_PRTOPO_ADP_GetLocalMACAddr(&mac); rc != kOk) {
    TopoLog("Get local MAC for VSTK-PRTOPO failed. RETCODE: %d.\r\n", rc);
    return;
  }
  store.MAC = store.PRUnit[0].MAC = mac;
  TopoLog("Get local MAC for VSTK-PRTOPO succeeded. MAC: 0x%02x:%02x:%02x:%02x:%02x:%02x.\r\n", mac);
}

void AddStackUnits() {
  auto units = New<STK_TOPO_UNIT_S>(kModuleOther, STK_MEMBER_NUM_MAX * sizeof(STK_TOPO_UNIT_S));
  if (!units) return;
  u32 count = 0;
  if (const STK_ERRCODE rc = STK_GetAllTopoUnitInfo(units.get(), STK_MEMBER_NUM_MAX, &count); rc != kOk || count == 0) {
    TopoLog(
        "VSTK-PRTOPO failed to get initializing parent units information from STK-TOPO. RETCODE: 0x%x, UNITNUMBER: %u.\r\n",
        rc, count);
    return;
  }
  for (const STK_TOPO_UNIT_S& unit : Entries<STK_TOPO_UNIT_S>{units.get(), count}) {
    VSTK_PRTOPO_AddOrRefreshPRUnit(&unit.Mac, unit.StackId, &unit.NbrInfo);
  }
}

template <typename Field>
Field Read(Field VSTK_PRTOPO_TOTAL_INFO_S::*field) {
  const VSTK_PRTOPO_TOTAL_INFO_S* store = g_pstPRTopoTotalInfo;
  return store != nullptr ? store->*field : Field{};
}

template <typename Field>
STK_ERRCODE Write(Field VSTK_PRTOPO_TOTAL_INFO_S::*field, Field value, STK_ERRCODE without_store) {
  VSTK_PRTOPO_TOTAL_INFO_S* store = g_pstPRTopoTotalInfo;
  if (store == nullptr) return without_store;
  store->*field = value;
  return kOk;
}

}  // namespace

const VSTK_PRTOPO_RM_UNIT_S* parent::LeafInSlot(u32 slot) {
  const VSTK_PRTOPO_TOTAL_INFO_S* store = g_pstPRTopoTotalInfo;
  if (store == nullptr) return nullptr;
  for (auto [branch, leaf] : Branches(*store)) {
    if (InUse(leaf) && leaf.RMSlotID == slot) return &leaf;
  }
  return nullptr;
}

VSTK_PRTOPO_PR_UNIT_S* parent::OwnUnit() {
  VSTK_PRTOPO_TOTAL_INFO_S* store = g_pstPRTopoTotalInfo;
  const u32 index = VSTK_PRTOPO_GetLocalPRUnitIndex();
  return store != nullptr && IsUnitIndex(index) ? &store->PRUnit[index] : nullptr;
}

STK_ERRCODE VSTK_PRTOPO_InitGlobalVar() {
  if (g_pstPRTopoTotalInfo != nullptr) {
    TopoLog("VSTK-PRTOPO has already been initialized.\r\n");
    return kStoreExists;
  }
  VSTK_PRTOPO_TOTAL_INFO_S* store = store_pool.Take(kModuleOther);
  if (store == nullptr) {
    TopoLog("apply memory for PRTOPO failed.\r\n");
    return kNoMemory;
  }
  MarkEmpty(*store);
  ForgetDeletedParent();
  ForgetMastersBreakPoints();
  ForgetRingWait();
  ForgetSyncsSinceHandOver();
  ForgetCountedBatchIndex();
  g_pstPRTopoTotalInfo = store;

  ReadLocalMac(*store);
  AddStackUnits();
  VSTK_PRTOPO_InitHorTopoBlockAndBlockState();
  store->ConstructFlag = 1;
  return kOk;
}

STK_ERRCODE VSTK_PRTOPO_FreeGlobalVar() {
  if (VSTK_PRTOPO_TOTAL_INFO_S* store = DetachStore()) store_pool.Release(kModuleOther, store);
  return kOk;
}

STK_ERRCODE VSTK_PRTOPO_ClearChipRegister() {
  const VSTK_PRTOPO_TOTAL_INFO_S* store = g_pstPRTopoTotalInfo;
  if (store == nullptr) return kOk;
  for (auto [branch, leaf] : Branches(*store)) {
    if (!InUse(leaf) || leaf.Links.LinkedPRNum == 0 || leaf.OutPRBranchID == kNoBranch) continue;
    if (const STK_ERRCODE rc = VSTK_PRTOPO_SetForwTable(branch, kNoBranch); rc != kOk) {
      TopoLog("Failed to clear forwarding table. RETCODE: 0x%x, PRBranchID: %u, OutPRBranchID: %u.\r\n", rc, branch,
              kNoBranch);
    }
  }
  return kOk;
}

VSTK_PRTOPO_TOTAL_INFO_S* VSTK_PRTOPO_GetPRTopoTotalInfo() { return g_pstPRTopoTotalInfo; }

u32 VSTK_PRTOPO_CheckIfConstructionIsOver() { return Read(&VSTK_PRTOPO_TOTAL_INFO_S::ConstructFlag) == 1; }

u32 VSTK_PRTOPO_CheckIfMACIsValid(const Mac* mac) { return mac != nullptr && !mac->IsBroadcast(); }

STK_ERRCODE VSTK_PRTOPO_SetMACAsInvalid(Mac* mac) {
  if (mac == nullptr) return kFailed;
  *mac = Mac::Broadcast();
  return kOk;
}

STK_ERRCODE VSTK_PRTOPO_FillLocalMAC(Mac* mac) {
  const VSTK_PRTOPO_TOTAL_INFO_S* store = g_pstPRTopoTotalInfo;
  if (mac == nullptr || store == nullptr) return kFailed;
  *mac = store->MAC;
  return kOk;
}

STK_ERRCODE VSTK_PRTOPO_GetBTCurrSyncPktIndex(u32* index) {
  if (index == nullptr) return kFailed;
  *index = Read(&VSTK_PRTOPO_TOTAL_INFO_S::CurrSyncPktIndex);
  return g_pstPRTopoTotalInfo != nullptr ? kOk : kFailed;
}

STK_ERRCODE VSTK_PRTOPO_SetBTCurrSyncPktIndex(u32 index) {
  return Write(&VSTK_PRTOPO_TOTAL_INFO_S::CurrSyncPktIndex, index, kFailed);
}

STK_ERRCODE VSTK_PRTOPO_GetRTCurrSyncPktIndex(u32 branch, u32* index) {
  if (index == nullptr) return kFailed;
  const VSTK_PRTOPO_RM_UNIT_S* leaf = LeafRecord(branch);
  *index = leaf != nullptr ? leaf->SyncIndex : 0;
  return leaf != nullptr ? kOk : kFailed;
}

STK_ERRCODE VSTK_PRTOPO_SetRTCurrSyncPktIndex(u32 branch, u32 index) {
  VSTK_PRTOPO_RM_UNIT_S* leaf = LeafRecord(branch);
  if (leaf == nullptr) return kFailed;
  leaf->SyncIndex = index;
  return kOk;
}

u32 VSTK_PRTOPO_CheckIfLocalIsBatchBackupOK() {
  return Read(&VSTK_PRTOPO_TOTAL_INFO_S::LocalBatchBackupFlag) == kTopoYes;
}

STK_ERRCODE VSTK_PRTOPO_SetLocalBatchBackupOK() {
  VSTK_PRTOPO_TOTAL_INFO_S* store = g_pstPRTopoTotalInfo;
  if (store == nullptr) return kFailed;
  if (store->LocalBatchBackupFlag != kTopoYes) {
    TopoLog("Set local batch backup OK.\r\n");
    store->LocalBatchBackupFlag = kTopoYes;
  }
  const u32 own = VSTK_PRTOPO_GetLocalPRUnitIndex();
  if (IsUnitIndex(own) && store->PRUnit[own].BatchBackupFlag != kTopoYes) {
    TopoLog("Set batch backup flag in PRUnit array as OK. INDEX: %u.\r\n", own);
    store->PRUnit[own].BatchBackupFlag = kTopoYes;
  }
  return kOk;
}

char* VSTK_PRTOPO_GetLogBufferAddr() { return Read(&VSTK_PRTOPO_TOTAL_INFO_S::LogBufferAddr); }

STK_ERRCODE VSTK_PRTOPO_SetLogBufferAddr(char* buffer) {
  return buffer != nullptr ? Write(&VSTK_PRTOPO_TOTAL_INFO_S::LogBufferAddr, buffer, kNoMemory) : kNullArgument;
}

char* VSTK_PRTOPO_GetCurrSprintfAddr() { return Read(&VSTK_PRTOPO_TOTAL_INFO_S::LogBufferCursorAddr); }

STK_ERRCODE VSTK_PRTOPO_SetCurrSprintfAddr(char* cursor) {
  return Write(&VSTK_PRTOPO_TOTAL_INFO_S::LogBufferCursorAddr, cursor, kNoMemory);
}

u32 VSTK_PRTOPO_GetSprintfLenLeft() { return Read(&VSTK_PRTOPO_TOTAL_INFO_S::LogBufferLeftLength); }

STK_ERRCODE VSTK_PRTOPO_SetSprintfLenLeft(u32 length) {
  return Write(&VSTK_PRTOPO_TOTAL_INFO_S::LogBufferLeftLength, length, kNoMemory);
}

}  // namespace swarm
