#include "lcm/topology/last_link.h"

#include "base/log.h"
#include "base/model.h"
#include "cfg/image.h"
#include "lcm/link/neighbour_report.h"
#include "lcm/local_info.h"
#include "lcm/topology/sync.h"
#include "lcm/topology/unit_list.h"
#include "pro/member/query.h"

namespace swarm {

using namespace lcm;

namespace {

// The link on one stack port of a member, by that member's neighbour table.
LastLink LinkOf(const Mac& mac, u32 stack_id, u32 stack_port, const STK_LCM_NBR_INFO_S& table) {
  const u32 index = stack_port - 1;
  return {.PeerMac = table.NbrMac[index],
          .StackId = static_cast<u8>(stack_id),
          .StackPort = static_cast<u8>(stack_port),
          .Mac = mac,
          .PeerStackId = static_cast<u8>(table.NbrStackId[index]),
          .PeerStackPort = static_cast<u8>(table.NetPort[index].NbrStackport)};
}

}  // namespace

STK_ERRCODE STK_LCM_MasterFindLastNbrInfo(u32 stack_port) {
  if (!Model().IsCellFabric()) return kOk;
  const STK_LCM_LOCAL_INFO_S* local = STK_LCM_GetLCMLocalInfo();
  TopoNode* units = STK_LCM_GetTopoUnitInfo();
  if (local == nullptr || units == nullptr) return kFailed;
  const TopoNode* own_unit = STK_TopoGetUnit(&local->SysMac, units);
  if (own_unit == nullptr) return kFailed;

  const u32 peer = IsStackPortId(stack_port) ? local->NbrInfo.NbrStackId[stack_port - 1].Get() : 0;
  log::Debug("[INFO][LCM]  : Begin to record last nbr info, StackId: %u, StackPort: %u, PeerSlot: %u\r\n",
             local->StackId, stack_port, peer);
  const NeighbourReport report = LocalReport(kNeighbourFound, *local, stack_port);
  return STK_LCM_RecordLastNbrInfo(&report, own_unit);
}

STK_ERRCODE STK_LCM_RecordLastNbrInfo(const NeighbourReport* report, const TopoNode* unit) {
  if (report == nullptr || unit == nullptr) return kLcmNullArgument;
  if (!Model().IsCellFabric() || report->Type != kNeighbourFound) return kOk;
  if (!IsStackPortId(report->StackPort)) {
    log::Debug("[ERR][LCM]   : Invalid stack port of nbr find. (StackPort: %d)\r\n", report->StackPort);
    return kFailed;
  }
  // The local unit has the new neighbour already; for any other, no change means a repeated report.
  const u32 index = report->StackPort - 1;
  const STK_LCM_NBR_INFO_S& known = unit->NbrInfo;
  if (report->NbrInfo.ExistFlag[index] == known.ExistFlag[index] &&
      report->NbrInfo.NbrStackId[index] == known.NbrStackId[index] && report->StackId != STK_GetAdpStackID()) {
    log::Debug("[ERR][LCM]   : Nbr have exist, ExistFlag: %u, StackId: %u\r\n", known.ExistFlag[index],
               known.NbrStackId[index]);
    return kOk;
  }

  STK_LCM_TOPO_TABLE_S* table = STK_LCM_GetRouteTableInfo();
  if (table == nullptr) return kFailed;
  const LastLink link = LinkOf(report->Mac, report->StackId, report->StackPort, report->NbrInfo);
  table->LastUpLink = link;
  log::Debug("[INFO][LCM]  : Record last nbr info, StackId: %u, StackPort: %u, PeerSlot: %u, PeerPort: %u\r\n",
             link.StackId, link.StackPort, link.PeerStackId, link.PeerStackPort);
  return kOk;
}

void STK_LCM_ClearLastUpLink(const NeighbourReport* report) {
  STK_LCM_TOPO_TABLE_S* table = STK_LCM_GetRouteTableInfo();
  const TopoNode* units = STK_LCM_GetTopoUnitInfo();
  if (!Model().IsCellFabric() || report == nullptr || table == nullptr || units == nullptr) return;

  for (const TopoNode& unit : Units(units)) {
    if (unit.StackId != report->StackId) continue;
    if (!IsStackPortId(report->StackPort)) {
      log::Debug("[ERR][LCM]   : Invalid logic port in packet of nbr lost, StackPort: %u\r\n", report->StackPort);
      break;
    }
    if (unit.NbrInfo.ExistFlag[report->StackPort - 1] == 1) {
      log::Debug("[INFO][LCM]  : Clear the last up link, StackId: %u\r\n", report->StackId);
      table->LastUpLink = {};
      return;
    }
  }
  log::Debug(
      "[INFO][LCM]  : Invalid logic port in packet of nbr lost, StackId: %u, StackPort: %u, LastSlot: %u, LastPort: %u\r\n",
      report->StackId, report->StackPort, table->LastUpLink.StackId, table->LastUpLink.StackPort);
}

void STK_LCM_SlaveRecordLastNbr(const TopoSyncBody* sync) {
  STK_LCM_TOPO_TABLE_S* table = STK_LCM_GetRouteTableInfo();
  if (!Model().IsCellFabric() || sync == nullptr || table == nullptr) return;
  if (!sync->HasValidCount()) {
    log::Debug("[ERR][LCM]   : The topo syn packet is invalid and not need record last link info. SwitchNum: %u\r\n",
               sync->SwitchNum);
    return;
  }
  LastLink& link = table->LastUpLink;
  const LastLink& masters = sync->LastUpLink();
  log::Debug("[INFO][LCM]  : The last link change from (%u %u %u) into (%u %u %u)\r\n", link.PeerStackId,
             link.StackPort, link.StackId, masters.PeerStackId, masters.StackPort, masters.StackId);
  link = masters;
}

STK_ERRCODE STK_LCM_ForceDownLogPort2() {
  if (!Model().IsCellFabric() || STK_PRO_IsActiveMaster() == 0) return kOk;
  const STK_LCM_LOCAL_INFO_S* local = STK_LCM_GetLCMLocalInfo();
  STK_LCM_TOPO_TABLE_S* table = STK_LCM_GetRouteTableInfo();
  if (local == nullptr || table == nullptr) return kFailed;
  const LastLink link = LinkOf(local->SysMac, local->NbrInfo.SlotId, kStackPort2, local->NbrInfo);
  table->LastUpLink = link;
  log::Debug("[ERR][LCM]   : Force down logic port2 of self, ReportSlot: %u, PeerSlot: %u, PeerPort: %u\r\n",
             link.StackId, link.PeerStackId, link.PeerStackPort);
  STK_LCM_SndTopoSync();
  return kOk;
}

}  // namespace swarm
