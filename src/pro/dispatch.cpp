/*
 * Hands queued messages to the handler for their type. Packets enter through STK_PRO_RecvPktProc,
 * which first looks at the state of the port they came in on; other messages enter through
 * STK_PRO_ThreadMsgProc, which chooses a table, or the link records, by the message's source. The
 * four tables are constant and filled at compile time, so no handler has to be registered before
 * the first message. A type without a handler and a handler that fails both end as kFailed, and
 * callers can't tell them apart.
 */
#include "pro/dispatch.h"

#include <initializer_list>

#include "pro/config/check.h"
#include "pro/config/exchange.h"
#include "pro/election/degrade.h"
#include "pro/election/spdu.h"
#include "pro/election/standby.h"
#include "pro/member/assign.h"
#include "pro/member/card_bitmap.h"
#include "pro/member/chassis.h"
#include "pro/member/info_change.h"
#include "pro/member/info_sync.h"
#include "pro/member/link_records.h"
#include "pro/member/lost.h"
#include "pro/member/registration.h"
#include "pro/mng/remote_reset.h"
#include "pro/mng/requests.h"
#include "pro/send.h"
#include "pro/thread_message.h"
#include "pub/debug_log.h"
#include "pub/os/queue.h"
#include "pub/patch_slots.h"
#include "upg/chassis/board_orders.h"
#include "upg/chassis/board_table.h"
#include "upg/exchange/exchange.h"
#include "upg/mng/commands.h"
#include "upg/mng/queries.h"
#include "upg/side/side.h"
#include "upg/state.h"
#include "upg/stored/backup.h"
#include "vstk/common/adaptation/leaf_messages.h"
#include "vstk/common/modid/feisw_notice.h"
#include "vstk/common/modid/sync.h"
#include "vstk/parent/protocol/split_check.h"
#include "vstk/parent/protocol/split_notify.h"

namespace swarm {
namespace {

template <u32 Size>
STK_ERRCODE Dispatch(const pro::HandlerTable<Size>& table, u32 type, void* payload, u32 length) {
  // The type comes from the message, so it is compared with the table size before it may index
  // Slot. Slots for which MakeTable got no row are null and count as unknown types.
  if (type >= Size || table.Slot[type] == nullptr) return kFailed;
  // Any other code of the handler is folded into kFailed here, so a handler that has to report a
  // reason must log it itself.
  return table.Slot[type](payload, length) == kOk ? kOk : kFailed;
}

template <u32 Size>
STK_ERRCODE DispatchMessage(const pro::HandlerTable<Size>& table, void* message, u32 length) {
  // Has to come before MessageType, which reads the type word through this pointer. The handler
  // then gets the same pointer, with the type word still in front.
  if (message == nullptr) return kProNullArgument;
  return Dispatch(table, pro::MessageType(message), message, length);
}

// The election and the member information are taken only from a neighbour that the link manager has accepted.
bool NeedsPortUp(u32 type) { return type <= kProPktInfoChangeAck && type != kProPktStandbyDesignate; }

// A member that keeps apart in an upgrade takes them from anywhere, to count them: every member while it holds back
// from every port, an old standby what the old master sends it.
bool TakenFromAnyPort(const STK_CTRL_WORD_S& ctrl) {
  // Asked once, so that both tests below judge the same state. In the old master case the source
  // MAC decides; in the remaining case nothing is let through and the port state counts.
  const upg::Apart apart = upg::KeepsApart();
  return apart == upg::Apart::kFromEveryPort ||
         (apart == upg::Apart::kFromOldMaster && upg::IsOldMasterMac(ctrl.SrcMac));
}

}  // namespace

// MakeTable writes the rows in order, so a second row for the same type would silently replace the
// first. A type beyond the table size can't slip in: the write would fall outside the array during
// constant evaluation, and constinit turns that into a compile error. A handler listed here gets
// the queued message's body, not the queue message itself.
constinit const pro::HandlerTable<pro::kPacketTableSize> g_pfSTKRecvProc = pro::MakeTable<pro::kPacketTableSize>({
    {kProPktSpdu, STK_PRO_RecvSpduProc},
    {kProPktInfo, STK_PRO_RecvStkInfoProc},
    {kProPktAssign, STK_PRO_RecvAssignProc},
    {kProPktInfoSyn, STK_PRO_RecvStkInfoSynProc},
    {kProPktStandbyDesignate, STK_PRO_RecvStandbyDesignateProc},
    {kProPktReset, STK_PRO_RecvReset},
    {kProPktMasterChange, STK_PRO_RecvMasterChangeProc},
    {kProPktInfoChange, STK_PRO_RecvStkInfoChangeProc},
    {kProPktInfoChangeAck, STK_PRO_RecvStkInfoChangeAckProc},
    {kProPktRollBack, STK_UPG_RecvProRollBack},
    {kProPktStandbyOver, STK_UPG_RecvStandByOver},
    {kProPktStandbyOverAck, STK_UPG_RecvStandByOverAck},
    {kProPktOpenAllPort, STK_UPG_RecvOpenAllPort},
    {kProPktOpenAllPortAck, STK_UPG_RecvOpenAllPortAck},
    {kProPktInfoRefresh, STK_PRO_RecvStkInfoRefreshProc},
    {kProPktAttributeChange, STK_PRO_RcvAttribteChangeProc},
    {kProPktInfoSynAck, STK_PRO_RecvStkInfoSynAck},
    {kProPktMasterDegrade, STK_PRO_RecvMasterDegradeProc},
    {kProPktMasterDegradeAck, STK_PRO_RecvMasterDegradeAckProc},
    {kProPktModArrangeSync, VSTK_PRO_RecvSynModArrageInfo},
    {kProPktModArrangeSyncAck, VSTK_PRO_RecvSynModArrayAckProc},
    {kProPktCfgRequest, STK_PRO_RecvCfgRequstOfSlave},
    {kProPktCfgFromMaster, STK_PRO_RecvCfgFromMaster},
    {kProPktRollBackAck, STK_UPG_RecvProRollBackAck},
    {kProPktSmbOpenPort, STK_UPG_RecvSMBOpenPort},
    {kProPktSmbOpenPortAck, STK_UPG_RecvSMBOpenPortACK},
    {kProPktSplitNotify, VSTK_PRPRO_RecvSplitNotifyACKPkt},
    {kProPktPatch1, STK_Stub_RcvProPatchMsg1},
    {kProPktPatch2, STK_Stub_RcvProPatchMsg2},
    {kProPktPatch3, STK_Stub_RcvProPatchMsg3},
    {kProPktLogicPortCfgConflict, STK_PRO_RecvLogicPortCfgConflictMsg},
    {kProPktUpgBatchBackup, STK_UPG_RcvBatchBackupUpgInfo},
    {kProPktUpgRealBackup, STK_UPG_RcvRealBackupUpgInfo},
    {kProPktStandbyGroupOver, STK_UPG_RecvStandByGrpOver},
    {kProPktStandbyGroupOverAck, STK_UPG_RecvStandByGrpOverAck},
    {kProPktMasterGroupOver, STK_UPG_RecvMasterGrpOver},
    {kProPktMasterGroupOverAck, STK_UPG_RecvMasterGrpOverAck},
    {kProPktUpgBoardBackup, STK_UPG_RecvBatchReqProc},
    {kProPktSmbClosePort, STK_UPG_RecvSMBClosePort},
    {kProPktSmbClosePortAck, STK_UPG_RecvSMBClosePortACK},
    {kProPktOldMasterReady, STK_UPG_RecvOldMasterReady},
    {kProPktOldMasterReadyAck, STK_UPG_RecvOldMasterReadyAck},
    {kProPktCardBmpInfo, STK_PRO_RecvCardBmpInfoProc},
    {kProPktMasterStartUpg, STK_UPG_RecvMasterStartUpg},
    {kProPktMasterStartUpgAck, STK_UPG_RecvMasterStartUpgAck},
    {kProPktAllBoardInfo, STK_UPG_RecvAllBoardInfo},
    {kProPktAllBoardInfoFromMaster, STK_UPG_RecvAllBoardInfoFromMaster},
    {kProPktCfgConflict, STK_PRO_RecvCfgConflictMsgFromSlave},
    {kProPktCfgConflictAck, STK_PRO_RecvCfgConflictAckMsgFromMaster},
});

// Serves what the link manager and other threads send. The link records message has no row here,
// because STK_PRO_ThreadMsgProc passes it to pro::RecvLinkRecords by its source.
constinit const pro::HandlerTable<pro::kThreadTableSize> g_pfSTKRecvTreadMsgProc =
    pro::MakeTable<pro::kThreadTableSize>({
        {pro::kThreadDeleteAlone, STK_PRO_NbrLostDelAlone},
        {pro::kThreadSingleHomed, VSTK_PRO_RecvSingleHomed},
        {pro::kThreadStartWork, VSTK_PRO_RecvMngStartWork},
        {pro::kThreadUpgradeFailed, STK_UPG_RecvUpgradeFailed},
        {pro::kThreadBoardSlaveInfoClear, STK_PRO_BoardSlaveInfoClearProc},
        {pro::kThreadOldMasterRolledBack, STK_UPG_RecvOldMasterRolledBack},
    });

// Each table has its own set of types, so a new row belongs in the table of the source that sends
// the message. The kMngCfgAnswer row closes the loop of the configuration exchange: the master
// asks with STK_PRO_SendCfgRequstToMng, and the answer comes back through this table.
constinit const pro::HandlerTable<pro::kManagementTableSize> g_pfSTKRecvMngMsgProc =
    pro::MakeTable<pro::kManagementTableSize>({
        {pro::kMngUpgradeStart, STK_UPG_RecvUpgradeStart},
        {pro::kMngUpgradePreloadResult, STK_UPG_RecvUpgPreLoad},
        {pro::kMngUpgradeOnlineState, STK_UPG_RecvOnlineState},
        {pro::kMngAttributeChange, STK_PRO_RcvMngAttribteChangeMsg},
        {pro::kMngDiagnose, STK_PRO_RcvMngDiagnoseInfo},
        {pro::kMngCfgAnswer, STK_PRO_RecvCfgAckFromMng},
        {pro::kMngModuleIds, VSTK_PRO_RecvModFromMng},
        {pro::kMngClearErrorDown, STK_PRO_RecvMngResillegalLink},
        {pro::kMngLeafPortCfg, VSTK_PRO_RecvLeafPortCfg},
        {pro::kMngBatchBackupOver, STK_PRO_RecvMngBatchBackup},
        {pro::kMngQueryMembers, STK_PRO_RcvMngStackMemberInfo},
        {pro::kMngSaveCfgResult, STK_PRO_RcvMngSaveCfgRst},
        {pro::kMngPreCfgCheckResult, STK_PRO_RcvMngPreCfgChkResult},
        {pro::kMngQueryForwardTables, STK_PRO_RcvMngForwardInfo},
        {pro::kMngFeiswStartWork, VSTK_PRO_RecvFeiswStartWork},
        {pro::kMngFeiswModInfoAck, VSTK_PRO_RecvFeiswModInfoAck},
        {pro::kMngSplitResult, VSTK_PRPRO_RecvSplitRsltFromMNG},
        {pro::kMngExcludeType, VSTK_PRPRO_RecvExcludeTypeFromMNG},
        {pro::kMngUpgradeGroup, STK_UPG_RcvUpgGroupInfo},
        {pro::kMngUpgradeCfgRestore, STK_UPG_RecvUpgCfgRestore},
        {pro::kMngQueryUpgradeGroup, STK_UPG_RecvQueryUpgGroup},
        {pro::kMngDadOver, STK_UPG_RecvSetDADOver},
        {pro::kMngQueryUpgradeStatus, STK_UPG_RecvQueryUpgStatus},
        {pro::kMngQueryUpgradeReports, STK_UPG_RecvQueryUpgMemReport},
        {pro::kMngUpgradeGroupReset, STK_UPG_RecvUpgGroupReset},
        {pro::kMngRollbackTime, STK_UPG_RecvUpgRollbackTimer},
        {pro::kMngQueryRollbackTime, STK_UPG_RecvQueryUpgRollbackTimer},
        {pro::kMngBoardOnlineState, STK_UPG_RecvBoardOnlineStateMsg},
        {pro::kMngBoardRegState, STK_UPG_RecvBoardRegStateMsg},
        {pro::kMngLeafSwitchMode, VSTK_PRO_RecvLeafSwitchModeCfg},
    });

// With a single row, any other type from this source ends as kFailed in Dispatch.
constinit const pro::HandlerTable<pro::kHaTableSize> g_pfSTKRecvHAMsgProc = pro::MakeTable<pro::kHaTableSize>({
    {pro::kHaMasterDegrade, STK_PRO_RcvHaMasterDegradeProc},
});

STK_ERRCODE STK_PRO_RecvPktProc(void* message, u32 length) {
  if (message == nullptr) return kProNullArgument;
  auto* queued = static_cast<STK_QUEUE_MSG_S*>(message);
  const bool port_is_up = ViewPacket<BarePacket>(queued->Body)->Ctrl.RecvPortState == pro::kPortProtocolUp;
  // Refuses a packet only if its type needs an accepted neighbour, the port isn't up and no
  // upgrade exception applies. A kProPktInfoChangeAck from a port that isn't up is thus dropped
  // before its handler sees it, while a kProPktStandbyDesignate from the same port goes on. The
  // upgrade state is asked last, just for packets that would otherwise be refused.
  if (NeedsPortUp(queued->Type) && !port_is_up && !TakenFromAnyPort(ViewPacket<BarePacket>(queued->Body)->Ctrl)) {
    return kFailed;
  }
  return Dispatch(g_pfSTKRecvProc, queued->Type, queued->Body, length);
}

STK_ERRCODE STK_PRO_ThreadMsgProc(void* message, u32 length) {
  if (message == nullptr) return kProNullArgument;
  auto* queued = static_cast<STK_QUEUE_MSG_S*>(message);
  // Type in the queue message names the source here, unlike in STK_PRO_RecvPktProc, where it is
  // the packet type. The message's own type is the first word of Body and is looked up in a second
  // step.
  switch (queued->Type) {
    case kProSourceLinkManager:
    case kProSourceOtherThread:
      return STK_PRO_RecvThreadMsg(queued->Body, length);
    case kProSourceLinkRecords:
      // Other types from this source are ignored and still count as handled.
      if (pro::MessageType(queued->Body) != pro::kThreadLinkRecords) return kOk;
      return pro::RecvLinkRecords(queued->Body, length);
    case kProSourceManagement:
      return STK_PRO_RecvMngMsg(queued->Body, length);
    case kProSourceHighAvailability:
      return STK_PRO_RecvHaMsg(queued->Body, length);
    default:
      // An unknown source is dropped with kOk, whereas an unknown type from a known source gives
      // kFailed.
      return kOk;
  }
}

STK_ERRCODE STK_PRO_RecvThreadMsg(void* message, u32 length) {
  return DispatchMessage(g_pfSTKRecvTreadMsgProc, message, length);
}

STK_ERRCODE STK_PRO_RecvMngMsg(void* message, u32 length) {
  // DispatchMessage tests for null as well, but the log line below already reads the type word.
  if (message == nullptr) return kProNullArgument;
  log::Debug("[INFO][PRO]  : PRO Recv Mng Msg(Type= %d), LogParam:%u.\r\n", pro::MessageType(message), STK_GetLogCnt());
  return DispatchMessage(g_pfSTKRecvMngMsgProc, message, length);
}

STK_ERRCODE STK_PRO_RecvHaMsg(void* message, u32 length) {
  return DispatchMessage(g_pfSTKRecvHAMsgProc, message, length);
}

}  // namespace swarm
