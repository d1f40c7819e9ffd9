/*
 * Takes member ports out of the running stack protocol. STK_MemPortQuitPro does it for one member:
 * it resets the negotiation, turns the protocol state down, forgets the peer, lowers the record's
 * count of members that are up, withdraws the port from forwarding and reports it down. When that
 * count reaches 0 on a stack port that was up, the neighbour is given up as lost and the stack
 * port announced as down. STK_SortAfterLogPortDown repeats this along a member list, and
 * STK_LCM_SetPortProStateDown for every stack port with members. Members stay in their lists, and
 * their LinkState is only read here.
 */
#include "lcm/port/quit.h"

#include "adp/board/box_answers.h"
#include "adp/chip/blocks.h"
#include "adp/chip/groups.h"
#include "adp/chip/trunks.h"
#include "adp/chip/vlans.h"
#include "adp/other_devices.h"
#include "base/log.h"
#include "base/model.h"
#include "base/stack_limits.h"
#include "lcm/link/negotiation.h"
#include "lcm/link/neighbour.h"
#include "lcm/local_info.h"
#include "lcm/member_port.h"
#include "lcm/port/fabric_peer.h"
#include "lcm/port/trunk.h"
#include "lcm/report/events.h"
#include "lcm/report/loop_alarm.h"
#include "lcm/report/port_alarms.h"
#include "lcm/report/stack_alarms.h"
#include "lcm/report/trouble.h"
#include "lcm/stack_port.h"
#include "lcm/topology/routes.h"
#include "pub/board/device_type.h"
#include "pub/fabric/ability_role.h"
#include "pub/mng/reports.h"
#include "pub/mng/trouble.h"
#include "pub/mng/user_log.h"
#include "pub/stack/neighbour_table.h"
#include "vstk/common/front/link_front.h"

namespace swarm {
namespace {

constexpr u32 kReasonMembersDown = 2;  // in the user log of a stack port that went down

// A failed removal is logged and not passed on, and VSTK_LCM_SetPortTrunk runs in either case.
void LeaveTrunk(STK_PANEL_PORT port, u32 stack_port) {
  if (const STK_ERRCODE rc = STK_TrunkDelPort(port, stack_port); rc != kOk) {
    log::Debug(
        "[ERR][LCM]   : Member port quit trunk when it turns down failed. (panelport = %x, stackport = %d)\r\n\r\n",
        port, stack_port);
    log::FailureRecord(log::kLcm, rc, "Delete member port from HIGIG trunk failed. PANELPORT: %#x, STACKPORT: %d.",
                       port, stack_port);
  } else {
    log::Debug(
        "[INFO][LCM]  : Member port quit trunk when it turns down succeeded. (panelport = %x, stackport = %d)\r\n\r\n",
        port, stack_port);
  }
  VSTK_LCM_SetPortTrunk();
}

void LeaveServiceVlans(STK_PANEL_PORT port) {
  if (const STK_ERRCODE rc = STK_DelPhyPortInAllVlan(port, 0); rc != kOk) {
    log::Debug("[ERR][LCM]   : Failed to delete port from vlan 1~4090. (panelport = %x)\r\n\r\n", port);
    log::FailureRecord(log::kLcm, rc, "Delete member port from VLAN 1 to 4094 failed. PANELPORT: %#x.", port);
  } else {
    log::Debug("[INFO][LCM]  : Succeeded to delete port from vlan 1~4090. (panelport = %x)\r\n\r\n", port);
  }
}

// The three removals do not depend on each other: one that fails is logged and the next still
// tried, so a single failure leaves the port in no more groups than it must.
void LeaveGroups(STK_PANEL_PORT port) {
  if (const STK_ERRCODE rc = STK_AddDelPhyPortInAllMCGroup(port, adp::kLeaveGroup); rc != kOk) {
    log::Debug("[ERR][LCM]   : Failed to delete port from all MC group. (panelport = %x)\r\n\r\n", port);
    log::FailureRecord(log::kLcm, rc, "Delete member port from all multicasts failed. PANELPORT: %#x.", port);
  } else {
    log::Debug("[INFO][LCM]  : Succeeded to delete port from all MC group. (panelport = %x)\r\n\r\n", port);
  }

  if (const STK_ERRCODE rc = STK_XGS_DelPhyPortInVlan(port, adp::kStackVlan); rc != kOk) {
    log::Debug("[ERR][LCM]   : Failed to delete port from vlan4095. (panelport = %x)\r\n\r\n", port);
    log::FailureRecord(log::kLcm, rc, "Delete member port from the VLAN 4095 failed. PANELPORT: %#x.", port);
  } else {
    log::Debug("[INFO][LCM]  : Succeeded to delete port from vlan4095. (panelport = %x)\r\n\r\n", port);
  }

  if (const STK_ERRCODE rc = STK_PortAddDelMCGroup(port, adp::kLeaveStackTipcGroup); rc != kOk) {
    log::Debug("[ERR][LCM]   : Member port quit multicast group when it turns down failed. (panelport = %x)\r\n\r\n",
               port);
    log::FailureRecord(log::kLcm, rc, "Delete member port from TIPC multicast failed. PANELPORT: %#x.", port);
  } else {
    log::Debug("[INFO][LCM]  : Member port quit multicast group when it turns down succeeded. (panelport = %x)\r\n\r\n",
               port);
  }
}

// Wipes the peer's port and stack id, so a caller that needs them, to resume an alarm for
// instance, must use them before the quit.
void TurnProtocolDown(STK_LCM_MEMPORT_S& member, u32 stack_id) {
  const STK_PANEL_PORT port = member.PanelPort;
  STK_LCM_MemPortDownTime(&member);
  // This state is what turns away a second quit of the same member, which would otherwise lower
  // the count of members up twice.
  member.ProState = lcm::kPortDown;
  log::DebugAndKey("[INFO][LCM]  : Turn link state of member port down. (panelport = %x)\r\n\r\n", port)
      .Traffic(log::kTwoEnds);

  lcm::ForgetPeer(member);
  // ForgetPeer leaves these two alone, so they are cleared separately.
  member.PeerPort = 0;
  member.PeerStackID = 0;
  lcm::AnnounceMemberPortDown(member, stack_id);
  STK_LCM_LoopPortAddOrDel(lcm::kUnwatchPort, port);
  log::Debug("[INFO][LCM]  : Turn panelport protocol state down. (panelport = %x)\r\n\r\n", port);
}

// Even a report that fails counts as made: a port that stayed "reported up" would never rejoin its trunk.
void ReportDown(STK_LCM_MEMPORT_S& member, u32 stack_port, u32 stack_id) {
  log::Debug("[INFO][LCM]  : Notify memport %x protocol state down to stackmng, enReportState: %d\r\n\r\n",
             member.PanelPort, member.ReportState)
      .Traffic(log::kTwoEnds);
  if (STK_LCM_ReportPortState(member.PanelPort, lcm::kPortDown, stack_port, stack_id, 0) != kOk) {
    log::Debug("[ERR][LCM]   : failed to report port down, uiPanelPort: %x\r\n", member.PanelPort);
  }
  member.ReportState = lcm::kReportedDown;
}

}  // namespace

namespace lcm {

// Broadcast stands for "no peer", as no device has it for its own address. Zeroing the counters
// also restarts what depends on them: the 400 unanswered detects after which a port's type is
// forced, and the 300 checks before a board port's down counts. PeerPort and PeerStackID are left
// to the caller.
void ForgetPeer(STK_LCM_MEMPORT_S& member) {
  member.PeerMAC = Mac::Broadcast();
  member.HeardMAC = Mac::Broadcast();
  member.PeerDownDetects = 0;
  member.PeerStackportID = 0;
  member.DetectOverTimeCnt = 0;
  member.DetectSndCnt = 0;
  member.DetectRecvCnt = 0;
  member.IsReportPhy = 0;
  member.PhyCheckCnt = 0;
  member.PhyCheckStarted = 0;
  member.ERRMacDetectPktCnt = 0;
  member.ERRLogPortPktCnt = 0;
}

void AnnounceMemberPortDown(STK_LCM_MEMPORT_S& member, u32 stack_id) {
  pub::UserLog(pub::kUserLog, pub::kLogMemberPortDown, "[%s]", MemberPortName(member.PanelPort, stack_id).Text);
  STK_LCM_WriteStackMemPortEventMsg(&member, "The stack member port's link state is down.");
}

// Only the troubleshooting item decides the result, which STK_MemPortQuitPro passes on as its own.
// An item that cannot be written gives kLcmNullArgument, though the log and the event have been
// issued.
STK_ERRCODE AnnounceStackPortDown(const STK_LCM_LOCAL_INFO_S& local, u32 stack_port) {
  pub::UserLog(pub::kUserLog, pub::kLogLogicPortDown, "[%u][%u][%u]", local.StackId, stack_port, kReasonMembersDown);
  STK_LCM_WriteStackPortEventMsg(stack_port, "The interface Stack-Port is down.");
  return WriteStackPortTrouble(local.StackId, stack_port, pub::kTroubleRaise) ? kOk : kLcmNullArgument;
}

// True means that the caller is to go on with the link down, false that the member is down
// already. The port number serves the log lines alone.
bool PrepareLinkDown(STK_LCM_MEMPORT_S& member, u32 stack_port, u32 port) {
  log::Debug("[INFO][LCM]  : Success to get the StackPort(%u) of the port(0x%x)\r\n\r\n", stack_port, port);
  log::Debug("[INFO][LCM]  : Link ERR Alarm Resume. (PeerPanelPort = %lu, PeerStackID = %lu)\r\n\r\n", member.PeerPort,
             member.PeerStackID);
  // Done before the test, so the alarm is resumed even for a member that is down already.
  STK_LCM_AlarmResume(&member, member.PeerPort, member.PeerStackID);
  if (!IsDownAlready(member)) return true;

  log::Debug(
      "[INFO][LCM]  : Panelport(0x%x)'s physical state(%d, %d) has already been STK_PORT_LINK_DOWN, no need further process\r\n\r\n",
      port, member.LinkState, PreLinkStateOf(member));
  return false;
}

}  // namespace lcm

// Needs the local net and a valid stack port id; otherwise it returns before changing anything.
// kFailed also comes back for a member that is already down, so callers that walk a list ignore
// the result.
STK_ERRCODE STK_MemPortQuitPro(STK_LCM_MEMPORT_S* member, u32 net, u8 stack_port) {
  if (member == nullptr) return kNullArgument;
  STK_LCM_LOCAL_INFO_S* local = STK_LCM_GetLCMLocalInfo();
  if (net != lcm::kLocalNet || local == nullptr) return kFailed;
  if (!IsStackPortId(stack_port)) {
    log::FailureRecord(log::kLcm, kFailed, "The input stack ID is invalid before member port quit. STACKPORT: %u.",
                       stack_port);
    log::Debug("[ERR][LCM]   : Input error occurs in function. \r\n\r\n");
    return kFailed;
  }

  const STK_PANEL_PORT port = member->PanelPort;
  // Comes before the state test, so a member whose protocol is already down still has its
  // negotiation reset.
  STK_InitPortNegoInfo(member);
  if (member->ProState == lcm::kPortDown) {
    log::FailureRecord(log::kLcm, kFailed, "Protocol state of the member port is down. PANELPORT: %#x.", port);
    log::Debug(
        "[INFO][LCM]  : MemberPort's ProState of stackport is DOWN, do not further process. (panelport = 0x%x, netID = %u, StackPortID = %u)\r\n\r\n",
        port, net, stack_port);
    return kFailed;
  }
  TurnProtocolDown(*member, local->StackId);

  STK_LCM_STACKPORT_S& record = local->Port(stack_port);
  // Keeps the count from being lowered below 0. The alarm checks and the link refresh that follow
  // come after this, when the record already shows the new count.
  if (record.ProUpMemberPortNum != 0) {
    --record.ProUpMemberPortNum;
    log::Debug("[INFO][LCM]  : New member port down. (netchip = %d, stackport = %d, ProUpMemberNum = %d)\r\n\r\n", net,
               stack_port, record.ProUpMemberPortNum)
        .Traffic(log::kTwoEnds);
  }
  STK_LCM_CheckLogicSinlgePortAlarm(stack_port);
  STK_LCM_SipSingleUpPortAlarm();
  STK_PreRefreshForwLink(&record, stack_port);

  // The port is blocked in both directions before STK_PanelPortQuitProcess takes it out of its
  // trunk and groups, so it is not left open while half removed.
  if (STK_GetNetChipId() == lcm::kLocalNet) {
    STK_SetPhyPortTwoDirBlock(port);
    log::Debug("[INFO][LCM]  : Set panel-port two-direction-block block succeeded. (panelPort = %x)\r\n\r\n", port)
        .Traffic(log::kTwoEnds);
  }
  STK_PanelPortQuitProcess(member, stack_port);
  ReportDown(*member, stack_port, local->StackId);
  // With 3 members up, the first two quits leave 2 and 1 and end here; the third leaves 0 and goes
  // on, provided the stack port was up. If it was not, there is no neighbour to lose and nothing
  // to announce.
  if (record.ProUpMemberPortNum > 0 || record.ProState != lcm::kPortUp) return kOk;

  log::Debug(
      "[INFO][LCM]  : ProUpMemberNum of stackport is 0 and pre ProState is up, nbr lost. (stackport = %d)\r\n\r\n",
      stack_port)
      .Traffic(log::kTwoEnds);
  STK_LCM_LostNbrPro(net, stack_port);
  return lcm::AnnounceStackPortDown(*local, stack_port);
}

// Undoes the port's part in forwarding, in one of two ways by model. Failures are only logged, so
// the quit carries on to its report.
void STK_PanelPortQuitProcess(const STK_LCM_MEMPORT_S* member, u8 stack_port) {
  const STK_LCM_LOCAL_INFO_S* local = STK_LCM_GetLCMLocalInfo();
  if (member == nullptr || local == nullptr || !IsStackPortId(stack_port)) return;
  const STK_PANEL_PORT port = member->PanelPort;

  // On a cell fabric the port is unblocked for the source slot held in the record, and one call
  // then removes it from both trunk and groups. The VLAN and route steps below are not run.
  if (Model().IsCellFabric()) {
    STK_ProcInaccessibleTMDomain(port, stack_port, local->Port(stack_port).SrcModBlockSrcSlot, adp::kUnblock);
    if (STK_LCM_AddOrDelTrunkMCGroup(port, stack_port, lcm::kLeaveTrunk) != kOk) {
      log::Debug("[ERR][LCM]   : Failed to delete trunk and mc group, the PanelPort is%x\r\n\r\n", port);
    }
    return;
  }

  LeaveTrunk(port, stack_port);
  // Devices with the parent ability role skip the service VLANs but still leave the stack VLAN in
  // LeaveGroups.
  if (VSTK_ADP_IsTorParentAbilityRole(STK_GetDeviceTypeVar()) != 1) LeaveServiceVlans(port);
  LeaveGroups(port);
  // Comes last, once the port has been through the trunk and group removals.
  if (STK_UpdataRouteTablebyPannelPort(port, lcm::kRoutePortDown) != kOk) {
    log::Debug("[ERR][LCM]   : Failed to update Route port Table by PanelPort(panelport=0x%x)\r\n\r\n", port);
  }
}

// The quit ignores the result, so a time that cannot be stamped does not hold it up.
STK_ERRCODE STK_LCM_MemPortDownTime(STK_LCM_MEMPORT_S* member) {
  if (member == nullptr || !lcm::StampTime(member->DownTime)) return kFailed;
  log::Debug("[INFO][LCM]  : LCM find that member port %#x protocol state changed down time is %s.\r\n",
             member->PanelPort, member->DownTime);
  return kOk;
}

// Sorts nothing: it quits each member from the given one on, for at most kMaxMemberPorts of them.
// A member that is already down fails its quit without ending the walk, and its alarm is evaluated
// all the same. The quit of the last member up also brings the stack port down.
STK_ERRCODE STK_SortAfterLogPortDown(u32 net, u8 stack_port, STK_LCM_MEMPORT_S* first) {
  const STK_LCM_LOCAL_INFO_S* local = STK_LCM_GetLCMLocalInfo();
  if (first == nullptr || local == nullptr) return kLcmNullArgument;

  for (STK_LCM_MEMPORT_S& member : lcm::MembersFrom(first, lcm::kMaxMemberPorts)) {
    STK_MemPortQuitPro(&member, net, stack_port);
    STK_LCM_StackMemPortDownAlarm(&member, local->StackId, lcm::kAlarmEvaluateLater);
  }
  return kOk;
}

// Goes through the stack ports at once, without looking at any link. Records with no members are
// passed over and keep their state.
STK_ERRCODE STK_LCM_SetPortProStateDown() {
  STK_LCM_LOCAL_INFO_S* local = STK_LCM_GetLCMLocalInfo();
  if (local == nullptr) {
    log::Debug("[ERR][PRO]   : LCM local Info is NULL, quit LCM timeout check\r\n\r\n");
    return kFailed;
  }
  log::Key(": Cfg conflict, set stack port protocol to down quick.\r\n\r\n");
  for (auto [number, record] : lcm::StackPorts(*local)) {
    if (record.MemberPortNum == 0) continue;
    STK_SortAfterLogPortDown(lcm::kLocalNet, static_cast<u8>(number), record.MemberHead);
    // The quits reach this call only when the last member up leaves a stack port that was up.
    // Calling it here covers a stack port whose members were all down beforehand.
    STK_LCM_LostNbrPro(lcm::kLocalNet, static_cast<u8>(number));
    record.ProState = lcm::kPortDown;
    record.NbrChgCnt = 0;
  }
  return kOk;
}

}  // namespace swarm
