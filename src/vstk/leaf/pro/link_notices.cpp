#include "vstk/leaf/pro/link_notices.h"

#include <cstring>

#include "base/log.h"
#include "lcm/notifications.h"
#include "lcm/protocol_messages.h"
#include "pro/link_notice.h"
#include "pro/records.h"
#include "pro/thread.h"
#include "pub/board/limits.h"
#include "pub/board/reboot.h"
#include "pub/fabric/packets/lc_record.h"
#include "pub/os/queue.h"
#include "pub/os/wake_pipe.h"
#include "pub/stack/link_packet_types.h"
#include "vstk/common/chip/route_trunk.h"
#include "vstk/leaf/lcm/forward/route_table.h"
#include "vstk/leaf/lcm/thread_messages.h"
#include "vstk/leaf/pro/messages.h"
#include "vstk/leaf/pro/packet_builder.h"
#include "vstk/leaf/pro/records.h"

namespace swarm {

namespace {

constexpr Numbers kNotifiedStates(STK_STATE_ELECTING, STK_STATE_RUNNING);

template <typename Fields>
Owned<leaf::TypedMessage<Fields>> NewNotice(u32 module, u32 type, const Fields& body) {
  auto message = New<leaf::TypedMessage<Fields>>(module);
  if (message) *message = {{type, sizeof(Fields)}, body};
  return message;
}

void ForgetParent(STK_PRO_GLOBAL_INFO_S& system, STK_PRO_PRO_INFO_S& info, u32 stack_id) {
  log::Debug("[INFO][PRO]  : Neighbor lost. STACKID: %d.\r\n", stack_id);
  log::Key(": Pro find lose stackid : %d.\r\n", stack_id);
  if (system.StackSwitchNum > 0) --system.StackSwitchNum;

  if (stack_id == system.ActiveMasterStackId) {
    log::Debug("[INFO][PRO]  : Master lost.\r\n");
    log::Key(": Pro find lose Master.\r\n");
    info.SPDUSendCount = 0;
    info.SPDUReceiveCount = 0;
    pro::RememberPreviousMaster(system);
    system.ActiveMasterStackId = 0;
  }
  if (stack_id == system.StandbyMasterStackId) {
    log::Debug("[INFO][PRO]  : Standby lost.\r\n");
    log::Key(": Pro find lose Standby.\r\n");
    STK_PRO_ClearStandByInfo();
  }
}

template <std::size_t N>
struct NativeWords {
  explicit NativeWords(const be32 (&wire)[N]) {
    for (std::size_t i = 0; i < N; ++i) words[i] = wire[i];
  }
  u32 words[N];
};

void UpdateRoutesOfPort(const VSTK_RMLCM_ROUTE_UPDATE_S& update) {
  if (update.RemoteTableFlag == leaf::kRemoteTableOnly) {
    const NativeWords mods(update.ParentMod);
    VSTK_RMLCM_SetRemoteRouteTable(update.PanelPort, update.AddOrDelFlag, mods.words, update.ParentModNum);
    return;
  }
  log::Debug("[INFO][PRO]  : RMPRO update route table by panel port. PanelPort: 0x%x, AddOrDelFlag: %d.\r\n",
             update.PanelPort, update.AddOrDelFlag);
  VSTK_RMLCM_UpdateRouteTablePro(update.PanelPort, update.AddOrDelFlag);
}

void UpdateRoutesOfChip(const VSTK_RMLCM_ROUTE_UPDATE_S& update, u32 slot) {
  log::Debug("[INFO][PRO]  : RMPRO update route table by chip. RMSlotID: %u, ChipIndex: 0x%x, InOrOutFlag: %d.\r\n",
             slot, update.Unit, update.InOrOutFlag);
  if (update.ModNum > CountOf(update.ModList)) return;
  const NativeWords mods(update.ModList);
  VSTK_ADP_ChangeInnerAndOuterRouteTrunkPart(slot, static_cast<u8>(update.Unit), update.InOrOutFlag, mods.words,
                                             update.ModNum);
}

}  // namespace

STK_ERRCODE VSTK_RMPRO_SendTreadMsg(const void* data, u32 length, u32 module) {
  if (data == nullptr) return kProNullArgument;
  if (length == 0 || length > pub::kMaxQueueText) return kFailed;
  if (module != kModuleVstkLcm) {
    log::Debug("[ERR][PRO]   : Wrong module type when PRO notifying board slave's joining. (msg-type=%d)\r\n", module);
    return kFailed;
  }
  auto message = New<STK_TLV_HEAD_S>(kModulePro, sizeof(STK_TLV_HEAD_S) + length);
  if (!message) return kProNoMemory;
  *message = {lcm::kMessageClass, length};
  std::memcpy(static_cast<void*>(message.get() + 1), data, length);

  const STK_ERRCODE rc =
      pub::Post(STK_PRO_GetLCMInterThreadQueID(), message.get(), message.size(), message.size(), pub::kWakeLcm);
  if (rc == kOk) return leaf::Finish(message);
  log::Debug("[INFO][PRO]  : msgsnd failed(errno=%d).\r\n", rc);
  return kFailed;
}

STK_ERRCODE VSTK_RMPRO_StateChangeNotifyMsg(u32 new_state, u32 old_state) {
  const STK_PRO_SWITCH_INFO_S* local = pro::LocalRecord();
  if (local == nullptr) return kFailed;
  if (!kNotifiedStates.Contains(new_state) || !kNotifiedStates.Contains(old_state)) return kProBadParameter;
  auto message =
      NewNotice(kModuleVstkPro, kLcmMsgStateChange, lcm::StateChangePayload{local->StackId, old_state, new_state});
  if (!message) return kLcmNoMemory;

  log::Debug(
      "[INFO][PRO]  : RMPRO notify the state change info to channel management module, NewState is %u, OldState is %u.\r\n",
      new_state, old_state);
  if (VSTK_RMPRO_SendTreadMsg(message.get(), message.size(), kModuleVstkLcm) != kOk) return kProSendFailed;
  return leaf::Finish(message);
}

STK_ERRCODE STK_RMPRO_NoticePortDownToLCM(const leaf::PortDownNotice* notice) {
  if (notice == nullptr) return kProNoMemory;
  log::Debug("[INFO][PRO]  : Notify the rmlcm channel port down.\r\n");
  auto message = NewNotice(kModulePro, kLcmMsgLeafPortDown, *notice);
  if (!message) return kProNoMemory;
  if (STK_PRO_SendTreadMsg(message.get(), message.size(), kModuleLcm) != kOk) return kProSendFailed;
  return leaf::Finish(message);
}

STK_ERRCODE VSTK_RMPRO_NbrLostDelAlone(void* message, u32 length) {
  if (message == nullptr) return kProNullArgument;
  STK_PRO_GLOBAL_INFO_S* system = STK_PRO_GetStkSwitchGlobalInfo();
  const VSTK_PRPRO_LC_INFO_S* self = VSTK_RMPRO_GetSwitchInfo();
  STK_PRO_PRO_INFO_S* info = STK_PRO_GetLocalProInfo();
  if (system == nullptr || self == nullptr || info == nullptr) return kFailed;
  const auto* lost = leaf::CheckedBody<lcm::AloneList>(message, length, "NbrLostDelAlone");

  log::Debug("[KEY]        : RMLCM notify RMPRO losing parent unit.\r\n\r\n").Key();
  for (u32 stack_id : FirstOf(lost->StackId, lost->AloneNum)) {
    if (pub::IsLegalStackId(stack_id) && stack_id != self->Slot) ForgetParent(*system, *info, stack_id);
  }
  if (pub::IsLegalStackId(system->ActiveMasterStackId) || pub::IsLegalStackId(system->StandbyMasterStackId)) return kOk;

  log::Key(": Lost Master and Standby and Member Reset.\r\n");
  log::Debug("[INFO][PRO]  : Both of the master and standby lost, member reset.\r\n");
  STK_MemberReset(kRebootLostMasterAndStandby);
  return kOk;
}

STK_ERRCODE VSTK_RMPRO_UpdateRouteTable(void* message, u32 length) {
  const auto* update = leaf::CheckedBody<VSTK_RMLCM_ROUTE_UPDATE_S>(message, length, "UpdateRouteTable");
  if (update == nullptr) return kNullArgument;
  u32 slot = 0;
  VSTK_ADP_GetRemSelfStackID(&slot);

  if (update->Kind == leaf::kRoutesOfPort) {
    UpdateRoutesOfPort(*update);
  } else if (update->Kind == leaf::kRoutesOfChip) {
    UpdateRoutesOfChip(*update, slot);
  } else {
    log::Debug("[ERR][PRO]   : Wrong msg type when updating route table. MsgType: %d.\r\n", update->Kind);
  }
  return kOk;
}

}  // namespace swarm
