#include "vstk/common/front/protocol_front.h"

#include "base/fabric_limits.h"
#include "base/log.h"
#include "base/ranges.h"
#include "pro/records.h"
#include "pub/board/limits.h"
#include "pub/fabric/packets/lc_record.h"
#include "pub/fabric/run_state.h"
#include "pub/os/queue.h"
#include "pub/stack/alone_list.h"
#include "pub/stack/member_record.h"
#include "vstk/common/front/dispatch.h"
#include "vstk/common/packets/control_flags.h"
#include "vstk/leaf/pro/dispatch.h"
#include "vstk/leaf/pro/records.h"
#include "vstk/leaf/pro/start_up.h"
#include "vstk/leaf/pro/timer.h"
#include "vstk/parent/protocol/heartbeat.h"
#include "vstk/parent/protocol/lc_list.h"
#include "vstk/parent/protocol/lc_sync.h"
#include "vstk/parent/protocol/notices.h"
#include "vstk/parent/protocol/present_state.h"
#include "vstk/parent/protocol/relay.h"
#include "vstk/parent/protocol/sync_state.h"
#include "vstk/parent/protocol/task.h"
#include "vstk/parent/protocol/unit_deletion.h"

namespace swarm {
namespace {

using vstk::ByRole;
using vstk::ParentFront;
using vstk::Sides;

constexpr u32 kMayDelete = 1;

template <typename Dump>
STK_ERRCODE DumpParent(Dump dump, char* buffer) {
  return buffer == nullptr ? kOk : ByRole(Sides{dump, nullptr, kOk, kFailed}, buffer);
}

template <typename Parent, typename Leaf>
int QueueOf(Parent on_parent, Leaf on_leaf) {
  return ByRole(Sides{on_parent, on_leaf, pub::kNoQueue, pub::kNoQueue});
}

}  // namespace

STK_ERRCODE VSTK_PRO_Init() { return ByRole(Sides{VSTK_PRPRO_Init, VSTK_RMPRO_Init, kOk, kFailed}); }

STK_ERRCODE VSTK_PRO_TimerHander() {
  return vstk::ForRole(vstk::RoleForTimer(), Sides{VSTK_PRPRO_TimerHander, VSTK_RMPRO_TimerHander});
}

STK_ERRCODE VSTK_PRO_ThreadRxUnit(void* buffer, u32* heartbeat) {
  if (buffer == nullptr) return kOk;
  u32 role = vstk::Role();
  // A leaf that provisions itself runs the parent's pass.
  if (role != vstk::kRoleUnreadable && STK_GetIsPoapAutoAbility() == 1) role = VSTK_ABILITY_ROLE_PARENT;
  return vstk::ForRole(role, Sides{VSTK_PRPRO_ThreadRxUnit, VSTK_RMPRO_ThreadRxUnit, kOk, kFailed},
                       static_cast<u8*>(buffer), heartbeat);
}

int VSTK_PRO_GetInterThreadMsgQueId() { return QueueOf(nullptr, VSTK_RMPRO_GetInterThreadMsgQueId); }

int VSTK_PRO_GetHeartbeatPacketQueueID() {
  // A parent has no queue of its own for heartbeats.
  return QueueOf(VSTK_PRPRO_GetRecvPacketQueueID, VSTK_RMPRO_GetHeartbeatPacketQueueID);
}

int VSTK_PRO_GetRecvPacketQueueID() {
  return QueueOf(VSTK_PRPRO_GetRecvPacketQueueID, VSTK_RMPRO_GetRecvPacketQueueID);
}

VSTK_PRPRO_LC_INFO_S* VSTK_PRO_GetLCInfoHead() {
  return ByRole(Sides{VSTK_PRPRO_GetLCInfoHead, VSTK_RMPRO_GetLCInfoHead, static_cast<VSTK_PRPRO_LC_INFO_S*>(nullptr)});
}

VSTK_PRPRO_LC_INFO_HEAD_S* VSTK_PRO_GetRemoteInfoHead() {
  return vstk::Role() == VSTK_ABILITY_ROLE_PARENT ? VSTK_PRPRO_GetRemoteInfoHead() : nullptr;
}

STK_ERRCODE VSTK_PRO_NotifyLocalRemoteToReboot(u32 cause) {
  return ParentFront(VSTK_PRPRO_NotifyLocalRemoteToReboot, cause);
}

STK_ERRCODE VSTK_PRO_SendSynLCInfo() { return ParentFront(VSTK_PRPRO_SendSynLCInfo); }

STK_ERRCODE VSTK_PRO_ForwardPacket2AllRemote(void* packet) {
  return ParentFront(VSTK_PRPRO_ForwardPacket2AllRemote, packet);
}

STK_ERRCODE VSTK_PRO_ForwardRecvPacket2Remote(const void* payload, u32 type, u32 length) {
  return ParentFront(VSTK_PRPRO_ForwardRecvPacket2Remote, payload, type, length);
}

STK_ERRCODE VSTK_PRO_OfflineAndClearAllLC() { return ParentFront(VSTK_PRPRO_OfflineAndClearAllLC); }

STK_ERRCODE VSTK_PRO_NotifyChangeToMasterToLinkedRemote() {
  return ParentFront(VSTK_PRPRO_NotifyChangeToMasterToLinkedRemote);
}

STK_ERRCODE VSTK_PRO_SetAllActiveRemoteSlotPresent() { return ParentFront(VSTK_PRPRO_SetAllActiveRemoteSlotPresent); }

u32 VSTK_PRO_GetVirtualLCNum() { return ParentFront(VSTK_PRPRO_GetVirtualLCNum); }

u32 VSTK_PRO_CheckIfInLateSplitState() { return ParentFront(VSTK_PRPRO_CheckIfInLateSplitState); }

u32 VSTK_PRO_DeleteUnitCheck(lcm::AloneList* alone) {
  return ByRole(Sides{VSTK_PRPRO_DeleteUnitCheck, nullptr, kMayDelete, kMayDelete}, alone);
}

STK_ERRCODE VSTK_PRO_RefreshAloneUnit(lcm::AloneList* alone) {
  if (alone == nullptr) return kNullArgument;
  lcm::AloneList kept{};
  for (u32 id : FirstOf(alone->StackId, alone->AloneNum)) {
    if (!pub::IsLegalStackId(id) && !vstk::IsLeafSlot(id)) continue;
    log::Debug("[INFO][PRO]  : Refresh alone unit. Index: %u, UnitSlotID: %u.\r\n", kept.AloneNum, id);
    kept.StackId[kept.AloneNum++] = id;
  }
  *alone = kept;
  return kOk;
}

STK_ERRCODE VSTK_PRO_DiagLogDumpRemoteInfo(char* buffer) {
  return DumpParent(VSTK_PRPRO_DiagLogDumpRemoteInfo, buffer);
}

STK_ERRCODE VSTK_PRO_DiagLogDumpLCPresentBitmap(char* buffer) {
  return DumpParent(VSTK_PRPRO_DiagLogDumpLCPresentBitmap, buffer);
}

STK_ERRCODE VSTK_PRO_DiagLogDumpThreadInfo(char* buffer) {
  return DumpParent(VSTK_PRPRO_DiagLogDumpThreadInfo, buffer);
}

STK_ERRCODE VSTK_PRO_DiagLogDumpSyncInfo(char* buffer) { return DumpParent(VSTK_PRPRO_DiagLogDumpSyncInfo, buffer); }

void VSTK_PRO_FillPacketHead(STK_CTRL_WORD_S* ctrl) {
  if (ctrl == nullptr) return;
  if (vstk::IsChassisLeaf()) ctrl->Flag = vstk::kChassisFabricFlag;
  ctrl->SendMode = STK_SEND_MODE_FABRIC_PORT;
  ctrl->Tag = kStackTag;
  ctrl->Vlan = vstk::kFabricVlan;
  if (const STK_PRO_SWITCH_INFO_S* local = pro::LocalRecord()) ctrl->SrcMac = local->Mac;
}

}  // namespace swarm
