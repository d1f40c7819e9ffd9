/*
 * Brings the fabric configuration from the stack's master to the other parents. A parent sends a
 * request out of both stack ports and marks the stack IDs as waited for; a board that is not a
 * ready master passes the request on, and the master answers with one packet per parent record. An
 * answer is relayed, stored and ticked off in the request flags until none is open or the resends
 * time out. The flags and the cached role and run state live in g_stParAdpLocal. A second
 * exchange, for the shutdown table, follows the same path.
 */
#include "vstk/common/config/exchange.h"

#include <algorithm>
#include <cstring>

#include "adp/frame/send.h"
#include "adp/port/member_ports.h"
#include "base/fabric_limits.h"
#include "base/log.h"
#include "base/packet.h"
#include "base/port_codes.h"
#include "base/ranges.h"
#include "base/shared_count.h"
#include "base/stack_limits.h"
#include "cfg/forward_model.h"
#include "cfg/image.h"
#include "pro/election/state_machine.h"
#include "pro/records.h"
#include "pub/board/limits.h"
#include "pub/board/stack_role.h"
#include "pub/board/version.h"
#include "pub/debug_log.h"
#include "pub/fabric/ability_role.h"
#include "pub/resend.h"
#include "pub/stack/member_record.h"
#include "vstk/common/config/exchange_packets.h"
#include "vstk/common/config/fabric_config.h"
#include "vstk/common/config/records.h"
#include "vstk/common/config/serdes_conflict.h"
#include "vstk/common/config/shutdown_table.h"

namespace swarm {
namespace {

constexpr VSTK_ADP_LOCAL_S& local = g_stParAdpLocal;

using vstk::CfgAckBody;
using RelayedCfgRequest = vstk::AdpRequest<528>;
using RelayedShutdownRequest = vstk::AdpRequest<204>;

constexpr STK_ERRCODE kPassOn = AdpError(0x62);

constexpr u32 kCfgResendTimes = 100;
constexpr u32 kShutdownResendTimes = 30;

constexpr u32 kUnknownVersion = 0xFFFFFFFF;
constexpr u32 kLastOlderVersion = 0x104FFFFF;

// The least that each packet must hold, its head included.
constexpr u32 kRequestSize = offsetof(VSTK_ADP_CFG_REQ_PKT_S, Reserved);
// An answer in the older layout is shorter than the present structure, so it is measured against
// its own end.
constexpr u32 kOlderCfgAckSize = offsetof(VSTK_ADP_CFG_ACK_PKT_S, Body.OlderSpine) + sizeof(vstk::OlderSpineCfg);

// The received length leaves out the packet head while a structure's size includes it: if the head
// took 20 bytes, a packet of 100 would need a length of at least 80.
constexpr bool Holds(u32 length, u32 packet_size) { return length >= packet_size - sizeof(STK_PKT_HEAD_S); }

bool IsOlderLayout(const CfgAckBody& body) {
  // Read through the present structure before the layout is known, so the version must sit at the
  // same place in both. A sender counts as older only if it is below this board and not above
  // 0x104FFFFF: with 0x10600000 here, 0x10400000 is older, but 0x10500000 already has the present
  // layout. An unknown version is taken as older.
  const u32 version = body.Spine.StackVersion;
  return version == kUnknownVersion || (version < STK_GetStackVersion() && version <= kLastOlderVersion);
}

template <typename Packet>
Owned<Packet> NewAdpPacket(VSTK_ADP_PKT_TYPE_E type) {
  return NewPacket<Packet>(kModuleAdp, STK_PKT_MODULE_VSTK_ADP, type);
}

template <typename Packet>
STK_ERRCODE SendOnStackPort(Packet& packet, u32 stack_port) {
  packet.Ctrl.SendMode = STK_SEND_MODE_STACK_PORT;
  packet.Ctrl.OutPort = stack_port;
  return STK_SendPacket(&packet, sizeof packet);
}

// Sends a request out of both stack ports, each copy with a key and a resend record of its own.
template <typename Request, typename LogFailure>
STK_ERRCODE SendRequest(Request& request, STK_RESEND_MSG_INFO_S resend, LogFailure log_failure) {
  STK_ERRCODE result = kOk;
  request.StackId = local.StackId;
  resend.ModuleId = kModuleVstkLcm;
  resend.MessageType = request.Head.Type;
  // Must be the type that the answer's handler names when it deletes the record, or the request
  // would be repeated after it was answered.
  resend.ResendStep = 1;
  resend.MemoryProc = pub::kResendNoValue;
  for (u32 port : StackPortIds()) {
    // The two copies share one buffer, so the key is replaced before each send; the answer echoes
    // it and so finds the record of the copy it answers.
    STK_GetMsgIndexBuModule(kModuleVstkLcm, &resend.MessageKey);
    request.Key = resend.MessageKey;
    if (const STK_ERRCODE rc = SendOnStackPort(request, port); rc != kOk) {
      log_failure(rc, port);
      result = kAdpSendFailed;
    } else {
      STK_RecordResendMessage(&resend, &request, sizeof request);
    }
  }
  return result;
}

// Passes a packet on out of the other stack port, with zeros for what did not arrive. kAdpNoMemory, or kOk with the
// send's own result in *sent.
template <typename Packet>
STK_ERRCODE PassOn(VSTK_ADP_PKT_TYPE_E type, const void* received, u32 length, STK_ERRCODE* sent = nullptr) {
  const auto relay = NewAdpPacket<Packet>(type);
  if (!relay) return kAdpNoMemory;
  u8* after_head = static_cast<u8*>(static_cast<void*>(relay.get())) + sizeof relay->Head;
  // The smaller of the two lengths keeps the copy within both what arrived and the room in the
  // relay.
  std::memcpy(after_head, received, std::min<u32>(length, relay->Head.BodyLength));
  // The receiving port came in with the copied bytes, so it can be read only after the copy. The
  // send then overwrites the send mode and the outgoing port that were copied along.
  const STK_ERRCODE rc = SendOnStackPort(*relay, OtherStackPort(relay->Ctrl.RecvStackPort));
  if (sent != nullptr) *sent = rc;
  return kOk;
}

template <typename Ack>
Owned<Ack> NewAck(VSTK_ADP_PKT_TYPE_E type, STK_PANEL_PORT port) {
  auto ack = NewAdpPacket<Ack>(type);
  if (!ack) {
    log::Notice(log::kAdp, "Failed to malloc memory for message.");
    return ack;
  }
  ack->Ctrl.SendMode = STK_SEND_MODE_PANEL_PORT;
  ack->Ctrl.OutPanelPort = port;
  return ack;
}

// kOk to answer the request, kPassOn to leave it to the master, kFailed to drop it.
STK_ERRCODE CheckRequest(const void* packet, u32 length) {
  // The length is checked before a field is read, and the stack port before OtherStackPort is
  // asked for its opposite when the request is passed on.
  if (packet == nullptr || !Holds(length, kRequestSize)) return kFailed;
  const u32 stack_port = ViewPacket<BarePacket>(packet)->Ctrl.RecvStackPort;
  if (!IsStackPortId(stack_port)) {
    log::Debug("[ERR]        : invalid logic port, LogicPort: %u\r\n", stack_port);
    return kFailed;
  }
  return VSTK_ADP_RecvCfgReqCheck();
}

// An answer that this board takes is also passed on, for the members behind it.
template <typename Ack>
STK_ERRCODE AcceptAck(VSTK_ADP_PKT_TYPE_E type, const void* packet, u32 length) {
  if (VSTK_ADP_RecvCfgAckCheck() != kOk) return kFailed;
  const u32 stack_port = ViewPacket<Ack>(packet)->Ctrl.RecvStackPort;
  if (!IsStackPortId(stack_port)) {
    log::Debug("[ERR]        : Invalid logic port, LogicPort: %u\r\n", stack_port);
    return kFailed;
  }
  // Only a lack of memory fails here; a relay that was built but not sent still lets this board
  // use the answer.
  return PassOn<Ack>(type, packet, length);
}

void RefreshStateAndRole() {
  local.RunState = STK_PRO_GetStkStatus(pro::kLocalRecord);
  local.StackRole = STK_PRO_GetBoardStkRole(pro::kLocalRecord);
}

// The link manager asks and times out, the fabric's adaptation takes the answers: the flags have two writers.
void SetAllRequestFlags(vstk::CfgReqState state) {
  for (u32& flag : local.CfgReqFlag) StoreShared(flag, state);
}

// The index of the first stack ID that is still waited for; kMaxMembers when none is.
u32 FirstUnanswered() {
  // The index is one below the stack ID: a result of 2 means that IDs 1 and 2 are settled and ID 3
  // is still open.
  u32 index = 0;
  while (index < kMaxMembers && LoadShared(local.CfgReqFlag[index]) == vstk::kCfgAnswered) ++index;
  return index;
}

void TakeOlderRecord(const vstk::OlderSpineCfg& older, VSTK_SPINE_CFG_S& spine) {
  spine.StackId = older.StackId;
  spine.EnableFlag = older.EnableFlag;
  spine.PhyPortNum = older.PhyPortNum;
  std::copy(std::begin(older.Reserved2), std::end(older.Reserved2), spine.Reserved2);
  // The older list is shorter, and std::copy returns the first slot behind it. The rest is filled
  // with the invalid port, so that ports of an earlier record do not linger.
  be32* rest = std::copy(std::begin(older.StackModePort), std::end(older.StackModePort), spine.StackModePort);
  std::fill(rest, std::end(spine.StackModePort), kInvalidPort);
  std::copy(std::begin(older.LogicPort), std::end(older.LogicPort), spine.LogicPort);
}

STK_ERRCODE TakeRecord(const CfgAckBody& body) {
  VSTK_SPINE_CFG_S* spine = vstk::EnsureSpine(body.StackId);
  if (spine == nullptr) return kFailed;
  STK_ADP_SetForwardModel(body.ForwardModel);
  log::Debug("[INFO]       : Recevice CfgSynAck packet, Local StackVersion: %u, Receive StackVersion:%u\r\n",
             STK_GetStackVersion(), body.Spine.StackVersion);
  if (IsOlderLayout(body)) {
    TakeOlderRecord(body.OlderSpine, *spine);
  } else {
    *spine = body.Spine;
  }
  if (body.StackId == STK_GetAdpStackID()) VSTK_ADP_NotifyMemPortToSDK(spine);
  return kOk;
}

// Without a fabric, the fabric's link manager has no reason to hold back the board's role.
STK_ERRCODE ReleaseStackRole() {
  if (STK_SetStackRoleByModule(kModuleVstkLcm) != kOk) {
    log::Debug("[ERR][LCM]   : Slave VSTK DISABLE, Set Board Stack Role fail!\n\r\n");
    return kFailed;
  }
  log::Debug("[INFO][LCM]  : Slave VSTK DISABLE Set Board Stack Role success.\n\r\n");
  return kOk;
}

}  // namespace

STK_ERRCODE VSTK_ADP_ReqCfgFromMaster() {
  if (!vstk::IsTorParent()) return kOk;
  const auto request = NewAdpPacket<VSTK_ADP_CFG_REQ_PKT_S>(VSTK_ADP_PKT_TYPE_CFG_REQ);
  if (!request) return kAdpNoMemory;
  // Before the sends: the adaptation thread may take the answer before they return.
  SetAllRequestFlags(vstk::kCfgRequested);
  // The timeout handler is what ends the wait when the master stays silent through the 100
  // resends.
  const STK_RESEND_MSG_INFO_S resend{.ResendTimes = kCfgResendTimes,
                                     .TimeoutFunc = [](void*) { VSTK_ADP_CfgReqTimeOut(); }};
  return SendRequest(*request, resend, [&](STK_ERRCODE rc, u32 port) {
    log::Debug("[ERR]        : Failed to send config request packet. (Stack portid = %u, MsgKey: %u)\r\n\r\n", port,
               request->Key);
    log::FailureRecord(log::kLcm, rc, "Failed to send config request packet. STACK PORT: %u.", port);
  });
}

STK_ERRCODE VSTK_ADP_ReqShutdownCfg() {
  if (!vstk::IsTorParent()) return kOk;
  const auto request = NewAdpPacket<VSTK_ADP_SHUTDOWN_REQ_PKT_S>(VSTK_ADP_PKT_TYPE_SHUTDOWN_REQ);
  if (!request) return kAdpNoMemory;
  // No request flags and no timeout handler, since nothing in this exchange waits for the table;
  // the 30 resends may simply run out.
  const STK_ERRCODE result = SendRequest(*request, {.ResendTimes = kShutdownResendTimes}, [&](STK_ERRCODE rc, u32 port) {
    log::Debug(
        "[ERR]        : Failed to send member port shutdown request packet. (Stack portid = %u, MsgKey: %u)\r\n\r\n",
        port, request->Key);
    log::FailureRecord(log::kLcm, rc, "Failed to send member port shutdown request packet. STACK PORT: %u.", port);
  });
  log::Debug("[INFO]       : slave success to send shutdown parse request packet. (Index = %u, stackID=%u).\r\n\r\n",
             request->Key, request->StackId);
  return result;
}

STK_ERRCODE VSTK_ADP_CfgReqTimeOut() {
  log::Key(": Failed to request vstack config!!!!!\n\r\n");
  log::Debug("[ERR]        : Failed to request vstack config and set request flag!\r\n");
  // Stored before the flags. VSTK_ADP_ResendMsgProc reads the flags first and this value second,
  // so it does not take the forced flags for a completed exchange.
  StoreShared(local.CfgReqTimeOut, 1);
  // Giving up also counts as answered, so that VSTK_ADP_GetCfgSyncFlag turns true and whoever
  // polls it is not held back.
  SetAllRequestFlags(vstk::kCfgAnswered);
  if (STK_SetStackRoleByModule(kModuleVstkLcm) != kOk) {
    log::Debug("[ERR][LCM]   : Failed to request vstack config, Set Board Stack Role failed!\n\r\n");
    return kFailed;
  }
  log::Debug("[INFO][LCM]  : Failed to request vstack config, Set Board Stack Role success.\n\r\n");
  return kOk;
}

u32 VSTK_ADP_GetCfgSyncFlag() {
  return STK_PRO_GetBoardStkRole(pro::kLocalRecord) == STK_ROLE_MASTER || FirstUnanswered() == kMaxMembers;
}

STK_ERRCODE VSTK_ADP_SetCfgSyncFlag(u32 sync_stack_id, u32 index, u32 dev_flag) {
  if (index >= kMaxMembers || (dev_flag != vstk::kDevHasRecord && dev_flag != vstk::kDevNoRecord)) {
    log::Debug("[ERR]        : Invalid device flag, DevFlag: %u, StackID: %u\r\n", dev_flag, index + 1);
    return kFailed;
  }
  // An ID is settled when the master has no record for it or when this packet carries its record.
  // If records exist for IDs 1 and 2 and the packet carries 2, then 2 and the IDs from 3 up are
  // settled, and 1 stays open.
  if (dev_flag == vstk::kDevNoRecord || index + 1 == sync_stack_id)
    StoreShared(local.CfgReqFlag[index], vstk::kCfgAnswered);
  return kOk;
}

void VSTK_ADP_SetStateAndRole(u32 run_state, u32 stack_role) {
  // Both values are checked before either is stored, so the pair changes together or not at all.
  if (!Numbers(STK_ROLE_MASTER, STK_ROLE_SLAVE).Contains(stack_role)) {
    log::Debug("[ERR]        : invalid stack role, StackRole: %u\r\n", stack_role);
  } else if (!Numbers(STK_STATE_ELECTING, STK_STATE_RUNNING).Contains(run_state)) {
    log::Debug("[ERR]        : invalid stack run state, RunState: %u\r\n", run_state);
  } else {
    local.RunState = run_state;
    local.StackRole = stack_role;
  }
}

STK_ERRCODE VSTK_ADP_RecvCfgReqCheck() {
  if (!vstk::IsTorParent()) return kFailed;
  // A cached master role is kept, but another role is read afresh, because this board may have
  // become master since.
  if (local.StackRole != STK_ROLE_MASTER) RefreshStateAndRole();
  if (local.RunState != STK_STATE_COLLECTING && local.RunState != STK_STATE_RUNNING) {
    local.RunState = STK_PRO_GetStkStatus(pro::kLocalRecord);
  }
  if (local.StackRole == STK_ROLE_MASTER && local.RunState > STK_STATE_ELECTING) return kOk;
  log::Debug("[INFO]       : I am not after collecting state master, StackRole: %u, RunState: %u, LogCnt: %u\r\n",
             local.StackRole, local.RunState, STK_GetLogCnt());
  return kPassOn;
}

STK_ERRCODE VSTK_ADP_RecvCfgReqProc(void* packet, u32 length) {
  const STK_ERRCODE verdict = CheckRequest(packet, length);
  if (verdict != kOk && verdict != kPassOn) return kFailed;
  const auto& request = *ViewPacket<VSTK_ADP_CFG_REQ_PKT_S>(packet);
  if (verdict == kOk) {
    // The result of the answer is not looked at: if it fails, the requester's resend brings the
    // same request again.
    VSTK_ADP_SendCfgSyncAck(request.Ctrl.RecvPanelPort, request.Key);
    return kOk;
  }
  STK_ERRCODE sent = kOk;
  const STK_ERRCODE rc = PassOn<RelayedCfgRequest>(VSTK_ADP_PKT_TYPE_CFG_REQ, packet, length, &sent);
  if (sent != kOk) {
    log::Debug("[INFO]       : Failed to foward config request packet. (Stack portid = %u)\r\n\r\n",
               OtherStackPort(request.Ctrl.RecvStackPort));
  }
  // Tells only whether the relay could be built; a failed send is logged above and not returned.
  return rc;
}

STK_ERRCODE VSTK_ADP_RecvShutdownReqProc(void* packet, u32 length) {
  const STK_ERRCODE verdict = CheckRequest(packet, length);
  if (verdict != kOk && verdict != kPassOn) return kFailed;
  const auto& request = *ViewPacket<VSTK_ADP_SHUTDOWN_REQ_PKT_S>(packet);
  if (verdict == kOk) {
    log::Debug("[INFO]       : master received shutdown parse request packet. (StackID = %u, Index = %u)\r\n\r\n",
               request.StackId, request.Key);
    VSTK_ADP_SendShutdownAck(request.Ctrl.RecvPanelPort, request.Key);
    return kOk;
  }
  STK_ERRCODE sent = kOk;
  const STK_ERRCODE rc = PassOn<RelayedShutdownRequest>(VSTK_ADP_PKT_TYPE_SHUTDOWN_REQ, packet, length, &sent);
  if (sent != kOk) {
    log::Debug("[INFO]       : Failed to foward shutdown parse request packet. (Stack portid = %u, MsgLen: %u)\r\n",
               OtherStackPort(request.Ctrl.RecvStackPort), sizeof(RelayedShutdownRequest));
  }
  return rc;
}

STK_ERRCODE VSTK_ADP_SendCfgSyncAck(STK_PANEL_PORT port, u32 key) {
  const auto ack = NewAck<VSTK_ADP_CFG_ACK_PKT_S>(VSTK_ADP_PKT_TYPE_CFG_ACK, port);
  if (!ack) return adp::kNoFrameBuffer;
  CfgAckBody& body = ack->Body;
  body.Key = key;
  body.EnableFlag = g_stVstkCfg.EnableFlag;
  body.ForwardModel = STK_ADP_GetForwardModel();
  for (u32 stack_id : MemberIds()) {
    // A flag announces that a record will follow, and the requester keeps that ID open until it
    // comes. The condition must therefore match the loop below: a flag without its packet would
    // leave the requester waiting until the timeout.
    const bool follows = vstk::IsParentSlot(stack_id) && vstk::SpineOf(stack_id) != nullptr;
    body.DevFlag[stack_id - 1] = follows ? vstk::kDevHasRecord : vstk::kDevNoRecord;
  }
  vstk::ForEachSpine([&](u32 stack_id, const VSTK_SPINE_CFG_S& spine) {
    if (!vstk::IsParentSlot(stack_id)) return;
    body.StackId = stack_id;
    body.Spine = spine;
    // Must come after the copy, which overwrites it. The receiver chooses the record layout by
    // this version.
    body.Spine.StackVersion = STK_GetStackVersion();
    // One buffer serves the records in turn. A failed send does not stop the rest; the ID stays
    // open at the requester, which asks again.
    if (STK_SendPacket(ack.get(), ack.size()) != kOk) {
      log::Debug("[ERR]        : failed to send low section config, StackID: %u\r\n", stack_id);
    }
  });
  return kOk;
}

STK_ERRCODE VSTK_ADP_SendShutdownAck(STK_PANEL_PORT port, u32 key) {
  const auto ack = NewAck<VSTK_ADP_SHUTDOWN_ACK_PKT_S>(VSTK_ADP_PKT_TYPE_SHUTDOWN_ACK, port);
  if (!ack) return adp::kNoFrameBuffer;
  ack->Key = key;
  std::copy_n(g_astVStkMemportCfgparse, vstk::kLastParentSlot, ack->Table);
  log::Debug("[INFO]       : master send shutdown parse ack packet. (Index = %u).\r\n\r\n", key);
  // Longer than a stack frame may be, so this send is always refused; no slave depends on the answer.
  if (STK_SendPacket(ack.get(), ack.size()) != kOk) {
    log::Debug("[ERR]        : failed to send shutdown parse ack packet, StackID: %u, MsgLen: %u\r\n",
               vstk::kLastParentSlot + 1, ack.size());
  }
  return kOk;
}

STK_ERRCODE VSTK_ADP_RecvCfgAckCheck() {
  if (!vstk::IsTorParent()) return kFailed;
  // Refreshed on each answer, so a board that has become master meanwhile stops taking records
  // from others.
  RefreshStateAndRole();
  if (local.StackRole != STK_ROLE_MASTER && local.RunState > STK_STATE_ELECTING) return kOk;
  log::Debug("[INFO]       : I am master or before collecting state, StackRole: %u, RunState: %u, LogCnt: %u\r\n",
             local.StackRole, local.RunState, STK_GetLogCnt());
  return kFailed;
}

STK_ERRCODE VSTK_ADP_RecvCfgAckProc(void* packet, u32 length) {
  using Ack = VSTK_ADP_CFG_ACK_PKT_S;
  // Measured in two steps: the shorter length makes the version readable, and only the version
  // tells whether the full length is required.
  if (packet == nullptr || !Holds(length, kOlderCfgAckSize)) return kFailed;
  const CfgAckBody& body = ViewPacket<Ack>(packet)->Body;
  if (!IsOlderLayout(body) && !Holds(length, sizeof(Ack))) return kFailed;
  // Relayed before it is evaluated, so that a packet this board cannot use still reaches the
  // members behind it.
  if (const STK_ERRCODE rc = AcceptAck<Ack>(VSTK_ADP_PKT_TYPE_CFG_ACK, packet, length); rc != kOk) return rc;
  return VSTK_ADP_RecvCfgSyncProc(&body) == kOk ? kOk : kFailed;
}

STK_ERRCODE VSTK_ADP_RecvShutdownAckProc(void* packet, u32 length) {
  using Ack = VSTK_ADP_SHUTDOWN_ACK_PKT_S;
  if (packet == nullptr || !Holds(length, sizeof(Ack))) return kFailed;
  if (const STK_ERRCODE rc = AcceptAck<Ack>(VSTK_ADP_PKT_TYPE_SHUTDOWN_ACK, packet, length); rc != kOk) return rc;
  const Ack& ack = *ViewPacket<Ack>(packet);
  for (u32 stack_id : Numbers(1, vstk::kLastParentSlot)) {
    g_astVStkMemportCfgparse[stack_id - 1] = ack.Table[stack_id - 1];
    log::Debug("[INFO]       : Slave received shutdown parse ack packet. StackID:%d.\r\n\r\n", stack_id);
    for (const VSTK_SHUTDOWN_PARSE_S::Entry& entry : ack.Table[stack_id - 1].Port) {
      if (entry.PanelPort != 0)
        log::Debug("[INFO]       : Panelport: %#x, Shutdown parse: %d\r\n", entry.PanelPort, entry.Shutdown);
    }
  }
  const STK_ERRCODE rc =
      STK_DeleteResendMessage(ack.Key, kModuleVstkLcm, VSTK_ADP_PKT_TYPE_SHUTDOWN_REQ, pub::kResendDeleteFirst);
  if (rc == kOk || rc == pub::kResendNotFound) {
    log::Debug("[INFO][PRO]  : Success to delete request shutdown pre parse resend message.\r\n\r\n");
  } else {
    log::Debug("[ERR][PRO]   : Failed to delete request shutdown pre parse resend message. Ret: %d\r\n", rc);
  }
  return kOk;
}

STK_ERRCODE VSTK_ADP_RecvCfgSyncProc(const CfgAckBody* body) {
  // Taken before the flags are updated. The last answer makes the set complete, and testing
  // afterwards would throw away the very record that completed it.
  const bool was_complete = FirstUnanswered() == kMaxMembers;
  bool flags_valid = true;
  for (u32 index = 0; index < kMaxMembers; ++index) {
    // A bad flag does not end the loop, so the valid ones still take effect; it only keeps the
    // resend record alive at the end.
    if (VSTK_ADP_SetCfgSyncFlag(body->StackId, index, body->DevFlag[index]) != kOk) flags_valid = false;
  }
  // Late duplicates, and answers after a timeout, find nothing open and are dropped.
  if (was_complete) return kOk;
  if (!pub::IsLegalStackId(body->StackId)) {
    log::Debug("[ERR]        : Invalid stackID, SyncStackID: %u\r\n", body->StackId);
    return kFailed;
  }

  const bool can_be_parent = vstk::IsParentSlot(STK_GetAdpStackID());
  if (can_be_parent && TakeRecord(*body) != kOk) return kFailed;
  // A board whose slot cannot be a parent stores no record and treats the fabric as disabled,
  // whatever the master says.
  const u32 enable = can_be_parent ? body->EnableFlag.Get() : 0;
  log::Debug("[INFO]       : Get config sync success, the fabirc enable flag and stackID: %u, %u.\r\n", enable,
             body->StackId);
  VSTK_ADP_SetEnableFlag(enable);
  if (enable != 1 && ReleaseStackRole() != kOk) return kFailed;
  return flags_valid ? VSTK_ADP_ResendMsgProc(body) : kFailed;
}

STK_ERRCODE VSTK_ADP_ResendMsgProc(const CfgAckBody* body) {
  if (!vstk::IsMemberSlot(body->StackId)) {
    log::Debug("[ERR]        : invalid message, StackID: %u\r\n", body->StackId);
    return kOk;
  }
  const u32 unanswered = FirstUnanswered();
  log::Debug("[ERR]        : begin to delete resend message, ulLoop: %u, uiPacketIndex: %u, CfgReqTimeOut: %d\r\n",
             unanswered, body->Key, local.CfgReqTimeOut);
  // The request is repeated until the last open ID is settled, so its resend record goes only
  // then. After a timeout there is no completed exchange to close, and the step is left out.
  if (unanswered == kMaxMembers && LoadShared(local.CfgReqTimeOut) != 1) {
    if (STK_DeleteResendMessage(body->Key, kModuleVstkLcm, VSTK_ADP_PKT_TYPE_CFG_REQ, pub::kResendDeleteFirst) != kOk) {
      log::Debug("[ERR]        : Failed to delete resend message\r\n");
    }
    VSTK_ADP_CheckWapCore();
  }
  StoreShared(local.CfgReqFlag[body->StackId - 1], vstk::kCfgAnswered);
  return kOk;
}

STK_ERRCODE VSTK_ADP_NotifyMemPortToSDK(VSTK_SPINE_CFG_S* spine) {
  if (spine == nullptr) return kFailed;
  // Counted anew from the list, since the count also bounds the loop below.
  spine->PhyPortNum = spine->StackModePortCount();
  for (STK_PANEL_PORT port : FirstOf(spine->StackModePort, spine->PhyPortNum)) {
    if (const STK_ERRCODE rc = STK_NotifyOneMemPortToSDK(port, kInitAsStack); rc != kOk) {
      log::Debug("[ERR]        : Set port init type failed, Ret:0x%x, PanelPort: %#xu.\r\n", rc, port);
    } else {
      log::Debug("[INFO]       : Set port init type success, PanelPort: %#x.\r\n", port);
    }
  }
  return kOk;
}

}  // namespace swarm
