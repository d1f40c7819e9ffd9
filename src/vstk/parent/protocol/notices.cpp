#include "vstk/parent/protocol/notices.h"

#include "base/log.h"
#include "pro/packet_types.h"
#include "pub/board/reboot.h"
#include "pub/fabric/packets/lc_record.h"
#include "pub/os/clock.h"
#include "pub/os/queue.h"
#include "pub/os/wake_pipe.h"
#include "vstk/common/packets/reboot_notice.h"
#include "vstk/parent/link/mng/message_types.h"
#include "vstk/parent/link/queues.h"
#include "vstk/parent/protocol/packets.h"
#include "vstk/parent/protocol/relay.h"
#include "vstk/parent/protocol/role.h"

namespace swarm {

namespace {

using RebootPacket = VSTK_PRO_NOTIFY_REBOOT_PKT_S;

// Nobody acknowledges the notice.
constexpr u32 kRebootNoticeSends = 5;
constexpr i32 kRebootNoticePauseNs = 10'000'000;

}  // namespace

STK_ERRCODE VSTK_PRPRO_NotifyLocalRemoteToReboot(u32 cause) {
  if (!parent::IsBoardMaster()) return kFailed;
  const auto notice = New<RebootPacket>(kModulePro);
  if (!notice) return kNoMemory;
  if (cause != kRebootCompeteFailed) {
    log::Debug("[ERR][PRO]   : Wrong reboot notify cause. RebootCause: 0x%x.\r\n\r\n", cause);
    return kFailed;
  }
  notice->SrcGroup = vstk::kRebootGroupLocalParent;
  notice->DestGroup = vstk::kRebootGroupLocalLeaves;
  notice->RebootCause = cause;
  log::Key(": Parent notify remote to reboot. SrcGroup: %d, DestGroup: %d, RebootCause :0x%x.\r\n\r\n",
           notice->SrcGroup, notice->DestGroup, cause)
      .Debug(log::kInfoPro, log::kTwoEnds);

  for (u32 sent = 0; sent < kRebootNoticeSends; ++sent) {
    const STK_ERRCODE rc =
        VSTK_PRPRO_ForwardRecvPacket2Remote(&notice->Ctrl, kProPktReset, parent::kBodyLength<RebootPacket>);
    if (rc == kOk) {
      log::Debug("[INFO][PRO]  : Send reboot packet to remote succeeded. ResendCnt: %u.\r\n\r\n", sent);
    } else {
      log::Debug("[ERR][PRO]   : Send reboot packet to remote failed. ulRet:0x%x, ResendCnt: %u.\r\n\r\n", rc, sent);
    }
    STK_NanoSleep(kRebootNoticePauseNs);
  }
  return kOk;
}

STK_ERRCODE VSTK_PRPRO_LCInfoNotifyLcm(const VSTK_PRPRO_LC_INFO_S* record) {
  if (record == nullptr) return kProNullArgument;
  auto message = New<VSTK_PRPRO_LC_INFO_MSG_S>(kModulePro);
  if (!message) return kProNoMemory;
  *message = {kPrlcmMsgLcInfo, sizeof(*record), *record};
  log::Debug(
      "[INFO][PRO]  : PRPro forward LC-info to LCM(RemoteMemberID= %d, RunningState= %d, aucRemoteMAC= %x:%x:%x:%x:%x:%x, Device Type= 0x%x, RemoteChipNumber= %d, ModId= %d, %d, %d, %d, Assigned= %d, DeviceType= %d).\r\n",
      record->Slot, record->State, record->MAC, record->DevType, record->ChipNum, record->ModId[0], record->ModId[1],
      record->ModId[2], record->ModId[3], record->Assigned, record->LeafDevCode);
  i32 queue = pub::kNoQueue;
  VSTK_PRLCM_GetMsgQue(&queue);
  if (pub::PostPadded(queue, *message, pub::kWakeLcm) != kOk) return kProSendFailed;
  return parent::Finish(message);
}

}  // namespace swarm
