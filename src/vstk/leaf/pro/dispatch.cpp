#include "vstk/leaf/pro/dispatch.h"

#include "base/log.h"
#include "pub/os/heartbeat_monitor.h"
#include "pub/os/queue.h"
#include "pub/patch_slots.h"
#include "vstk/common/modid/sync.h"
#include "vstk/common/protocol_task.h"
#include "vstk/leaf/lcm/member_port.h"
#include "vstk/leaf/lcm/port_lookup.h"
#include "vstk/leaf/lcm/thread_messages.h"
#include "vstk/leaf/pro/config_request.h"
#include "vstk/leaf/pro/dumps.h"
#include "vstk/leaf/pro/forward_query.h"
#include "vstk/leaf/pro/heartbeat.h"
#include "vstk/leaf/pro/link_notices.h"
#include "vstk/leaf/pro/master_change.h"
#include "vstk/leaf/pro/membership.h"
#include "vstk/leaf/pro/records.h"
#include "vstk/leaf/pro/reset_orders.h"
#include "vstk/leaf/pro/spdu.h"
#include "vstk/leaf/pro/split.h"
#include "vstk/leaf/pro/timer.h"
#include "vstk/leaf/pro/upgrade_group.h"

namespace swarm {

namespace {

// A chassis parent has three packet types of its own from 10 on, and numbers all later ones that much higher.
constexpr Numbers kChassisOnlyTypes(10, 12);
constexpr u32 kFirstShiftedType = 13;
constexpr u32 kChassisTypeShift = 3;

u32 OwnNumbering(u32 type) {
  if (!vstk::IsChassisLeaf()) return type;
  if (kChassisOnlyTypes.Contains(type)) log::Debug("[ERR][PRO]   : Msg type error, Msg type: %d\r\n", type);
  return type >= kFirstShiftedType ? type - kChassisTypeShift : type;
}

// The control block tells the state on receipt; the link manager tells it now.
bool CameByUpPort(const STK_CTRL_WORD_S& ctrl, u32 type) {
  if (ctrl.RecvPortState != leaf::kPortUp) {
    log::Debug(
        "[INFO][PRO]  : RMPRO do not process the packet when receiving stackport's pro-state is not up. PacketType: %u, RecvStackport:%u.\r\n",
        type, ctrl.RecvStackPort);
    return false;
  }
  const u8 logic_port = static_cast<u8>(ctrl.RecvStackPort);
  u32 state = leaf::kPortDown;
  const STK_ERRCODE rc = VSTK_RMLCM_GetStackportState(logic_port, &state);
  if (rc == kOk && state == leaf::kPortUp) return true;
  log::Debug("[INFO][PRO]  : Logport pro-state is not up. Ret: %x, PacketType: %u, Stackport: %u.\r\n", rc, type,
             logic_port);
  return false;
}

void ServeOne(u32 queue, void* buffer, u32* monitor, leaf::Handler handler) {
  const pub::Received received = pub::Receive(static_cast<i32>(queue), buffer);
  if (!received) return;
  const pub::HeartbeatMonitor watched(monitor, pub::Patience::kProtocol);
  handler(buffer, received.Length);
}

}  // namespace

constinit const pro::HandlerTable<pro::kPacketTableSize> g_pfVSTKRmProRecvProc = pro::MakeTable<pro::kPacketTableSize>({
    {kProPktSpdu, VSTK_RMPRO_RecvSpduProc},
    {kProPktAssign, VSTK_RMPRO_RecvAssignProc},
    {kProPktStandbyDesignate, VSTK_RMPRO_RecvStandbyDesignateProc},
    {kProPktReset, VSTK_RMPRO_RecvRebootProc},
    {kProPktAttributeChange, VSTK_RMPRO_RcvAttribteChangeProc},
    {kProPktMasterDegrade, VSTK_RMPRO_RecvMasterDegradeProc},
    {kProPktModArrangeSync, VSTK_PRO_RecvSynModArrageInfo},
    {kProPktCfgFromMaster, VSTK_RMPRO_RecvCfgRequstAck},
    {kProPktLcHeartbeat, VSTK_RMPRO_RecvLCHeartBeatACKPkt},
    {kProPktSplitNotify, VSTK_RMPRO_RecvSplitNotifyPkt},
    {kProPktPatch1, VSTK_RMPRO_Stub_RcvProPatchMsg1},
    {kProPktPatch2, VSTK_RMPRO_Stub_RcvProPatchMsg2},
    {kProPktPatch3, VSTK_RMPRO_Stub_RcvProPatchMsg3},
    {kProPktSplitResult, VSTK_RMPRO_RecvSplitRsltAck},
    {kProPktLeafOnlineState, VSTK_RMPRO_RcvUpgOnlineAck},
    {kProPktLeafOperPort, VSTK_RMPRO_RcvUpgOperPort},
    {kProPktLeafClearUpgState, VSTK_RMPRO_RcvClearUpgState},
    {kProPktLeafUpgInfo, VSTK_RMPRO_RcvNotifyUpgInfo},
});

constinit const pro::HandlerTable<leaf::kProThreadMessageSlots> g_pfVSTKPrProRecvTreadMsgProc =
    pro::MakeTable<leaf::kProThreadMessageSlots>({
        {kLeafProDeleteAlone, VSTK_RMPRO_NbrLostDelAlone},
        {kLeafProDiagnose, VSTK_RMPRO_RcvMngDiagnoseInfo},
        {kLeafProUpdateRoutes, VSTK_RMPRO_UpdateRouteTable},
        {kLeafProForwardTables, VSTK_RMPRO_RcvMngForwardInfo},
        {kLeafProPatch1, VSTK_RMPRO_RcvPatch1Proc},
        {kLeafProPatch2, VSTK_RMPRO_RcvPatch2Proc},
        {kLeafProPatch3, VSTK_RMPRO_RcvPatch3Proc},
        {kLeafProUpgradeOnline, VSTK_RMPRO_RcvUpgOnline},
        {kLeafProQueryUpgradeGroup, VSTK_RMPRO_RcvQueryUpgGrp},
    });

void VSTK_RMPRO_ThreadRxUnit(void* buffer, u32* monitor) {
  const VSTK_PRPRO_TASK_INFO_S* task = VSTK_RMPRO_GetProThreadInfo();
  if (task == nullptr || buffer == nullptr || monitor == nullptr) return;
  ServeOne(task->TimerQueId, buffer, monitor, [](void* tick, u32) { return VSTK_RMPRO_TimerMsgProc(tick); });
  ServeOne(task->HeartbeatQue, buffer, monitor, VSTK_RMPRO_RecvPktProc);
  ServeOne(task->RecvQueId, buffer, monitor, VSTK_RMPRO_RecvPktProc);
  ServeOne(task->MsgQueId, buffer, monitor, VSTK_RMPRO_RecvTreadMsgProc);
}

STK_ERRCODE VSTK_RMPRO_RecvPktProc(void* queued, u32 length) {
  if (queued == nullptr) return kProNullArgument;
  auto* packet = static_cast<leaf::TypedMessage<STK_CTRL_WORD_S>*>(queued);
  const u32 type = OwnNumbering(packet->Head.Type);
  if (type == 0 || type > pro::kLastPacketType) return kFailed;
  if (!CameByUpPort(packet->Body, type)) return kOk;

  const leaf::Handler handler = g_pfVSTKRmProRecvProc.Slot[type];
  if (handler == nullptr) {
    log::Debug("[INFO][PRO]  : Arrange hook is null, PacketType: %u.\r\n", type);
    return kFailed;
  }
  return handler(&packet->Body, length) == kOk ? kOk : kFailed;
}

STK_ERRCODE VSTK_RMPRO_RecvTreadMsgProc(void* queued, u32 length) {
  if (queued == nullptr) return kProNullArgument;
  auto* head = static_cast<STK_MSG_HEAD_S*>(queued);
  const u32 type = head->Type;
  if (type > kLeafProLastMessage || g_pfVSTKPrProRecvTreadMsgProc.Slot[type] == nullptr) return kFailed;
  return g_pfVSTKPrProRecvTreadMsgProc.Slot[type](&head->Type, length) == kOk ? kOk : kFailed;
}

STK_ERRCODE VSTK_RMPRO_RcvPatch1Proc(void*, u32) { return kOk; }

STK_ERRCODE VSTK_RMPRO_RcvPatch2Proc(void*, u32) { return kOk; }

STK_ERRCODE VSTK_RMPRO_RcvPatch3Proc(void*, u32) { return kOk; }

}  // namespace swarm
