#include "vstk/parent/link/table/report.h"

#include "base/log.h"
#include "lcm/local_info.h"
#include "vstk/parent/link/conditions.h"
#include "vstk/parent/link/packets.h"
#include "vstk/parent/link/ports.h"
#include "vstk/parent/link/table/packets.h"
#include "vstk/parent/link/table/sync.h"

namespace swarm {

using namespace parent;

namespace {

using LinkInfo = VSTK_PRLCM_PORT_LINK_INFO_PKT_S;

constexpr u32 kReportRepeats = 60;
constexpr u32 kTableRequestRepeats = 50;

STK_ERRCODE SendWithNewKey(LinkInfo& info, u32 stack_port) {
  info.Body.PacketIndex = NewResendKey();
  return SendOnStackPort(info, stack_port);
}

void RecordSendFailure(STK_ERRCODE result, u32 stack_port) {
  log::FailureRecord(log::kLcm, result, "Failed to send port state change packet. STACK PORT: %u.", stack_port);
}

void RepeatUntilSynced(const LinkInfo& report, STK_PANEL_PORT port) {
  const VSTK_PRLCM_PORT_LINK_INFO_S& body = report.Body;
  log::Debug("[INFO][LCM]  : Start port up report resending message. Memberport: 0x%x, Index: %u.\r\n\r\n", port,
             body.PacketIndex);
  const VSTK_PRLCM_PORT_LINK_INFO_S reminder{.PacketType = kLinkStateReport,
                                             .PanelPort = port,
                                             .PortState = body.PortState,
                                             .LocalLogPort = body.LocalLogPort,
                                             .PeerSlot = body.PeerSlot};
  KeepForResend(
      report.Head, {.Key = body.PacketIndex, .QueryKey = port, .Times = kReportRepeats, .Step = kEverySecond},
      [](void* value) { VSTK_PRLCM_ReportUpResendTimeOut(value); }, &reminder, sizeof(reminder));
}

}  // namespace

STK_ERRCODE VSTK_PRLCM_ReportLinkChg(u32 fabric_port, u32 resend, u32 leaf_type, u32 leaf_board_type,
                                     const STK_LCM_MEMPORT_S* member) {
  const VSTK_PRLCM_LOCAL_INFO_S* local = g_pstPRLCMLocalInfo;
  if (member == nullptr || local == nullptr || STK_LCM_GetLCMLocalInfo() == nullptr) return kFailed;
  const bool master = IsActiveMaster();
  const bool with_types = master || IsUp(*member);
  const VSTK_PRLCM_PORT_LINK_INFO_S body{
      .PacketType = kLinkStateReport,
      .PanelPort = u32{PanelPort(member->PanelPort).WithSlot(local->StackId)},
      .PortState = member->ProState,
      .LocalLogPort = fabric_port,
      .ReporterMAC = local->MAC,
      .PeerMAC = member->PeerMAC,
      .PeerSlot = vstk::IsFabricPort(fabric_port) ? PortOf(*local, fabric_port).BindSlot : 0,
      .PeerDevType = with_types ? leaf_type : 0,
      .PeerLogPort = with_types ? member->PeerStackportID : 0,  // for the master's table
      .PeerBoardType = with_types ? leaf_board_type : 0};
  if (master) return VSTK_PRLCM_MasterPortStateChg(&body);

  StopAllResends(member->PanelPort, kVstkPktPortLinkInfo);
  const Owned<LinkInfo> report = NewFlaggedPacket<LinkInfo>(kVstkPktPortLinkInfo);
  if (!report) return kLcmNoMemory;
  report->Body = body;
  return OnUpStackPorts([&](u32 stack_port) {
    if (const STK_ERRCODE result = SendWithNewKey(*report, stack_port); result != kOk) {
      log::Debug("[ERR][LCM]   : Failed to send port state change packet. (Stackportid: %u, PanelPort: %x)\r\n",
                 stack_port, member->PanelPort);
      RecordSendFailure(result, stack_port);
      return result;
    }
    log::Debug("[INFO][LCM]  : Succeeded to send port state change packet. (Stack portid = %u)\r\n\r\n", stack_port);
    if (resend == 1) RepeatUntilSynced(*report, member->PanelPort);
    return kOk;
  });
}

STK_ERRCODE VSTK_PRLCM_ReportUpResendTimeOut(void* report) {
  const auto* body = static_cast<const VSTK_PRLCM_PORT_LINK_INFO_S*>(report);
  if (body == nullptr || !vstk::IsFabricPort(body->LocalLogPort)) return kFailed;
  log::Debug("[ERR][LCM]   : Resend message of report up timeout, PanelPort: %x, PortState: %u, LogPort: %u\r\n",
             body->PanelPort, body->PortState, body->LocalLogPort);
  const STK_LCM_MEMPORT_S* member = FindMember(body->LocalLogPort, body->PanelPort);
  if (member == nullptr) {
    log::Debug("[ERR][LCM]   : Get phy port pointer failed in timeout. PanelPort: %x, LogPort: %u\r\n\r\n",
               body->PanelPort, body->LocalLogPort);
    return kLcmCallFailed;
  }
  const auto* entry = FindEntry(LinksOf(body->LocalLogPort), body->PanelPort);
  if (entry == nullptr || entry->PortState != body->PortState)
    VSTK_PRLCM_ReportLinkChg(body->LocalLogPort, 1, 0, 0, member);
  return kOk;
}

STK_ERRCODE VSTK_PRLCM_SlaveReqAllLink() {
  const VSTK_PRLCM_LOCAL_INFO_S* local = g_pstPRLCMLocalInfo;
  if (local == nullptr || STK_LCM_GetLCMLocalInfo() == nullptr) return kFailed;
  const Owned<LinkInfo> request = NewFlaggedPacket<LinkInfo>(kVstkPktPortLinkInfo);
  if (!request) return kLcmNoMemory;
  request->Body = {.PacketType = kLinkStateReport, .ReporterMAC = local->MAC};
  return OnUpStackPorts([&](u32 stack_port) {
    if (const STK_ERRCODE result = SendWithNewKey(*request, stack_port); result != kOk) {
      log::Debug("[ERR][LCM]   : Failed to send port state change packet. (Stack portid = %u)\r\n\r\n", stack_port);
      RecordSendFailure(result, stack_port);
      return result;
    }
    log::Debug("[INFO][LCM]  : Succeeded to request all link info. (Stack portid = %u)\r\n\r\n", stack_port);
    KeepForResend(request->Head,
                  {.Key = request->Body.PacketIndex, .Times = kTableRequestRepeats, .Step = kEverySecond});
    return kOk;
  });
}

}  // namespace swarm
