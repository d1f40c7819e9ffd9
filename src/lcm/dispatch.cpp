/*
 * Routes what reaches the link manager to its handlers, by type. Packets go through
 * STK_LCM_PacketRcvPro, which drops topology news from a link that is not up, hands port
 * configuration changes to a recorder, and looks up the rest in the packet table. Messages go
 * through STK_LCM_MsgRcvPro, which tries the leaf protocol first, then the list of own messages
 * and then the message table. Results of the handlers in the tables and the list are dropped, so
 * kOk does not tell that a handler succeeded.
 */
#include "lcm/dispatch.h"

#include "base/log.h"
#include "lcm/board/port_state.h"
#include "lcm/board/port_sync.h"
#include "lcm/board/sip_state.h"
#include "lcm/link/detect.h"
#include "lcm/link/forwarding.h"
#include "lcm/link/hello.h"
#include "lcm/link/negotiation.h"
#include "lcm/link/neighbour_report.h"
#include "lcm/local_info.h"
#include "lcm/mng/block_info.h"
#include "lcm/mng/port_commands.h"
#include "lcm/mng/port_history.h"
#include "lcm/mng/provisioning.h"
#include "lcm/mng/queries.h"
#include "lcm/mng/settings.h"
#include "lcm/mng/start_work.h"
#include "lcm/packets.h"
#include "lcm/port/cards.h"
#include "lcm/port/config_change.h"
#include "lcm/port/down.h"
#include "lcm/port/pending_config.h"
#include "lcm/protocol_messages.h"
#include "lcm/topology/chassis_sync.h"
#include "lcm/topology/routes.h"
#include "lcm/topology/sync.h"
#include "pub/fabric/modes.h"
#include "pub/fabric/run_state.h"
#include "pub/os/queue.h"
#include "pub/patch_slots.h"
#include "vstk/leaf/lcm/dispatch.h"

namespace swarm {

using namespace lcm;

// The position is the packet type, so adding or removing a row in the middle would shift the types
// behind it; a free type keeps its nullptr. The last row listed is 55, and row 56 is nullptr
// through zero initialisation.
PacketHandler g_pfSTK_LCM_PktRecvPro[kPacketTableSize] = {
    nullptr,
    STK_LCM_RcvDetect,  // 1
    STK_LCM_RcvHello,
    STK_LCM_RcvNbrinfo,
    STK_LCM_RcvTopo,
    STK_LCM_RcvInnerChassisTopo,
    STK_LCM_RcvPortStateInfo,
    nullptr,
    nullptr,
    nullptr,
    STK_LCM_RcvMODCompatityPortDown,  // 10
    STK_LCM_RcvMngRunMsg,
    STK_LCM_RcvMngPortCfgChg,
    STK_LCM_RcvGetStackInfo,
    STK_LCM_RcvGetTopoInfo,
    STK_LCM_RcvGetMngTopoInfo,
    STK_LCM_RcvFesStartWork,
    STK_LCM_RcvPortUndoshutdown,
    STK_LCM_RcvMngStackHeartbeat,
    STK_LCM_RcvMngDiagnoseInfo,
    STK_LCM_RcvMngPktStatiMsg,  // 20
    STK_LCM_RcvMngPortEvent,
    STK_LCM_RcvMngPortAttribteMsg,
    nullptr,
    STK_LCM_RecvFEStartWork,
    STK_LCM_RcvMngPortShutdown4IFM_Check,
    nullptr,
    STK_LCM_RcvMngDomainChange,
    STK_LCM_RcvAutoResult,
    STK_LCM_RcvGetLinkTopoInfo,
    STK_Stub_RcvLcmPatchMsg1,  // 30
    STK_Stub_RcvLcmPatchMsg2,
    STK_Stub_RcvLcmPatchMsg3,
    STK_LCM_RcvMngPreReset,
    nullptr,
    STK_LCM_RcvMngPortUndoShutdown4IFM,
    STK_LCM_RcvMngDownReasonQuery,
    STK_LCM_RecvSipStateMsgFromBoardMaster,
    STK_LCM_RecvSipStateAckMsgPro,
    nullptr,
    STK_LCM_RcvMngOpticalPresent,  // 40
    STK_LCM_RecvMngBlockInfoMsg,
    STK_LCM_RcvPortOnLineState,
    STK_LCM_RcvCardUnavailable,
    STK_LCM_RcvPortSyncInfo,
    STK_LCM_RcvVStackPortCfgMsg,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    STK_LCM_RecvPortNegoMsg,  // 50
    nullptr,
    nullptr,
    STK_LCM_ProcPortCheckInfo,
    STK_LCM_RecvEnHashInfoPro,
    STK_LCM_Recv2480HashInfoPro,
};

// Positions are message types here as well. Rows 9 and 10 are not listed and so are nullptr, like
// 0, 5 and 6.
MessageHandler g_pfSTK_LCM_MsgRecvPro[kMessageTableSize] = {
    nullptr,
    STK_LCM_RcvStkInfo,  // 1
    STK_LCM_RcvStkStateChange,
    STK_LCM_RcvSlaveToMaster,
    STK_LCM_RcvTopoSync2Slave,
    nullptr,
    nullptr,
    STK_LCM_RecvPortDownFurtherPro,  // 7
    STK_LCM_NbrLostDelAlone,
};

namespace {

// The messages of this system's own, beyond the handler table.
struct OwnMessage {
  // Compared with MsgType before the message table is consulted, so an entry here wins over a
  // table row of the same type.
  u32 Type;
  MessageHandler Handler;
};

constexpr OwnMessage kOwnMessages[] = {
    {kLcmMsgNegoReset, lcm::RecvNegoReset},
    {kLcmMsgClashPortsDown, lcm::RecvClashPortsDown},
    {kLcmMsgTopoSyncAckFlags, lcm::RecvTopoSyncAckFlags},
    {kLcmMsgClearNbrInfoAcks, lcm::RecvClearNbrInfoAcks},
    {kLcmMsgTakeStackId, lcm::RecvTakeStackId},
    {kLcmMsgFindLeavesAgain, lcm::RecvFindLeavesAgain},
    {kLcmMsgForgetTopoSeq, lcm::RecvForgetTopoSeq},
    {kLcmMsgIssuState, lcm::RecvIssuState},
    {kLcmMsgCardEvent, lcm::RecvCardEvent},
    {kLcmMsgPortEvent, lcm::RecvPortEvent},
};

// Topology news counts only over a stack port that was up when the packet arrived and has stayed up since.
bool CameOverLiveLink(const STK_LCM_LOCAL_INFO_S& local, const BarePacket& packet) {
  const Arrival at = ArrivalOf(packet.Ctrl);
  // A port that is not a local stack port has no record to read, so it counts as up now and the
  // state noted at arrival decides alone.
  const u32 now = IsLocalStackPort(at.Net, at.StackPort) ? local.Port(at.StackPort).ProState : u32{kPortUp};
  if (packet.Ctrl.RecvPortState == kPortUp && now == kPortUp) return true;
  log::Debug(
      "[INFO][LCM]  : Do not process the packet when receiving stackport's pro-state is not up.(PacketType = %u, Chip/Stackport=%u/%u)\r\n",
      packet.Head.Type, at.Net, at.StackPort);
  log::Debug("[INFO][LCM]  : The pre logic type pro-state %d, now logic pro-state is %d.(1: up, 0: down)\r\n\r\n",
             packet.Ctrl.RecvPortState, now);
  return false;
}

}  // namespace

STK_ERRCODE STK_LCM_PacketRcvPro(void* buffer, u32 length) {
  const STK_LCM_LOCAL_INFO_S* local = STK_LCM_GetLCMLocalInfo();
  if (buffer == nullptr || local == nullptr) return kFailed;
  STK_QUEUE_MSG_S& message = *static_cast<STK_QUEUE_MSG_S*>(buffer);
  const u32 type = message.Type;

  const bool topology_news = type == kLcmPktNbrInfo || type == kLcmPktTopoSync;
  // A dropped packet gives kOk: a link that went down in the meantime is no error.
  if (topology_news && !CameOverLiveLink(*local, *ViewPacket<BarePacket>(message.Body))) return kOk;
  // Limits the type before it becomes an index. A type outside the range is ignored with kOk,
  // while an empty row inside it is recorded as a failure and gives kFailed.
  if (type < kLcmPktDetect || type > kLcmMng2480Hash) return kOk;
  // The recorder gets the whole buffer with its type word, where table handlers get just the body.
  // The table is not consulted for this type.
  if (type == kLcmMngPortCfgChg) {
    STK_LCM_RecordMemPortCfgMsg(buffer);
    return kOk;
  }
  const PacketHandler handler = g_pfSTK_LCM_PktRecvPro[type];
  if (handler == nullptr) {
    log::FailureRecord(log::kLcm, kFailed, "LCM receives packet with invalid packet type. PACKET TYPE: %u.", type);
    log::Debug("[INFO][LCM]  : LCM Packet Rcv Pro: err message type. (PacketType = %lu)\r\n\r\n", type);
    return kFailed;
  }
  handler(message.Body, length);
  return kOk;
}

STK_ERRCODE STK_LCM_MsgRcvPro(void* message) {
  if (message == nullptr) return kLcmNullArgument;
  auto* head = static_cast<STK_PRO_LCM_MSG_S*>(message);
  const u32 type = head->MsgType;
  // A switch that became a leaf while it negotiated has no leaf link thread: this thread serves the leaf's link
  // manager, and what the leaf protocol writes to it, its state changes and port-down notices, reaches it by this
  // queue.
  const bool from_leaf_protocol = type == kLcmMsgStateChange || type == kLcmMsgLeafPortDown;
  // Has to come before the lookups below, which would treat these types as the link manager's own.
  // The leaf gets the whole message, head included, and its result is returned. Outside leaf mode
  // the two types go on to the lookups.
  if (from_leaf_protocol && vstk::IsLeafMode(STK_GetDevRunState())) return VSTK_RMLCM_MsgRecvProc(message);
  for (const OwnMessage& own : kOwnMessages) {
    if (own.Type != type) continue;
    // The payload starts right behind the head, so the handler does not see the message type.
    own.Handler(head + 1);
    return kOk;
  }
  // Types past the last one become nullptr without an array access and so share the error path
  // with empty rows. That path returns kOk, unlike the one for packets.
  const MessageHandler handler = type <= kLcmMsgLeafPortDown ? g_pfSTK_LCM_MsgRecvPro[type] : nullptr;
  if (handler == nullptr) {
    log::FailureRecord(log::kLcm, kFailed, "LCM receives message with invalid message type. MESSAGE TYPE: %u.", type);
    log::Debug("[ERR][LCM]   : LCM msg type error. (MsgType = %d) \r\n\r\n", type);
    return kOk;
  }
  handler(head + 1);
  return kOk;
}

}  // namespace swarm
