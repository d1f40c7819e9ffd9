#include "lcm/protocol_messages.h"

#include <algorithm>
#include <cstring>

#include "base/log.h"
#include "lcm/flags.h"
#include "lcm/identity.h"
#include "lcm/link/detect.h"
#include "lcm/link/hello.h"
#include "lcm/link/neighbour.h"
#include "lcm/link/neighbour_report.h"
#include "lcm/local_info.h"
#include "lcm/mng/port_commands.h"
#include "lcm/port/quit.h"
#include "lcm/topology/blocking.h"
#include "lcm/topology/chassis_sync.h"
#include "lcm/topology/processing.h"
#include "lcm/topology/sync.h"
#include "lcm/topology/unit_list.h"
#include "pro/election/state_machine.h"
#include "pro/member/query.h"
#include "pub/board/attributes.h"
#include "pub/board/stack_role.h"
#include "pub/fabric/modes.h"
#include "pub/fabric/run_state.h"
#include "pub/stack/member_record.h"
#include "vstk/common/front/link_front.h"
#include "vstk/parent/link/detect/neighbour.h"

namespace swarm {

using namespace lcm;

namespace {

void LogMember(const STK_PRO_SWITCH_INFO_S& member) {
  log::Debug(
      "[INFO][LCM]  : Receive Stk Info. (StackId = %d, Domain = %d, Mac = %x:%x:%x:%x:%x:%x, State = %d, Priority = %d, StackRole = %d, Assigned = %d)\r\n",
      member.StackId, member.DomainId, member.Mac, member.State, member.Priority, member.LocalRole, member.Assigned);
  const STK_LCM_NBR_INFO_S& table = member.NbrInfo;
  log::Debug(
      "[INFO][LCM]  : Receive Stk nbr Info. (StackId = %u, %u, stNetPort[0][0] = %u, %u, stNetPort[0][1] = %u, %u)\r\n",
      table.NbrStackId[0], table.NbrStackId[1], table.NetPort[0].NbrChip, table.NetPort[0].NbrStackport,
      table.NetPort[1].NbrChip, table.NetPort[1].NbrStackport);
}

// False when the topology cannot have changed.
bool TakeMember(const STK_PRO_SWITCH_INFO_S& member, TopoNode* units) {
  TopoNode* unit = STK_TopoGetUnit(&member.Mac, units);
  if (unit == nullptr) {
    STK_TopoAddUnit(&member, units);
    return true;
  }
  if (unit->StackId == units->StackId) {
    std::copy_n(member.ModId, CountOf(unit->ModId), unit->ModId);
    return false;
  }
  // A member that the protocol has taken under another ID keeps its links: its unit moves to that ID all the same, or
  // the unit, and the routes that go by it, would stay under the ID that the member has left.
  const bool same_id = unit->StackId == member.StackId;
  if (same_id && std::memcmp(&unit->NbrInfo, &member.NbrInfo, sizeof(member.NbrInfo)) == 0) return false;
  STK_PRO_SWITCH_INFO_S record = member;
  KeepLinksFoundSince(unit->NbrInfo, member.Mac, member.StackId, record.NbrInfo);
  if (same_id && std::memcmp(&unit->NbrInfo, &record.NbrInfo, sizeof(record.NbrInfo)) == 0) return false;
  STK_TopoRefreshUnit(unit, &record);
  // The topology sync carries the unit's table to the members, who take a link of theirs that it shows as known to the
  // master and stop reporting it: a parent's topology that computes without the table would lack that link for good.
  TellFabricOf(*unit);
  return true;
}

// With nobody to acknowledge a sync, the master settles its role at once.
STK_ERRCODE SettleAlone() {
  log::Debug(
      "[INFO][LCM]  : Receive Stk State Change: I am master and I find there is only me in the stack system. Set role myself.\r\n");
  log::Key(
      ": Master device finds there is only one device in the stack system and does not send topo-syn packet.\r\n\r\n")
      .Startup(log::kTwoEnds);
  if (STK_SetSlotPresent() != kOk) {
    log::Debug("[ERR][LCM]   : Set Slot Present failed!\r\n\r\n");
    return kFailed;
  }
  if (STK_SetStackRoleByModule(kModuleLcm) != kOk) {
    log::Debug("[ERR][LCM]   : Master LCM SetBoardStackRole failed\n\r\n");
    return kFailed;
  }
  if (STK_SetBoardStatus(pub::kBoardStatusMaster) != kOk) {
    log::Debug("[ERR][LCM]   : Master Set Board Status failed\n\r\n");
    return kFailed;
  }
  log::Debug("[INFO][LCM]  : Master Set Board Status succeeded.\n\r\n");
  log::Startup("[STK_LOG_SWITCH_STARTUP]Master Set Board Status succeeded\n\r\n");
  STK_LCM_SendInnerChassisTopoSync();
  return kOk;
}

STK_ERRCODE BuildTopologyAsMaster(const TopoNode* units) {
  log::Debug("[INFO][LCM]  : Receive Stk State Change: begin topo and table proc.\r\n");
  if (const STK_ERRCODE rc = STK_LCM_TopoAndTableProc(); rc != kOk) {
    log::Debug("[ERR][LCM]   : Set topo and table failed. Ret: %u\r\n\r\n", rc);
    return kFailed;
  }
  const u32 count = STK_TopoGetUnitNum(units);
  if (count <= 1) return SettleAlone();
  log::Debug(
      "[INFO][LCM]  : Receive Stk State Change: I am master and I find there is not only me in the stack system. Send topo-syn packet.\r\n\r\n");
  log::Key(
      ": Master device finds there are more than one device in the stack system and sends topo-syn packet. (devicenum = %u)\r\n\r\n",
      count)
      .Startup(log::kTwoEnds);
  PublishTopology();
  return kOk;
}

void ShutPortsToward(u32 stack_id, const STK_LCM_LOCAL_INFO_S& local) {
  for (auto [number, port] : StackPorts(local)) {
    if (port.ProState != kPortUp || local.NbrInfo.NbrStackId[number - 1] != stack_id) continue;
    for (const STK_LCM_MEMPORT_S& member : Members(port)) {
      if (member.ProState != kPortUp) continue;
      // Marked as stored already, so that the shutdown does not outlast the port's wait time.
      const ShutdownMessage shutdown{.PanelPort = member.PanelPort, .AlreadyStored = 1};
      if (STK_LCM_RcvMngPortShutdown4IFM(&shutdown) != kOk) {
        log::Debug("[ERR][LCM]   : Failed to port(%x) down process when LCM receive delete alone unit\r\n",
                   member.PanelPort);
      }
    }
  }
}

// A member that leaves its stack to elect again closes its stack ports to data, as its chip has them when it starts:
// the blocks of the stack that it left would carry floods round a ring that its neighbours' stack breaks elsewhere, as
// while that stack counts it as none of its units or has just taken it in. The topology of the stack that it joins
// opens them again.
void CloseStackPortsToElect() {
  for (u32 stack_port : StackPortIds()) STK_SetSTPBlockState(kLocalNet, stack_port, lcm::kBlocked);
}

}  // namespace

STK_ERRCODE STK_LCM_RcvStkInfo(void* payload) {
  const auto* member = static_cast<const STK_PRO_SWITCH_INFO_S*>(payload);
  if (member == nullptr) return kLcmNullArgument;
  TopoNode* units = STK_LCM_GetTopoUnitInfo();
  if (STK_PRO_IsActiveMaster() == 0 || STK_IsBoardMaster() != 1 || units == nullptr) return kFailed;
  LogMember(*member);
  if (!TakeMember(*member, units)) return kOk;

  StateChangePayload change{.NewState = STK_PRO_GetStkStatus(pro::kLocalRecord)};
  log::Debug("[INFO][LCM]  : Receive Stk Info: to stk state change. (state = %d)\r\n\r\n", change.NewState);
  if (STK_LCM_RcvStkStateChange(&change) != kOk) {
    log::Debug("[ERR][LCM]   : Receive Stk Info: Receive Stk State Change failed\r\n\r\n");
  }
  return kOk;
}

STK_ERRCODE STK_LCM_RcvStkStateChange(void* payload) {
  const auto* change = static_cast<const StateChangePayload*>(payload);
  if (change == nullptr) return kLcmNullArgument;
  VSTK_LCM_IsStartVstack();  // on a parent, the first call starts the fabric's link manager
  const TopoNode* units = STK_LCM_GetTopoUnitInfo();
  if (units == nullptr) {
    log::Debug("[ERR][LCM]   : Get topo unit and table failed. \r\n\r\n");
    return kFailed;
  }
  log::Debug("[INFO][LCM]  : Receive Stk State Change. (OldState = %d, NewState = %d)\r\n", change->OldState,
             change->NewState);
  if (change->NewState == STK_STATE_ELECTING) {
    lcm::ForgetTopologyNumbering();
    if (change->OldState == STK_STATE_RUNNING) CloseStackPortsToElect();
  }
  if (change->NewState != STK_STATE_RUNNING) return kOk;

  VSTK_LCM_PortInit();
  if (STK_SetChassisLeafBoardStatus(pub::kBoardStatusMaster) != kOk) return kFailed;
  log::Debug("[INFO][LCM]  : Begin to set mod and slot when receive state change.\r\n");
  log::Startup("[STK_LOG_SWITCH_STARTUP]set mod and slot\r\n\r\n");
  if (VSTK_LCM_SetSdkDrvInfo() != kOk) return kFailed;

  u32 mode = STK_RUNNING_STATE_TYPE_BUTT;
  STK_GetSwitchMode(&mode);
  if (vstk::IsLeafMode(mode)) {
    log::Debug("[INFO][LCM]  : Remote mode, need not set forward table\r\n\r\n");
    return kOk;
  }
  return STK_PRO_IsActiveMaster() != 0 ? BuildTopologyAsMaster(units) : kOk;
}

STK_ERRCODE STK_LCM_RcvSlaveToMaster(void* payload) {
  if (payload == nullptr) return kLcmNullArgument;
  STK_LCM_LOCAL_INFO_S* local = STK_LCM_GetLCMLocalInfo();
  if (local == nullptr) return kFailed;
  local->SlaveToMasterFlag = 1;
  return kOk;
}

STK_ERRCODE STK_LCM_RcvTopoSync2Slave(void* /*unused*/) {
  if (STK_IsBoardMaster() != 1) return kFailed;
  log::Debug("[INFO][LCM]  : Receive topo sync to board slave from pro module...\r\n\r\n");
  STK_LCM_SendInnerChassisTopoSync();
  return kOk;
}

STK_ERRCODE STK_LCM_NbrLostDelAlone(void* payload) {
  log::Debug("[INFO][LCM]  : LCM receive delete alone device message\r\n");
  const auto* alone = static_cast<const DelAlonePayload*>(payload);
  const STK_LCM_LOCAL_INFO_S* local = STK_LCM_GetLCMLocalInfo();
  if (alone == nullptr || local == nullptr) return kLcmNullArgument;
  ShutPortsToward(alone->StackId, *local);

  TopoNode* units = STK_LCM_GetTopoUnitInfo();
  if (units == nullptr) return kFailed;
  TopoNode* unit = STK_TopoGetUnit(&alone->Mac, units);
  if (unit == nullptr) return kOk;
  unit->NbrInfo = {};  // linked to nobody, the calculation deletes it
  if (const STK_ERRCODE rc = STK_LCM_TopoAndTableProc(); rc != kOk) {
    log::Debug(
        "[INFO][LCM]  : Calc topo and set forwarding table failed when PRO notify LCM for neighbor lost\r\n\r\n");
    log::FailureRecord(log::kLcm, rc, "Process TOPO failed when PRO notify LCM for neighbor lost.");
    return kFailed;
  }
  PublishTopology();
  return kOk;
}

STK_ERRCODE lcm::RecvClashPortsDown(void* /*unused*/) { return STK_LCM_SetPortProStateDown(); }

STK_ERRCODE lcm::RecvTopoSyncAckFlags(void* payload) {
  if (payload == nullptr) return kLcmNullArgument;
  STK_LCM_SetAllTopoSyncAckFlag(*static_cast<const be32*>(payload));
  return kOk;
}

STK_ERRCODE lcm::RecvClearNbrInfoAcks(void* /*unused*/) { return STK_LCM_ClearNbrInfoAckFlag(); }

STK_ERRCODE lcm::RecvFindLeavesAgain(void* /*unused*/) {
  parent::FindLeavesAgain();
  return kOk;
}

// The member reports itself again to a master that may have started again under the same MAC and numbers its
// topologies afresh: the number of one taken before would refuse them all, and the refusals, acknowledged with that
// number, count as taken.
STK_ERRCODE lcm::RecvForgetTopoSeq(void* /*unused*/) {
  TopoNode* own_unit = STK_LCM_GetTopoUnitInfo();
  if (own_unit == nullptr) return kFailed;
  log::Debug("[INFO][LCM]  : Slave clear topo sync sequence number on reporting itself again. (Seqnum = %u)\r\n\r\n",
             own_unit->SeqNum);
  own_unit->SeqNum = 0;
  return kOk;
}

STK_ERRCODE lcm::RecvIssuState(void* payload) {
  if (payload == nullptr) return kLcmNullArgument;
  STK_LCM_RefreshISSUStateFlag(*static_cast<const be32*>(payload));
  return kOk;
}

STK_ERRCODE lcm::RecvTakeStackId(void* payload) {
  if (payload == nullptr) return kLcmNullArgument;
  const u32 id = *static_cast<const be32*>(payload);
  if (STK_LCM_SetLocalStackID(id) != kOk) {
    log::FailureRecord(log::kPro, kProCallFailed, "Failed to set local stack ID to LCM. STACKID: %u.", id);
  }
  STK_LCM_SendDetect();
  STK_LCM_SendHello();
  return kOk;
}

}  // namespace swarm
