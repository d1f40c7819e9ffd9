#include "vstk/parent/protocol/leaf_config.h"

#include "base/log.h"
#include "pro/packet_types.h"
#include "pro/records.h"
#include "pub/fabric/packets/lc_record.h"
#include "pub/mng/channel.h"
#include "pub/stack/member_record.h"
#include "vstk/common/packets/config_check.h"
#include "vstk/parent/link/mng/message_types.h"
#include "vstk/parent/protocol/lc_list.h"
#include "vstk/parent/protocol/packets.h"
#include "vstk/parent/protocol/relay.h"
#include "vstk/parent/protocol/role.h"
#include "vstk/parent/protocol/split_check.h"

namespace swarm {

namespace {

using CheckPacket = VSTK_PRO_CFG_CHECK_PKT_S;

}  // namespace

STK_ERRCODE VSTK_PRPRO_RecvCfgRequst(void* packet, u32 length) {
  if (!parent::IsBoardMaster()) return kFailed;
  const auto* request = log::CheckedView<CheckPacket>(packet, length, "RecvCfgRequst");
  if (request == nullptr) return kProNullArgument;
  const STK_PRO_SWITCH_INFO_S* local = pro::LocalRecord();
  if (local == nullptr) return kFailed;
  if (parent::IsRelayingParent()) {
    log::Debug("[INFO][PRO]  : PRO Receive Cfg request Proc: I am not master, just forward the cfg packet.\r\n");
    VSTK_PRPRO_ForwardPacket2PeerFather(packet, kProPktCfgRequest, parent::kBodyLength<CheckPacket>);
    return kOk;
  }
  if (request->Ctrl.DestMac != local->Mac) {
    log::Debug("[INFO][PRO]  : Cfg-request is not for me.\r\n");
    return kOk;
  }

  const u32 slot = request->Body.Slot;
  const VSTK_PRPRO_LC_INFO_S* leaf = VSTK_PRPRO_GetLCInfoPoint(slot);
  if (leaf == nullptr) {
    log::Debug("[KEY]        : Parent has no member which owns the memberid :%u\r\n\r\n", slot).Key();
    return kFailed;
  }
  log::Debug("[KEY]        : RemoteMemberId %u RemoteDevType %u\r\n\r\n", slot, leaf->DevType).Key();
  if (VSTK_PRPRO_ExcludeLeafTypeCheck(slot, leaf->DevType) != kOk) {
    log::Debug("[INFO][PRO]  : Fail to join in system because spine excludes the leaf type, ulRemoteMemberId: %d.\r\n",
               slot);
    if (!parent::RefuseExcludedLeaf(slot)) return kProNullArgument;
  }
  // The request is not kept for a management process that starts later: the leaf asks again.
  if (!pub::IsMngRunning()) return kOk;
  log::Debug("[KEY]        : STACKMNG is already start work, now query cfg check from STACKMNG.\r\n\r\n").Key();
  VSTK_PRPRO_SendCfgRequstToMng(packet);
  VSTK_PRPRO_SendSplitCfgCheckToMng(slot);
  return kOk;
}

STK_ERRCODE VSTK_PRPRO_RecvCfgRequstAck(void* packet, u32 length) {
  if (!parent::IsBoardMaster()) return kFailed;
  if (log::CheckedView<CheckPacket>(packet, length, "RecvCfgRequstAck") == nullptr) return kProNullArgument;
  if (!parent::IsRelayingParent()) return kOk;
  log::Debug("[INFO][PRO]  : PRO Receive CfgRequest Proc: I am not master, just forward the cfg packet.\r\n");
  VSTK_PRPRO_ForwardRecvPacket2Remote(packet, kProPktCfgFromMaster, parent::kBodyLength<CheckPacket>);
  return kOk;
}

STK_ERRCODE VSTK_PRPRO_SendCfgRequstToMng(void* packet) {
  const auto* request = ViewPacket<CheckPacket>(packet);
  if (request == nullptr) return kOk;
  const auto message = New<VSTK_PRPRO_CFG_REQUEST_MSG_S>(kModulePro);
  if (!message) {
    log::Debug("[ERR]        : Failed to malloc memory for report stack info\n\r\n");
    return kLcmCallFailed;
  }
  *message = {parent::kRequestLeafConfig, sizeof(request->Body), request->Body};
  log::Key(": PRPRO send cfg request message to MNG.\r\n\r\n");
  return STK_ThreadSendMsg(message.get(), message.size()) == kOk ? kOk : kFailed;
}

}  // namespace swarm
