#include "adp/frame/receive.h"

#include <bit>

#include "adp/frame/defence.h"
#include "adp/frame/frame.h"
#include "adp/frame/heartbeat.h"
#include "adp/frame/statistics.h"
#include "adp/other_devices.h"
#include "base/log.h"
#include "base/model.h"
#include "base/shared_count.h"
#include "lcm/queues.h"
#include "lcm/stack_port.h"
#include "pro/thread.h"
#include "pub/crc32.h"
#include "pub/fabric/run_state.h"
#include "pub/os/queue.h"
#include "pub/os/threads.h"
#include "pub/stack/link_packet_types.h"
#include "pub/stack/neighbour_table.h"
#include "vstk/common/adaptation/thread.h"
#include "vstk/common/front/link_front.h"
#include "vstk/common/front/protocol_front.h"

namespace swarm {
namespace {

constexpr u32 kMaxFrameLength = sizeof(STK_MAC_HEAD_S) + adp::kMaxPacketLength;
constexpr u32 kSecondFabricLinkModule = 7;  // nobody sends it; routed like STK_PKT_MODULE_VSTK_LCM

constexpr platform::ReceiveHook kHook{0, STK_RecvPacket};

u32 g_crc_errors;

// Leaves 0 in the CRC field. A sender that sets no marker, or no CRC, is not checked.
bool HasGoodCrc(adp::Frame& frame, u32 length) {
  STK_CTRL_WORD_S& ctrl = frame.Packet.Ctrl;
  if (ctrl.CrcMarker != adp::kCrcMarker) return true;
  const u32 received = ctrl.Crc;
  ctrl.Crc = 0;
  const u32 computed = STK_CalculateCrc32(&frame, length);
  if (received == 0 || received == computed) return true;

  if (std::has_single_bit(++g_crc_errors)) {
    log::Debug(
        "[ERR]        : Tor receive wrong crc pkt, recv crc = 0x%x, cal crc = 0x%x, crc error count = %u, "
        "Length: %u\r\n",
        received, computed, g_crc_errors, length);
  }
  return false;
}

// False when the frame is bad or its queue does not take it.
bool Deliver(u8* bytes, u32 length, const platform::RxInfo* info) {
  adp::Frame& frame = *reinterpret_cast<adp::Frame*>(bytes);
  STK_TLV_HEAD_S module_head{};
  STK_TLV_HEAD_S type_head{};
  u32 body_room = length - sizeof(STK_MAC_HEAD_S);
  if (STK_CheckTlv(&module_head, &body_room) != kOk || STK_CheckTlv(&type_head, &body_room) != kOk) return false;

  const STK_PKT_HEAD_S& head = frame.Packet.Head;
  module_head = adp::ModuleHead(head);
  type_head = adp::TypeHead(head);
  STK_RecvPktStat(&module_head, &type_head, kPacketReceived);
  if (body_room < sizeof(STK_CTRL_WORD_S) || !HasGoodCrc(frame, length) || head.BodyLength > body_room) return false;

  // The management process writes its commands into the link manager's packet queue: a cable must not pose as it.
  const bool for_link_manager = head.Module == STK_PKT_MODULE_LCM;
  if (for_link_manager && lcm::IsManagementType(head.Type)) return false;

  STK_CTRL_WORD_S* ctrl = &frame.Packet.Ctrl;
  STK_SetCtrlWord(info, ctrl);
  if (for_link_manager && head.Type == adp::kDetectType) {
    STK_CallbackHeartbeatPreProFunc(ctrl, kModuleLcm, kHeartbeatDetect);
  }
  STK_ADP_ProcVerComFor3955(&module_head, &type_head, ctrl);

  i32 queue = pub::kNoQueue;
  if (STK_GetPktQueue(head.Module, head.Type, &queue) != kOk) return false;
  const u32 size = sizeof(STK_TLV_HEAD_S) + head.BodyLength;
  if (pub::Post(queue, bytes + offsetof(adp::Frame, Packet.Head.Type), size, size, head.Module) != kOk) return false;
  STK_RecvPktStat(&module_head, &type_head, kPacketQueued);
  return true;
}

}  // namespace

u32 STK_RecvPacket(u32 unit, u8* frame, u32 length, const platform::RxInfo* info, u32 cookie) {
  if (Model().IsCellFabric()) return STK_DUNE_RecvPacket(unit, frame, length, info, cookie);
  if (frame == nullptr || info == nullptr) return kAdpNullArgument;
  if (length < sizeof(STK_MAC_HEAD_S) || length > kMaxFrameLength) return adp::kFrameDropped;
  if (const u32 verdict = STK_PktMacHeadCheck(reinterpret_cast<STK_MAC_HEAD_S*>(frame)); verdict != kOk) return verdict;

  STK_PANEL_PORT port = kInvalidPort;
  STK_GetPortFromCtrlWord(info, &port);
  CountShared(g_stSTKPktStat.ReceiveStackTotal);  // the senders' counts share the record
  if (!Deliver(frame, length, info)) {
    STK_ADP_RecvErrorPkt(port, lcm::kLocalNet);
    return adp::kFrameDropped;
  }
  STK_ADP_RecvProPkt(port, lcm::kLocalNet);
  CountShared(g_stSTKPktStat.ReceiveStackSuccessTotal);
  return kOk;
}

STK_ERRCODE STK_GlobalVarInit() {
  if (STK_SalGlobalInit() == kOk) return kOk;
  log::Debug("[ERR]        : Failed to init sal global variable.\r\n");
  return kFailed;
}

STK_ERRCODE STK_RecvPktStart() {
  if (STK_GlobalVarInit() != kOk) {
    log::Debug("[ERR]        : Failed to init global variable\r\n\r\n");
    return kFailed;
  }
  const STK_ERRCODE rc = FE_COMMON_NI_IoCtlUfdp(platform::kAddReceiveHook, platform::kStackFrameClass, &kHook, 0);
  if (rc != kOk) {
    log::Debug("[ERR]        : Failed to start receive packet. ERRCODE: %u\r\n\r\n", rc);
    log::Failure(log::kAdp, rc, "Register packet receive interface from SDK failed.");
  }
  return rc;
}

STK_ERRCODE STK_RecvPktStop() {
  const STK_ERRCODE rc = FE_COMMON_NI_IoCtlUfdp(platform::kRemoveReceiveHook, platform::kStackFrameClass, &kHook, 0);
  if (rc != kOk) log::Debug("[ERR]        : Failed to stop receive packet, ERRCODE: %u\r\n\r\n", rc);
  return rc;
}

STK_ERRCODE STK_GetPktQueue(u32 module, u32 type, i32* queue) {
  if (queue == nullptr) return kAdpNullArgument;
  *queue = pub::kNoQueue;
  switch (module) {
    case STK_PKT_MODULE_PRO:
      STK_GetPROPktQueue(type, queue);
      break;
    case STK_PKT_MODULE_LCM:
      STK_GetLCMPktQueue(type, queue);
      break;
    case STK_PKT_MODULE_VSTK_ADP:
      VSTK_ADP_GetMsgQue(queue);
      break;
    case STK_PKT_MODULE_VSTK_PRO:
      VSTK_GetPROPktQueue(type, queue);
      break;
    case STK_PKT_MODULE_VSTK_LCM:
    case kSecondFabricLinkModule:
      VSTK_GetLCMPktQueue(type, queue);
      break;
    default:
      return kBadMode;
  }
  return *queue >= 0 ? kOk : kFailed;
}

STK_ERRCODE STK_GetPROPktQueue(u32 type, i32* queue) {
  if (queue == nullptr) return kAdpNullArgument;
  *queue = type == adp::kSpduType ? STK_PRO_GetHeartbeatPacketQueueID() : STK_PRO_GetRecvPacketQueueID();
  return kOk;
}

STK_ERRCODE STK_GetLCMPktQueue(u32 type, i32* queue) {
  if (queue == nullptr) return kAdpNullArgument;
  if (type == adp::kDetectType) {
    *queue = STK_LCM_GetDetectPacketQueueID();
  } else if (type == adp::kHelloType) {
    *queue = STK_LCM_GetHelloPacketQueueID();
  } else {
    *queue = STK_LCM_GetPacketThreadQueueID();
  }
  return kOk;
}

STK_ERRCODE VSTK_GetPROPktQueue(u32 type, i32* queue) {
  if (queue == nullptr) return kAdpNullArgument;
  *queue = type == adp::kSpduType ? VSTK_PRO_GetHeartbeatPacketQueueID() : VSTK_PRO_GetRecvPacketQueueID();
  return kOk;
}

STK_ERRCODE VSTK_GetLCMPktQueue(u32 type, i32* queue) {
  if (queue == nullptr) return kAdpNullArgument;
  if (type == adp::kDetectType || type == adp::kHelloType) {
    VSTK_LCM_GetDeteckPktQue(queue);
  } else {
    VSTK_LCM_GetPacketQue(queue);
  }
  return kOk;
}

u32 STK_ChangeNbrAckFlag2NbrPktType(u32 ack_flag) {
  return ack_flag == lcm::kFoundPending || ack_flag == lcm::kLostPending ? ack_flag : 0;
}

void STK_ADP_ProcVerComFor3955(const STK_TLV_HEAD_S* module_head, const STK_TLV_HEAD_S* type_head,
                               const STK_CTRL_WORD_S*) {
  if (g_enDeviceType == kDeviceZI3955DO && adp::IsDetectOrHello(*module_head, *type_head)) vstk::SwitchMode();
}

}  // namespace swarm
