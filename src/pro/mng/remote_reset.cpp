#include "pro/mng/remote_reset.h"

#include "adp/board/identity.h"
#include "base/fabric_limits.h"
#include "base/model.h"
#include "pro/converters.h"
#include "pro/records.h"
#include "pro/send.h"
#include "pro/thread_message.h"
#include "pub/board/reboot.h"
#include "vstk/common/front/protocol_front.h"

namespace swarm {
namespace {

using ResetPacket = STK_PRO_RESET_ATTR_PKT_S;

constexpr u32 kTopByteShift = 24;

}  // namespace

STK_ERRCODE STK_PRO_RcvMngAttribteChangeMsg(void* message, u32 length) {
  const auto* order = pro::CheckedBody<STK_PRO_RESET_ATTR_S>(message, length, "RcvMngAttribteChangeMsg");
  if (order == nullptr) return kProNullArgument;
  if (order->Attribute != pro::kAttributeReset) return kOk;
  return STK_PRO_MngResetArriChangeProc(message) == kOk ? kOk : kFailed;
}

STK_ERRCODE STK_PRO_MngResetArriChangeProc(void* message) {
  auto* order = pro::MessageBody<STK_PRO_RESET_ATTR_S>(message);
  if (order == nullptr) return kProNullArgument;
  if (!pro::IsMaster()) return kFailed;
  u32 device_type = kDeviceUnknown;
  if (STK_GetSelfDeviceType(&device_type) != kOk) {
    log::Debug("[ERR]        : Failed to get device type.\r\n");
    return kFailed;
  }
  if (Model(device_type).IsChassis()) {
    order->Target = order->Position >> kTopByteShift;
    if (!vstk::IsLeafSlot(order->Target)) return kFailed;
  }
  if (order->Target == STK_PRO_GetLocalStackID()) return kOk;

  auto packet = pro::NewProPacket<ResetPacket>(kProPktAttributeChange);
  if (!packet) return kProNoMemory;
  pro::AddressTo(packet->Ctrl, order->Target, Mac::Broadcast());
  packet->Order = *order;
  STK_PRO_ResetAttriHostToNet(&packet->Ctrl);
  if (STK_PRO_SendMsg(packet.get()) != kOk) return kProSendFailed;
  return VSTK_PRO_ForwardPacket2AllRemote(packet.get()) == kOk ? kOk : kProSendFailed;
}

STK_ERRCODE STK_PRO_RcvAttribteChangeProc(void* packet, u32 length) {
  auto* reset = ViewPacket<ResetPacket>(packet);
  if (reset == nullptr) return kProNullArgument;
  if (pro::IsShortPacket<ResetPacket>(length, "AttribteChange")) return kOk;
  STK_PRO_ResetAttriNetToHost(&reset->Ctrl);
  return reset->Order.Attribute == pro::kAttributeReset ? STK_PRO_ResetArriChangeProc(&reset->Ctrl) : kOk;
}

STK_ERRCODE STK_PRO_ResetArriChangeProc(STK_CTRL_WORD_S* ctrl) {
  const auto* reset = ViewPacket<ResetPacket>(ctrl);
  if (reset == nullptr) return kProNullArgument;
  if (pro::IsMaster()) return kOk;
  const u32 own_id = STK_PRO_GetLocalStackID();
  if (!pub::IsLegalStackId(own_id)) return kFailed;

  const u32 target = reset->Order.Target;
  if (vstk::IsLeafSlot(target)) {
    const STK_ERRCODE rc =
        VSTK_PRO_ForwardRecvPacket2Remote(ctrl, kProPktAttributeChange, pro::kBodyLength<ResetPacket>);
    return rc == kOk ? kOk : kFailed;
  }
  if (!pub::IsLegalStackId(target)) return kFailed;
  if (target != own_id) return pro::Relay(*reset, kProPktAttributeChange) == kOk ? kOk : kProSendFailed;
  log::NoticeRecord(log::kPro, "Receive slot reset message. SLOT: %d.", target);
  STK_SelfBoardReset(reset->Order.Cause);
  return kOk;
}

STK_ERRCODE STK_PRO_RecvReset(void* packet, u32 /*length*/) {
  return packet == nullptr || pro::IsMaster() ? kFailed : kOk;
}

}  // namespace swarm
