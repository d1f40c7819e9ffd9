/*
 * Admits leaves to the fabric. A leaf's information packet enters it in the leaf list as
 * unassigned; VSTK_PRPRO_CheckLCAssignAvailable then sends an assignment with module IDs to each
 * unassigned leaf, and the leaf's answer marks it assigned. The Assigned field of the list record
 * drives this loop: clearing it is all that is needed to have a leaf assigned again. A parent that
 * only relays keeps no such state here and passes information and answers to the other parent, and
 * assignments down to the leaf.
 */
#include "vstk/parent/protocol/admission.h"

#include <algorithm>

#include "base/fabric_limits.h"
#include "base/log.h"
#include "cfg/forward_model.h"
#include "pro/election/standby.h"
#include "pro/packet_types.h"
#include "pro/records.h"
#include "pub/board/limits.h"
#include "pub/fabric/enable_mode.h"
#include "pub/fabric/packets/lc_record.h"
#include "pub/stack/member_record.h"
#include "upg/checks.h"
#include "upg/groups/groups.h"
#include "upg/state.h"
#include "vstk/common/config/leaf_preconfig.h"
#include "vstk/common/front/byte_order.h"
#include "vstk/common/modid/arrangement.h"
#include "vstk/common/modid/leaf_allocation.h"
#include "vstk/common/packets/assign.h"
#include "vstk/common/packets/lc_info.h"
#include "vstk/parent/link/port/lookup.h"
#include "vstk/parent/protocol/lc_list.h"
#include "vstk/parent/protocol/packets.h"
#include "vstk/parent/protocol/relay.h"
#include "vstk/parent/protocol/role.h"
#include "vstk/parent/protocol/sync_state.h"
#include "vstk/parent/send.h"

namespace swarm {

namespace {

using InfoPacket = VSTK_RM_LC_INFO_PKT_S;
using AssignPacket = VSTK_PRPRO_LC_ASSIGN_PKT_S;

// Only the first 20 assignments are logged in detail, since unanswered ones are sent again and
// again.
constexpr u32 kLoggedAssigns = 20;

u32 assigns_built = 0;

bool CheckSlot(u32 slot) {
  if (vstk::IsLeafSlot(slot)) return true;
  log::Debug("[ERR][PRO]   : Remote SlotId is illegal, (ulRemoteSlotId %d).\r\n", slot);
  return false;
}

// A leaf that does not know its slot gets the one that its fabric port is bound to.
bool TakeBoundSlot(InfoPacket& info) {
  u32 slot = 0;
  if (VSTK_PRLCM_GetSlotByLogPort(info.Ctrl.RecvStackPort, &slot) != kOk) {
    log::Debug("[INFO][PRO]  : Fail to get remote slot by logic port(%d).\r\n", info.Ctrl.RecvStackPort);
    return false;
  }
  if (!vstk::IsLeafSlot(slot)) {
    log::Debug("[INFO][PRO]  : Get remote slot(%d) is illegal.\r\n", slot);
    return false;
  }
  // Written into the packet itself, so that a relaying parent passes the slot on to the master
  // with it.
  info.Slot = slot;
  return true;
}

void FillRunningParameters(AssignPacket& assign, const VSTK_LEAF_CFG_INFO_S& config) {
  assign.MaxUpFlowFlag = config.uiUpLinkMode;
  assign.ForwardModel = STK_ADP_GetForwardModel();
  assign.UpgState = static_cast<u8>(g_stUpgradeInfo.UpgradeState);
  assign.GroupID = static_cast<u8>(STK_UPG_GetGroupIDByMemberID(assign.Slot));
  STK_UPG_GetAssignPortState(&assign.PortState);
}

bool ArrangeModIds(AssignPacket& assign) {
  const u32 slot = assign.Slot;
  // The count goes in as the number of module IDs that the leaf needs and comes back as the number
  // arranged, which then replaces ModNum in the packet.
  u32 count = assign.ModNum;
  u32 mods[vstk::kMaxModsPerSlot] = {};
  if (const STK_ERRCODE rc = VSTK_PRO_AddAndRequireModIdbySlot(slot, &count, mods); rc != kOk) {
    log::Debug("[INFO][PRO]  : Fail to get remote ModId, (ulRemoteSlotId %d).ulRet = 0x%x.\r\n", slot, rc);
    return false;
  }
  assign.ModNum = count;
  // The whole array is copied, so positions beyond the arranged count go out as zero unless the
  // call filled them.
  std::copy_n(mods, vstk::kMaxModsPerSlot, assign.ModId);
  log::Debug("[INFO][PRO]  : Slot: %d, ModId: %d, %d.\r\n", slot, mods[0], mods[1]);

  VSTK_PRPRO_LC_INFO_S* leaf = VSTK_PRPRO_GetLCInfoPoint(slot);
  if (leaf == nullptr) {
    log::Debug("[INFO][PRO]  : Send Assign: Fail to get LCInfo Point, ulRemoteSlotId: %d.\r\n", slot);
    return false;
  }
  // The list record keeps the first kMaxChipUnits IDs only, fewer than or as many as the packet
  // carries.
  std::copy_n(mods, vstk::kMaxChipUnits, leaf->ModId);
  return true;
}

// An answer carries the module IDs of the assignment that it answers. A leaf may answer to this master the assignment
// of the master before it, made just before that one handed over and still on its way to the leaf: its module IDs are
// none that this master arranged for the slot, and this master would never send the leaf the arrangement that it waits
// for. Such an answer has this master assign the leaf itself.
bool AnswersOwnAssignment(const AssignPacket& ack) {
  // A chassis leaf's answer is accepted without comparing module IDs.
  if (vstk::IsChassisLeaf()) return true;
  u32 count = 0;
  u32 mods[vstk::kMaxModsPerSlot] = {};
  if (VSTK_PRO_RequireModIdbySlot(ack.Slot, &count, mods) != kOk || count == 0) return false;
  // Compares at most kMaxChipUnits IDs. With 8 and 9 arranged for the slot, an answer that carries
  // 8 and 10 fails at the second one.
  for (u32 i = 0; i < std::min(count, vstk::kMaxChipUnits); ++i) {
    if (ack.ModId[i].Get() != mods[i]) return false;
  }
  return true;
}

// A leaf that this parent cannot reach is behind the other one.
void Deliver(AssignPacket& assign) {
  VSTK_PRO_AssignPktHostToNet(&assign);
  // The direct way is tried first. If it fails, the packet goes out on every stack port, and a
  // success on one port does not end the loop.
  if (parent::SendToSlot(assign, assign.Slot) == kOk) return;
  for (const u32 port : StackPortIds()) {
    if (parent::SendOnStackPort(assign, port) != kOk) continue;
    log::Debug("[INFO][PRO]  : Forward assign packet succeeded. (Stack portid = %u)\r\n\r\n", port);
  }
}

STK_ERRCODE RelayAssign(const AssignPacket& assign) {
  // The type gives the direction: a leaf's answer goes to the other parent, a master's assignment
  // goes down to the leaf. Other types are not relayed.
  switch (assign.AssignType) {
    case vstk::kLcAssignSlaveAck:
      log::Debug("[INFO][PRO]  : PRO Receive LC-Assign-Ack, I am slave, just forward the info packet.\r\n");
      VSTK_PRPRO_ForwardPacket2PeerFather(&assign.Ctrl, kProPktAssign, parent::kBodyLength<AssignPacket>);
      return kOk;
    case vstk::kLcAssignMaster:
      log::Debug("[INFO][PRO]  : PRO Receive LC-Assign, I am slave, just forward the info packet to LC.\r\n");
      VSTK_PRPRO_ForwardRecvPacket2Remote(&assign.Ctrl, kProPktAssign, parent::kBodyLength<AssignPacket>);
      return kOk;
    default:
      return kFailed;
  }
}

}  // namespace

STK_ERRCODE VSTK_PRPRO_RecvLCInfoProc(void* packet, u32 length) {
  if (!parent::IsBoardMaster()) return kFailed;
  auto* info = log::CheckedView<InfoPacket>(packet, length, "RecvLCInfoProc");
  const STK_PRO_SWITCH_INFO_S* local = pro::LocalRecord();
  if (info == nullptr || local == nullptr) return kProNullArgument;
  VSTK_PRO_RemoteInfoPktNetToHost(info);
  // The slot is tested in host byte order, so the conversion has to come first.
  if (!vstk::IsLeafSlot(info->Slot) && !TakeBoundSlot(*info)) return kFailed;

  if (parent::IsRelayingParent()) {
    // A relaying parent passes leaf information on only once it has been assigned itself; until
    // then it drops the packet and returns kOk.
    if (local->Assigned != 1) return kOk;
    // Turned back to network order, because the receiving parent converts the packet again when it
    // runs this same function.
    VSTK_PRO_RemoteInfoPktHostToNet(info);
    VSTK_PRPRO_ForwardPacket2PeerFather(packet, kProPktInfo, parent::kBodyLength<InfoPacket>);
    return kOk;
  }
  // Tested only after the relay branch, since a relaying parent also has to pass on packets that
  // carry another board's MAC.
  if (info->Ctrl.DestMac != local->Mac) {
    log::Debug(
        "[INFO][PRO]  : Mine Mac is 0x%x-0x%x-0x%x-0x%x-0x%x-0x%x, packet DstMac is 0x%x-0x%x-0x%x-0x%x-0x%x-0x%x.\r\n",
        local->Mac, info->Ctrl.DestMac);
    log::Debug("[INFO][PRO]  : LC-info is not for me, StackId: %u.\r\n", local->StackId);
    return kOk;
  }
  if (VSTK_PRPRO_AddLCInfo(packet) != kOk) {
    log::Debug("[INFO][PRO]  : Fail to Add LC-Info, ulRemoteMemberId: %d.\r\n", info->Slot);
    return kFailed;
  }
  VSTK_PRPRO_LC_INFO_S* leaf = VSTK_PRPRO_GetLCInfoPoint(info->Slot);
  if (leaf == nullptr) {
    log::Debug("[INFO][PRO]  : Recv LCInfo Proc: Fail to get LCInfo Point, ulRemoteMemberId: %d.\r\n", info->Slot);
    return kFailed;
  }
  // New information always makes the leaf unassigned, even if it was assigned before, so the next
  // VSTK_PRPRO_CheckLCAssignAvailable sends it an assignment.
  leaf->Assigned = 0;
  return kOk;
}

STK_ERRCODE VSTK_PRPRO_RecvLCAssignAckProc(void* packet, u32 length) {
  if (!parent::IsBoardMaster()) return kFailed;
  const auto* ack = log::CheckedView<AssignPacket>(packet, length, "RecvLCAssignAckProc");
  if (ack == nullptr) return kProNullArgument;
  const STK_PRO_SWITCH_INFO_S* local = pro::LocalRecord();
  if (local == nullptr || local->State <= STK_STATE_ELECTING) return kFailed;
  if (parent::IsRelayingParent()) return RelayAssign(*ack);
  if (!pro::IsMaster() || ack->AssignType != vstk::kLcAssignSlaveAck) return kFailed;

  VSTK_PRPRO_LC_INFO_S* leaf = VSTK_PRPRO_GetLCInfoPoint(ack->Slot);
  if (leaf == nullptr) {
    log::Debug("[INFO][PRO]  : Recv LC AssignAck: Fail to get LCInfo Point, ulRemoteMemberId: %d.\r\n", ack->Slot);
    return kFailed;
  }
  // Checked before the leaf is marked: marking it on a foreign answer would end the sending, and
  // the leaf would never get this master's arrangement.
  if (!AnswersOwnAssignment(*ack)) {
    log::Debug(
        "[INFO][PRO]  : Receive LC-Assign-ack of another assignment, assign the leaf again, RemoteMemberId = %d, ModId: %d, %d.\r\n",
        ack->Slot, ack->ModId[0], ack->ModId[1]);
    leaf->Assigned = 0;
    return kOk;
  }
  // Only the answer that changes the state is logged; repeated answers pass silently but are still
  // accepted.
  if (leaf->Assigned != 1) {
    log::Debug(
        "[INFO][PRO]  : Receive LC-Assign-ack Packet information, RemoteMemberId = %d, StackMac = %02x:%02x:%02x:%02x:%02x:%02x, AssignType = %d(1: MASTER, 2: SLAVE ACK, 3: REFRESH ACK).\r\n",
        ack->Slot, ack->MAC, ack->AssignType);
  }
  leaf->Assigned = 1;
  VSTK_PRPRO_RefreshSynLCInfoSeriNum();
  return kOk;
}

STK_ERRCODE VSTK_PRPRO_CheckLCAssignAvailable() {
  // In parent mode only the stack's master assigns; otherwise being the board's master is enough.
  if (parent::IsParentMode() ? !pro::IsMaster() : !parent::IsBoardMaster()) return kFailed;
  for (auto& leaf : parent::Leaves()) {
    // The delay is counted in calls of this function. A delay of 3 skips the leaf on three calls
    // and lets the fourth one assign it.
    if (vstk::IsChassisLeaf() && leaf.AssignDelay != 0) {
      --leaf.AssignDelay;
      continue;
    }
    if (leaf.Assigned == 1) continue;
    // From here on the record's chip count is its number of module IDs.
    u32 mod_count = leaf.ChipNum;
    // The variable goes in holding the chip count and comes back holding the number of module IDs
    // for this device type.
    STK_GetLeafModMumByTypeAndChipNum(leaf.DevType, &mod_count);
    leaf.ChipNum = mod_count;
    log::Debug("[INFO][PRO]  : The remote device type is %d, required mod num is %d.\r\n", leaf.DevType, mod_count);
    // Sending does not mark the leaf as assigned. It stays due, and each further call sends again
    // until VSTK_PRPRO_RecvLCAssignAckProc accepts an answer.
    if (VSTK_PRPRO_SendAssign(leaf.Slot, mod_count, &leaf.MAC) != kOk) {
      log::Debug("[INFO][PRO]  : VSTK PRPRO Send Assign fail. RemoteSlot : %d.\r\n", leaf.Slot);
    }
  }
  return kOk;
}

STK_ERRCODE VSTK_PRPRO_SendAssign(u32 slot, u32 mod_count, const Mac* leaf_mac) {
  if (leaf_mac == nullptr) return kProNullArgument;
  if (!CheckSlot(slot)) return kFailed;
  const STK_PRO_GLOBAL_INFO_S* global = STK_PRO_GetStkSwitchGlobalInfo();
  const VSTK_LEAF_CFG_INFO_S* configs = VSTK_GetGlobalVStkLeafCfgInfo();
  if (global == nullptr || configs == nullptr) return kProNullArgument;
  if (VSTK_PRPRO_IsSendAssign(slot) != kOk) return kFailed;

  auto assign = parent::NewFilledPacket<AssignPacket>(kProPktAssign);
  if (!assign) return kProNoMemory;
  assign->Ctrl.DestMac = *leaf_mac;
  assign->AssignType = vstk::kLcAssignMaster;
  assign->Slot = slot;
  assign->ModNum = mod_count;
  assign->MAC = *leaf_mac;
  if (parent::IsParentMode()) {
    // The configuration array starts with the first leaf slot, so the slot is made relative to it.
    // CheckSlot above keeps the index from going below zero.
    FillRunningParameters(*assign, configs[slot - vstk::kFirstLeafSlot]);
    // Reads Slot and ModNum from the packet, so both have to be filled in by now. A failure here
    // ends the call with nothing sent.
    if (!ArrangeModIds(*assign)) return kFailed;
  }
  if (assigns_built++ < kLoggedAssigns) {
    log::Debug(
        "[INFO][PRO]  : Send LC-Assign Packet info, RemoteSlotId Id= %d, Stack Mac= %02x:%02x:%02x:%02x:%02x:%02x, Assign Type= %d(1: MASTER, 2: SLAVE ACK, 3: REFRESH ACK).\r\n",
        slot, assign->MAC, assign->AssignType);
  }
  // For a chassis leaf the work ends here with success: no packet is delivered, but in parent mode
  // the module IDs have been arranged and stored in the leaf's record.
  if (vstk::IsChassisLeaf()) return kOk;

  Deliver(*assign);
  VSTK_PRO_SetModSynAckFlag(0);
  // The new leaf has yet to learn who the standby is.
  if (global->StandbyIsDesignated != 0) STK_PRO_SendStandbyDesignatePacket();
  return parent::Finish(assign);
}

// Returns an error code and not a truth value: kOk means that an assignment may be sent. That
// takes a parent that runs leaves, a valid leaf slot and a local state past STK_STATE_ELECTING.
STK_ERRCODE VSTK_PRPRO_IsSendAssign(u32 slot) {
  if (!parent::RunsLeaves() || !CheckSlot(slot)) return kFailed;
  const STK_PRO_SWITCH_INFO_S* local = pro::LocalRecord();
  if (local == nullptr) return kProNullArgument;
  return local->State > STK_STATE_ELECTING ? kOk : kFailed;
}

}  // namespace swarm
