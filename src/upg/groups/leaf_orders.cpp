/*
 * Sends the parents' orders to the leaves and takes the answers, which move the upgrade on. An
 * order is built for one leaf, turned to network byte order and then delivered straight or through
 * the stack ports. What is unanswered is remembered in the leaf's record, in its group node or in
 * the leaf resend list, and the resend functions work from there until an acknowledgement clears
 * it. During an upgrade, closing and opening answers are recorded in the group list instead, and
 * the last closing answer starts the next step.
 */
#include "upg/groups/leaf_orders.h"

#include "adp/frame/send.h"
#include "base/log.h"
#include "pro/packet_types.h"
#include "pro/records.h"
#include "pub/fabric/packets/leaf_upgrade.h"
#include "upg/checks.h"
#include "upg/exchange/exchange.h"
#include "upg/groups/groups.h"
#include "upg/product.h"
#include "upg/state_machine.h"
#include "upg/timer.h"
#include "vstk/common/front/byte_order.h"
#include "vstk/common/front/protocol_front.h"
#include "vstk/parent/protocol/lc_list.h"

namespace swarm {
namespace {

using Leaf = VSTK_PRPRO_LC_INFO_S;

constexpr u32 kAcknowledged = 1;
constexpr Numbers kOperations(upg::kPortOperOpen, upg::kPortOperOpenStepOne);

// An order to clear a leaf's upgrade state that a leaf has not acknowledged speaks of an upgrade that has ended or was
// refused. Sent again once another has started, it would take that upgrade's state from the leaf, and a leaf on its
// master's package would point its next boot file back at that package and boot it where it reboots for the upgrade.
// The end of the upgrade that runs orders every leaf again.
bool ResendsClearOrders() { return pro::IsMaster() && !upg::IsUpgrading(); }

// The two states in which a group's port orders are sent and, during an upgrade, their answers
// counted. An answer that arrives in another state is refused.
bool LeavesTakeOrders() {
  return g_stUpgradeInfo.FsmState == STK_UPG_STATE_STANDBY_GROUP ||
         g_stUpgradeInfo.FsmState == STK_UPG_STATE_MASTER_GROUP;
}

// Gives the order in host byte order, or null when there is no memory. The caller adds its own
// fields, converts and then delivers, in that order: a field filled in after the conversion would
// go out unconverted.
template <typename Order>
Owned<Order> NewOrder(u32 type, u32 slot, const Leaf& leaf) {
  Owned<Order> order = NewPacket<Order>(kModulePro, STK_PKT_MODULE_VSTK_PRO, type);
  if (!order) return order;
  VSTK_PRO_FillPacketHead(&order->Ctrl);
  order->Ctrl.SendMode = STK_SEND_MODE_DEST_SLOT;
  order->Ctrl.DestSlot = slot;
  order->Ctrl.DestMac = leaf.MAC;
  order->Slot = slot;
  return order;
}

// A leaf that has no link to this parent is reached through the other one.
template <typename Order>
STK_ERRCODE Deliver(const Owned<Order>& order, log::Format<u32> forwarded) {
  // kOk does not prove that the order left: it is also returned when every stack port fails. Only
  // the leaf's acknowledgement tells, which is why the callers' orders are kept for sending again.
  if (STK_SendPacket(order.get(), order.size()) == kOk) return kOk;
  order->Ctrl.SendMode = STK_SEND_MODE_STACK_PORT;
  // The loop does not stop at the first port that succeeds, so one order can go out through
  // several.
  for (u32 port : StackPortIds()) {
    order->Ctrl.OutPort = port;
    if (STK_SendPacket(order.get(), order.size()) == kOk) log::Debug(forwarded, port);
  }
  return kOk;
}

void CountClosedLeaf(u32 slot, u32 operation) {
  // A leaf that acknowledges the same close twice is counted once; otherwise the repeat could
  // start the next step a second time.
  if (STK_UPG_SetUpgDownPort(slot, operation, g_stUpgradeInfo.MyGroupID) == upg::kAlreadyRecorded) return;
  upg::GoOnOnceGroupClosed();
}

}  // namespace

// May be called after each answer, as it does nothing until the check passes. The operation that
// the group was closed with picks the step: closed panel ports raise the open-port event, any
// other close leads to the order to open all ports.
void upg::GoOnOnceGroupClosed() {
  if (STK_UPG_MasterGrpClosePortCheck() != kOk) return;
  if (g_stUpgradeInfo.MstGrpDownPort == upg::kPortOperClosePanel) {
    STK_UPG_FsmTansfer(STK_UPG_EVENT_OPEN_PORT);
  } else {
    STK_UPG_SendOpenAllPort();
  }
}

// A leaf of the old master's group that is lost while the group closes its ports, once lost leaves are passed over,
// has nothing left to close: the old master goes on once the others have closed theirs.
void STK_UPG_LeafLostWhileClosing(u32 slot) {
  if (!upg::OnMasterBoard() || !upg::IsOldMasterIn(STK_UPG_STATE_STANDBY_GROUP)) return;
  if (!upg::PassesOverLostLeaves()) return;
  for (const auto& node : upg::GroupNodes()) {
    // Only one that had not yet closed held the others back.
    if (node.StackID != slot || node.GroupID != g_stUpgradeInfo.MyGroupID) continue;
    if (node.DownPort != g_stUpgradeInfo.MstGrpDownPort) upg::GoOnOnceGroupClosed();
    return;
  }
}

STK_ERRCODE STK_UPG_SendLeafOperPort(u32 slot, u32 operation) {
  const Leaf* leaf = VSTK_PRPRO_GetLCInfoPoint(slot);
  if (leaf == nullptr || !kOperations.Contains(operation)) return kFailed;
  const auto order = NewOrder<VSTK_PRO_LEAF_OPER_PORT_PKT_S>(kProPktLeafOperPort, slot, *leaf);
  if (!order) return kProNoMemory;
  order->OperType = operation;
  order->MAC = leaf->MAC;
  VSTK_PRO_OperPortHostToNet(&order->Ctrl);
  return Deliver(order, "[UPG]        : Forward operport packet succeeded. (Stack portid = %u)\r\n\r\n");
}

STK_ERRCODE STK_UPG_SendGrpLeafOperPort(u32 operation) {
  const auto* local = pro::LocalRecord();
  if (local == nullptr) return upg::kNoMemberRecords;
  if (!pro::IsMaster()) return kOk;
  if (!kOperations.Contains(operation) || !LeavesTakeOrders()) return kFailed;
  for (const auto& node : upg::GroupNodes()) {
    // The list holds parents as well, so this one must skip itself.
    if (node.GroupID != g_stUpgradeInfo.MyGroupID || node.StackID == local->StackId) continue;
    // Opening and closing are recorded in separate fields. An open order is due while OpenPort is
    // still none, but a close is due whenever DownPort differs from it: a leaf that acknowledged
    // one kind of close still gets a different one, and is skipped when that one is repeated after
    // its answer.
    const bool pending =
        operation == upg::kPortOperOpen ? node.OpenPort == upg::kPortOperNone : node.DownPort != operation;
    if (pending) STK_UPG_SendLeafOperPort(node.StackID, operation);
  }
  return kOk;
}

STK_ERRCODE STK_UPG_SendOperPortToAllLeaf(u32 operation) {
  // Nothing is sent or noted for a resend while that word is awaited, though the result is kOk.
  if (operation == upg::kPortOperOpen && upg::AwaitsDualActiveWord()) return kOk;
  for (Leaf& leaf : parent::Leaves()) {
    STK_UPG_SendLeafOperPort(leaf.Slot, operation);
    // Noted whether or not the sending worked, so that STK_UPG_ResendOperPortToAllLeaf repeats the
    // order until the leaf's answer sets this back to none.
    leaf.OperPortType = static_cast<u8>(operation);
  }
  return kOk;
}

STK_ERRCODE STK_UPG_ResendOperPortToAllLeaf() {
  for (const Leaf& leaf : parent::Leaves()) {
    if (leaf.OperPortType != upg::kPortOperNone) STK_UPG_SendLeafOperPort(leaf.Slot, leaf.OperPortType);
  }
  return kOk;
}

STK_ERRCODE STK_UPG_SendLeafClearUpgState(u32 slot) {
  const Leaf* leaf = VSTK_PRPRO_GetLCInfoPoint(slot);
  if (leaf == nullptr) return kFailed;
  const auto order = NewOrder<VSTK_PRO_LEAF_CLEAR_UPG_PKT_S>(kProPktLeafClearUpgState, slot, *leaf);
  if (!order) return kProNoMemory;
  order->MAC = leaf->MAC;
  VSTK_PRO_ClearUpgStateHostToNet(&order->Ctrl);
  return Deliver(order, "[UPG]        : Forward Clear Upg State packet succeeded. (Stack portid = %u)\r\n\r\n");
}

STK_ERRCODE STK_UPG_SendClearUpgStateToAllLeaf() {
  if (!pro::IsMaster()) return kOk;
  for (Leaf& leaf : parent::Leaves()) {
    STK_UPG_SendLeafClearUpgState(leaf.Slot);
    // Stays 1 until STK_UPG_RecvLeafUpgStateAck clears it, even if the first order was lost.
    leaf.ClearUpgFlag = 1;
  }
  return kOk;
}

void upg::AssignLeavesAgain() {
  if (!pro::IsMaster()) return;
  // Until a leaf is assigned again, STK_UPG_SendLeafUpgLocalInfo refuses to send it its group.
  for (Leaf& leaf : parent::Leaves()) leaf.Assigned = 0;
}

STK_ERRCODE STK_UPG_ResendClearUpgStateToAllLeaf() {
  if (!ResendsClearOrders()) return kOk;
  for (const Leaf& leaf : parent::Leaves()) {
    if (leaf.ClearUpgFlag == 1) STK_UPG_SendLeafClearUpgState(leaf.Slot);
  }
  return kOk;
}

STK_ERRCODE STK_UPG_SendLeafUpgLocalInfo(u32 slot) {
  if (!pro::IsMaster()) return kFailed;
  const Leaf* leaf = VSTK_PRPRO_GetLCInfoPoint(slot);
  if (leaf == nullptr || leaf->Assigned != 1) return kFailed;
  const auto order = NewOrder<VSTK_PRO_LEAF_UPG_INFO_PKT_S>(kProPktLeafUpgInfo, slot, *leaf);
  if (!order) return kProNoMemory;
  // Read anew from the group list at each sending, so a resend carries the group that is listed
  // now, and group 0 for a leaf that is not listed.
  order->GroupID = STK_UPG_GetGroupIDByMemberID(slot);
  VSTK_PRO_NotifyUpgInfoHostToNet(&order->Ctrl);
  return Deliver(order, "[UPG]        : Forward UpgLocalInfo succeeded. (Stack portid = %u)\r\n\r\n");
}

STK_ERRCODE STK_UPG_ResendLeafUpgLocalInfo() {
  if (!pro::IsMaster()) return kOk;
  for (const auto& node : upg::LeafResendNodes()) {
    if (VSTK_PRPRO_GetLCInfoPoint(node.SlotID) != nullptr) {
      STK_UPG_SendLeafUpgLocalInfo(node.SlotID);
    } else {
      // A leaf with no record any more cannot answer, so its entry is dropped instead of being
      // tried for ever.
      STK_UPG_DelLeafInfoRsdNode(node.SlotID);
    }
  }
  return kOk;
}

STK_ERRCODE STK_UPG_RecvLeafOnlineState(u32 slot, u32 state, u32 group_id) {
  // Recorded before the checks, so that they can count this very report: the one that completes a
  // group is also the one that announces it. A leaf not listed in that group stops here.
  if (STK_UPG_SetUpgOnlineState(slot, state, group_id) != kOk) return kFailed;
  if (STK_UPG_StandbyGroupCheck() == kOk) STK_UPG_SendStandByGrpOver();
  if (STK_UPG_MasterGroupCheck() == kOk) STK_UPG_SendMasterGrpOver();
  return kOk;
}

STK_ERRCODE STK_UPG_RecvLeafOperPortAck(const STK_CTRL_WORD_S* ctrl) {
  const auto* ack = ViewPacket<VSTK_PRO_LEAF_OPER_PORT_PKT_S>(ctrl);
  if (ack == nullptr) return kProNullArgument;
  if (ack->AckFlag != kAcknowledged) return kFailed;
  const u32 operation = ack->OperType;
  // Outside an upgrade, and for the first opening step at any time, the order was noted in the
  // leaf's record, not in the group list.
  if (!upg::IsUpgrading() || operation == upg::kPortOperOpenStepOne) {
    Leaf* leaf = VSTK_PRPRO_GetLCInfoPoint(ack->Slot);
    if (leaf == nullptr) return kFailed;
    // Only the answer to the latest order clears it. If a close was followed by an open, a late
    // answer to the close leaves the open order pending and it is sent again.
    if (leaf->OperPortType == operation) leaf->OperPortType = upg::kPortOperNone;
    return kOk;
  }

  if (!LeavesTakeOrders()) return kFailed;
  if (operation == upg::kPortOperOpen) {
    // Each side counts only its own kind of answer: the old standby the openings of its group, the
    // old master the closings. An answer for the other side is passed over with kOk.
    if (upg::IsOldStandby()) STK_UPG_SetUpgOpenPort(ack->Slot, operation, g_stUpgradeInfo.MyGroupID);
  } else if (kOperations.Contains(operation) && upg::IsOldMaster()) {
    CountClosedLeaf(ack->Slot, operation);
  }
  return kOk;
}

STK_ERRCODE STK_UPG_RecvLeafUpgStateAck(const STK_CTRL_WORD_S* ctrl) {
  const auto* ack = ViewPacket<VSTK_PRO_LEAF_CLEAR_UPG_PKT_S>(ctrl);
  if (ack == nullptr) return kProNullArgument;
  // An answer without the acknowledged flag and one from an unknown slot both end as null, and
  // neither stops the resending.
  Leaf* leaf = ack->AckFlag == kAcknowledged ? VSTK_PRPRO_GetLCInfoPoint(ack->Slot) : nullptr;
  if (leaf == nullptr) return kFailed;
  leaf->ClearUpgFlag = 0;
  return kOk;
}

STK_ERRCODE STK_UPG_RecvLeafUpgInfoAck(const STK_CTRL_WORD_S* ctrl) {
  const auto* ack = ViewPacket<VSTK_PRO_LEAF_UPG_INFO_PKT_S>(ctrl);
  if (ack == nullptr) return kProNullArgument;
  if (ack->AckFlag != kAcknowledged) return kFailed;
  for (const auto& node : upg::LeafResendNodes()) {
    // The group must match as well: if the entry now holds group 2, an answer for group 1 leaves
    // it in place. Returning at once also keeps the walk from going on from a deleted node.
    if (node.SlotID == ack->Slot && node.Info.GroupID == ack->GroupID) return STK_UPG_DelLeafInfoRsdNode(node.SlotID);
  }
  return kOk;
}

}  // namespace swarm
