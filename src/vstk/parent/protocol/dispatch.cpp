/*
 * Hands each queued protocol packet to the handler for its type. The dispatcher works out the
 * type, drops packets from ports that are not up, looks the type up in a table of function
 * pointers and calls the entry with the control block, not with the queue element.
 */
#include "vstk/parent/protocol/dispatch.h"

#include "base/fabric_limits.h"
#include "base/log.h"
#include "lcm/member_port.h"
#include "pro/packet_types.h"
#include "pub/fabric/enable_mode.h"
#include "pub/os/queue.h"
#include "pub/patch_slots.h"
#include "upg/state.h"
#include "vstk/common/modid/sync.h"
#include "vstk/parent/protocol/admission.h"
#include "vstk/parent/protocol/board_sync.h"
#include "vstk/parent/protocol/heartbeat.h"
#include "vstk/parent/protocol/lc_sync.h"
#include "vstk/parent/protocol/leaf_config.h"
#include "vstk/parent/protocol/leaf_upgrade.h"
#include "vstk/parent/protocol/packets.h"
#include "vstk/parent/protocol/split_check.h"
#include "vstk/parent/protocol/split_notify.h"

namespace swarm {

// The index is the packet type, so an entry must keep its position: one line too many shifts all
// handlers after it. A null entry, also one past the end of the initializer, means that the type
// is refused with kFailed.
parent::ProtocolHandler g_pfVSTKPrProRecvProc[pro::kPacketTableSize] = {
    nullptr,
    nullptr,
    VSTK_PRPRO_RecvLCInfoProc,       // 2
    VSTK_PRPRO_RecvLCAssignAckProc,  // 3
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    VSTK_PRPRO_RecvMessageStub1,  // 10
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    VSTK_PRPRO_RecvMessageStub1,  // 15
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    VSTK_PRO_RecvSynModArrayAckProc,  // 21
    VSTK_PRPRO_RecvSynLCInfo,         // 22
    VSTK_PRPRO_RecvSynLCInfoACK,      // 23
    VSTK_PRPRO_RecvCfgRequst,         // 24
    VSTK_PRPRO_RecvCfgRequstAck,      // 25
    nullptr,
    VSTK_PRPRO_RecvLCHeartBeatPkt,  // 27
    nullptr,
    nullptr,
    nullptr,
    VSTK_PRPRO_RecvSplitNotifyACKPkt,            // 31
    VSTK_PRPRO_Stub_RcvProPatchMsg1,             // 32
    VSTK_PRPRO_Stub_RcvProPatchMsg2,             // 33
    VSTK_PRPRO_Stub_RcvProPatchMsg3,             // 34
    VSTK_PRPRO_RecvSynLCInfoFromChassisPeer,     // 35
    VSTK_PRPRO_RecvSynLCInfoACKFromChassisPeer,  // 36
    nullptr,
    VSTK_PRPRO_RecvSplitRsltACK,    // 38
    VSTK_PRPRO_RcvLeafOnlineState,  // 39
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    VSTK_PRPRO_RcvLeafOperPort,  // 44
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    VSTK_PRPRO_RcvLeafClearUpgState,  // 52
    VSTK_PRPRO_RcvLeafNotifyUpgInfo,  // 53
};

namespace {

// Chassis fabrics number the configuration exchange differently.
u32 TypeOnChassis(u32 type) {
  // The renaming happens before the table lookup, so on a chassis the handler of the new type gets
  // the packet.
  if (type == kProPktModArrangeSyncAck) return kProPktCfgRequest;
  if (type == kProPktLcInfoSync) return kProPktCfgFromMaster;
  return type;
}

void LogDropped(u32 type, const STK_CTRL_WORD_S& ctrl) {
  log::Debug(
      "[INFO][LCM]  : Do not process the packet when receiving stackport's pro-state is not up. PacketType: %u, Stackport:%u.\r\n\r\n",
      type, ctrl.RecvStackPort);
}

}  // namespace

STK_ERRCODE VSTK_PRPRO_RecvPktProc(void* element, u32 length) {
  if (element == nullptr) return kProNullArgument;
  auto& message = *static_cast<STK_QUEUE_MSG_S*>(element);
  auto& ctrl = *static_cast<STK_CTRL_WORD_S*>(static_cast<void*>(message.Body));
  const u32 type = vstk::IsChassisLeaf() ? TypeOnChassis(message.Type) : message.Type.Get();

  // Such a packet counts as handled, hence kOk. Split notifications pass even while the port is
  // not up, and an isolated unit drops the rest without a log line.
  if (parent::IsParentMode() && ctrl.RecvPortState != lcm::kPortUp && type != kProPktSplitNotify) {
    if (!upg::IsIsolated()) LogDropped(type, ctrl);
    return kOk;
  }
  // Must come before the lookup, since the type is read from the packet and indexes the table
  // directly.
  if (type == 0 || type > pro::kLastPacketType) return kFailed;
  const parent::ProtocolHandler handler = g_pfVSTKPrProRecvProc[type];
  if (handler == nullptr) {
    LogDropped(type, ctrl);
    return kFailed;
  }
  // Changes the message in place, so the handler sees the logical port. On a chassis TypeOnChassis
  // has already renamed this type.
  if (type == kProPktModArrangeSyncAck) ctrl.RecvStackPort = vstk::LogicPortOf(ctrl.RecvStackPort);
  return handler(&ctrl, length) == kOk ? kOk : kFailed;
}

// A non-null entry that ignores its packet: types 10 and 15 are accepted quietly instead of being
// logged and refused.
STK_ERRCODE VSTK_PRPRO_RecvMessageStub1(void* /*packet*/, u32 /*length*/) { return kOk; }

}  // namespace swarm
