#include "upg/exchange/exchange.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "base/log.h"
#include "base/stack_limits.h"
#include "lcm/queries.h"
#include "pro/records.h"
#include "pro/send.h"
#include "pub/resend.h"
#include "upg/groups/leaf_orders.h"
#include "upg/mng/commands.h"
#include "upg/ports.h"
#include "upg/product.h"
#include "upg/report/report.h"
#include "upg/report/report_time.h"
#include "upg/state.h"
#include "vstk/parent/protocol/lc_list.h"

namespace swarm {
namespace {

constexpr u32 kResendTimes = 2000;
constexpr u32 kIsolatedRollBackTimes = 30;
constexpr u32 kResendStep = 4;  // passes of 500 ms
constexpr u32 kPassesASecond = 2;

template <typename Entry>
constexpr u32 kValueLength = sizeof(Entry) - sizeof(STK_TLV_HEAD_S);

// The roll-back that a member of the side sends on, by stack port: the key of its resend on that port, until the
// neighbour there has it.
struct RollBackOnPort {
  bool Awaits = false;
  u32 Key = 0;
  u32 Net = 0;
  bool CameIn = false;  // a roll-back came in on that port since this member last sent one: the neighbour has it
};
bool rollback_by_port = false;
std::array<RollBackOnPort, kStackPortCount + 1> rollback_on_port{};

struct RollBackRequest {
  STK_UPG_SEND_MSG_S Head;
  STK_UPG_ROLLBACK_TLV_S Entry;
};

struct GroupOverRequest {
  STK_UPG_SEND_MSG_S Head;
  STK_UPG_LEAF_REPORT_TLV_S Leaves[vstk::kMaxLeaves];
};

constexpr u32 kRequests[] = {
    kProPktRollBack,        kProPktStandbyOver,    kProPktOpenAllPort,    kProPktStandbyGroupOver,
    kProPktMasterGroupOver, kProPktOldMasterReady, kProPktMasterStartUpg,
};

bool IsProtocolUp(u32 net, u32 port) {
  u32 state = 0;
  return STK_LCM_GetStackportProState(net, static_cast<u8>(port), &state) == kOk && state == pro::kPortProtocolUp;
}

bool IsRequest(u32 type) { return std::ranges::find(kRequests, type) != std::end(kRequests); }

u32 ResendTimesOf(u32 type) {
  return type == kProPktRollBack && upg::IsIsolated() ? kIsolatedRollBackTimes : kResendTimes;
}

// The longest payload of a request: the report of every leaf of a group.
constexpr u32 kLongestPayload = vstk::kMaxLeaves * sizeof(STK_UPG_LEAF_REPORT_TLV_S);

// A request is sent until it is answered on every stack port, not only on those that took it when it went out: a port
// that was down then, or that led nowhere yet, takes it once it is up, through the same gate as the broadcast, and
// resends it from then on as the others do. Sent on the ports that were up alone, a request that went out while its
// way was cut would never reach the member that answers it once the way is back. The copy is held for as long as a
// resend of it may last, until it is answered, replaced by a new one of its type, or dropped with the upgrade. Only
// a member that runs in a stack holds its requests so: one sent as the member starts, before its election has run,
// is for no member yet, and the election that follows tells the members that it meets what it would have.
struct HeldRequest {
  bool Held = false;
  bool RollBackByPort = false;  // a roll-back sent on by a member of the side, which waits for each neighbour's answer
  u32 SecondsLeft = 0;
  std::array<bool, kStackPortCount + 1> SentOn{};
  u32 Length = 0;
  std::array<u8, kLongestPayload> Payload{};
};
std::array<HeldRequest, std::size(kRequests)> held_requests{};

HeldRequest* HeldOf(u32 type) {
  const auto* found = std::ranges::find(kRequests, type);
  if (found == std::end(kRequests)) return nullptr;
  return &held_requests[static_cast<size_t>(found - std::begin(kRequests))];
}

bool RunsInStack() {
  const STK_PRO_SWITCH_INFO_S* local = pro::LocalRecord();
  return local != nullptr && local->State == STK_STATE_RUNNING;
}

void Hold(const STK_UPG_SEND_MSG_S& request) {
  HeldRequest* held = HeldOf(request.MsgType);
  if (held == nullptr || request.MsgLen > kLongestPayload || !RunsInStack()) return;
  held->Held = true;
  held->RollBackByPort = request.MsgType == kProPktRollBack && rollback_by_port;
  held->SecondsLeft = ResendTimesOf(request.MsgType) * kResendStep / kPassesASecond;
  held->SentOn = {};
  held->Length = request.MsgLen;
  std::memcpy(held->Payload.data(), &request + 1, request.MsgLen);
}

// Sends the held request out of `port`, if the port takes it now; the broadcast's record marks it sent there.
void SendHeldOn(u32 type, const HeldRequest& held, u32 port) {
  auto packet = pro::NewProPacket<BarePacket>(type, sizeof(BarePacket) + held.Length);
  if (!packet) return;
  packet->Ctrl.DestMember = pro::kAllMembers;
  std::memcpy(static_cast<void*>(packet.get() + 1), held.Payload.data(), held.Length);
  rollback_by_port = held.RollBackByPort;
  if (pro::BroadcastOn(*packet, port)) {
    log::Debug("[UPG]        : Stack port %u takes the upgrade msg now, send it there too, the msg type is %d.\r\n",
               port, type);
  }
  rollback_by_port = false;
}

STK_ERRCODE SendBareRequest(u32 type, log::Format<> line) {
  if (!upg::OnMasterBoard()) return kOk;
  log::Debug(line);
  const STK_UPG_SEND_MSG_S request{type, 0};
  STK_UPG_SendUpgradeMsg(&request);
  return kOk;
}

STK_UPG_LEAF_REPORT_TLV_S DescribeLeaf(const STK_UPG_MEMBER_REPORT_S& leaf) {
  u32 end = 0;
  upg::SecondsOf(leaf.EndTime, end);
  log::Debug("[UPG]        : Set leaf end time success, leafID is %d, LocTime is %d.\r\n", leaf.StackID, end);
  return {
      upg::kEntryLeafReport, kValueLength<STK_UPG_LEAF_REPORT_TLV_S>, leaf.StackID, leaf.GroupID, end, leaf.Status, {}};
}

}  // namespace

STK_ERRCODE STK_UPG_SendUpgradeMsg(const STK_UPG_SEND_MSG_S* request) {
  if (request == nullptr) return kFailed;
  STK_UPG_ClearResendMsg(request->MsgType);
  auto packet = pro::NewProPacket<BarePacket>(request->MsgType, sizeof(BarePacket) + request->MsgLen);
  if (!packet) return kProNoMemory;
  packet->Ctrl.OutPort = pro::kBothStackPorts;
  packet->Ctrl.DestMember = pro::kAllMembers;
  std::memcpy(static_cast<void*>(packet.get() + 1), request + 1, request->MsgLen);
  Hold(*request);
  if (STK_PRO_SendMsg(packet.get()) != kOk) return kProSendFailed;
  log::Debug("[UPG]        : Send upgrade msg success, the msg type is %d, packet index is %d, msgLen is %d.\r\n",
             request->MsgType, packet->Ctrl.MsgKey, request->MsgLen);
  return packet.Free() == kOk ? kOk : kFailed;
}

STK_ERRCODE STK_UPG_SendUpgradeAckMsg(u32 type, const STK_CTRL_WORD_S* request) {
  if (request == nullptr) return kFailed;
  auto packet = pro::NewProPacket<BarePacket>(type);
  if (!packet) return kProNoMemory;
  packet->Ctrl.DestMember = pro::kAllMembers;
  packet->Ctrl.MsgKey = request->MsgKey;
  packet->Ctrl.OutPort = request->RecvStackPort;
  if (STK_PRO_SendMsg(packet.get()) != kOk) return kProSendFailed;
  log::Debug("[UPG]        : Send upgrade ack msg success, the msg type is %d.\r\n", type);
  return packet.Free() == kOk ? kOk : kFailed;
}

STK_ERRCODE STK_UPG_ResendUpgradeMsg(void* packet) {
  if (packet == nullptr) return kOk;
  BarePacket& sent = *static_cast<BarePacket*>(packet);
  const u32 type = sent.Head.Type;
  if (!IsRequest(type)) return kOk;
  const STK_RESEND_MSG_INFO_S record = upg::NewResendRecord(type, type, ResendTimesOf(type), kResendStep);
  sent.Ctrl.MsgKey = record.MessageKey;
  STK_RecordResendMessage(&record, packet, sent.Head.Total());
  if (HeldRequest* held = HeldOf(type); held != nullptr && held->Held && IsStackPortId(sent.Ctrl.OutPort)) {
    held->SentOn[sent.Ctrl.OutPort] = true;
  }
  if (type == kProPktRollBack && IsStackPortId(sent.Ctrl.OutPort)) {
    RollBackOnPort& port = rollback_on_port[sent.Ctrl.OutPort];
    // A port without a neighbour awaits no answer.
    const bool linked = IsProtocolUp(sent.Ctrl.NetId, sent.Ctrl.OutPort);
    port = {rollback_by_port && linked && !port.CameIn, record.MessageKey, sent.Ctrl.NetId, false};
  }
  log::Debug(
      "[UPG]        : Resend upgrade msg success, the msg type is %d, packet index is %d, msgLen is %d, port is %d, netID is %d.\r\n",
      type, record.MessageKey, sent.Head.Total(), sent.Ctrl.OutPort, sent.Ctrl.NetId);
  return kOk;
}

STK_ERRCODE STK_UPG_ClearResendMsg(u32 type) {
  if (HeldRequest* held = HeldOf(type)) held->Held = false;
  STK_RESEND_MSG_INFO_S query{};
  query.ModuleId = kModulePro;
  query.MessageType = type;
  query.MessageQueryKey = type;
  u32 keys[pub::kMaxResendKeys] = {};
  u32 count = 0;
  if (STK_QueryAllResendKey(&query, CountOf(keys), keys, &count) != kOk) return kOk;
  log::Debug("[UPG]        : Succeeded to query upg resend message. MsgType: %x, RealMsgCnt: %u\r\n", type, count);
  for (u32 key : FirstOf(keys, count)) STK_DeleteResendMessage(key, kModulePro, type, pub::kResendDeleteFirst);
  return kOk;
}

STK_ERRCODE STK_UPG_SendStandByOver() {
  return SendBareRequest(kProPktStandbyOver,
                         "[UPG]        : Old standby upgrade over, notice master upgrade over.\r\n\r\n");
}

STK_ERRCODE STK_UPG_SendOpenAllPort() {
  return SendBareRequest(kProPktOpenAllPort, "[UPG]        : Notify peer device open all port\r\n");
}

STK_ERRCODE STK_UPG_SendMasterGrpOver() {
  return SendBareRequest(kProPktMasterGroupOver,
                         "[UPG]        : Old master group upgrade over, notice old master upgrade over.\r\n\r\n");
}

STK_ERRCODE STK_UPG_SendOldMasterReady() {
  return SendBareRequest(kProPktOldMasterReady, "[UPG]        : Old master state is ready, notice old standby.\r\n");
}

STK_ERRCODE STK_UPG_SendMasterStartUpg() {
  return SendBareRequest(kProPktMasterStartUpg, "[UPG]        : Old master start upgrade, notice old standby.\r\n");
}

STK_ERRCODE STK_UPG_SendProRollBack(u32 roll_type) {
  if (!upg::OnMasterBoard()) return kOk;
  log::Debug("[UPG]        : Notify peer device back msg, RollType is %d.\r\n", roll_type);
  const auto request = New<RollBackRequest>(kModulePro);
  if (!request) return kProNoMemory;
  request->Head = {kProPktRollBack, sizeof(request->Entry)};
  request->Entry = {upg::kEntryRollBack, kValueLength<STK_UPG_ROLLBACK_TLV_S>, roll_type, {}};
  STK_UPG_SendUpgradeMsg(&request->Head);
  return kOk;
}

STK_ERRCODE STK_UPG_SendStandByGrpOver() {
  if (!upg::OnMasterBoard()) return kOk;
  log::Debug("[UPG]        : Old standby group upgrade over, notice master upgrade over.\r\n\r\n");
  const u32 group = g_stUpgradeInfo.MyGroupID;
  u32 leaves = 0;
  STK_UPG_GetLeafNumByGroupID(group, &leaves);
  if (leaves > vstk::kMaxLeaves) {
    log::Debug("[UPG]        : Failed to get leaf number.\r\n");
    return kOk;
  }

  const auto request = New<GroupOverRequest>(kModulePro);
  if (!request) return kProNoMemory;
  request->Head = {kProPktStandbyGroupOver, static_cast<u32>(leaves * sizeof(STK_UPG_LEAF_REPORT_TLV_S))};
  u32 filled = 0;
  for (const auto& [member, next] : upg::ReportNodes()) {
    if (filled < leaves && member.GroupID == group && vstk::IsLeafSlot(member.StackID)) {
      request->Leaves[filled++] = DescribeLeaf(member);
    }
  }
  STK_UPG_SendUpgradeMsg(&request->Head);
  return kOk;
}

STK_ERRCODE STK_UPG_SendLpuFastUpgrade(u32) { return kOk; }

STK_ERRCODE STK_UPG_SendOpenPortStepOne(const STK_UPG_CFG_RESTORE_MSG_S* restore) {
  if (restore == nullptr) return kFailed;
  if (upg::OnSlaveBoard() || !upg::IsStandbyHalf()) return kOk;
  const auto* local = pro::LocalRecord();
  if (local == nullptr) return kFailed;
  const upg::Product product;
  if (!product) return kFailed;

  const u32 member = restore->MemberID;
  if (member == local->StackId) {
    if (product.IsChassis()) return STK_UPG_SendLpuFastUpgrade(upg::kLineCardOpenStepOne);
    STK_UPG_ShutDownEthernetPort(upg::kPortsOpenStepOne);
    return kOk;
  }
  if (!vstk::IsFabricEnabled() || STK_UPG_SendLeafOperPort(member, upg::kPortOperOpenStepOne) != kOk) return kOk;
  VSTK_PRPRO_LC_INFO_S* leaf = VSTK_PRPRO_GetLCInfoPoint(member);
  if (leaf == nullptr) return kFailed;
  leaf->OperPortType = upg::kPortOperOpenStepOne;
  return kOk;
}

bool upg::SendRollBackOnUntilAnswered(u32 roll_type) {
  rollback_by_port = true;
  STK_UPG_SendProRollBack(roll_type);
  rollback_by_port = false;
  return RollBackAwaitsAnswer();
}

bool upg::RollBackAwaitsAnswer() {
  STK_RESEND_MSG_INFO_S query{};
  query.ModuleId = kModulePro;
  query.MessageType = kProPktRollBack;
  query.MessageQueryKey = kProPktRollBack;
  u32 keys[pub::kMaxResendKeys] = {};
  u32 count = 0;
  if (STK_QueryAllResendKey(&query, CountOf(keys), keys, &count) != kOk) count = 0;
  // A resend whose times are used up has gone from the list: nobody answers on that port. A port that is no longer
  // up has lost its neighbour, which has gone with what it had; its resend runs on for one that comes back there.
  const auto held = FirstOf(keys, count);
  const auto resent = [&held](u32 key) { return std::ranges::find(held, key) != held.end(); };
  bool awaits = false;
  for (u32 id = 0; id < rollback_on_port.size(); ++id) {
    RollBackOnPort& port = rollback_on_port[id];
    if (!port.Awaits) continue;
    if (!resent(port.Key)) {
      log::Debug(
          "[UPG]        : The roll-back sent on stack port %u has used its resend times, wait no more there.\r\n", id);
      port.Awaits = false;
    } else if (!IsProtocolUp(port.Net, id)) {
      log::Debug("[UPG]        : Stack port %u is down, its neighbour has gone, wait no more for its answer.\r\n", id);
      port.Awaits = false;
    }
    awaits = awaits || port.Awaits;
  }
  return awaits;
}

bool upg::NoteRollBackAnsweredOn(u32 port) {
  if (!IsStackPortId(port)) return false;
  RollBackOnPort& on_port = rollback_on_port[port];
  if (!on_port.Awaits) return false;
  log::Debug("[UPG]        : The neighbour on stack port %u has the roll-back, stop sending it there.\r\n", port);
  STK_DeleteResendMessage(on_port.Key, kModulePro, kProPktRollBack, pub::kResendDeleteFirst);
  on_port.Awaits = false;
  return true;
}

bool upg::NoteRollBackCameIn(u32 port) {
  if (!IsStackPortId(port)) return false;
  if (IsUpgrading() && IsOldStandby()) rollback_on_port[port].CameIn = true;
  return NoteRollBackAnsweredOn(port);
}

void upg::TendHeldRequests() {
  if (!OnMasterBoard()) return;
  for (const u32 type : kRequests) {
    HeldRequest& held = *HeldOf(type);
    if (!held.Held) continue;
    if (held.SecondsLeft <= 1) {
      held.Held = false;
      continue;
    }
    --held.SecondsLeft;
    for (const u32 port : StackPortIds()) {
      if (!held.SentOn[port]) SendHeldOn(type, held, port);
    }
  }
}

STK_RESEND_MSG_INFO_S upg::NewResendRecord(u32 type, u32 query_key, u32 times, u32 step) {
  STK_RESEND_MSG_INFO_S record{};
  STK_GetMsgIndexBuModule(kModulePro, &record.MessageKey);
  record.ModuleId = kModulePro;
  record.MessageType = type;
  record.MessageQueryKey = query_key;
  record.ResendTimes = times;
  record.ResendStep = step;
  record.MemoryProc = pub::kResendNoValue;
  return record;
}

}  // namespace swarm
