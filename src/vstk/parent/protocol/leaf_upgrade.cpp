#include "vstk/parent/protocol/leaf_upgrade.h"

#include "base/fabric_limits.h"
#include "base/log.h"
#include "pro/packet_types.h"
#include "pro/records.h"
#include "pub/fabric/packets/lc_record.h"
#include "pub/fabric/packets/leaf_upgrade.h"
#include "upg/groups/leaf_orders.h"
#include "vstk/parent/protocol/lc_list.h"
#include "vstk/parent/protocol/packets.h"
#include "vstk/parent/protocol/relay.h"
#include "vstk/parent/send.h"

namespace swarm {

namespace {

using OnlinePacket = VSTK_PRO_LEAF_ONLINE_PKT_S;

// The other parent's part in an order of the master: the order goes down to the leaves, their answer across.
template <typename Packet>
STK_ERRCODE RelayOrder(const Packet& packet, u32 type, const char* answer_line, const char* order_line) {
  if (packet.AckFlag == 1) {
    log::Debug("%s", answer_line);
    VSTK_PRPRO_ForwardPacket2PeerFather(&packet.Ctrl, type, parent::kBodyLength<Packet>);
  } else {
    log::Debug("%s", order_line);
    VSTK_PRPRO_ForwardRecvPacket2Remote(&packet.Ctrl, type, parent::kBodyLength<Packet>);
  }
  return kOk;
}

// Here the leaf speaks first, and the acknowledgement is the master's.
STK_ERRCODE RelayOnlineState(const OnlinePacket& report) {
  if (report.AckFlag == 1) {
    log::Debug("[INFO][PRO]  : PRO Receive leaf online state, I am slave, forward the packet to leaf.\r\n");
    VSTK_PRPRO_ForwardRecvPacket2Remote(&report.Ctrl, kProPktLeafOnlineState, parent::kBodyLength<OnlinePacket>);
  } else {
    log::Debug("[INFO][PRO]  : PRO Receive leaf online state, I am slave, just forward the packet.\r\n");
    VSTK_PRPRO_ForwardPacket2PeerFather(&report.Ctrl, kProPktLeafOnlineState, parent::kBodyLength<OnlinePacket>);
  }
  return kOk;
}

}  // namespace

STK_ERRCODE VSTK_PRPRO_RcvLeafOnlineState(void* packet, u32 length) {
  const auto* report = log::CheckedView<OnlinePacket>(packet, length, "RcvLeafOnlineState");
  if (report == nullptr) return kProNullArgument;
  if (!pro::IsMaster()) return RelayOnlineState(*report);
  const u32 slot = report->Slot;
  const u32 state = report->OnlineState;
  const u32 group = report->GroupID;
  if (!vstk::IsLeafSlot(slot)) return kOk;

  if (VSTK_PRPRO_SendLeafOnlineAck(packet) != kOk) {
    log::Debug("[UPG]        : Failed ro send online state ack, MemberID is %d, Online state is %d, GroupID is %d\r\n",
               slot, state, group);
  }
  if (STK_UPG_RecvLeafOnlineState(slot, state, group) != kOk) {
    log::Debug("[UPG]        : Failed ro set online state, MemberID is %d, Online state is %d, GroupID is %d\r\n", slot,
               state, group);
    return kFailed;
  }
  log::Debug("[UPG]        : Success ro set online state, MemberID is %d, Online state is %d, GroupID is %d\r\n", slot,
             state, group);
  return kOk;
}

STK_ERRCODE VSTK_PRPRO_RcvLeafOperPort(void* packet, u32 length) {
  const auto* order = log::CheckedView<VSTK_PRO_LEAF_OPER_PORT_PKT_S>(packet, length, "RcvLeafOperPort");
  if (order == nullptr) return kProNullArgument;
  if (!pro::IsMaster()) {
    return RelayOrder(*order, kProPktLeafOperPort,
                      "[UPG]        : PRO Receive leaf oper port state, I am slave, just forward the packet.\r\n",
                      "[UPG]        : PRO Receive leaf oper port state, I am slave, forward the packet to leaf.\r\n");
  }
  log::Debug("[UPG]        : PRO recive leaf open port ack message, OperType is %d, StackID is %d.\r\n",
             order->OperType, order->Slot);
  STK_UPG_RecvLeafOperPortAck(&order->Ctrl);
  return kOk;
}

STK_ERRCODE VSTK_PRPRO_RcvLeafClearUpgState(void* packet, u32 length) {
  const auto* order = log::CheckedView<VSTK_PRO_LEAF_CLEAR_UPG_PKT_S>(packet, length, "RcvLeafClearUpgState");
  if (order == nullptr) return kProNullArgument;
  if (!pro::IsMaster()) {
    return RelayOrder(*order, kProPktLeafClearUpgState,
                      "[UPG]        : PRO Receive leaf clear upg state, I am slave, just forward the packet.\r\n",
                      "[UPG]        : PRO Receive leaf clear upg state, I am slave, forward the packet to leaf.\r\n");
  }
  STK_UPG_RecvLeafUpgStateAck(&order->Ctrl);
  return kOk;
}

STK_ERRCODE VSTK_PRPRO_RcvLeafNotifyUpgInfo(void* packet, u32 length) {
  const auto* order = log::CheckedView<VSTK_PRO_LEAF_UPG_INFO_PKT_S>(packet, length, "RcvLeafNotifyUpgInfo");
  if (order == nullptr) return kProNullArgument;
  if (!pro::IsMaster()) {
    return RelayOrder(*order, kProPktLeafUpgInfo,
                      "[UPG]        : PRO Receive leaf upg info msg, I am slave, just forward the packet.\r\n",
                      "[UPG]        : PRO Receive leaf upg info msg, I am slave, forward the packet to leaf.\r\n");
  }
  STK_UPG_RecvLeafUpgInfoAck(&order->Ctrl);
  return kOk;
}

STK_ERRCODE VSTK_PRPRO_SendLeafOnlineAck(void* packet) {
  const auto* report = ViewPacket<OnlinePacket>(packet);
  if (report == nullptr) return kProNullArgument;
  auto ack = parent::NewFilledPacket<OnlinePacket>(kProPktLeafOnlineState);
  if (!ack) return kProNoMemory;
  const VSTK_PRPRO_LC_INFO_S* leaf = VSTK_PRPRO_GetLCInfoPoint(report->Slot);
  if (leaf == nullptr) return kFailed;
  ack->Ctrl.DestMac = leaf->MAC;
  ack->Slot = report->Slot;
  ack->OnlineState = report->OnlineState;
  ack->GroupID = report->GroupID;
  ack->AckFlag = 1;

  if (parent::SendToSlot(*ack, report->Slot) != kOk) {
    for (const u32 port : StackPortIds()) {
      if (parent::SendOnStackPort(*ack, port) != kOk) continue;
      log::Debug("[INFO][PRO]  : Forward online packet succeeded. (Stack portid = %u)\r\n\r\n", port);
    }
  }
  return parent::Finish(ack);
}

}  // namespace swarm
