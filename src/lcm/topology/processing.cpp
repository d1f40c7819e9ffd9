#include "lcm/topology/processing.h"

#include <algorithm>

#include "base/log.h"
#include "base/model.h"
#include "lcm/link/neighbour.h"
#include "lcm/link/neighbour_report.h"
#include "lcm/local_info.h"
#include "lcm/notifications.h"
#include "lcm/report/stack_alarms.h"
#include "lcm/topology/blocking.h"
#include "lcm/topology/calculation.h"
#include "lcm/topology/last_link.h"
#include "lcm/topology/routes.h"
#include "lcm/topology/sync.h"
#include "lcm/topology/unit_list.h"
#include "pro/election/state_machine.h"
#include "pro/member/query.h"
#include "pro/records.h"
#include "pub/board/attributes.h"
#include "pub/board/limits.h"
#include "pub/fabric/enable_mode.h"
#include "pub/fabric/modes.h"
#include "pub/fabric/run_state.h"
#include "pub/stack/member_record.h"
#include "vstk/common/front/topology_front.h"

namespace swarm {
namespace {

// Puts a standby that takes over well ahead of the syncs that the lost master may have sent.
constexpr u32 kTakeOverSeqStep = 100;

bool Lists(const lcm::AloneList& alone, u32 stack_id) {
  const auto listed = FirstOf(alone.StackId, alone.AloneNum);
  return std::find(listed.begin(), listed.end(), stack_id) != listed.end();
}

void UpdateRingPhase(STK_LCM_LOCAL_INFO_S& local, u32 old_type, u32 new_type) {
  if (old_type != lcm::kTopoRing && new_type == lcm::kTopoRing) {
    log::Debug(
        "[INFO][LCM]  : Old topology type is not ring and present is ring, local device enter state 1. (Old-topo-type=%d)\r\n\r\n",
        old_type);
    log::Key(": Old topology type is not ring and present is ring, local device enter state 1. OLDTYPE: %d\r\n\r\n",
             old_type);
    local.RingPhase = lcm::kRingBlocking;
  } else if (local.RingPhase != lcm::kRingSettled && new_type == lcm::kTopoLink) {
    log::DebugAndKey(
        "[INFO][LCM]  : Topo type is link but local ring state is not 0, clear the ring state. LocalRingState: %d.\r\n\r\n",
        local.RingPhase);
    local.RingPhase = lcm::kRingSettled;
  }
}

STK_ERRCODE ProgramChip(const lcm::TopoNode* units, lcm::TopoResult* result, STK_LCM_TOPO_TABLE_S& table) {
  u32 out_ports[lcm::kRouteTableSize] = {};
  const auto fill = Model().IsCellFabric() ? STK_Set2470SlotPortTable : STK_SetSlotPortTable;
  if (const STK_ERRCODE rc = fill(units, result, out_ports); rc != kOk) {
    log::Debug("[ERR][LCM]   : Set slot-port table fail. (errcode=%d)\r\n\r\n", rc);
    return rc;
  }
  if (const STK_ERRCODE rc = STK_SetRouteTable(out_ports, table.OutStackport); rc != kOk) {
    log::Debug("[ERR][LCM]   : Set route table fail. (errcode=%d)\r\n\r\n", rc);
  }
  if (const STK_ERRCODE rc = STK_SetBlockPoint(units, result); rc != kOk) {
    log::Debug("[ERR][LCM]   : Set block point fail(Ret: %#x).\r\n", rc);
  }
  return kOk;
}

}  // namespace

STK_ERRCODE STK_LCM_TopoAndTableProc() {
  if (vstk::IsLeafMode(vstk::SwitchMode())) {
    log::Debug("[INFO][LCM]  : LTF-Remote do not calculate stack topology.\r\n\r\n");
    return kFailed;
  }
  STK_LCM_TOPO_TABLE_S* table = STK_LCM_GetRouteTableInfo();
  STK_LCM_LOCAL_INFO_S* local = STK_LCM_GetLCMLocalInfo();
  if (table == nullptr || local == nullptr) return kFailed;

  // The other members know the master from its syncs.
  const bool ask_protocol = STK_PRO_IsActiveMaster() != 0 || STK_IsBoardSlave() != 0;
  STK_LCM_TOPO_TABLE_S scratch{};
  scratch.MasterStackId = ask_protocol ? STK_PRO_GetMasterStackId() : table->MasterStackId;
  if (!pub::IsLegalStackId(scratch.MasterStackId)) {
    log::Debug("[ERR][LCM]   : Get master's StackID from PRO is invalid. (StackID=%u)\r\n\r\n", scratch.MasterStackId);
    log::FailureRecord(log::kLcm, kFailed, "Failed to get stack ID of the master. STACK ID: %x.",
                       scratch.MasterStackId);
    return kFailed;
  }

  lcm::AloneList alone{};
  if (const STK_ERRCODE rc = STK_LCM_TopoFurtherProc(&scratch, &alone, table); rc != kOk) return rc;
  const u32 old_type = table->TopoType;
  static_cast<lcm::TopoResult&>(*table) = scratch;

  STK_LCM_CheckAlarmInfo();
  UpdateRingPhase(*local, old_type, scratch.TopoType);
  STK_LCM_LocalNbrInfoCheck();

  const STK_ERRCODE rc = STK_LCM_NotifyProDelAlone(&alone);
  if (rc != kOk) log::Debug("[ERR][LCM]   : Notify pro to del alone fail. (errcode=%d)\r\n\r\n", rc);
  return rc;
}

STK_ERRCODE STK_LCM_TopoFurtherProc(STK_LCM_TOPO_TABLE_S* scratch, lcm::AloneList* alone, STK_LCM_TOPO_TABLE_S* table) {
  if (vstk::IsFabricEnabled()) {
    log::Debug("[INFO]       : LTF enable and calculate TOPO with LTF algorithm.\r\n");
    STK_LCM_SetAllTopoSyncAckFlag(0);
    VSTK_TOPO_CalculatePro(scratch);
    return kOk;
  }

  log::Debug("[INFO]       : LTF disable and calculate TOPO with STK algorithm.\r\n\r\n");
  lcm::TopoNode* units = STK_LCM_GetTopoUnitInfo();
  if (units == nullptr) return kFailed;
  if (const STK_ERRCODE rc = STK_TopoCalculate(units, scratch); rc != kOk) {
    log::Debug("[ERR][LCM]   : Topo calculate fail. (errcode=%d)\r\n\r\n", rc);
    return rc;
  }
  if (const STK_ERRCODE rc = STK_DeleteAloneTopoUnit(units, alone); rc != kOk) {
    log::Debug("[ERR][LCM]   : Delete alone topo unit fail. (errcode=%d)\r\n\r\n", rc);
    return rc;
  }
  if (STK_PRO_GetStkRole() == STK_ROLE_STANDBY && Lists(*alone, scratch->MasterStackId)) {
    units->SeqNum += kTakeOverSeqStep;
    log::Debug("[INFO][LCM]  : Need to add 100 to seqnum when master is lost. Seqnum = %u\r\n", units->SeqNum);
  }
  return ProgramChip(units, scratch, *table);
}

STK_ERRCODE STK_LCM_LocalNbrInfoCheck() {
  const STK_LCM_LOCAL_INFO_S* local = STK_LCM_GetLCMLocalInfo();
  lcm::TopoNode* units = STK_LCM_GetTopoUnitInfo();
  if (local == nullptr || units == nullptr) return kFailed;

  const STK_LCM_NBR_INFO_S& heard = local->NbrInfo;
  for (u32 stack_port : StackPortIds()) {
    const u32 index = stack_port - 1;
    if (heard.ExistFlag[index] != 1) continue;
    u32 missing = 0;
    STK_TopoLocalNbrInfoCheck(units, lcm::kLocalNet, stack_port, &heard.NbrMac[index], heard.NetPort[index].NbrChip,
                              heard.NetPort[index].NbrStackport, &missing);
    if (missing != 1) continue;

    log::DebugAndKey(
        "[INFO][LCM]  : LCM has neighbor but TOPO doesn't have, LCM find neighbor again. STKPORT: %u, %u.\r\n\r\n",
        lcm::kLocalNet, stack_port);
    if (const STK_ERRCODE rc = STK_LCM_FindNbrPro(lcm::kLocalNet, static_cast<u8>(stack_port), 0); rc != kOk) {
      log::DebugAndKey(
          "[ERR][LCM]   : LCM find neighbor failed again when LCM has neighbor but TOPO doesn't have. RETCODE: 0x%x, STKPORT: %u, %u.\r\n\r\n",
          rc, lcm::kLocalNet, stack_port);
    }
  }
  return kOk;
}

STK_ERRCODE STK_TopoLocalNbrInfoCheck(lcm::TopoNode* units, u32 net, u32 stack_port, const Mac* neighbour,
                                      u32 neighbour_chip, u32 neighbour_port, u32* missing) {
  if (units == nullptr || neighbour == nullptr || missing == nullptr) return kNullArgument;
  if (!lcm::IsLocalStackPort(net, stack_port) || !lcm::IsLocalStackPort(neighbour_chip, neighbour_port))
    return kBadParameter;

  const lcm::TopoNode* peer = STK_TopoGetUnit(neighbour, units);
  *missing = units->NbrInfo.ExistFlag[stack_port - 1] != 1 && peer != nullptr &&
             peer->NbrInfo.NbrMac[neighbour_port - 1] == units->Mac;
  return kOk;
}

void STK_LCM_TopoSynAckCheck() {
  const STK_LCM_LOCAL_INFO_S* local = STK_LCM_GetLCMLocalInfo();
  const lcm::TopoNode* units = STK_LCM_GetTopoUnitInfo();
  if (local == nullptr || units == nullptr) return;
  if (STK_PRO_IsActiveMaster() == 0 || STK_PRO_GetStkStatus(pro::kLocalRecord) != STK_STATE_RUNNING) return;
  if (STK_IsTopoSyncEnd(units) == 1 && local->RingPhase == lcm::kRingSettled) return;

  log::Debug(
      "[INFO]       : Topo-syn ack check is not finished yet, send topo-syn packet again. (RingPhase = %d)\r\n\r\n",
      local->RingPhase);
  STK_LCM_SndTopoSync();
}

STK_ERRCODE STK_LCM_RefreshTopoNbrInfo(const lcm::NeighbourReport* report, lcm::TopoNode* units) {
  if (report == nullptr || units == nullptr) return kLcmNullArgument;
  log::Debug(
      "[INFO][LCM]  : To get topo-unit which detects nbr change.\n(Pkt-Mac=0x%02x:%02x:%02x:%02x:%02x:%02x, stackID=%u, net=%u, port=%u)\r\n\r\n",
      report->Mac, report->StackId, report->Net, report->StackPort);
  lcm::TopoNode* reporter = STK_TopoGetUnit(&report->Mac, units);
  if (reporter == nullptr) {
    log::Debug("[ERR][LCM]   : Get topo-unit which detects nbr change failed.\r\n\r\n");
    log::Notice(log::kLcm, "Get topology unit which detects neighbor change failed.");
    return kFailed;
  }

  // Only the old table still says where a lost link led.
  const bool lost = report->Type == lcm::kNeighbourLost;
  const STK_LCM_NBR_INFO_S link = lost ? reporter->NbrInfo : report->NbrInfo;
  STK_LCM_RecordLastNbrInfo(report, reporter);
  reporter->NbrInfo = report->NbrInfo;
  lcm::TellFabricOf(*reporter);

  if (!lcm::IsLocalStackPort(report->Net, report->StackPort)) {
    log::Debug("[ERR][LCM]   : Stack port is illegal and do not further process. NetID: %u, PortID: %u.\r\n\r\n",
               report->Net, report->StackPort);
    return kFailed;
  }
  const u32 index = report->StackPort - 1;
  log::Debug(
      "[INFO][LCM]  : To get topo-unit which is detected nbr change by others. (UnitNbr Mac: %x:%x:%x:%x:%x:%x)\r\n\r\n",
      link.NbrMac[index]);
  lcm::TopoNode* peer = STK_TopoGetUnit(&link.NbrMac[index], units);
  if (peer == nullptr) {
    log::Debug("[INFO][LCM]  : Get topo-unit which is detected nbr change by others failed.\r\n\r\n");
    return kOk;
  }
  const lcm::NeighbourPort& far_end = link.NetPort[index];
  if (!lcm::IsLocalStackPort(far_end.NbrChip, far_end.NbrStackport)) {
    log::Debug("[ERR][LCM]   : Stack net or port is illegal and do not further process. NetID: %u, PortID: %u.\r\n",
               far_end.NbrChip, far_end.NbrStackport);
    return kFailed;
  }
  // The far end is the peer's only when the peer names the reporter there: a switch that has the peer's MAC keeps the
  // peer's own link.
  if (lost && lcm::NamesNeighbour(peer->NbrInfo, far_end.NbrStackport, report->Mac)) {
    peer->NbrInfo.ExistFlag[far_end.NbrStackport - 1] = 0;
  }
  lcm::TellFabricOf(*peer);
  return kOk;
}

}  // namespace swarm
