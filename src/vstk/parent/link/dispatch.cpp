#include "vstk/parent/link/dispatch.h"

#include <algorithm>
#include <cstring>

#include "base/log.h"
#include "lcm/link/neighbour_report.h"
#include "lcm/member_port.h"
#include "pub/os/heartbeat_monitor.h"
#include "pub/os/queue.h"
#include "pub/patch_slots.h"
#include "vstk/common/packets/link_packet_type.h"
#include "vstk/parent/link/alarm/single_homed.h"
#include "vstk/parent/link/alarm/sync.h"
#include "vstk/parent/link/detect/config_sync.h"
#include "vstk/parent/link/detect/master_alive.h"
#include "vstk/parent/link/detect/neighbour_report.h"
#include "vstk/parent/link/detect/receive.h"
#include "vstk/parent/link/member_limit.h"
#include "vstk/parent/link/mng/bulk_config.h"
#include "vstk/parent/link/mng/commands.h"
#include "vstk/parent/link/mng/event_query.h"
#include "vstk/parent/link/mng/message_types.h"
#include "vstk/parent/link/mng/port_config.h"
#include "vstk/parent/link/mng/queries.h"
#include "vstk/parent/link/mng/trunk_config.h"
#include "vstk/parent/link/ping.h"
#include "vstk/parent/link/port/shutdown.h"
#include "vstk/parent/link/queues.h"
#include "vstk/parent/link/start.h"
#include "vstk/parent/link/table/port_check.h"
#include "vstk/parent/link/table/sync.h"
#include "vstk/parent/link/timer.h"
#include "vstk/parent/topology/sync_packet.h"
#include "vstk/parent/topology/sync_receive.h"

namespace swarm {

parent::LinkHandler g_apfVstkPrlcmPktRecvProc[vstk::kLinkPacketSlots] = {
    nullptr,
    VSTK_PRLCM_RecvDetectReq,            // 1
    VSTK_PRLCM_RecvDetectAck,            // 2
    VSTK_PRLCM_RecvNbrinfo,              // 3
    VSTK_PRLCM_RecvTopoSync,             // 4
    VSTK_PRLCM_RecvPortCfgAck,           // 5
    VSTK_PRLCM_RecvPortCheck,            // 6
    VSTK_PRLCM_RecvLinkInfoSync,         // 7
    VSTK_PRLCM_RecvCheckMasterAliveReq,  // 8
    nullptr,
    VSTK_PRLCM_RecvUltraSpecification,      // 10
    VSTK_PRLCM_RecvStackPingReq,            // 11
    VSTK_PRLCM_RecvPingAck,                 // 12
    STK_LCM_RcvNbrinfo,                     // 13
    VSTK_PRLCM_StubPatchMsg1,               // 14
    VSTK_PRLCM_StubPatchMsg2,               // 15
    VSTK_PRLCM_StubPatchMsg3,               // 16
    VSTK_PRLCM_RecvUnicastPingReq,          // 17
    VSTK_PRLCM_RecvPingAck,                 // 18
    VSTK_PRLCM_RecvStackPingReqFromRemote,  // 19
    nullptr,
    VSTK_PRLCM_RecvUnicastPingReqFromRemote,  // 21
    nullptr,
    nullptr,
    VSTK_PRLCM_FabPortInfoSyncProcess,       // 24
    VSTK_PRLCM_FabPortInfoBatchSyncProcess,  // 25
};

parent::LinkHandler g_apfVstkPrlcmMsgRecvProc[parent::kMessageSlots] = {
    nullptr,
    VSTK_PRLCM_RecvMngVstkEnableCfgChg,  // 1
    VSTK_PRLCM_RecvMngDetectTimerChg,    // 2
    VSTK_PRLCM_RecvMNGTrunkCfgChg,       // 3
    VSTK_PRLCM_RecvMNGPortCfgChg,        // 4
    VSTK_PRLCM_RecvMulTrunkCfgChg,       // 5
    VSTK_PRLCM_RecvQueryParNum,          // 6
    VSTK_PRLCM_RecvQueryRemInfo,         // 7
    VSTK_PRLCM_RecvEnablePort,           // 8
    nullptr,
    nullptr,
    VSTK_PRLCM_RecvMngPingMsg,          // 11
    VSTK_PRLCM_RecvMngPingCancleMsg,    // 12
    VSTK_PRLCM_RecvQuerySingleRmInfo,   // 13
    VSTK_PRLCM_RecvMngValarmEnableChg,  // 14
    VSTK_PRLCM_RecvShutdownPort,        // 15
    VSTK_PRLCM_RecvQueryLinkTopo,       // 16
    VSTK_PRLCM_RecvQueryPortEvent,      // 17
    VSTK_PRLCM_RecvMNGLeafMemberInfo,   // 18
    VSTK_PRLCM_RecvQueryDownReason,     // 19
    nullptr,
    nullptr,
    VSTK_PRLCM_RecvMngFabPortPhyState,  // 22
    VSTK_PRLCM_RecvUpdateACLRule,       // 23
};

namespace {

constexpr STK_ERRCODE kNoBuffer = LcmError(0);
constexpr u32 kCyclesPerTick = 26;
constexpr u32 kMaxBudgetTicks = 20;
constexpr u32 kMaxDroppedTicks = 10;
constexpr u32 kMinTopoSyncLength = 428;

// The queues, as one wake-up of the thread reads them into its buffer.
struct Inbox {
  using QueueGetter = STK_ERRCODE (*)(i32* queue);

  void* Buffer;
  u32 Size;
  u32* Heartbeat;

  bool Read(QueueGetter get_queue, i32& length) const {
    i32 queue = pub::kNoQueue;
    if (get_queue(&queue) != kOk || Size < sizeof(STK_TLV_HEAD_S)) return false;
    std::memset(Buffer, 0, Size);
    return STK_ReadMessageQueue(queue, Size - pub::kQueueTypeSize, 0, IPC_NOWAIT, Buffer, &length) == kOk;
  }

  // False when nothing waits.
  bool ServeOne(QueueGetter get_queue, parent::LinkHandler dispatch) const {
    i32 length = 0;
    if (!Read(get_queue, length)) return false;
    const pub::HeartbeatMonitor monitor(Heartbeat, pub::Patience::kLink);
    dispatch(Buffer, length);
    return true;
  }

  u32 DrainTicks() const {
    u32 ticks = 0;
    for (i32 length = 0; Read(VSTK_PRLCM_GetTimerQue, length);) ++ticks;
    return ticks;
  }

  void RunTimer(u32 ticks) const {
    const pub::HeartbeatMonitor monitor(Heartbeat, pub::Patience::kLink);
    VSTK_PRLCM_TimerProc(ticks);
  }

  // One message of each kind. False when there was nothing to do.
  bool RunCycle() const {
    const bool detect = ServeOne(VSTK_PRLCM_GetDeteckPktQue, VSTK_PRLCM_PacketRecvProc);
    const bool packet = ServeOne(VSTK_PRLCM_GetPacketQue, VSTK_PRLCM_PacketRecvProc);
    const bool message = ServeOne(VSTK_PRLCM_GetMsgQue, VSTK_PRLCM_MessageRecvProc);
    const u32 ticks = DrainTicks();
    if (ticks <= kMaxDroppedTicks) return detect || packet || message;
    RunTimer(ticks);
    return true;
  }
};

bool NeedsUpPort(u32 type) {
  return (type >= kVstkPktNbrInfo && type <= kVstkPktUltraSpec) || type == kVstkPktStackNbrInfo;
}

}  // namespace

STK_ERRCODE VSTK_PRLCM_ProcNegoMsgEntry(void* buffer, u32 length, u32* heartbeat) {
  if (buffer == nullptr) return kNoBuffer;
  const STK_ERRCODE rc = VSTK_PRLCM_ComMsgProcParaCheck(buffer, length, heartbeat);
  if (rc != parent::kLinkManagerStarted) return rc;

  const Inbox inbox = {buffer, length, heartbeat};
  const u32 ticks = inbox.DrainTicks();
  if (ticks > 0) inbox.RunTimer(ticks);
  if (ticks > kMaxBudgetTicks) {
    log::Debug("[INFO][LCM]  : One time receive %d PRLCM timer messages.\r\n\r\n", ticks);
    log::Key(": PRLCM timer warning:One time receive %d PRLCM timer messages.\r\n\r\n", ticks);
  }
  u32 cycles = std::max(std::min(ticks, kMaxBudgetTicks) * kCyclesPerTick, 1U);
  while (cycles > 0 && inbox.RunCycle()) --cycles;
  return kOk;
}

STK_ERRCODE VSTK_PRLCM_ComMsgProcParaCheck(void* buffer, u32 length, u32* heartbeat) {
  if (length > pub::kMaxQueueMessage) return kFailed;
  if (buffer == nullptr) return kNoBuffer;
  Inbox{buffer, length, heartbeat}.ServeOne(VSTK_PRLCM_GetMsgQue, VSTK_PRLCM_MessageRecvProc);
  return VSTK_PRLCM_VstkStartOK() == 1 ? parent::kLinkManagerStarted : kOk;
}

STK_ERRCODE VSTK_PRLCM_PacketRecvProc(void* element, u32 length) {
  if (element == nullptr) return kLcmNullArgument;
  auto& message = *static_cast<STK_QUEUE_MSG_S*>(element);
  auto& ctrl = *static_cast<STK_CTRL_WORD_S*>(static_cast<void*>(message.Body));
  const u32 type = message.Type;
  if (NeedsUpPort(type) && ctrl.RecvPortState != lcm::kPortUp) {
    log::Debug(
        "[INFO][LCM]  : Do not process the packet when receiving stackport's pro-state is not up. (PacketType=%u, Chip/Stackport=%u/%u)\r\n\r\n",
        type, ctrl.RecvNet, ctrl.RecvStackPort);
    return kOk;
  }
  if (type == 0 || type >= vstk::kLinkPacketSlots) return kFailed;
  const parent::LinkHandler handler = g_apfVstkPrlcmPktRecvProc[type];
  if (handler == nullptr) {
    log::FailureRecord(log::kLcm, kFailed, "PRLCM receives packet with invalid packet type. PACKET TYPE: %u.", type);
    log::Debug("[ERR][LCM]   : PRLCM Packet Rcv Proc: err message type. (PacketType = %lu)\r\n\r\n", type);
    return kFailed;
  }
  handler(&ctrl, length);
  return kOk;
}

STK_ERRCODE VSTK_PRLCM_MessageRecvProc(void* element, u32 length) {
  if (element == nullptr) return kLcmNullArgument;
  auto& message = *static_cast<STK_QUEUE_MSG_S*>(element);
  const u32 type = message.Type;
  if (type == 0 || type >= parent::kMessageSlots) {
    log::Debug("[INFO][LCM]  : invalid message type, MessageType: %u\r\n\r\n", type);
    return kOk;
  }
  const parent::LinkHandler handler = g_apfVstkPrlcmMsgRecvProc[type];
  if (handler == nullptr) {
    log::FailureRecord(log::kLcm, kFailed, "PRLCM receives message with invalid message. MESSAGE TYPE: %u.", type);
    log::Debug("[ERR][LCM]   : PRLCM Message Recv Proc: err message type. (MessageType = %lu)\r\n\r\n", type);
    return kFailed;
  }
  handler(message.Body, length);
  return kOk;
}

STK_ERRCODE VSTK_PRLCM_RecvTopoSync(void* packet, u32 length) {
  auto* sync = ViewPacket<VSTK_PRLCM_TOPO_SYNC_PKT_S>(packet);
  if (sync == nullptr) return kLcmNullArgument;
  log::IsShort(length, kMinTopoSyncLength, "RecvTopoSync");
  if (sync->MessageType != kVstkPktTopoSync) {
    log::Debug("[ERR][LCM]   : invalid message type, type: %d\r\n", sync->MessageType);
    return kOk;
  }
  if (sync->DataLength > parent::kSyncCapacity) {
    log::Debug("[ERR][LCM]   : invalid message length, Length: %u\r\n", sync->DataLength);
    return kOk;
  }
  parent::DropMissingEntries(*sync, length);
  const STK_ERRCODE rc = VSTK_PRTOPO_PUB_RecvTopoSyncPkt(&sync->Body);
  if (rc != kOk) log::Debug("[ERR][LCM]   : Failed to process topo sync packet.\r\n\r\n");
  return rc;
}

}  // namespace swarm
