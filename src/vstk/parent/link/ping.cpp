#include "vstk/parent/link/ping.h"

#include <algorithm>

#include "adp/frame/ping.h"
#include "base/log.h"
#include "lcm/local_info.h"
#include "pro/election/lost_merge.h"
#include "pub/os/clock.h"
#include "vstk/parent/link/conditions.h"
#include "vstk/parent/link/mng/message_types.h"
#include "vstk/parent/link/packets.h"
#include "vstk/parent/link/port/lookup.h"
#include "vstk/parent/link/ports.h"

namespace swarm {

using namespace parent;

VSTK_PRLCM_PING_REQ_S g_stPingInfo;
VSTK_PRLCM_PING_STATE_S g_stPingLcmLocalInfo;

namespace {

using Ping = VSTK_PRLCM_PING_PKT_S;

constexpr u32 kStartLength = 88;
constexpr u32 kCancelLength = 40;

bool IsMuted() { return HasConfigConflict() || STK_GetCompeteFailFlag() == 1; }
bool Selects(u32 selector, u32 number) { return selector == 0 || selector == number; }
bool WantsOnePort() { return g_stPingInfo.PanelPort != 0; }

Owned<Ping> NewRequest(u32 type, u32 stack_id) {
  Owned<Ping> ping = NewLinkPacket<Ping>(type);
  if (!ping) return ping;
  u32 seconds = 0;
  u32 microseconds = 0;
  STK_GetExactCurrentTime(&seconds, &microseconds);
  ping->Ctrl.SendMode = STK_SEND_MODE_PANEL_PORT;
  ping->Body.Serial = g_stPingLcmLocalInfo.Serial;
  ping->Body.Path[0] = stack_id;
  ping->Body.SendSeconds = seconds;
  ping->Body.SendMicroseconds = microseconds;
  ping->Body.DestId = g_stPingInfo.DestId;
  return ping;
}

Owned<Ping> NewAnswer(VSTK_PRLCM_PING_BODY_S& request, u32 type) {
  Owned<Ping> ping = NewLinkPacket<Ping>(type);
  if (!ping) return ping;
  ping->Ctrl.SendMode = STK_SEND_MODE_PANEL_PORT;
  ping->Ctrl.DestMac = request.RequesterMac;
  request.AckFlag = 1;
  ++request.HopCount;
  ++request.Serial;
  return ping;
}

void EnterOwnHop(VSTK_PRLCM_PING_BODY_S& body) {
  if (body.HopCount < vstk::kPingPathSize) body.Path[body.HopCount] = STK_GetAdpStackID();
}

STK_ERRCODE SendBy(Ping& ping, const STK_LCM_MEMPORT_S& member) {
  ping.Ctrl.SendPortState = member.ProState;
  ping.Ctrl.DownReason = member.DownReason;
  return SendOnMemberPort(ping, member.PanelPort);
}

void SendRequestBy(Ping& ping, const STK_LCM_MEMPORT_S& member) {
  ping.Body.PanelPort = member.PanelPort;
  SendBy(ping, member);
}

bool IsWanted(const STK_LCM_MEMPORT_S& member) {
  log::Debug("[INFO][LCM]  : pstMemberPort PanelPort is %x, PingReq PanelPort = %x\r\n", member.PanelPort,
             g_stPingInfo.PanelPort);
  return !WantsOnePort() || lcm::IsSamePort(member.PanelPort, g_stPingInfo.PanelPort);
}

bool IsForUs(const Ping& ping) { return ping.Body.DestId == STK_GetAdpStackID(); }

STK_ERRCODE FindStackMember(const Ping& ping, STK_LCM_MEMPORT_S*& member) {
  const lcm::Arrival from = lcm::ArrivalOf(ping.Ctrl);
  return STK_LCM_GetPhyportpointer(from.Net, from.StackPort, from.PanelPort, &member);
}

STK_ERRCODE FindFabricMember(const Ping& ping, STK_LCM_MEMPORT_S*& member) {
  const lcm::Arrival from = lcm::ArrivalOf(ping.Ctrl);
  return VSTK_PRLCM_GetPhyportpointer(static_cast<u8>(from.StackPort), from.PanelPort, &member);
}

}  // namespace

STK_ERRCODE VSTK_PRLCM_RecvMngPingMsg(void* message, u32 length) {
  if (message == nullptr) return kLcmNullArgument;
  log::IsShort(length, kStartLength, "RecvMngPingMsg");
  g_stPingInfo = *static_cast<const VSTK_PRLCM_PING_REQ_S*>(message);
  g_stPingLcmLocalInfo = {.EndSerial = g_stPingInfo.Count + 1, .PingKind = g_stPingInfo.PingKind};
  return kOk;
}

STK_ERRCODE VSTK_PRLCM_RecvMngPingCancleMsg(void* message, u32 length) {
  if (message == nullptr) return kLcmNullArgument;
  log::IsShort(length, kCancelLength, "RecvMngPingCancleMsg");
  g_stPingLcmLocalInfo = {.CancelWord = static_cast<const VSTK_PRLCM_PING_CANCEL_S*>(message)->CancelWord};
  log::Debug("[INFO][LCM]  : PRLCM receive cancel msg form STKMNG.\r\n");
  return kOk;
}

STK_ERRCODE VSTK_PRLCM_PingTimerProc() {
  VSTK_PRLCM_PING_STATE_S& state = g_stPingLcmLocalInfo;
  if (state.Serial == state.EndSerial) {
    state = {};
    return kOk;
  }
  if (state.Serial != g_stPingInfo.Count) VSTK_PRLCM_SendPingReq();
  if (state.Serial != 0) VSTK_PRLCM_SendMngPingMsg(state.AckFlag == 0 || state.Serial != state.AckSerial);
  ++state.Serial;
  return kOk;
}

STK_ERRCODE VSTK_PRLCM_SendMngPingMsg(u32 no_answer) {
  const VSTK_PRLCM_PING_STATE_S& state = g_stPingLcmLocalInfo;
  log::Debug("[INFO][LCM]  : PRLCM start to send ping info message to STKMNG, pkt serial is %d.\r\n", state.Serial);
  if (!pub::CheckContext(g_stPingInfo.Context)) return kLcmBadLength;
  const pub::Reply<VSTK_PRLCM_PING_REPORT_S> report(kModuleVstkLcm, kReportPing, g_stPingInfo.Context);
  if (!report) return kLcmCallFailed;

  report->Serial = state.Serial;
  std::copy_n(state.Path, vstk::kPingPathSize, report->Path);
  report->HopCount = state.HopCount;
  report->IntervalMs = state.IntervalMs;
  report->NoAnswer = state.IntervalMs > vstk::kPingTimeoutMs ? 1 : no_answer;
  report->PingKind = state.PingKind;
  const STK_ERRCODE result = report.Send();
  if (result == kOk) return kOk;
  log::Debug("[ERR][LCM]   : PRLCM failed to send ping info message to STKMNG, Ret: %#x.\r\n", result);
  return kFailed;
}

STK_ERRCODE VSTK_PRLCM_SendPingReq() {
  if (g_stPingInfo.PingKind == vstk::kStackPing) return VSTK_PRLCM_SendStackPingReq();
  if (g_stPingInfo.PingKind == vstk::kUnicastPing) return VSTK_PRLCM_SendUnicastPingReq();
  log::Debug("[INFO][LCM]  : PRLCM receive ping packet type is invalid.Packet type is %d.\r\n", g_stPingInfo.PingKind);
  return kFailed;
}

STK_ERRCODE VSTK_PRLCM_SendStackPingReq() {
  return g_stPingInfo.DestId < vstk::kFirstLeafSlot ? VSTK_PRLCM_SendStackPingReqToParent()
                                                    : VSTK_PRLCM_SendStackPingReqToRemote();
}

STK_ERRCODE VSTK_PRLCM_SendStackPingReqToParent() {
  const STK_LCM_LOCAL_INFO_S* stack = STK_LCM_GetLCMLocalInfo();
  if (stack == nullptr) return kLcmNullArgument;
  if (!lcm::IsValidDomain(stack->DomainId) || IsMuted()) return kOk;
  const Owned<Ping> ping = NewRequest(kVstkPktStackPingReq, stack->StackId);
  if (!ping) return kLcmNoMemory;
  ping->Ctrl.SrcMac = stack->SysMac;

  for (const u32 number : StackPortIds()) {
    if (!Selects(g_stPingInfo.StackPort, number) || stack->Port(number).MemberPortNum == 0) continue;
    for (const STK_LCM_MEMPORT_S& member : lcm::Members(stack->Port(number), lcm::kMaxMemberPorts)) {
      if (!IsWanted(member)) continue;
      SendRequestBy(*ping, member);
      if (!WantsOnePort()) continue;
      log::Debug("[INFO][LCM]  : PRLCM send ping detect pkt to parent success, PanelPort: %x.\r\n", member.PanelPort);
      return kOk;
    }
  }
  if (!WantsOnePort()) return kOk;
  log::Debug("[INFO][LCM]  : PRLCM send ping detect pkt to parent failed.\r\n");
  return kFailed;
}

STK_ERRCODE VSTK_PRLCM_SendStackPingReqToRemote() {
  const VSTK_PRLCM_LOCAL_INFO_S* local = g_pstPRLCMLocalInfo;
  if (local == nullptr) return kLcmNullArgument;
  if (local->RunState != STK_STATE_RUNNING || IsMuted()) return kOk;
  const Owned<Ping> ping = NewRequest(kVstkPktStackPingReq, local->StackId);
  if (!ping) return kLcmNoMemory;
  ping->Ctrl.SrcMac = local->MAC;
  ping->Body.RequesterMac = local->MAC;

  for (auto [number, port] : FabricPorts(*local)) {
    if (!Selects(g_stPingInfo.FabricPort, number) || port.MemberNum == 0) continue;
    u32 visited = 0;
    for (const STK_LCM_MEMPORT_S& member : Members(port)) {
      const u32 index = visited++;
      if (!IsWanted(member)) continue;
      log::Debug("[INFO][LCM]  : PRLCM start to send ping detect pkt, ucLportIdx is %d ,ucPortNum is %d.\r\n",
                 number - 1, index);
      SendRequestBy(*ping, member);
      if (!WantsOnePort()) continue;
      log::Debug("[INFO][LCM]  : PRLCM send ping detect pkt to remote success, PanelPort: %x.\r\n", member.PanelPort);
      return kOk;
    }
  }
  if (WantsOnePort()) {
    log::Debug("[INFO][LCM]  : Send ping detect packet to remote failed, PanelPort: %x.\r\n", g_stPingInfo.PanelPort);
    return kFailed;
  }
  log::Debug("[INFO][LCM]  : Send ping detect packet to remote success.\r\n");
  return kOk;
}

STK_ERRCODE VSTK_PRLCM_SendUnicastPingReq() {
  const Owned<Ping> ping = NewRequest(kVstkPktUnicastPingReq, STK_GetAdpStackID());
  if (!ping) return kLcmNoMemory;
  VSTK_PRLCM_PING_BODY_S& body = ping->Body;
  body.SrcId = g_stPingInfo.SrcId;
  body.FabricPort = g_stPingInfo.FabricPort;
  body.StackPort = g_stPingInfo.StackPort;
  body.PanelPort = g_stPingInfo.PanelPort;
  if (const STK_ERRCODE result = STK_PRO_GetMacAddr(body.SrcId, Mac::kSize, &body.SrcMac); result != kOk) {
    log::Debug("[ERR]        : Get source MAC failed, RetCode is 0x%x.\r\n", result);
    return kFailed;
  }
  if (const STK_ERRCODE result = STK_PRO_GetMacAddr(body.DestId, Mac::kSize, &body.DestMac); result != kOk) {
    log::Debug("[ERR]        : Get destination MAC failed, RetCode is 0x%x.\r\n", result);
    return kFailed;
  }
  log::Debug(
      "[INFO]       : Unicast source mac is 0x%02x:%02x:%02x:%02x:%02x:%02x, unicast destination mac is 0x%02x:%02x:%02x:%02x:%02x:%02x\r\n",
      body.SrcMac, body.DestMac);
  STK_SendUnicastPacket(ping.get(), ping.size());
  log::Debug("[INFO][LCM]  : PRLCM send unicast ping packet success.\r\n");
  return kOk;
}

STK_ERRCODE VSTK_PRLCM_RecvPingAck(void* packet, u32 length) {
  if (packet == nullptr) return kLcmNullArgument;
  if (g_pstPRLCMLocalInfo == nullptr) return kFailed;
  Ping& ping = *log::CheckedView<Ping>(packet, length, "RecvPingAck");
  if (IsMuted()) return kOk;
  if (!vstk::IsFabricPort(ping.Ctrl.RecvStackPort)) {
    log::Debug("[ERR][LCM]   : Invalid logport in detect ack, RecvLogicPort: %u\r\n", ping.Ctrl.RecvStackPort);
    return kFailed;
  }

  VSTK_PRLCM_PING_STATE_S& state = g_stPingLcmLocalInfo;
  VSTK_PRLCM_PING_BODY_S& body = ping.Body;
  u32 seconds = 0;
  u32 microseconds = 0;
  STK_GetExactCurrentTime(&seconds, &microseconds);
  state.IntervalMs = STK_GetIntervalTime(body.SendSeconds, body.SendMicroseconds, seconds, microseconds);
  log::Debug(
      "[INFO][LCM]  : PRLCM receive ping detect pkt ack, pkt send time is %d.%ds, receive time is %d.%ds, interval time is %dms.\r\n",
      body.SendSeconds, body.SendMicroseconds, seconds, microseconds, state.IntervalMs);
  ++body.HopCount;
  EnterOwnHop(body);
  std::copy_n(body.Path, vstk::kPingPathSize, state.Path);
  state.AckSerial = body.Serial;
  state.AckFlag = body.AckFlag;
  state.HopCount = body.HopCount;
  log::Debug("[INFO][LCM]  : PRLCM receive ping detect pkt ack, pkt serial is %d.\r\n", body.Serial);
  return kOk;
}

STK_ERRCODE VSTK_PRLCM_RecvStackPingReq(void* packet, u32 length) {
  Ping* ping = log::CheckedView<Ping>(packet, length, "RecvStackPingReq");
  if (ping == nullptr) return kLcmNullArgument;
  if (!IsForUs(*ping)) return kFailed;
  STK_LCM_MEMPORT_S* member = nullptr;
  if (const STK_ERRCODE result = FindStackMember(*ping, member); result != kOk) {
    log::Debug("[ERR][LCM]   : Get phy port pointer failed in receive detect.Retcode: 0x%x\r\n\r\n", result);
    return kLcmCallFailed;
  }
  if (member->LinkState == lcm::kPortUp) VSTK_PRLCM_SendStackPingAck(&ping->Body, member, kVstkPktStackPingAck);
  return kOk;
}

STK_ERRCODE VSTK_PRLCM_RecvStackPingReqFromRemote(void* packet, u32 length) {
  Ping* ping = log::CheckedView<Ping>(packet, length, "RecvStackPingReqFromRemote");
  if (ping == nullptr) return kLcmNullArgument;
  if (!IsForUs(*ping)) return kFailed;
  STK_LCM_MEMPORT_S* member = nullptr;
  if (const STK_ERRCODE result = FindFabricMember(*ping, member); result != kOk) {
    log::Debug("[ERR][LCM]   : Get phy port pointer failed in receive detect.ErrCode: 0x%x\r\n\r\n", result);
    return kLcmCallFailed;
  }
  if (member->LinkState == lcm::kPortUp) VSTK_PRLCM_SendStackPingAck(&ping->Body, member, kVstkPktLeafStackPingAck);
  return kOk;
}

STK_ERRCODE VSTK_PRLCM_RecvUnicastPingReq(void* packet, u32 length) {
  Ping* ping = log::CheckedView<Ping>(packet, length, "RecvUnicastPingReq");
  if (ping == nullptr) return kLcmNullArgument;
  log::Debug("[INFO][LCM]  : PRLCM receive Unicast ping detect pkt from slot %d, pkt serial is %d\r\n",
             ping->Body.SrcId, ping->Body.Serial);
  if (!IsForUs(*ping)) return kFailed;
  STK_LCM_MEMPORT_S* member = nullptr;
  if (FindStackMember(*ping, member) != kOk) {
    log::Debug("[ERR][LCM]   : Get phy port pointer failed in receive unicast ping req detect.\r\n");
    return kLcmCallFailed;
  }
  if (member->LinkState == lcm::kPortUp) VSTK_PRLCM_SendUnicastPingAck(&ping->Body, member, kVstkPktUnicastPingAck);
  return kOk;
}

STK_ERRCODE VSTK_PRLCM_RecvUnicastPingReqFromRemote(void* packet, u32 length) {
  Ping* ping = log::CheckedView<Ping>(packet, length, "RecvUnicastPingReqFromRemote");
  if (ping == nullptr) return kLcmNullArgument;
  if (!IsForUs(*ping)) return kFailed;
  // A leaf's ping may come by way of the other parent.
  STK_LCM_MEMPORT_S* member = nullptr;
  if (FindFabricMember(*ping, member) != kOk && FindStackMember(*ping, member) != kOk) {
    log::Debug("[ERR][LCM]   : Get phy port pointer failed in receive remote unicast ping req detect.\r\n");
    return kLcmCallFailed;
  }
  if (member->LinkState == lcm::kPortUp) VSTK_PRLCM_SendUnicastPingAck(&ping->Body, member, kVstkPktLeafUnicastPingAck);
  return kOk;
}

STK_ERRCODE VSTK_PRLCM_SendStackPingAck(VSTK_PRLCM_PING_BODY_S* request, const STK_LCM_MEMPORT_S* member, u32 type) {
  if (request == nullptr || member == nullptr) return kLcmNullArgument;
  const Owned<Ping> ping = NewAnswer(*request, type);
  if (!ping) return kLcmNoMemory;
  EnterOwnHop(*request);
  ping->Body = *request;
  if (SendBy(*ping, *member) != kOk) log::Debug("[ERR][LCM]   : failed to send detect packet ack\r\n");
  log::Debug("[INFO][LCM]  : PRLCM send ping ack detect pkt success, MsgType: %u.\r\n", type);
  return kOk;
}

STK_ERRCODE VSTK_PRLCM_SendUnicastPingAck(VSTK_PRLCM_PING_BODY_S* request, const STK_LCM_MEMPORT_S* /*member*/,
                                          u32 type) {
  if (request == nullptr) return kLcmNullArgument;
  const Owned<Ping> ping = NewAnswer(*request, type);
  if (!ping) return kLcmNoMemory;
  request->HopCount = std::min<u32>(request->HopCount, vstk::kPingPathSize - 1);
  EnterOwnHop(*request);
  std::swap(request->SrcMac, request->DestMac);
  std::swap(request->SrcId, request->DestId);
  request->FabricPort = 0;
  request->StackPort = 0;
  request->PanelPort = 0;
  ping->Body = *request;
  STK_SendUnicastPacket(ping.get(), ping.size());
  log::Debug("[INFO][LCM]  : PRLCM send unicast ping packet success.Source slot:%d, dest slot:%d.\r\n", request->SrcId,
             request->DestId);
  return kOk;
}

}  // namespace swarm
