#include "vstk/leaf/lcm/mng/ping.h"

#include "adp/frame/ping.h"
#include "adp/frame/send.h"
#include "base/log.h"
#include "cfg/image.h"
#include "pub/os/clock.h"
#include "vstk/leaf/lcm/link_packet.h"
#include "vstk/leaf/lcm/member_search.h"
#include "vstk/leaf/lcm/mng/replies.h"
#include "vstk/leaf/lcm/walks.h"

namespace swarm {

VSTK_RMLCM_PING_INFO_S g_stRmPingInfo;
VSTK_RMLCM_PING_LOCAL_S g_stPingRmLcmLocalInfo;

namespace {

using Packet = VSTK_PRLCM_PING_PKT_S;
using Body = VSTK_PRLCM_PING_BODY_S;

constexpr u32 kLastHop = vstk::kPingPathSize - 1;

Owned<Packet> NewRequest(u32 type) {
  auto request = leaf::NewLinkPacket<Packet>(type);
  if (!request) return request;
  u32 seconds = 0;
  u32 microseconds = 0;
  STK_GetExactCurrentTime(&seconds, &microseconds);
  Body& body = request->Body;
  body.Serial = g_stPingRmLcmLocalInfo.Serial;
  body.SendSeconds = seconds;
  body.SendMicroseconds = microseconds;
  body.Path[0] = STK_GetAdpStackID();
  body.DestId = g_stRmPingInfo.DestId;
  return request;
}

// Counts this switch as a hop, and names it if the path has room.
void AddHop(Body& body) {
  if (++body.HopCount <= kLastHop) body.Path[body.HopCount] = STK_GetAdpStackID();
}

// Makes the request's body an answer and copies it into the acknowledgement.
void Answer(Packet& ack, Body& request) {
  request.AckFlag = 1;
  ++request.Serial;
  AddHop(request);
  ack.Ctrl.DestMac = request.RequesterMac;
  ack.Body = request;
}

// kOk for a request that this leaf is to answer.
STK_ERRCODE CheckRequest(const Packet* request) {
  if (request == nullptr) return kLcmNullArgument;
  if (!leaf::IsLogicPortId(request->Ctrl.RecvStackPort)) return kLcmCallFailed;
  return request->Body.DestId == STK_GetAdpStackID() ? kOk : kFailed;
}

// True when the port was found, or none was named.
bool SendOnMembers(leaf::LocalInfo& local, Packet& request, STK_PANEL_PORT wanted) {
  for (auto [number, port] : leaf::LogicPorts(local)) {
    if (port.MemberNum == 0) continue;
    for (const leaf::Member& member : leaf::Members(port)) {
      log::Debug("[INFO][LCM]  : pstMemberPort PanelPort is %x, PingReq PanelPort = %x\r\n", member.PanelPort, wanted);
      if (wanted != 0 && !leaf::IsSamePort(member.PanelPort, wanted)) continue;
      leaf::SetOutMember(request.Ctrl, member);
      request.Body.PanelPort = member.PanelPort;
      STK_SendPacket(&request, sizeof(request));
      if (wanted != 0) return true;
    }
  }
  return wanted == 0;
}

u32 MeasureResponse(const Body& ack) {
  u32 seconds = 0;
  u32 microseconds = 0;
  STK_GetExactCurrentTime(&seconds, &microseconds);
  const u32 milliseconds = STK_GetIntervalTime(ack.SendSeconds, ack.SendMicroseconds, seconds, microseconds);
  log::Debug(
      "[INFO][LCM]  : RMLCM receive ping detect pkt ack, pkt send time is %d.%ds, receive time is %d.%ds, interval time is %dms.\r\n",
      ack.SendSeconds, ack.SendMicroseconds, seconds, microseconds, milliseconds);
  return milliseconds;
}

}  // namespace

STK_ERRCODE VSTK_RMLCM_RecvMngPingMsg(void* body) {
  if (body == nullptr) return kLcmNullArgument;
  g_stRmPingInfo = *static_cast<const VSTK_RMLCM_PING_INFO_S*>(body);
  g_stPingRmLcmLocalInfo = {.EndSerial = g_stRmPingInfo.Count + 1, .PingType = g_stRmPingInfo.PingType};
  return kOk;
}

STK_ERRCODE VSTK_RMLCM_RecvMngPingCancleMsg(void* body) {
  if (body == nullptr) return kLcmNullArgument;
  g_stPingRmLcmLocalInfo = {};
  log::Debug("[INFO][LCM]  : RMLCM receive cancel msg form VSTKMNG.\r\n");
  return kOk;
}

STK_ERRCODE VSTK_RMLCM_PingTimerProc() {
  VSTK_RMLCM_PING_LOCAL_S& run = g_stPingRmLcmLocalInfo;
  if (run.Serial == run.EndSerial) {
    run = {};
    return kOk;
  }
  if (run.Serial != g_stRmPingInfo.Count) VSTK_RMLCM_SendPingReq();
  // The answer to the request of a second ago carries this serial.
  if (run.Serial != 0) VSTK_RMLCM_SendMngPingMsg(run.AckFlag == 0 || run.AckSerial != run.Serial ? 1 : 0);
  ++run.Serial;
  return kOk;
}

STK_ERRCODE VSTK_RMLCM_SendPingReq() {
  const u32 kind = g_stPingRmLcmLocalInfo.PingType;
  if (kind == vstk::kStackPing) return VSTK_RMLCM_SendStackPingReq();
  if (kind == vstk::kUnicastPing) return VSTK_RMLCM_SendUnicastPingReq();
  log::Debug("[INFO][LCM]  : RMLCM receive ping packet type is invalid.Packet type is %d.\r\n", kind);
  return kFailed;
}

STK_ERRCODE VSTK_RMLCM_SendStackPingReq() { return VSTK_RMLCM_SendStackPingReqToParent(); }

STK_ERRCODE VSTK_RMLCM_SendStackPingReqToParent() {
  leaf::LocalInfo* local = VSTK_RMLCM_GetLCMLocalInfo();
  if (local == nullptr) return kLcmNullArgument;
  auto request = NewRequest(kVstkPktLeafStackPingReq);
  if (!request) return kLcmNoMemory;
  request->Ctrl.SrcMac = local->Mac;

  if (!SendOnMembers(*local, *request, g_stRmPingInfo.PanelPort)) {
    log::Debug("[INFO][LCM]  : RMLCM send ping detect pkt to parent failed.\r\n");
    return kFailed;
  }
  log::Debug("[INFO][LCM]  : RMLCM send ping detect pkt to parent success.\r\n");
  return kOk;
}

STK_ERRCODE VSTK_RMLCM_SendUnicastPingReq() {
  auto request = NewRequest(kVstkPktLeafUnicastPingReq);
  if (!request) return kLcmNoMemory;
  const VSTK_RMLCM_PING_INFO_S& order = g_stRmPingInfo;
  Body& body = request->Body;
  body.SrcId = order.SrcId;
  body.FabricPort = order.FabricPort;
  body.StackPort = order.StackPort;
  body.PanelPort = order.PanelPort;
  body.SrcMac = order.SrcMac;
  body.DestMac = order.DestMac;

  if (leaf::IsKnownMac(body.SrcMac) && leaf::IsKnownMac(body.DestMac)) {
    STK_SendUnicastPacket(request.get(), request.size());
    log::Debug("[INFO][LCM]  : RMLCM send unicast ping packet success.\r\n");
  }
  log::Debug(
      "[INFO]       : Unicast source mac is 0x%02x:%02x:%02x:%02x:%02x:%02x, unicast destination mac is 0x%02x:%02x:%02x:%02x:%02x:%02x\r\n",
      body.SrcMac, body.DestMac);
  return kOk;
}

STK_ERRCODE VSTK_RMLCM_RecvPingAck(void* packet, u32 length) {
  if (packet == nullptr) return kLcmNullArgument;
  if (VSTK_RMLCM_GetLCMLocalInfo() == nullptr) return kFailed;
  Packet* ack = log::CheckedView<Packet>(packet, length, "RecvPingAck");
  if (!leaf::IsLogicPortId(ack->Ctrl.RecvStackPort)) {
    log::Debug("[ERR][LCM]   : Invalid logport, RecvLogicPort: %u\r\n", ack->Ctrl.RecvStackPort);
    return kFailed;
  }

  Body& body = ack->Body;
  AddHop(body);
  VSTK_RMLCM_PING_LOCAL_S& run = g_stPingRmLcmLocalInfo;
  run.ResponseTime = MeasureResponse(body);
  for (u32 hop = 0; hop < vstk::kPingPathSize; ++hop) run.Path[hop] = body.Path[hop];
  run.AckSerial = body.Serial;
  run.AckFlag = body.AckFlag;
  run.HopCount = body.HopCount;
  log::Debug("[INFO][LCM]  : RMLCM receive ping detect pkt ack, pkt serial is %d.\r\n", body.Serial);
  return kOk;
}

STK_ERRCODE VSTK_RMLCM_SendMngPingMsg(u32 failed) {
  const VSTK_RMLCM_PING_LOCAL_S& run = g_stPingRmLcmLocalInfo;
  log::Debug("[INFO][LCM]  : RMLCM start to send ping info message to STKMNG, pkt serial is %d.\r\n", run.Serial);
  if (!pub::CheckContext(g_stRmPingInfo.Context)) return kLcmBadLength;
  const pub::Reply<leaf::PingReply> reply(kModuleVstkLcm, kLeafReportPing, g_stRmPingInfo.Context);
  if (!reply) return kLcmCallFailed;

  reply->Serial = run.Serial;
  for (u32 hop = 0; hop < vstk::kPingPathSize; ++hop) reply->Path[hop] = run.Path[hop];
  reply->HopCount = run.HopCount;
  reply->ResponseTime = run.ResponseTime;
  reply->Failed = run.ResponseTime > vstk::kPingTimeoutMs ? 1 : failed;
  reply->PingType = run.PingType;
  const STK_ERRCODE rc = reply.Send();
  if (rc == kOk) return kOk;
  log::Debug("[ERR][LCM]   : Failed to ack query parent number, Ret: %#x\r\n", rc);
  return kFailed;
}

STK_ERRCODE VSTK_RMLCM_RecvStackPingReq(void* packet, u32 length) {
  Packet* request = log::CheckedView<Packet>(packet, length, "RecvStackPingReq");
  if (const STK_ERRCODE rc = CheckRequest(request); rc != kOk) return rc;
  log::Debug("[INFO][LCM]  : RMLCM receive ping detect pkt serial is %d\r\n", request->Body.Serial);
  const leaf::Member* member = leaf::FindMember(request->Ctrl.RecvStackPort, request->Ctrl.RecvPanelPort);
  if (member == nullptr) {
    log::Debug("[ERR][LCM]   : Get Phy port pointer failed in Receive Detect.\r\n\r\n");
    return kLcmCallFailed;
  }
  if (member->LinkState == leaf::kPortUp) VSTK_RMLCM_SendStackPingAck(&request->Body, member);
  return kOk;
}

STK_ERRCODE VSTK_RMLCM_SendStackPingAck(VSTK_PRLCM_PING_BODY_S* request, const VSTK_RMLCM_MEMBER_PORT_S* member) {
  if (request == nullptr || member == nullptr) return kNullArgument;
  auto ack = leaf::NewLinkPacket<Packet>(kVstkPktStackPingAck);
  if (!ack) return kLcmNoMemory;
  Answer(*ack, *request);
  leaf::SetOutMember(ack->Ctrl, *member);
  if (STK_SendPacket(ack.get(), ack.size()) != kOk) log::Debug("[ERR][LCM]   : failed to send detect packet ack\r\n");
  log::Debug("[INFO][LCM]  : RMLCM send ping detect pkt to prlcm success.\r\n");
  return kOk;
}

STK_ERRCODE VSTK_RMLCM_RecvUnicastPingReq(void* packet, u32 length) {
  Packet* request = log::CheckedView<Packet>(packet, length, "RecvUnicastPingReq");
  if (const STK_ERRCODE rc = CheckRequest(request); rc != kOk) return rc;
  log::Debug("[INFO][LCM]  : RMLCM receive Unicast ping detect pkt from slot %d, pkt serial is %d\r\n",
             request->Body.SrcId, request->Body.Serial);
  const leaf::Member* member = leaf::FindMember(request->Ctrl.RecvStackPort, request->Ctrl.RecvPanelPort);
  if (member == nullptr) {
    log::Debug("[ERR][LCM]   : Get Phy port pointer failed in Receive Detect.\r\n");
    return kLcmCallFailed;
  }
  if (member->LinkState == leaf::kPortUp) VSTK_RMLCM_SendUnicastPingAck(&request->Body);
  return kOk;
}

STK_ERRCODE VSTK_RMLCM_SendUnicastPingAck(VSTK_PRLCM_PING_BODY_S* request) {
  if (request == nullptr) return kNullArgument;
  const bool from_leaf = request->SrcId >= vstk::kFirstLeafSlot;
  auto ack = leaf::NewLinkPacket<Packet>(from_leaf ? kVstkPktLeafUnicastPingAck : kVstkPktUnicastPingAck);
  if (!ack) return kLcmNoMemory;

  // On a full path this leaf takes the place of the last hop.
  if (request->HopCount >= kLastHop) request->HopCount = kLastHop - 1;
  Answer(*ack, *request);
  Body& body = ack->Body;
  std::swap(body.SrcMac, body.DestMac);
  std::swap(body.SrcId, body.DestId);
  body.FabricPort = 0;
  body.StackPort = 0;
  body.PanelPort = 0;
  STK_SendUnicastPacket(ack.get(), ack.size());
  log::Debug("[INFO][LCM]  : RMLCM send unicast ping packet success.Source slot:%d, dest slot:%d.\r\n", body.SrcId,
             body.DestId);
  return kOk;
}

}  // namespace swarm
