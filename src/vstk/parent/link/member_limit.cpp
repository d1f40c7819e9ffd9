#include "vstk/parent/link/member_limit.h"

#include <algorithm>

#include "base/log.h"
#include "lcm/local_info.h"
#include "lcm/notifications.h"
#include "lcm/topology/queries.h"
#include "pro/records.h"
#include "pub/board/reboot.h"
#include "vstk/parent/link/conditions.h"
#include "vstk/parent/link/packets.h"

namespace swarm {

using namespace parent;

namespace {

using Notice = VSTK_PRLCM_ULTRA_SPEC_PKT_S;

constexpr u32 kNoticeRepeats = 30;
constexpr u32 kLengthWithIds = offsetof(Notice, Body.Reserved) - sizeof(STK_TLV_HEAD_S);

// False without memory.
bool Relay(const Notice& notice) {
  const u32 in_port = notice.Ctrl.RecvStackPort;
  const u32 out_port = OtherStackPort(in_port);
  if (!IsStackPortId(in_port) || !IsStackPortUp(out_port)) return true;
  const Owned<Notice> copy = NewLinkPacket<Notice>(kVstkPktUltraSpec);
  if (!copy) return false;
  copy->Ctrl = notice.Ctrl;
  copy->Ctrl.Flag = kParentPacketFlag;
  copy->Body = notice.Body;
  if (const STK_ERRCODE result = SendOnStackPort(*copy, out_port); result != kOk) {
    log::Debug("[ERR][LCM]   : Failed to forward ultra specification notification. (Stack portid: %u)\r\n\r\n",
               out_port);
    log::FailureRecord(log::kLcm, result, "Failed to forward ultra specification notification. STACK PORT: %u.",
                       out_port);
  } else {
    log::Debug("[INFO][LCM]  : Succeed to forward ultra specification notification. (Stack portid: %u)\r\n\r\n",
               out_port);
  }
  return true;
}

// A member that the notice does not name resets on it, and comes back as a switch that the fabric has no room for. Were
// it still counted, its report would be taken as that of a member and it would run as a third parent: the master
// counts it gone as it tells it so, and refuses it when it returns.
void CountUnnamedMembersGone(const u32 (&named)[vstk::kMaxParents], u32 count) {
  const STK_PRO_SWITCH_INFO_S* members = STK_PRO_GetSwitchInfo();
  if (members == nullptr) return;
  const auto kept = FirstOf(named, std::min(count, vstk::kMaxParents));
  lcm::AloneList gone{};
  for (const u32 id : MemberIds()) {
    if (members[id].StackId != id || id == STK_GetAdpStackID()) continue;
    if (std::ranges::find(kept, id) != kept.end()) continue;
    log::Key(": Ultra specification, member %u is not a parent of the fabric and is deleted.\r\n\r\n", id);
    gone.StackId[gone.AloneNum] = id;
    gone.AloneNum = gone.AloneNum + 1;
  }
  if (gone.AloneNum != 0) STK_LCM_NotifyProDelAlone(&gone);
}

}  // namespace

STK_ERRCODE VSTK_PRLCM_UltraSpecificationCheck() {
  if (!pro::IsMaster() || STK_PRO_GetStkMemberNum() <= vstk::kMaxParents) return kOk;
  const STK_LCM_LOCAL_INFO_S* stack = STK_LCM_GetLCMLocalInfo();
  if (stack == nullptr) return kFailed;
  u32 ids[vstk::kMaxParents] = {};
  u32 count = 0;
  if (STK_LCM_GetAllResveDev(vstk::kMaxParents, ids, &count) != kOk) {
    log::Debug("[ERR][LCM]   : Failed to get all reserved device\r\n");
    return kFailed;
  }
  if (count == 0) return kFailed;

  const Owned<Notice> notice = NewFlaggedPacket<Notice>(kVstkPktUltraSpec);
  if (!notice) return kLcmNoMemory;
  notice->Ctrl.SrcMac = stack->SysMac;
  notice->Body.Index = NewResendKey();
  notice->Body.Count = count;
  std::copy_n(ids, vstk::kMaxParents, notice->Body.StackId);
  OnUpStackPorts([&](u32 stack_port) {
    if (const STK_ERRCODE result = SendOnStackPort(*notice, stack_port); result != kOk) {
      log::Debug("[ERR][LCM]   : Failed to send ultra specification notification. (Stack portid: %u)\r\n\r\n",
                 stack_port);
      log::FailureRecord(log::kLcm, result, "Failed to send ultra specification notification. STACK PORT: %u.",
                         stack_port);
      return result;
    }
    log::Debug("[INFO][LCM]  : Succeed to send ultra specification notification. (Stack portid: %u)\r\n\r\n",
               stack_port);
    return KeepForResend(notice->Head, {.Key = notice->Body.Index, .Times = kNoticeRepeats});
  });
  CountUnnamedMembersGone(ids, count);
  return kOk;
}

STK_ERRCODE VSTK_PRLCM_RecvUltraSpecification(void* packet, u32 length) {
  if (packet == nullptr) return kLcmNullArgument;
  if (IsActiveMaster()) return kOk;
  if (STK_LCM_GetLCMLocalInfo() == nullptr) return kFailed;
  const Notice& notice = *log::CheckedView<Notice>(packet, length, "RecvUltraSpecification");
  if (length < kLengthWithIds) return kFailed;  // it would read as naming nobody
  if (!Relay(notice)) return kLcmNoMemory;

  for (const u32 stack_id : FirstOf(notice.Body.StackId, notice.Body.Count)) {
    if (stack_id == STK_GetAdpStackID()) return kOk;
  }
  log::Key(": Ultra specification, need reset myself\r\n\r\n");
  STK_SelfBoardReset(kRebootMemberLimit);
  return kFailed;
}

// The body is held in wire order.
void VSTK_PRLCM_UltraSpecifyPktHostToNet(VSTK_PRLCM_ULTRA_SPEC_PKT_S::Members* /*body*/) {}
void VSTK_PRLCM_UltraSpecifyPktNetToHost(VSTK_PRLCM_ULTRA_SPEC_PKT_S::Members* /*body*/) {}

}  // namespace swarm
