#include "vstk/leaf/lcm/dispatch.h"

#include "base/log.h"
#include "pub/patch_slots.h"
#include "pub/stack/link_packet_types.h"
#include "vstk/leaf/lcm/detect/answer.h"
#include "vstk/leaf/lcm/detect/config_sync.h"
#include "vstk/leaf/lcm/detect/master_tracking.h"
#include "vstk/leaf/lcm/detect/neighbour_loss.h"
#include "vstk/leaf/lcm/detect/parent_relay.h"
#include "vstk/leaf/lcm/detect/parent_view.h"
#include "vstk/leaf/lcm/member_port.h"
#include "vstk/leaf/lcm/mng/block_info.h"
#include "vstk/leaf/lcm/mng/commands.h"
#include "vstk/leaf/lcm/mng/messages.h"
#include "vstk/leaf/lcm/mng/ping.h"
#include "vstk/leaf/lcm/mng/queries.h"
#include "vstk/leaf/lcm/port/down.h"
#include "vstk/leaf/lcm/port/link_loss.h"
#include "vstk/leaf/lcm/run_state.h"

namespace swarm {

leaf::Handler g_apfVstkRmlcmPktRecvProc[vstk::kLinkPacketSlots] = {
    nullptr,
    VSTK_RMLCM_RecvDetectReq,            // kVstkPktDetectReq
    VSTK_RMLCM_RecvDetectAck,            // kVstkPktDetectAck
    VSTK_RMLCM_RecvNbrChg,               // kVstkPktNbrInfo
    nullptr,                             // kVstkPktTopoSync
    VSTK_RMLCM_RecvLogCfgSync,           // kVstkPktLogPortCfg
    nullptr,                             // kVstkPktPortLinkInfo
    nullptr,                             // kVstkPktLinkSync
    nullptr,                             // kVstkPktMasterAliveReq
    VSTK_RMLCM_RecvCheckMasterAliveAck,  // kVstkPktMasterAliveAck
    nullptr,                             // kVstkPktUltraSpec
    VSTK_RMLCM_RecvStackPingReq,         // kVstkPktStackPingReq
    nullptr,                             // kVstkPktStackPingAck
    VSTK_RMLCM_RecvPRNbrChg,             // kVstkPktStackNbrInfo
    VSTK_RMLCM_StubPatchMsg1,            // kVstkPktPatch1
    VSTK_RMLCM_StubPatchMsg1,            // kVstkPktPatch2
    VSTK_RMLCM_StubPatchMsg3,            // kVstkPktPatch3
    VSTK_RMLCM_RecvUnicastPingReq,       // kVstkPktUnicastPingReq
    nullptr,                             // kVstkPktUnicastPingAck
    nullptr,                             // kVstkPktLeafStackPingReq
    VSTK_RMLCM_RecvPingAck,              // kVstkPktLeafStackPingAck
    VSTK_RMLCM_RecvUnicastPingReq,       // kVstkPktLeafUnicastPingReq
    VSTK_RMLCM_RecvPingAck,              // kVstkPktLeafUnicastPingAck
    VSTK_RMLCM_RecvLpuStateChgReq,       // kVstkPktLineCardState
    nullptr,                             // kVstkPktFabPortInfoSync
    nullptr,                             // kVstkPktFabPortBatchSync
};

leaf::BodyHandler g_pfVstkRmlcmMsgRecvProc[leaf::kLcmThreadMessageSlots] = {
    nullptr,
    VSTK_RMLCM_RecvStkInfo,        // kLcmMsgStkInfo
    VSTK_RMLCM_RcvStkStateChange,  // kLcmMsgStateChange
    nullptr,                       // kLcmMsgSlaveToMaster
    nullptr,                       // kLcmMsgTopoSyncToSlave
    nullptr,
    nullptr,
    VSTK_LCM_RecvPortDownFurtherProc,  // kLcmMsgPortDown
    nullptr,                           // kLcmMsgDelAlone
    VSTK_RMLCM_RecvPortDownPro,        // kLcmMsgLeafPortDown
    nullptr,
};

namespace {

constexpr leaf::BodyHandler kManagementHandlers[kLeafMngMessageSlots] = {
    nullptr,
    VSTK_RMLCM_RecvFesStartWork,       // kLeafMngFesStartWork
    VSTK_RMLCM_RecvMngRunMsg,          // kLeafMngRun
    VSTK_RMLCM_RecvEnablePort,         // kLeafMngEnablePort
    VSTK_RMLCM_RecvQueryVstackInfo,    // kLeafMngQueryFabric
    VSTK_RMLCM_RecvQueryTopoInfo,      // kLeafMngQueryTopology
    VSTK_RMLCM_RcvMngDiagnoseInfo,     // kLeafMngDiagnose
    VSTK_RMLCM_RecvShutdownPort,       // kLeafMngShutdownPort
    VSTK_RMLCM_RcvMngPortAttribteMsg,  // kLeafMngPortAttribute
    VSTK_RMLCM_RecvQueryPortStatus,    // kLeafMngQueryPortStatus
    VSTK_RMLCM_RecvResetPortStat,      // kLeafMngResetStatistics
    VSTK_RMLCM_RecvPortTypeChange,     // kLeafMngPortTypeChange
    VSTK_RMLCM_RecvPortConfict,        // kLeafMngPortConflict
    VSTK_RMLCM_RecvMngPingMsg,         // kLeafMngPing
    VSTK_RMLCM_RecvMngPingCancleMsg,   // kLeafMngPingCancel
    VSTK_RMLCM_RecvMngUpFlowMaxMsg,    // kLeafMngUpFlowMaximize
    VSTK_RMLCM_RecvMngRebootMsg,       // kLeafMngPreReboot
    VSTK_RMLCM_RecvMngBlockInfoMsg,    // kLeafMngQueryBlockInfo
    VSTK_RMLCM_RecvMngFeStartMsg,      // kLeafMngFeStart
    VSTK_RMLCM_Patch1Process,          // kLeafMngPatch1
    VSTK_RMLCM_Patch2Process,          // kLeafMngPatch2
    VSTK_RMLCM_Patch3Process,          // kLeafMngPatch3
    VSTK_RMLCM_RecvQueryPortLinkInfo,  // kLeafMngQueryPortLinks
};

bool NeedsPortUp(u32 type) {
  return Numbers(kVstkPktNbrInfo, kVstkPktMasterAliveAck).Contains(type) || type == kVstkPktStackNbrInfo;
}

// What follows a type-length head.
void* BodyOf(void* message) { return static_cast<STK_TLV_HEAD_S*>(message) + 1; }

}  // namespace

STK_ERRCODE VSTK_RMLCM_PacketRecvProc(void* queued, u32 length) {
  if (queued == nullptr) return kLcmNullArgument;
  const u32 type = static_cast<const STK_TLV_HEAD_S*>(queued)->Type;
  auto* ctrl = static_cast<STK_CTRL_WORD_S*>(BodyOf(queued));
  if (NeedsPortUp(type) && ctrl->RecvPortState != leaf::kPortUp) {
    log::Debug(
        "[INFO][LCM]  : Do not process the packet when receiving stackport's pro-state is not up. (PacketType=%u, Chip/Stackport=%u/%u)\r\n\r\n",
        type, ctrl->RecvNet, ctrl->RecvStackPort);
    return kOk;
  }
  if (type == 0 || type >= vstk::kLinkPacketSlots) {
    log::Debug("[ERR][LCM]   : LCM packet type error, PacketType: %u\r\n\r\n", type);
    return kFailed;
  }
  const leaf::Handler handler = g_apfVstkRmlcmPktRecvProc[type];
  if (handler == nullptr) {
    log::FailureRecord(log::kLcm, kFailed, "LCM receives packet with invalid packet type. PACKET TYPE: %u.", type);
    log::Debug("[ERR][LCM]   : LCM Packet Rcv Pro: err message type. (PacketType = %lu)\r\n\r\n", type);
    return kFailed;
  }
  handler(ctrl, length);
  return kOk;
}

STK_ERRCODE VSTK_RMLCM_MessageRecvProc(void* message) {
  if (message == nullptr) return kLcmNullArgument;
  const auto [type, length] = *static_cast<const STK_TLV_HEAD_S*>(message);
  if (type == 0 || type >= kLeafMngMessageSlots) {
    log::Debug("[ERR][LCM]   : Invalid message type(%d)\r\n", type);
    return kFailed;
  }
  const leaf::BodyHandler handler = kManagementHandlers[type];
  if (handler == nullptr) {
    log::Debug("[ERR][LCM]   : Invalid message type(%d) and no message process\r\n", type);
    return kFailed;
  }
  const STK_ERRCODE rc = handler(BodyOf(message));
  if (rc != kOk) log::Debug("[ERR][LCM]   : Failed to process the message, type(%d), Length(%u)\r\n", type, length);
  return rc;
}

STK_ERRCODE VSTK_RMLCM_MsgRecvProc(void* message) {
  if (message == nullptr) return kLcmNullArgument;
  const u32 type = static_cast<const STK_TLV_HEAD_S*>(message)->Type;
  if (!Numbers(kLcmMsgStkInfo, kLcmMsgLeafPortDown).Contains(type)) {
    log::FailureRecord(log::kLcm, kFailed, "RMLCM receives message with invalid message type. MESSAGE TYPE: %u.", type);
    log::Debug("[ERR][LCM]   : RMLCM msg type error. (MsgType = %d) \r\n\r\n", type);
    return kFailed;
  }
  const leaf::BodyHandler handler = g_pfVstkRmlcmMsgRecvProc[type];
  if (handler == nullptr) {
    log::Debug("[ERR][LCM]   : Cannot process the message. (MsgType = %d) \r\n\r\n", type);
    return kFailed;
  }
  handler(BodyOf(message));
  return kOk;
}

}  // namespace swarm
