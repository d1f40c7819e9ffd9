#include "vstk/parent/protocol/split_check.h"

#include <algorithm>
#include <cstring>

#include "base/device_set.h"
#include "base/fabric_limits.h"
#include "base/log.h"
#include "base/model.h"
#include "pro/packet_types.h"
#include "pub/fabric/packets/lc_record.h"
#include "pub/mng/channel.h"
#include "pub/mng/trouble.h"
#include "vstk/common/packets/split.h"
#include "vstk/parent/link/mng/message_types.h"
#include "vstk/parent/protocol/lc_list.h"
#include "vstk/parent/protocol/packets.h"
#include "vstk/parent/protocol/relay.h"
#include "vstk/parent/protocol/role.h"
#include "vstk/parent/send.h"

namespace swarm {

namespace {

using Message = VSTK_PRPRO_SPLIT_CHECK_MSG_S;
using ResultPacket = VSTK_PRPRO_SPLIT_CHECK_RSLT_PKT_S;

constexpr u32 kResultMessageLength = 56;
constexpr u32 kTroubleSplitConflict = 24;

// The split ports of these leaves can keep a ZE3910DO out of the fabric, and the other way round.
constexpr DeviceSet kSplitPortLeaves = {kDeviceDA2410ZO, kDeviceZA2410DO};

bool HasLeafOfType(u32 device_type) {
  for (const auto& leaf : parent::Leaves()) {
    if (leaf.DevType == device_type) return true;
  }
  return false;
}

// Lists the leaves whose split ports decide whether `asking` may join.
void ListLeavesToCheck(const VSTK_PRPRO_LC_INFO_S& asking, u8* leaves) {
  if (asking.DevType == kDeviceZE3910DO) {
    for (const auto& leaf : parent::Leaves()) {
      if (kSplitPortLeaves.Contains(leaf.DevType)) VSTK_PRPRO_AddLeafListForSplitCheck(leaves, leaf.Slot);
    }
  } else if (kSplitPortLeaves.Contains(asking.DevType)) {
    VSTK_PRPRO_AddLeafListForSplitCheck(leaves, asking.Slot);
  }
}

void Deliver(ResultPacket& packet, u32 slot, u32 result) {
  if (parent::SendToSlot(packet, slot) == kOk) {
    log::Debug("[INFO][PRO]  : Success to Send split check result to leaf by DestModeSlot. LeafID:%u, Rslt:%u\r\n",
               slot, result);
    return;
  }
  for (const u32 port : StackPortIds()) {
    if (const STK_ERRCODE rc = parent::SendOnStackPort(packet, port); rc == kOk) {
      log::Debug(
          "[INFO][PRO]  : Success to Forward split check result to leaf packet succeeded by SendModeLogic. (Stack portid = %u Rslt:%u)\r\n\r\n",
          port, result);
    } else {
      log::Debug(
          "[INFO][PRO]  : Fail to Forward split check result to leaf packet succeeded by SendModeLogic. (Stack portid = %u  ulRet = 0x%x Rslt:%u) \r\n\r\n",
          port, rc, result);
    }
  }
}

}  // namespace

bool parent::RefuseExcludedLeaf(u32 slot) {
  const log::Text name("%u", slot);
  if (!pub::WriteTrouble(kModuleVstkPro, {name.view(), pub::kTroubleLeafTypeExcluded, pub::kTroubleRaise, 1},
                         "The leaf %s can not join the system because spine excludes the leaf type ZE3910DO.",
                         name.view())) {
    return false;
  }
  VSTK_PRPRO_SendSplitCheckRsltToLeaf(vstk::kLeafTypeExcluded, slot);
  return true;
}

STK_ERRCODE VSTK_PRPRO_SendSplitCfgCheckToMng(u32 slot) {
  if (!parent::IsParentMode()) return kOk;
  if (!vstk::IsLeafSlot(slot)) return kFailed;
  log::Debug("[INFO][PRO]  : Check split cfg begin. Leaf:%d\r\n", slot);
  const VSTK_PRPRO_LC_INFO_S* asking = VSTK_PRPRO_GetLCInfoPoint(slot);
  if (asking == nullptr) return kProNullArgument;
  log::Debug("[INFO][PRO]  : Find the leaf in pro info list.\r\n");

  u8 leaves[vstk::kMaxLeaves] = {};
  ListLeavesToCheck(*asking, leaves);
  if (leaves[0] == 0 || !HasLeafOfType(kDeviceZE3910DO)) {
    VSTK_PRPRO_SendSplitCheckRsltToLeaf(vstk::kLeafMayJoin, slot);
    return kOk;
  }

  const auto message = New<Message>(kModulePro);
  if (!message) return kProCallFailed;
  message->Type = parent::kRequestSplitCheck;
  message->Length = sizeof(Message) - sizeof(STK_TLV_HEAD_S);
  std::memcpy(message->Leaves, leaves, sizeof(leaves));
  message->Slot = static_cast<u8>(slot);
  if (STK_ThreadSendMsg(message.get(), message.size()) != kOk) {
    log::Debug("[INFO][PRO]  : Send leaf split check msg to mng failed.\r\n");
  } else {
    log::Debug("[INFO][PRO]  : Send leaf split check msg to mng success.\r\n");
  }
  return kOk;
}

STK_ERRCODE VSTK_PRPRO_AddLeafListForSplitCheck(u8* leaves, u32 slot) {
  if (leaves == nullptr) return kNullArgument;
  const Entries<u8> list = {leaves, vstk::kMaxLeaves};
  if (std::find(list.begin(), list.end(), slot) != list.end()) return kOk;
  u8* free_entry = std::find_if_not(list.begin(), list.end(), vstk::IsLeafSlot);
  if (free_entry == list.end()) return kFailed;
  *free_entry = static_cast<u8>(slot);
  log::Debug("[INFO][PRO]  : Add to leaf list success. leaf:%d\r\n", slot);
  return kOk;
}

STK_ERRCODE VSTK_PRPRO_SendSplitCheckRsltToLeaf(u32 result, u32 slot) {
  const auto packet = parent::NewProtocolPacket<ResultPacket>(kProPktSplitResult);
  if (!packet) return kProNoMemory;
  const VSTK_PRPRO_LC_INFO_S* leaf = VSTK_PRPRO_GetLCInfoPoint(slot);
  if (leaf == nullptr) {
    log::Debug("[ERR][PRO]   : Can not fine the remote info node. Leaf:%u\r\n", slot);
    return kNullArgument;
  }
  if (result == vstk::kLeafSplitConflict) {
    const log::Text name("%u", slot);
    if (!pub::WriteTrouble(kModuleVstkPro, {name.view(), kTroubleSplitConflict, pub::kTroubleRaise, 1, 0, 1},
                           "The leaf %u can not join in LTF because the conflict split configuration exist.", slot)) {
      return kNoMemory;
    }
  }
  packet->Ctrl.DestMac = leaf->MAC;
  packet->Slot = static_cast<u8>(slot);
  packet->Result = static_cast<u8>(result);
  Deliver(*packet, slot, result);
  return kOk;
}

STK_ERRCODE VSTK_PRPRO_RecvSplitRsltACK(void* packet, u32 length) {
  if (log::CheckedView<ResultPacket>(packet, length, "RecvSplitRsltACK") == nullptr) return kProNullArgument;
  if (!parent::IsRelayingParent()) return kOk;
  log::Debug("[INFO][PRO]  : PRO Receive split result Proc: I am not master, just forward the packet.\r\n");
  VSTK_PRPRO_ForwardRecvPacket2Remote(packet, kProPktSplitResult, parent::kBodyLength<ResultPacket>);
  return kOk;
}

STK_ERRCODE VSTK_PRPRO_RecvSplitRsltFromMNG(void* message, u32 length) {
  const auto* answer = static_cast<const Message*>(message);
  if (answer == nullptr) return kNullArgument;
  log::IsShort(length, kResultMessageLength, "RecvSplitRsltFromMNG", log::kErrPro);
  VSTK_PRPRO_SendSplitCheckRsltToLeaf(answer->Result, answer->Slot);
  return kOk;
}

STK_ERRCODE VSTK_PRPRO_RecvExcludeTypeFromMNG(void* message, u32 /*length*/) {
  if (message == nullptr) return kNullArgument;
  log::Key(": PRPRO receive exclude type cfg msg for mng.\r\n");
  if (VSTK_PRPRO_GetRemoteInfoHead() == nullptr) return kNullArgument;
  for (const auto& leaf : parent::Leaves()) {
    if (!vstk::IsLeafSlot(leaf.Slot) || VSTK_PRPRO_ExcludeLeafTypeCheck(leaf.Slot, leaf.DevType) == kOk) continue;
    if (!parent::RefuseExcludedLeaf(leaf.Slot)) return kProNullArgument;
  }
  return kOk;
}

}  // namespace swarm
