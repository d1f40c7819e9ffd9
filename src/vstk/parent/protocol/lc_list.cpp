/*
 * Keeps the parent's list of leaf records: a singly linked list under one head record, with nodes
 * taken from a fixed pool. Records come from a leaf's own LC-INFO packet or from a record synced
 * by another board, and both paths update a known slot instead of adding it twice. Each change
 * must keep the links, TotalRMNumber and the present state of the slot in step. A periodic check
 * ages records that the topology store does not confirm and removes them in the end. Other
 * protocol code reads and writes the nodes directly through the pointers that the lookups return.
 */
#include "vstk/parent/protocol/lc_list.h"

#include <cstring>

#include "adp/other_devices.h"
#include "base/fabric_limits.h"
#include "base/log.h"
#include "base/model.h"
#include "base/record_pool.h"
#include "cfg/text/saved_text.h"
#include "pro/records.h"
#include "pub/fabric/enable_mode.h"
#include "pub/fabric/packets/lc_record.h"
#include "pub/mng/channel.h"
#include "pub/mng/reports.h"
#include "pub/mng/user_log.h"
#include "vstk/common/adaptation/virtual_chassis.h"
#include "vstk/common/modid/arrangement.h"
#include "vstk/common/packets/lc_info.h"
#include "vstk/parent/link/ports.h"
#include "vstk/parent/protocol/packets.h"
#include "vstk/parent/protocol/present_state.h"
#include "vstk/parent/protocol/single_homed.h"
#include "vstk/parent/protocol/sync_state.h"
#include "vstk/parent/topology/queries.h"
#include "vstk/parent/topology/store.h"

namespace swarm {

// Null means that no list was created. A list without leaves has a head whose First is null, and
// several functions treat the two differently.
VSTK_PRPRO_LC_INFO_HEAD_S* g_stVstkRmSwitchInfoHead = nullptr;
VSTK_PRPRO_LC_INFO_S g_stVstkGlobalPRSwitchInfo;

namespace {

using Node = vstk::LcNode;

constexpr u8 kNotAgeing = 0;
constexpr u8 kFirstAge = 1;
// LCInfoCheck runs from 1 up to this. A record that starts at 1 reaches 120 after 119 passes of
// VSTK_PRPRO_CheckLCInfoAvailable, and the 120th pass removes it.
constexpr u8 kLastAge = 120;
// From a count of 0, five LC-INFO packets with another MAC leave the record alone, and the sixth
// brings the count to 6 and replaces it.
constexpr u8 kToleratedMacChanges = 5;
constexpr u8 kFullLinksAssignDelay = 20;

// Both have spares, so that a released record rests before it is used again.
RecordPool<VSTK_PRPRO_LC_INFO_HEAD_S, 2> head_pool;
RecordPool<Node, 2 * vstk::kLeafSlotCount> node_pool;

bool IsEmpty() { return VSTK_PRPRO_GetLCInfoHead() == nullptr; }

// The slot must not be in the list yet, which callers check first. The node must come with a null
// Next, as it becomes the end of the list.
void Append(Node& node) {
  VSTK_PRPRO_LC_INFO_HEAD_S& head = *g_stVstkRmSwitchInfoHead;
  (head.Last == nullptr ? head.First : head.Last->Next) = &node;
  head.Last = &node;
  VSTK_PRPRO_SetRMPresentState(node.Slot, 1);
  ++head.TotalRMNumber;
}

// Tells where the node stood. A single node is both first and last.
struct Position {
  bool First;
  bool Last;
};

// The node keeps its link, for a walker on another thread that stands on it.
Position Unlink(const Node& node) {
  VSTK_PRPRO_LC_INFO_HEAD_S& head = *g_stVstkRmSwitchInfoHead;
  Node* previous = nullptr;
  // The links run forward only, so the predecessor has to be searched for; none found means that
  // the node is the first.
  for (Node& other : parent::Leaves()) {
    if (other.Next == &node) previous = &other;
  }
  const Position position = {previous == nullptr, head.Last == &node};
  (position.First ? head.First : previous->Next) = node.Next;
  // For a single node previous is null, so First and Last both end up null, which is what Append
  // expects of an empty list. The count and the present state are left to the caller.
  if (position.Last) head.Last = previous;
  return position;
}

void Release(Node& node) {
  Node* released = &node;
  node_pool.Release(kModuleVstkPro, released);
}

void ReleaseAll() {
  // Taken before the head is emptied, since afterwards there is no First to start from. Emptying
  // the head before the releases means that a new walk does not start on a released node.
  const auto leaves = parent::Leaves();
  *g_stVstkRmSwitchInfoHead = {};
  for (Node& node : leaves) Release(node);
}

void SetHostSlotAbsent(u32 slot) {
  if (parent::IsParentMode() && STK_SetRemPresentState(slot, 0) != kOk) {
    log::Debug("[ERR][PRO]   : VSTK PRO Set Slot(%d) offline State fail.\r\n", slot);
  }
}

// What an LC-INFO packet and a record both say of a leaf.
void CopyDescription(VSTK_PRPRO_LC_INFO_S& record, const auto& from) {
  // Only what the leaf says of itself. Bookkeeping such as Assigned, LCInfoCheck and Timeout is
  // left to the caller, because it differs by path.
  record.State = from.State;
  record.DevType = from.DevType;
  record.ChipNum = from.ChipNum;
  record.MAC = from.MAC;
  std::memcpy(record.ModId, from.ModId, sizeof(record.ModId));
}

void ScheduleChassisAssignment(Node& node) {
  // Stays 0 if the check fails without setting it, and the leaf is then treated as one to assign
  // now.
  u32 full = 0;
  if (const STK_ERRCODE rc = VSTK_TOPO_LeafLinkOverFullCheck(node.Slot, &full); rc != kOk) {
    log::Debug("[ERR][PRO]   : VSTK_TOPO_LeafLinkOverFullCheck ret %x. \r\n", rc);
  }
  if (full != 0) {
    node.AssignDelay = kFullLinksAssignDelay;
    log::DebugAndKey("[INFO][PRO]  : Add LC Info success, assign later, remote slot(%d).\r\n", node.Slot);
  } else {
    log::DebugAndKey("[INFO][PRO]  : Add LC Info success, assign now, remote slot %d.\r\n", node.Slot);
  }
}

void LogAdded(u32 slot) { log::DebugAndKey("[INFO][PRO]  : Add LC Info success, remote slot(%d).\r\n", slot); }

void Replace(Node& node, const VSTK_RM_LC_INFO_PKT_S& info) {
  // Logged before the copy, while the node still holds the old values.
  log::Key(
      ": PRPRO refresh remote's info. RMMemberID: %u, OldLC-info: MAC: 0x%02x:%02x:%02x:%02x:%02x:%02x, RunningState: %d,  RemoteDevType: %d, RemoteChipNumber: %u, ModId: %u/%u/%u/%u;NewLC-info: MAC: 0x%02x:%02x:%02x:%02x:%02x:%02x, RunningState: %d,  RemoteDevType: %d, RemoteChipNumber: %u, ModId: %u/%u/%u/%u.\r\n",
      node.Slot, node.MAC, node.State, node.DevType, node.ChipNum, node.ModId[0], node.ModId[1], node.ModId[2],
      node.ModId[3], info.MAC, info.State, info.DevType, info.ChipNum, info.ModId[0], info.ModId[1], info.ModId[2],
      info.ModId[3]);
  CopyDescription(node, info);
  node.MacChangeCnt = 0;
  // The leaf now counts as not assigned, which also takes it out of the heartbeat's bitmap until
  // it is assigned again.
  node.Assigned = 0;
  node.LCInfoCheck = kFirstAge;
}

void RemoveAged(Node& node) {
  // Copied because the last log line comes after the node is released.
  const u32 slot = node.Slot;
  const Position position = Unlink(node);
  if (position.First) {
    log::Debug("[INFO][PRO]  : The remote unit %u is head of LC info .\r\n", slot);
  } else {
    log::Debug("[INFO][PRO]  : The remote unit %u is middle of LC info.\r\n", slot);
  }
  if (position.Last) log::Debug("[INFO][PRO]  : The remote unit %u is tail of LC info.\r\n", slot);
  // Does the count and the present states, which Unlink leaves alone.
  VSTK_PRPRO_DelReduntRem(slot);
  Release(node);
  log::DebugAndKey("[INFO][PRO]  : VSTK PRO Del alone remote(%u) while topo unit is NULL.\r\n", slot);
}

// A parent that is not the master has its store from the master's syncs, and takes none before the master's batch: a
// leaf that it lacks until then may well be in the fabric. Its record is not aged meanwhile, for one removed would not
// come back: the master syncs its list again only when the list changes.
bool StoreLagsTheMaster() { return !pro::IsMaster() && VSTK_PRTOPO_CheckIfLocalIsBatchBackupOK() != 1; }

}  // namespace

bool parent::CreateLcList() {
  // A second call thus returns the old nodes to the pool and starts with an empty list.
  DestroyLcList();
  g_stVstkRmSwitchInfoHead = head_pool.Take(kModuleVstkPro);
  return g_stVstkRmSwitchInfoHead != nullptr;
}

void parent::DestroyLcList() {
  if (g_stVstkRmSwitchInfoHead == nullptr) return;
  // The nodes go first: ReleaseAll reaches them through the head, and writes to it.
  ReleaseAll();
  head_pool.Release(kModuleVstkPro, g_stVstkRmSwitchInfoHead);
}

STK_ERRCODE VSTK_PRPRO_AddLCInfo(void* packet) {
  const auto* info = ViewPacket<VSTK_RM_LC_INFO_PKT_S>(packet);
  if (info == nullptr) return kProNullArgument;
  if (!vstk::IsLeafSlot(info->Slot)) return kFailed;
  if (g_stVstkRmSwitchInfoHead == nullptr) return kProNullArgument;
  // A known slot is refreshed, not added again, so there is one node per slot.
  if (VSTK_PRPRO_GetLCInfoPoint(info->Slot) != nullptr) {
    VSTK_PRPRO_RefreshAntiquatedLCInfo(packet);
    return kOk;
  }

  Node* node = node_pool.Take(kModuleVstkPro);
  if (node == nullptr) return kProNoMemory;
  node->Slot = info->Slot;
  CopyDescription(*node, *info);
  node->LeafDevCode = info->LeafDevCode;
  std::memcpy(node->ModMaxPort, info->ModMaxPort, sizeof(node->ModMaxPort));
  node->LCInfoCheck = kFirstAge;
  node->VSID = static_cast<u16>(VSTK_ADP_GetVSID());
  Append(*node);

  if (vstk::IsChassisLeaf()) ScheduleChassisAssignment(*node);
  if (parent::IsParentMode()) LogAdded(node->Slot);
  // A leaf that moved to another slot has two nodes at this point. The new slot is passed along so
  // that the search by MAC removes the old node and spares the one just appended.
  if (const STK_ERRCODE rc = VSTK_PRPRO_DeleteRedundantLCInfo(info->Slot, &info->MAC); rc != kOk) {
    log::Debug(
        "[ERR][PRO]   : PRPRO recheck LC info failed. RetCode: 0x%x, RMSlot: %u, RMMAC: 0x%02x:%02x:%02x:%02x:%02x:%02x.\r\n",
        rc, info->Slot, info->MAC);
  }
  if (pro::IsMaster()) STK_LCM_NotifyDadStatus();
  return kOk;
}

STK_ERRCODE VSTK_PRPRO_RefreshAntiquatedLCInfo(void* packet) {
  const auto* info = ViewPacket<VSTK_RM_LC_INFO_PKT_S>(packet);
  if (info == nullptr) return kNullArgument;
  if (!vstk::IsLeafSlot(info->Slot) || !parent::IsPeerMac(info->MAC)) return kBadParameter;
  if (g_stVstkRmSwitchInfoHead == nullptr) return kFailed;
  // The walk is bounded by the greatest number of leaves.
  for (Node& node : parent::Leaves(vstk::kMaxLeaves)) {
    if (node.Slot != info->Slot) continue;
    if (node.MAC == info->MAC) {
      // The same leaf has spoken again, so its age restarts. The rest of the record stays as it
      // is, including its assignment.
      node.LCInfoCheck = kFirstAge;
    } else if (++node.MacChangeCnt > kToleratedMacChanges) {
      Replace(node, *info);
    }
    break;
  }
  return kOk;
}

STK_ERRCODE VSTK_PRPRO_AddLCInfobyLCNode(const VSTK_PRPRO_LC_INFO_S* record) {
  if (record == nullptr || g_stVstkRmSwitchInfoHead == nullptr) return kProNullArgument;
  if (!vstk::IsLeafSlot(record->Slot)) return kFailed;
  if (VSTK_PRPRO_LC_INFO_S* known = VSTK_PRPRO_GetLCInfoPoint(record->Slot)) {
    // A caller may pass the list's own node; copying it onto itself would give memcpy overlapping
    // ranges, which is undefined.
    if (known != record) CopyDescription(*known, *record);
    known->ModCheckFlag = record->ModCheckFlag;
    known->Assigned = record->Assigned;
    known->IsLeafSingleLink = record->IsLeafSingleLink;
    known->Spine = record->Spine;
    known->VSID = record->VSID;
    known->LCInfoCheck = kFirstAge;
    log::Debug("[INFO][PRO]  : Information of the leaf (%u) have been added when LC-INFO sync. (VSID = %u)\r\n",
               known->Slot, known->VSID);
    return kOk;
  }

  Node* node = node_pool.Take(kModuleVstkPro);
  if (node == nullptr) return kProNoMemory;
  *node = {*record, nullptr};
  // Age and Timeout start afresh here instead of carrying on the sender's counts, which say
  // nothing of how long this board has known the leaf.
  node->LCInfoCheck = kFirstAge;
  node->LinkFiller = 0;
  node->Timeout = 0;
  node->VSID = static_cast<u16>(VSTK_ADP_GetVSID());
  Append(*node);
  LogAdded(node->Slot);
  return kOk;
}

STK_ERRCODE VSTK_PRPRO_DelLCInfo(u32 slot) {
  if (!vstk::IsLeafSlot(slot)) return kFailed;
  // Comes before the lookup, so it runs for a valid slot even when the list holds no record of it.
  VSTK_PRPRO_SingleHomedAlarmResumeRemote(slot);
  if (IsEmpty()) return kFailed;
  // The downcast holds because the list is built only of nodes from node_pool.
  auto* node = static_cast<Node*>(VSTK_PRPRO_GetLCInfoPoint(slot));
  if (node == nullptr) {
    log::Debug("[INFO][PRO]  : not find LC info.\r\n");
    return kFailed;
  }

  log::Debug("[INFO][PRO]  : PRPRO delete the info of an existent remote slot, RMSlotID: %u.\r\n", slot);
  log::Key(": PRPRO delete the info of an existent remote slot. RMSlotID: %u.\r\n", slot);
  const Position position = Unlink(*node);
  if (position.First) {
    log::Debug("[INFO][PRO]  : The node is head of LC info.\r\n");
  } else {
    log::Debug("[INFO][PRO]  : The node is not in the head.\r\n");
  }
  if (position.Last) log::Debug("[INFO][PRO]  : The node is the tail of LC info list.\r\n");

  u32& count = g_stVstkRmSwitchInfoHead->TotalRMNumber;
  // Keeps the unsigned count from wrapping from 0 to 4294967295.
  if (count == 0) {
    log::Debug("[INFO][PRO]  : ExtenderNum is 0.\r\n");
    Release(*node);
    return kFailed;
  }
  VSTK_PRPRO_SetRMPresentState(slot, 0);
  --count;
  log::DebugAndKey(
      "[INFO][PRO]  : PRPRO minus the total number of all the registered remote slots. TotalRMNumber: %u.\r\n", count);
  // Reads the slot, MAC and VSID from the node, so it has to run before the release.
  VSTK_PRPRO_LeafLeftTrap(node);
  SetHostSlotAbsent(slot);
  Release(*node);
  if (pro::IsMaster()) STK_LCM_NotifyDadStatus();
  return kOk;
}

STK_ERRCODE VSTK_PRPRO_DeleteRedundantLCInfo(u32 new_slot, const Mac* mac) {
  if (!vstk::IsLeafSlot(new_slot) || g_stVstkRmSwitchInfoHead == nullptr) return kFailed;
  if (mac == nullptr) return kNullArgument;
  if (!parent::IsPeerMac(*mac)) return kBadParameter;
  for (const Node& node : parent::Leaves(vstk::kMaxLeaves)) {
    if (node.MAC != *mac || node.Slot == new_slot) continue;
    log::DebugAndKey(
        "[INFO][PRO]  : PRPRO delete redundant remote info unit. OldRMSlotID: %u, NewRMSlotID: %u, RMMAC: 0x%02x:%02x:%02x:%02x:%02x:%02x.\r\n",
        node.Slot, new_slot, *mac);
    // Only on the master, and before the deletion.
    if (pro::IsMaster()) VSTK_PRO_SetModSynAckFlag(0);
    if (VSTK_PRPRO_DelLCInfo(node.Slot) != kOk) return kFailed;
    VSTK_PRPRO_RefreshSynLCInfoSeriNum();
    // The walk must end here, since the node that it stands on has just been released. One call
    // removes at most one old record.
    break;
  }
  return kOk;
}

STK_ERRCODE VSTK_PRPRO_DelReduntRem(u32 slot) {
  // The number is 0 without a list too, so this guards both the head pointer and the count from
  // going below 0. The node must be unlinked by the caller.
  if (VSTK_PRPRO_GetLCInfoNum() > 0) --g_stVstkRmSwitchInfoHead->TotalRMNumber;
  VSTK_PRPRO_SetRMPresentState(slot, 0);
  SetHostSlotAbsent(slot);
  return kOk;
}

STK_ERRCODE VSTK_PRPRO_ClearLCInfo() {
  if (IsEmpty()) return kOk;
  log::DebugAndKey("[INFO][PRO]  : PRPRO clear all the info of the existent remote slots.\r\n");
  // Unlike VSTK_PRPRO_OfflineAndClearAllLC, this does not report the slots absent through
  // STK_SetRemPresentState.
  ReleaseAll();
  VSTK_PRPRO_ClearAllRMPresentState();
  return kOk;
}

STK_ERRCODE VSTK_PRPRO_OfflineAndClearAllLC() {
  if (!parent::IsParentMode() || IsEmpty()) return kOk;
  log::DebugAndKey("[INFO][PRO]  : PRPRO clear all the info of the existent remote slots and set them absent.\r\n");
  // Has to come before ReleaseAll, because the slots to report are known only from the nodes.
  for (const Node& node : parent::Leaves()) {
    if (STK_SetRemPresentState(node.Slot, 0) != kOk) {
      log::Debug("[ERR][PRO]   : VSTK PRO Set Slot(%d) offline failed.\r\n", node.Slot);
    }
  }
  ReleaseAll();
  VSTK_PRPRO_ClearAllRMPresentState();
  return kOk;
}

// Returns the node itself, not a copy. Writes through it change the list, and the pointer must not
// be kept past the removal of the leaf.
VSTK_PRPRO_LC_INFO_S* VSTK_PRPRO_GetLCInfoPoint(u32 slot) {
  if (!vstk::IsLeafSlot(slot)) return nullptr;
  for (Node& node : parent::Leaves()) {
    if (node.Slot == slot) return &node;
  }
  return nullptr;
}

// Gives the first leaf, so it is null for a list without leaves as well as for no list.
// VSTK_PRPRO_GetRemoteInfoHead gives the head record and is null only without a list.
VSTK_PRPRO_LC_INFO_S* VSTK_PRPRO_GetLCInfoHead() {
  const VSTK_PRPRO_LC_INFO_HEAD_S* head = g_stVstkRmSwitchInfoHead;
  return head != nullptr ? head->First : nullptr;
}

u32 VSTK_PRPRO_GetLCInfoNum() {
  const VSTK_PRPRO_LC_INFO_HEAD_S* head = g_stVstkRmSwitchInfoHead;
  return head != nullptr ? head->TotalRMNumber : 0;
}

VSTK_PRPRO_LC_INFO_HEAD_S* VSTK_PRPRO_GetSwitchInfo() { return g_stVstkRmSwitchInfoHead; }

VSTK_PRPRO_LC_INFO_HEAD_S* VSTK_PRPRO_GetRemoteInfoHead() { return g_stVstkRmSwitchInfoHead; }

VSTK_PRPRO_LC_INFO_S* VSTK_PRPRO_GetGlobalPRSwitchInfo() { return &g_stVstkGlobalPRSwitchInfo; }

STK_ERRCODE VSTK_PRPRO_CheckLCInfoAvailable() {
  if (IsEmpty()) return kProNullArgument;
  if (!pub::IsMngRunning()) return kOk;
  const bool store_lags = parent::IsParentMode() && StoreLagsTheMaster();
  // RemoveAged may release the node that the loop stands on; Unlink leaves its Next in place for
  // the step that follows.
  for (Node& node : parent::Leaves()) {
    if (parent::IsParentMode() && VSTK_PRTOPO_PUB_IsRemoteExist(node.Slot) == 1) {
      // The topology store knows the leaf, so its record stops ageing. This pass does not start it
      // again; a later LC-INFO packet or synced record sets it back to 1.
      node.LCInfoCheck = kNotAgeing;
    } else if (store_lags) {
      // The age is held, not reset: a record at 50 goes on from 50 once the store has caught up.
      continue;
    } else if (node.LCInfoCheck >= kLastAge) {
      RemoveAged(node);
    } else if (node.LCInfoCheck != kNotAgeing) {
      ++node.LCInfoCheck;
    }
  }
  return kOk;
}

void VSTK_PRPRO_SetInfoCheck() {
  for (Node& node : parent::Leaves()) {
    // Restarts only ages from 1 to 119. A record that is not ageing stays so, and one at 120 is
    // left for removal.
    if (node.LCInfoCheck == kNotAgeing || node.LCInfoCheck >= kLastAge) continue;
    node.LCInfoCheck = kFirstAge;
    log::Debug("[INFO][PRO]  : Refresh the LC-Info(RemoteId:%d) check flag when receive mod info from MNG.\r\n",
               node.Slot);
  }
}

STK_ERRCODE VSTK_PRPRO_ExcludeLeafTypeCheck(u32 slot, u32 device_type) {
  if (!vstk::IsLeafSlot(slot)) return kFailed;
  // All three conditions are needed. Off the master, or with the flag not 1, every device type
  // passes.
  const bool excluding = pro::IsMaster() && parent::IsParentMode() && STK_GetExcludeTypeFlag() == 1;
  return excluding && device_type == kDeviceZE3910DO ? kFailed : kOk;
}

STK_ERRCODE VSTK_PRPRO_LeafLeftTrap(const VSTK_PRPRO_LC_INFO_S* record) {
  if (record == nullptr || !pro::IsMaster()) return kOk;
  // In parent mode the message is logged under virtual system 0; only a chassis uses the VSID of
  // the record.
  u32 virtual_system = 0;
  if (parent::IsParentMode()) {
    log::Debug("[INFO][PRO]  : [TOR_LTF] Remote slot: %d, VSID: %u.\r\n", record->Slot, record->VSID);
  } else if (vstk::IsChassisLeaf()) {
    log::Debug("[INFO][PRO]  : [CHASSIS_LTF] Remote slot: %d, VSID: %u.\r\n", record->Slot, record->VSID);
    virtual_system = record->VSID;
  } else {
    return kOk;
  }
  const log::Text mac("%02x:%02x:%02x:%02x:%02x:%02x", record->MAC);
  // The message takes three values, and the slot fills the first two.
  pub::UserLogVs(pub::kUserLog, virtual_system, pub::kLogMemberLeft, "[%u][%u][%s]", record->Slot, record->Slot,
                 mac.view());
  return kOk;
}

}  // namespace swarm
