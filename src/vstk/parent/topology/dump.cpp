#include "vstk/parent/topology/dump.h"

#include <cstdint>

#include "pro/records.h"
#include "vstk/parent/topology/store.h"
#include "vstk/parent/topology/sync_packet.h"
#include "vstk/parent/topology/text_log.h"

namespace swarm {

using namespace parent;

namespace {

// Sends the pieces of a dump to the log or to the caller's buffer.
struct Printer {
  u32 Mode;

  template <typename... Args>
  void operator()(log::Format<Args...> text, const Args&... args) const {
    const log::Text piece(text, args...);
    (Mode == kDumpToLog ? VSTK_PRTOPO_WriteLog : VSTK_PRTOPO_Sprintf)("%s", piece.c_str());
  }
};

constexpr std::string_view kDashes =
    "------------------------------------------------------------------------------------------------";

// The rules of the tables, by their widths.
constexpr std::string_view kUnitRule = kDashes.substr(0, 75);
constexpr std::string_view kNeighbourRule = kDashes.substr(0, 89);
constexpr std::string_view kSyncRule = kDashes.substr(0, 92);
constexpr std::string_view kLeafRule = kDashes.substr(0, 82);
constexpr std::string_view kStaticRule = kDashes;
static_assert(kStaticRule.size() == 96);

u32 AddressOf(const char* pointer) { return static_cast<u32>(reinterpret_cast<std::uintptr_t>(pointer)); }

void PrintSyncState(const VSTK_PRTOPO_TOTAL_INFO_S& store, Printer print) {
  print("\r\nC. Synchronization, RouteTable and Block Information Between Parent Units:\r\n   %s\r\n", kSyncRule);
  print("   CurrSyncPktIndex SyncStartCnt CurrtRingState SyncACKFlag PRTopoType RouteTable(DSlot, Port)\r\n   %s\r\n",
        kSyncRule);
  const auto& routes = store.RouteTable;
  print("   %-16u %-12u %-14d %d, %-9d %-10d %-2u, %u  %-2u, %u\r\n", store.CurrSyncPktIndex, store.SyncStartCnt,
        store.CurrtRingState, store.SyncACKFlag[0], store.SyncACKFlag[1], store.PRTopoType, routes[0].DestPRStkID,
        routes[0].OutStkport, routes[1].DestPRStkID, routes[1].OutStkport);

  print("\r\n   %s\r\n", kSyncRule);
  print("   Stkport STPBlock SrcMODBlcok Block2RM Forw2RM GlobalBlockPoint BlockMemNum BlockMemberIDList\r\n   %s\r\n",
        kSyncRule);
  for (const u32 port : StackPortIds()) {
    const VSTK_PRTOPO_STKPORT_BLOCK_S& block = store.StkportBlock[port - 1];
    const auto& point = port == 1 ? store.GlobalLeftBlockPoint : store.GlobalRightBlockPoint;
    print("   %-7u %-8d %-11d %-8d %-7d %u, %-14u %-11u ", port, block.STPBlock, block.SrcMODBlock, block.Block2RM,
          block.Forw2RM, point.StackID, point.Stackport, block.BlockMemNum);
    for (const u32 slot : FirstOf(block.BlockMemberIDList, block.BlockMemNum)) print("%u, ", slot);
    print("\r\n");
  }
}

void PrintStore(const VSTK_PRTOPO_TOTAL_INFO_S* store, u32 mode) {
  const Printer print{mode};
  print("********************************************************************************\r\n");
  print("************************** Total LTF-TOPO Information **************************\r\n");
  print("********************************************************************************\r\n");
  VSTK_PRTOPO_SprintfLocalInfo(store, mode);
  VSTK_PRTOPO_SprintfPRUnitInfo(store, mode);
  VSTK_PRTOPO_SprintfRMUnitInfo(store, mode);
  VSTK_PRTOPO_SprintfStaticInfo(store, mode);
}

void DumpSyncedUnit(u32 index, const VSTK_PRTOPO_PR_UNIT_S& unit) {
  TopoLog("   ParentUnitInfo[%u]:\r\n", index);
  if (!InUse(unit)) return;
  TopoLog(
      "     LocalInfo: MAC: 0x%02x:%02x:%02x:%02x:%02x:%02x, STKID: %u, STKRole: %d, BatchBackupFlag: %d, AloneFlag: %d.\r\n",
      unit.MAC, unit.StackID, unit.STKRole, unit.BatchBackupFlag, unit.AloneFlag);
  TopoLog(
      "     NbrInfo: NbrExistFlag: %d, %d   NbrMAC: 0x%02x:%02x:%02x:%02x:%02x:%02x, 0x%02x:%02x:%02x:%02x:%02x:%02x   NbrBranchID: %u, %u  NbrSTKID: %u, %u.\r\n",
      unit.NbrExistFlag[0], unit.NbrExistFlag[1], unit.NbrMAC[0].Address, unit.NbrMAC[1].Address, unit.NbrBranchID[0],
      unit.NbrBranchID[1], unit.NbrStackID[0], unit.NbrStackID[1]);
}

void DumpSyncedLeaf(u32 position, const VSTK_PRTOPO_SYNC_RM_INFO_S& leaf) {
  TopoLog("   RemoteUnitInfo[%u]:\r\n", position);
  TopoLog(
      "     ParentBranchID: %u, RemoteMAC: 0x%02x:%02x:%02x:%02x:%02x:%02x, RemoteSlotID: %u, MODID: %u(%u, %u, %u, %u), \r\n",
      leaf.PRBranchID, leaf.RMMAC, leaf.RMSlotID, leaf.MODIDNum, leaf.MODID[0], leaf.MODID[1], leaf.MODID[2],
      leaf.MODID[3]);
  const VSTK_PRTOPO_RM_LINKS_S& links = leaf.Links;
  TopoLog("     LinkedParentNumber: %u, ForwardingParentIndex: %u, LinkedParentIndex: %u, %u.\r\n", links.LinkedPRNum,
          links.ForwPRIndex, links.LinkedPRIndex[0], links.LinkedPRIndex[1]);
}

}  // namespace

STK_ERRCODE VSTK_PRTOPO_DumpTotalInfo() {
  const VSTK_PRTOPO_TOTAL_INFO_S* store = g_pstPRTopoTotalInfo;
  if (store == nullptr) return kFailed;
  PrintStore(store, kDumpToLog);
  return kOk;
}

STK_ERRCODE VSTK_PRTOPO_GetTotalInfoByString(char* buffer, u32 length) {
  if (buffer == nullptr) return kNullArgument;
  const VSTK_PRTOPO_TOTAL_INFO_S* store = g_pstPRTopoTotalInfo;
  if (length == 0 || length > kMaxDumpLength || store == nullptr) return kFailed;
  std::memset(buffer, 0, length);
  VSTK_PRTOPO_SetSprintfStart(buffer, length);
  PrintStore(store, kDumpToBuffer);
  return VSTK_PRTOPO_SetSprintfEnd(buffer, length);
}

STK_ERRCODE VSTK_PRTOPO_SprintfLocalInfo(const VSTK_PRTOPO_TOTAL_INFO_S* store, u32 mode) {
  if (store == nullptr) return kNullArgument;
  const Printer print{mode};
  print(
      "\r\nA. Local Parent Unit Information:\r\n   --------------------------------------\r\n   MAC               LocalBatchBackupFlag\r\n");
  print("   --------------------------------------\r\n   %02x:%02x:%02x:%02x:%02x:%02x %-1d\r\n", store->MAC,
        store->LocalBatchBackupFlag);
  return kOk;
}

STK_ERRCODE VSTK_PRTOPO_SprintfPRUnitInfo(const VSTK_PRTOPO_TOTAL_INFO_S* store, u32 mode) {
  if (store == nullptr) return kNullArgument;
  const Printer print{mode};
  print("\r\nB. Total Parent Unit Information:\r\n");
  VSTK_PRTOPO_SprintfPRUnit(store->PRUnit, mode);
  PrintSyncState(*store, print);
  return kOk;
}

STK_ERRCODE VSTK_PRTOPO_SprintfPRUnit(const VSTK_PRTOPO_PR_UNIT_S* units, u32 mode) {
  if (units == nullptr) return kNullArgument;
  const Printer print{mode};
  const Numbered both(units, 0, vstk::kMaxParents - 1);

  print("   %s\r\n", kUnitRule);
  print("   ParentUnitIndex                          LocalInfo\r\n   %s\r\n", kUnitRule);
  print("                   MAC               StackID STKRole BatchBackupFlag AloneFlag\r\n   %s\r\n", kUnitRule);
  for (auto [index, unit] : both) {
    if (!InUse(unit)) continue;
    print("   %-15u %02x:%02x:%02x:%02x:%02x:%02x %-7u %-7d %-15d %d\r\n", index, unit.MAC, unit.StackID, unit.STKRole,
          unit.BatchBackupFlag, unit.AloneFlag);
  }

  print("\r\n   %s\r\n", kNeighbourRule);
  print("   ParentUnitIndex                          NbrInfo\r\n   %s\r\n", kNeighbourRule);
  print("                   NbrExistFlag NbrMAC                                NbrStackID NbrBranchID\r\n   %s\r\n",
        kNeighbourRule);
  for (auto [index, unit] : both) {
    if (!InUse(unit)) continue;
    print("   %-15u %d, %-10d %02x:%02x:%02x:%02x:%02x:%02x, 0x%02x:%02x:%02x:%02x:%02x:%02x %u, %-8u %u, %u\r\n",
          index, unit.NbrExistFlag[0], unit.NbrExistFlag[1], unit.NbrMAC[0].Address, unit.NbrMAC[1].Address,
          unit.NbrStackID[0], unit.NbrStackID[1], unit.NbrBranchID[0], unit.NbrBranchID[1]);
  }
  return kOk;
}

STK_ERRCODE VSTK_PRTOPO_SprintfRMUnitInfo(const VSTK_PRTOPO_TOTAL_INFO_S* store, u32 mode) {
  if (store == nullptr) return kNullArgument;
  const Printer print{mode};
  print("\r\nD. Remote Unit Information:\r\n   %s\r\n", kLeafRule);
  print(
      "    PRBranchID RMMAC             RMSlotID      MODIDNum   MODID           LinkedPRNum\r\n"
      "              ForwPRIndex       LinkedPRIndex SyncIndex  SyncCnt         SyncACKFlag\r\n");
  print("              RingState         OutPRBranchID BlockState SrcMODBlockSlot IsolateState\r\n   %s\r\n",
        kLeafRule);
  for (auto [branch, leaf] : Branches(*store)) {
    if (InUse(leaf) || leaf.SyncACKFlag[0] == kSyncWaiting || leaf.SyncACKFlag[1] == kSyncWaiting)
      VSTK_PRTOPO_SprintfRMUnit(&leaf, mode);
  }
  return kOk;
}

STK_ERRCODE VSTK_PRTOPO_SprintfRMUnit(const VSTK_PRTOPO_RM_UNIT_S* leaf, u32 mode) {
  if (leaf == nullptr) return kNullArgument;
  const Printer print{mode};
  const VSTK_PRTOPO_RM_LINKS_S& links = leaf->Links;
  print("   %-10u %02x:%02x:%02x:%02x:%02x:%02x %-13u %-10u %02u, %02u, %02u, %-06u %-u\r\n", leaf->PRBranchID,
        leaf->RMMAC, leaf->RMSlotID, leaf->MODIDNum, leaf->MODID[0], leaf->MODID[1], leaf->MODID[2], leaf->MODID[3],
        links.LinkedPRNum);
  print("              %-17u %u, %-11u %-10u %-15u %d, %d\r\n              %-17d %-13u %-10d %-15u %d\r\n",
        links.ForwPRIndex, links.LinkedPRIndex[0], links.LinkedPRIndex[1], leaf->SyncIndex, leaf->SyncCnt,
        leaf->SyncACKFlag[0], leaf->SyncACKFlag[1], leaf->RingState, leaf->OutPRBranchID, leaf->BlockState,
        leaf->SrcMODBlockSlot, leaf->IsolateState);
  return kOk;
}

STK_ERRCODE VSTK_PRTOPO_SprintfStaticInfo(const VSTK_PRTOPO_TOTAL_INFO_S* store, u32 mode) {
  if (store == nullptr) return kNullArgument;
  const Printer print{mode};
  print("\r\nE. Topology Static Variable Information:\r\n   %s\r\n", kStaticRule);
  print(
      "   ConstructFlag LogBufferAddr LogBufferCursorAddr LogBufferLeftLength LeafHomeToMeType BatchupOver\r\n   %s\r\n",
      kStaticRule);
  print("   %-13d 0x%-011x 0x%-017x %-19u %-16d %d\r\n", store->ConstructFlag, AddressOf(store->LogBufferAddr),
        AddressOf(store->LogBufferCursorAddr), store->LogBufferLeftLength, store->LeafHomeToMeType,
        STK_PRO_GetBatchBackupFinish());
  return kOk;
}

STK_ERRCODE VSTK_PRTOPO_DumpSyncPkt(const VSTK_PRTOPO_SYNC_PKT_S* body) {
  if (body == nullptr) return kNullArgument;
  const VSTK_PRTOPO_SYNC_DATA_S& data = body->Data;
  TopoLog("Dump VSTK-PRTOPO synchronize packet information. PacketType: %d, PacketLength: %u.\r\n", body->PacketType,
          body->PacketLength);
  // The word holds the master's two ring break points, a byte for each stack ID and stack port.
  const u32 ring_state = static_cast<u32>(data.RingState.Get());
  const BreakPoint left = wire_detail::UnpackPoint(ring_state >> wire_detail::kBreakPointBits);
  const BreakPoint right = wire_detail::UnpackPoint(ring_state & wire_detail::kBreakPointMask);
  TopoLog(
      "DestMAC: 0x%02x:%02x:%02x:%02x:%02x:%02x, SrcMAC: 0x%02x:%02x:%02x:%02x:%02x:%02x, SyncPktIndex: %u, RingState: %d.\r\n",
      data.DestMAC, data.SrcMAC, data.SyncPktIndex, data.RingState.Get());
  // The word as one number tells a reader little: the line after it gives the two points that it packs.
  TopoLog("   RingState: 0x%08x, GlobalLeftBlockPoint: %u, %u, GlobalRightBlockPoint: %u, %u.\r\n", ring_state,
          left.StackID, left.Stackport, right.StackID, right.Stackport);
  for (u32 index = 0; index < vstk::kMaxParents; ++index) DumpSyncedUnit(index, data.ParentUnitInfo[index]);
  TopoLog("RemoteNumber: %u, RemoteInfoLen: %u.\r\n", data.Remote.RemoteNumber, data.Remote.RemoteInfoLen);
  for (u32 k = 0; k < EntryCount(data.Remote); ++k) DumpSyncedLeaf(k, data.Remote.RemoteUnitInfo[k]);
  return kOk;
}

}  // namespace swarm
