/*
 * Keeps the protocol alarm flags of the fabric ports alike on the parents: the active master sends
 * them, the others store them and answer. A change of one port goes out in a single packet, the
 * state of all ports in a batch packet, and both kinds share the same sending and acknowledging
 * steps. The master files a copy for resending under a message key before each send. The receiver
 * echoes that key in its acknowledgement, and the master uses it to stop the resending.
 */
#include "vstk/parent/link/alarm/sync.h"

#include <cstring>

#include "base/log.h"
#include "lcm/local_info.h"
#include "pub/fabric/run_state.h"
#include "vstk/parent/link/conditions.h"
#include "vstk/parent/link/packets.h"
#include "vstk/parent/link/ports.h"

namespace swarm {

using namespace parent;

namespace {

using SinglePacket = VSTK_PRLCM_FAB_PORT_SYNC_PKT_S;
using BatchPacket = VSTK_PRLCM_FAB_PORT_BATCH_PKT_S;

constexpr u32 kFirstPortQueryKey = 0x05000001;  // plus the fabric port
// Equals kFirstPortQueryKey + 65, so the keys of ports 1 to 64, which end at 0x05000041, do not
// meet it.
constexpr u32 kBatchQueryKey = 0x05000042;
constexpr u32 kResendTimes = 30;
constexpr u32 kSingleResendStep = 2;
constexpr u32 kBatchResendStep = 4;

// Replaces whatever still waits under the query key by one copy for each stack port that is up.
template <typename Packet, typename OnFailure>
STK_ERRCODE SendSync(Packet& packet, u32 query_key, u32 step, OnFailure on_failure) {
  packet.Body.SyncType = kAlarmSync;
  packet.Ctrl.SendMode = STK_SEND_MODE_STACK_PORT;
  // Older copies have to go first: one resent after the new packet would bring back an outdated
  // flag at the receiver.
  StopAllResends(query_key, packet.Head.Type);

  return OnUpStackPorts([&](u32 stack_port) {
    packet.Ctrl.OutPort = stack_port;
    // The one packet is reused for each stack port with a key of its own, so an acknowledgement
    // from one port does not stop the copy meant for another.
    packet.Body.MessageKey = NewResendKey();
    // Filed before the send, so that the copy is in place when the acknowledgement comes. A failed
    // send does not withdraw it here.
    KeepForResend(packet.Head, {packet.Body.MessageKey, query_key, kResendTimes, step});
    const STK_ERRCODE rc = SendOnStackPort(packet, stack_port);
    if (rc != kOk) on_failure(stack_port, rc);
    return rc;
  });
}

template <typename Packet, typename OnFailure>
STK_ERRCODE Acknowledge(const Packet& sync, u32 type, OnFailure on_failure) {
  auto ack = NewLinkPacket<Packet>(type);
  if (!ack) return kLcmNoMemory;
  // Takes over the sync's control word up to, but not including, DestMac; from there on the new
  // packet keeps its own values.
  std::memcpy(static_cast<void*>(&ack->Ctrl), &sync.Ctrl, offsetof(STK_CTRL_WORD_S, DestMac));
  ack->Ctrl.Flag = kParentPacketFlag;
  // Copying the whole body brings MessageKey along, without which the master could not tell which
  // copy to stop. SyncType is then the one field to change.
  ack->Body = sync.Body;
  ack->Body.SyncType = kAlarmSyncAck;
  if (const STK_ERRCODE rc = SendOnStackPort(*ack, sync.Ctrl.RecvStackPort); rc != kOk) {
    on_failure(rc);
    return rc;
  }
  // Freed by hand so that a failed release reaches the caller.
  return ack.Free() == kOk ? kOk : kLcmReleaseFailed;
}

template <typename Packet>
STK_ERRCODE CheckReceived(const Packet* packet, AlarmSyncKind kind) {
  if (packet == nullptr) return kLcmNullArgument;
  // The receivers use the local record without a test of their own, so this check has to come
  // before they touch it.
  if (VSTK_PRLCM_GetLCMLocalInfo() == nullptr) return kNoLocalRecord;
  return packet->Body.SyncType == kind ? kOk : kFailed;
}

}  // namespace

STK_ERRCODE VSTK_PRLCM_SendFabPortInfoSync(const VSTK_PRLCM_FABRIC_PORT_S* port) {
  // A parent that is not the active master has nothing to send, which counts as success.
  if (!IsActiveMaster()) return kOk;
  if (port == nullptr) return kLcmNullArgument;
  if (STK_LCM_GetLCMLocalInfo() == nullptr) return kNoLocalRecord;
  auto sync = NewFlaggedPacket<SinglePacket>(kVstkPktFabPortInfoSync);
  if (!sync) return kLcmNoMemory;

  sync->Body.AlarmFlag = port->FabPortProAlarmFlag;
  sync->Body.FabricPort = static_cast<u8>(port->id);
  return SendSync(*sync, kFirstPortQueryKey + port->id, kSingleResendStep, [port](u32 stack_port, STK_ERRCODE rc) {
    log::Debug(
        "[ERR][LCM]   : Failed to sync Fabric-Port protocol alarm flag. (Fabric-Port ID = %u, uiLogIndex = %u, ulRet = %u)\r\n",
        port->id, stack_port, rc);
  });
}

STK_ERRCODE VSTK_PRLCM_SendFabPortBatchMsg() {
  if (!IsActiveMaster() || vstk::SwitchMode() != STK_RUNNING_STATE_TYPE_SWITCH) return kOk;
  const VSTK_PRLCM_LOCAL_INFO_S* local = VSTK_PRLCM_GetLCMLocalInfo();
  if (local == nullptr || STK_LCM_GetLCMLocalInfo() == nullptr) return kNoLocalRecord;
  auto sync = NewFlaggedPacket<BatchPacket>(kVstkPktFabPortBatchSync);
  if (!sync) return kLcmNoMemory;

  for (auto [number, port] : FabricPorts(*local)) {
    if (!vstk::IsFabricPort(port.id)) continue;
    // The place in both arrays follows the record: number 3 fills index 2. The receiver compares
    // place by place and relies on this.
    sync->Body.AlarmFlag[number - 1] = static_cast<u8>(port.FabPortProAlarmFlag);
    sync->Body.FabricPort[number - 1] = static_cast<u8>(port.id);
  }
  return SendSync(*sync, kBatchQueryKey, kBatchResendStep, [](u32, STK_ERRCODE) {});
}

STK_ERRCODE VSTK_PRLCM_FabPortInfoSyncProcess(void* packet, u32 length) {
  // The result of the chosen handler is not passed on; kOk says that the packet could be read, not
  // that it was applied.
  if (log::CheckedView<SinglePacket>(packet, length, "FabPortInfoSyncProcess") == nullptr) return kLcmNullArgument;
  (IsActiveMaster() ? VSTK_PRLCM_MasterRecvFabPortInfoAckMsg : VSTK_PRLCM_SlaveRecvFabPortInfoSync)(packet);
  return kOk;
}

STK_ERRCODE VSTK_PRLCM_FabPortInfoBatchSyncProcess(void* packet, u32 length) {
  if (log::CheckedView<BatchPacket>(packet, length, "FabPortInfoBatchSyncProcess") == nullptr) return kLcmNullArgument;
  (IsActiveMaster() ? VSTK_PRLCM_MasterRecvFabPortBatchInfoAckMsg : VSTK_PRLCM_SlaveRecvFabPortBatchInfoSync)(packet);
  return kOk;
}

STK_ERRCODE VSTK_PRLCM_SlaveRecvFabPortInfoSync(void* packet) {
  const auto* sync = ViewPacket<SinglePacket>(packet);
  if (const STK_ERRCODE rc = CheckReceived(sync, kAlarmSync); rc != kOk) return rc;
  const u32 fabric_port = sync->Body.FabricPort;
  if (!vstk::IsFabricPort(fabric_port)) return kFailed;

  for (VSTK_PRLCM_FABRIC_PORT_S& port : VSTK_PRLCM_GetLCMLocalInfo()->FabricPort) {
    if (port.id != fabric_port) continue;
    port.FabPortProAlarmFlag = sync->Body.AlarmFlag;
    break;
  }
  // Acknowledged even if no record here has this port, as the master would otherwise go on
  // resending a flag that has no place to go.
  return Acknowledge(*sync, kVstkPktFabPortInfoSync, [fabric_port](STK_ERRCODE rc) {
    log::Debug(
        "[ERR][LCM]   : Failed to ack Fabric-Port protocol alarm flag message to master. (Fabric-Port ID = %u, ulRet: %u)\r\n",
        fabric_port, rc);
  });
}

STK_ERRCODE VSTK_PRLCM_SlaveRecvFabPortBatchInfoSync(void* packet) {
  const auto* sync = ViewPacket<BatchPacket>(packet);
  if (const STK_ERRCODE rc = CheckReceived(sync, kAlarmSync); rc != kOk) return rc;

  for (auto [number, port] : FabricPorts(*VSTK_PRLCM_GetLCMLocalInfo())) {
    const u32 named = sync->Body.FabricPort[number - 1];
    // The flag is taken if the id at this place is valid and equal to the one recorded here. If
    // the master sent 0 for a port, or the two records differ, the local flag stays.
    if (vstk::IsFabricPort(named) && named == port.id) port.FabPortProAlarmFlag = sync->Body.AlarmFlag[number - 1];
  }
  return Acknowledge(*sync, kVstkPktFabPortBatchSync, [](STK_ERRCODE rc) {
    log::Debug("[ERR][LCM]   : Failed to ack Fabric-Port protocol alarm flag batch message to master. (ulRet: %u)\r\n",
               rc);
  });
}

STK_ERRCODE VSTK_PRLCM_MasterRecvFabPortInfoAckMsg(void* packet) {
  const auto* ack = ViewPacket<SinglePacket>(packet);
  if (const STK_ERRCODE rc = CheckReceived(ack, kAlarmSyncAck); rc != kOk) return rc;
  if (!vstk::IsFabricPort(ack->Body.FabricPort)) return kFailed;
  // The key alone picks the copy to stop; the port number was tested but is not compared with the
  // one that was sent.
  StopResending(ack->Body.MessageKey, kVstkPktFabPortInfoSync);
  return kOk;
}

STK_ERRCODE VSTK_PRLCM_MasterRecvFabPortBatchInfoAckMsg(void* packet) {
  const auto* ack = ViewPacket<BatchPacket>(packet);
  if (const STK_ERRCODE rc = CheckReceived(ack, kAlarmSyncAck); rc != kOk) return rc;
  // A batch names no single port, so there is no port to test before the key is used.
  StopResending(ack->Body.MessageKey, kVstkPktFabPortBatchSync);
  return kOk;
}

}  // namespace swarm
