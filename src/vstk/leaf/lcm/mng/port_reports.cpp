/*
 * Builds reports about the leaf's uplink members for the management process: one on a single port
 * from the caller's values, and two that walk the leaf's own records. Both walks go through one
 * helper, which hands members to a lambda that decides what enters the report. A report that gets
 * no memory gives kLcmCallFailed, while a failed send or absent local records give kFailed.
 */
#include "vstk/leaf/lcm/mng/port_reports.h"

#include "base/log.h"
#include "vstk/common/chip/port_list.h"
#include "vstk/leaf/lcm/mng/replies.h"
#include "vstk/leaf/lcm/walks.h"

namespace swarm {

namespace {

// Visits no more members of a logic port than it counts, or than the leaf has uplinks.
void ForEachCountedMember(leaf::LocalInfo& local, auto visit) {
  // The smaller number bounds the walk: a port that counts 6 members on a leaf with 4 uplinks gets
  // 4 visits, and one that counts 2 gets 2.
  const u32 uplinks = VSTK_ADP_GetRemotePanelPortNum();
  for (auto [number, port] : leaf::LogicPorts(local)) {
    const u32 limit = port.MemberNum < uplinks ? port.MemberNum : uplinks;
    for (const leaf::Member& member : leaf::Members(port, limit)) visit(number, member);
  }
}

}  // namespace

STK_ERRCODE VSTK_RMLCM_ReportPortState(STK_PANEL_PORT panel_port, u32 state, u32 stack_id, u32 parent_id,
                                       STK_PANEL_PORT peer_port) {
  const pub::Report<leaf::PortStateReport> report(kModuleLcm, kLeafReportPortState);
  if (!report) {
    log::Debug("[ERR][LCM]   : Failed to apply memory for report port information, Port: %x, State: %u\n\r\n",
               panel_port, state);
    return kLcmCallFailed;
  }
  report->PanelPort = panel_port;
  report->ProState = state;
  report->StackId = stack_id;
  // One ID fills both the stack and the slot field here. The list of up ports differs: it takes
  // the slot from the member's peer.
  report->ParentStackId = parent_id;
  report->ParentSlot = parent_id;
  report->PeerPort = peer_port;

  const STK_ERRCODE rc = report.Send();
  if (rc == kOk) return kOk;
  log::Debug("[INFO][LCM]  : Failed to report member information, Ret: 0x%x, Port: %x, State: %u\n\r\n", rc, panel_port,
             state);
  return kFailed;
}

STK_ERRCODE VSTK_RMLCM_ReportAllProUpPort() {
  leaf::LocalInfo* local = VSTK_RMLCM_GetLCMLocalInfo();
  if (local == nullptr) return kFailed;
  const pub::Report<leaf::UpPortsReport> report(kModuleVstkLcm, kLeafReportUpPorts);
  if (!report) return kLcmCallFailed;

  report->StackId = local->StackId;
  ForEachCountedMember(*local, [&](u32 logic_port, const leaf::Member& member) {
    // Returning from the lambda skips this member only, and the walk goes on.
    if (!leaf::IsProUp(member)) return;
    leaf::UpPortsReport::Port& entry = report->Ports[report->Count++];
    entry.PanelPort = member.PanelPort;
    // Logic ports count from 1 and NbrPRStack from 0, so logic port 2 reads entry 1.
    entry.ParentStackId = local->NbrPRStack[logic_port - 1];
    entry.ParentSlot = leaf::PeerSlotOf(member);
    entry.PeerPort = member.PeerPortRec;
  });
  return report.Send() == kOk ? kOk : kFailed;
}

STK_ERRCODE VSTK_RMLCM_ReportAllConflictPortReport() {
  leaf::LocalInfo* local = VSTK_RMLCM_GetLCMLocalInfo();
  if (local == nullptr) return kFailed;
  const pub::Report<leaf::ConflictPortsReport> report(kModuleVstkLcm, kLeafReportConflictPorts);
  if (!report) return kLcmCallFailed;

  report->StackId = local->StackId;
  ForEachCountedMember(*local, [&](u32, const leaf::Member& member) {
    // Ports has 8 places. Once Count is 8, further members are still visited but not written,
    // which keeps the index inside the array.
    if (member.ConflictFlag != 1 || report->Count == CountOf(report->Ports)) return;
    report->Ports[report->Count++] = member.PanelPort;
  });
  return report.Send() == kOk ? kOk : kFailed;
}

}  // namespace swarm
