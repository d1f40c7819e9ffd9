#include "vstk/parent/link/table/port_check.h"

#include "base/log.h"
#include "lcm/local_info.h"
#include "vstk/common/packets/detect.h"
#include "vstk/parent/link/conditions.h"
#include "vstk/parent/link/detect/verdicts.h"
#include "vstk/parent/link/packets.h"
#include "vstk/parent/link/ports.h"
#include "vstk/parent/link/relay.h"
#include "vstk/parent/link/table/packets.h"
#include "vstk/parent/link/table/sync.h"

namespace swarm {

using namespace parent;

namespace {

using LinkInfo = VSTK_PRLCM_PORT_LINK_INFO_PKT_S;

bool Admits(const VSTK_PRLCM_PORT_LINK_S& links, const VSTK_PRLCM_PORT_LINK_INFO_S& request) {
  return links.UpPortCnt == 0 ||
         (links.PeerMAC == request.PeerMAC && VSTK_PRLCM_GlobalLogPortCheck(&links, &request) == 1);
}

}  // namespace

STK_ERRCODE VSTK_PRLCM_RequestMasterPortCheck(void* packet, const STK_LCM_MEMPORT_S* member) {
  const VSTK_PRLCM_LOCAL_INFO_S* local = g_pstPRLCMLocalInfo;
  if (local == nullptr || STK_LCM_GetLCMLocalInfo() == nullptr) return kFailed;
  const Owned<LinkInfo> request = NewFlaggedPacket<LinkInfo>(kVstkPktPortLinkInfo);
  if (!request) return kLcmNoMemory;
  const VSTK_DETECT_PKT_S& detect = *ViewPacket<VSTK_DETECT_PKT_S>(packet);
  request->Body = {.PacketType = kLinkCheckRequest,
                   .PanelPort = u32{PanelPort(member->PanelPort).WithSlot(local->StackId)},
                   .LocalLogPort = detect.Ctrl.RecvStackPort,
                   .ReporterMAC = local->MAC,
                   .PeerMAC = detect.Body.SysMac,
                   .PeerDevType = detect.Body.DevType,
                   .PeerLogPort = detect.Body.StackPortId,
                   .PeerBoardType = detect.Body.BoardType};

  return OnUpStackPorts([&](u32 stack_port) {
    const STK_ERRCODE result = SendOnStackPort(*request, stack_port);
    if (result == kOk) {
      log::Debug("[INFO][LCM]  : Send request master port check succeeded. Stackport: %u, Memberport: 0x%x.\r\n\r\n",
                 stack_port, member->PanelPort);
    } else {
      log::Debug("[ERR][LCM]   : Send request master port check failed. Stackport: %u, Memberport: 0x%x.\r\n\r\n",
                 stack_port, member->PanelPort);
      log::FailureRecord(log::kLcm, result, "Send request master port check failed. STACK PORT: %u.", stack_port);
    }
    return result;
  });
}

STK_ERRCODE VSTK_PRLCM_MasterRecvPortCheck(u32 stack_port, const VSTK_PRLCM_PORT_LINK_INFO_S* request) {
  if (!IsStackPortId(stack_port)) {
    log::Debug("[ERR][LCM]   : Invalid receive logic port, LocalLogPort: %x\r\n", request->LocalLogPort);
    return kFailed;
  }
  if (!vstk::IsFabricPort(request->LocalLogPort)) {
    log::Debug("[ERR][LCM]   : Master receive invalid request, LocalLogPort: %x\r\n", request->LocalLogPort);
    return kLinkRefused;
  }
  const Owned<LinkInfo> answer = NewFlaggedPacket<LinkInfo>(kVstkPktPortLinkInfo);
  if (!answer) return kLcmNoMemory;
  answer->Body = {.PacketIndex = request->PacketIndex,
                  .PacketType = kLinkCheckAnswer,
                  .PanelPort = request->PanelPort,
                  .LocalLogPort = request->LocalLogPort,
                  .ReporterMAC = request->ReporterMAC,
                  .PeerMAC = request->PeerMAC,
                  .DownReason = kVerdictAccepted,
                  .PeerDevType = request->PeerDevType,
                  .PeerLogPort = request->PeerLogPort,
                  .PeerBoardType = request->PeerBoardType};
  if (!Admits(LinksOf(request->LocalLogPort), *request)) {
    log::Debug(
        "[ERR][LCM]   : Failed to check logic port of remote, PanelPort: %x, PeerLogPort: %u, PeerDevType: %u\r\n",
        request->PanelPort, request->PeerLogPort, request->PeerDevType);
    answer->Body.DownReason = kVerdictInvalid;
  }

  const STK_ERRCODE result = SendOnStackPort(*answer, stack_port);
  if (result != kOk) {
    log::Debug("[ERR][LCM]   : Master failed to ack port link check. (Stack portid = %u)\r\n\r\n", stack_port);
    log::FailureRecord(log::kLcm, result, "Master failed to ack port link check.. STACK PORT: %u.", stack_port);
  }
  return result;
}

STK_ERRCODE VSTK_PRLCM_SlaveRecvPortCheck(void* packet) {
  if (packet == nullptr) return kLcmNullArgument;
  const VSTK_PRLCM_PORT_LINK_INFO_S& answer = ViewPacket<LinkInfo>(packet)->Body;
  log::Debug("[INFO][LCM]  : Slave receive port check ack, PanelPort: %x, DownReason: %u\r\n", answer.PanelPort,
             answer.DownReason);
  if (answer.PacketType != kLinkCheckAnswer) {
    log::Debug("[ERR][LCM]   : Slave receive invalid ack, LocalLogPort: %x, PacketType: %u\r\n", answer.LocalLogPort,
               answer.PacketType);
    return kFailed;
  }
  if (!vstk::IsFabricPort(answer.LocalLogPort)) {
    log::Debug("[ERR][LCM]   : Slave receive invalid ack, LocalLogPort: %x\r\n", answer.LocalLogPort);
    return kFailed;
  }
  VSTK_PRLCM_PORT_LINK_S& links = LinksOf(answer.LocalLogPort);
  auto* entry = FindEntry(links, answer.PanelPort);
  if (entry == nullptr) {
    entry = FreeEntry(links);
    if (entry == nullptr) return kFailed;
    entry->PanelPort = answer.PanelPort;
  }
  entry->DownReason = answer.DownReason;
  return kOk;
}

u32 VSTK_PRLCM_GlobalLogPortCheck(const VSTK_PRLCM_PORT_LINK_S* links, const VSTK_PRLCM_PORT_LINK_INFO_S* request) {
  if (links->UpPortCnt == 0) return 1;
  for (const auto& entry : links->Member) {
    if (entry.PortState != lcm::kPortUp) continue;
    const bool same_parent = PanelPort(entry.PanelPort).Slot() == PanelPort(request->PanelPort).Slot();
    if (same_parent == (entry.LogPort == request->PeerLogPort)) continue;
    if (same_parent) {
      log::Debug(
          "[INFO]       : Global peer logic port check failed, same parent but different logic ports. PanelPort: 0x%x, PrePeerLogicPort: %u, PktPeerLogicPort: %u.\r\n\r\n",
          request->PanelPort, entry.LogPort, request->PeerLogPort);
    } else {
      log::Debug(
          "[INFO]       : Global peer logic port check failed, different parents but same logic port. PktPanelPort: 0x%x, PrePanelPort: 0x%x, LogicPort: %u.\r\n\r\n",
          request->PanelPort, entry.PanelPort, entry.LogPort);
    }
    return 0;
  }
  return 1;
}

STK_ERRCODE VSTK_PRLCM_RecvPortCheck(void* packet, u32 length) {
  if (packet == nullptr) return kLcmNullArgument;
  const VSTK_PRLCM_LOCAL_INFO_S* local = g_pstPRLCMLocalInfo;
  if (local == nullptr) return kFailed;
  const LinkInfo& info = *log::CheckedView<LinkInfo>(packet, length, "RecvPortCheck");
  log::Debug("[INFO][LCM]  : Receive port link check packet from stackport: %u, memberport: %#x.\r\n",
             info.Ctrl.RecvStackPort, info.Ctrl.RecvPanelPort);
  if (IsActiveMaster()) return VSTK_PRLCM_MasterProcLinkChg(packet);
  if (info.Body.ReporterMAC == local->MAC) return VSTK_PRLCM_SlaveRecvPortCheck(packet);
  return VSTK_PRLCM_ForwardPacket(packet, sizeof(info) - sizeof(info.Head), info.Ctrl.RecvStackPort,
                                  kVstkPktPortLinkInfo);
}

STK_ERRCODE VSTK_PRLCM_MasterProcLinkChg(void* packet) {
  const LinkInfo* info = ViewPacket<LinkInfo>(packet);
  if (info == nullptr) return kLcmNullArgument;
  const VSTK_PRLCM_PORT_LINK_INFO_S& body = info->Body;
  log::Debug(
      "[INFO][LCM]  : Master receive port check msg, PanelPort: %#x, DownReason: %u, PacketType: %u(1: REQ CHECK, 3: REPORT UP), PacketIndex: %u.\r\n",
      body.PanelPort, body.DownReason, body.PacketType, body.PacketIndex);
  if (body.PacketType == kLinkCheckRequest) return VSTK_PRLCM_MasterRecvPortCheck(info->Ctrl.RecvStackPort, &body);
  if (body.PacketType == kLinkStateReport) return VSTK_PRLCM_MasterPortStateChg(&body);
  log::Debug("[ERR][LCM]   : Master receive invalid msg, LocalLogPort: %x, PacketType: %u\r\n", body.LocalLogPort,
             body.PacketType);
  return kFailed;
}

}  // namespace swarm
