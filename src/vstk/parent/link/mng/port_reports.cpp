#include "vstk/parent/link/mng/port_reports.h"

#include "base/log.h"
#include "lcm/local_info.h"
#include "pub/board/attributes.h"
#include "pub/mng/reply.h"
#include "vstk/parent/link/mng/message_types.h"
#include "vstk/parent/link/ports.h"
#include "vstk/parent/link/table/records.h"

namespace swarm {

using namespace parent;

STK_ERRCODE VSTK_PRLCM_ReportPortState(STK_PANEL_PORT port, u32 state, u32 stack_id, u32 slot, STK_PANEL_PORT peer_port,
                                       u32 flood_isolate) {
  u32 product = 0;
  if (STK_GetProductType(&product) != kOk) {
    log::Debug("[ERR]        : Failed to get product type, TYPE: %d\r\n", product);
    return kFailed;
  }
  if (product != pub::kProductBox) return kOk;

  const pub::Report<VSTK_PRLCM_PORT_STATE_REPORT_S> report(kModuleLcm, kReportPortState);
  if (!report) {
    log::Debug("[ERR][LCM]   : Failed to malloc memory for report port information\n\r\n");
    return kLcmCallFailed;
  }
  *report = {port, state, stack_id, slot, slot, peer_port, flood_isolate};
  const STK_ERRCODE result = report.Send();
  if (result == kOk) return kOk;
  log::Debug("[ERR][LCM]   : Report member port information return %#x.\r\n", result);
  return kFailed;
}

STK_ERRCODE VSTK_PRLCM_ReportAllProUpPort() {
  const VSTK_PRLCM_LOCAL_INFO_S* local = g_pstPRLCMLocalInfo;
  if (local == nullptr) return kNullArgument;
  const pub::Report<VSTK_PRLCM_ALL_PORTS_REPORT_S> report(kModuleVstkLcm, kReportAllPorts);
  if (!report) {
    log::Debug("[INFO][LCM]  : Failed to malloc memory for report port info\n\r\n");
    return kLcmCallFailed;
  }
  report->StackId = local->StackId;
  for (const VSTK_PRLCM_FABRIC_PORT_S& port : local->FabricPort) {
    for (const STK_LCM_MEMPORT_S& member : CountedMembers(port)) {
      if (report->Count == kMaxMemberPorts) break;
      const u32 isolated = IsInService(member) ? port.FloodIsolate : 0;
      report->Port[report->Count++] = {member.PanelPort, port.BindSlot,   member.ProState,
                                       port.BindSlot,    member.PeerPort, isolated};
    }
  }
  if (report.Send() == kOk) return kOk;
  log::Debug("[INFO][LCM]  : Failed to report member info\n\r\n");
  return kFailed;
}

STK_ERRCODE VSTK_PRLCM_ReportAllOtherUpPort() {
  const STK_LCM_LOCAL_INFO_S* stack = STK_LCM_GetLCMLocalInfo();
  if (stack == nullptr) return kFailed;
  for (const VSTK_PRLCM_PORT_LINK_S& links : g_stAllPortLink.Link) {
    if (links.UpPortCnt == 0) continue;
    for (const auto& entry : links.Member) {
      const u32 owner = PanelPort(entry.PanelPort).Slot();
      if (entry.IsFree() || entry.PortState != lcm::kPortUp || owner == stack->StackId) continue;
      VSTK_PRLCM_ReportPortState(entry.PanelPort, lcm::kPortUp, owner, links.PeerSlot, 0, 0);
    }
  }
  return kOk;
}

}  // namespace swarm
