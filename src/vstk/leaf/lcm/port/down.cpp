/*
 * Takes member ports out of service when a port-down notice, a shutdown command, a link attribute
 * message or the fall of a whole logic port asks for it. These entries find the member and lead to
 * VSTK_RMLCM_MemPortDownProc, which hands over to the chassis form if the leaf has a chassis
 * parent. Otherwise it blocks the port, ends the detect exchange, lowers the logic port's count,
 * removes the forwarding entries and, for the last member, runs the neighbour loss. A member that
 * is not really up gets only its records reset by VSTK_RMLCM_PortStateProc. The link states on the
 * member keep repeated messages from running the teardown twice.
 */
#include "vstk/leaf/lcm/port/down.h"

#include "adp/chip/blocks.h"
#include "adp/chip/groups.h"
#include "adp/chip/trunks.h"
#include "adp/chip/vlans.h"
#include "adp/port/port_state.h"
#include "base/log.h"
#include "vstk/common/chip/port_block.h"
#include "vstk/leaf/lcm/detect/neighbour_loss.h"
#include "vstk/leaf/lcm/detect/request.h"
#include "vstk/leaf/lcm/forward/route_table.h"
#include "vstk/leaf/lcm/forward/routes.h"
#include "vstk/leaf/lcm/forward/trunk_order.h"
#include "vstk/leaf/lcm/member_search.h"
#include "vstk/leaf/lcm/mng/messages.h"
#include "vstk/leaf/lcm/mng/port_reports.h"
#include "vstk/leaf/lcm/port/chassis_state.h"
#include "vstk/leaf/lcm/port/dual_chip_alarm.h"
#include "vstk/leaf/lcm/port/handed_downs.h"
#include "vstk/leaf/lcm/port/state.h"
#include "vstk/leaf/lcm/records.h"
#include "vstk/leaf/lcm/thread_messages.h"
#include "vstk/leaf/lcm/walks.h"

namespace swarm {
namespace {

// Traffic is blocked before the port leaves the trunk, since a port still forwarding outside its
// trunk could form a loop. Both results are only logged, so the teardown continues.
void LeaveTrunk(STK_PANEL_PORT port, u8 logic_port) {
  STK_ERRCODE rc = VSTK_ADP_SetPhyPortSTPBlock(port, adp::kBlock);
  log::Debug(
      "[INFO][LCM]  : Member port set block when it turns down, and the result is %#x. (panelport = %#x, stackport = %d).\r\n",
      rc, port, logic_port);

  rc = STK_TrunkDelPort(port, logic_port);
  if (rc != kOk) {
    log::FailureRecord(log::kLcm, rc, "Delete member port from HIGIG trunk failed. PANELPORT: %#x, STACKPORT: %d.",
                       port, logic_port);
  }
  log::Debug(
      "[INFO][LCM]  : Member port quit trunk when it turns down, and the result is %#x. (panelport = %#x, stackport = %d).\r\n",
      rc, port, logic_port);
}

// Clears the member's protocol state, peer data and counters so that a new exchange starts afresh.
// ReportState and the link states are not touched here: StopForwarding turns the first down, and
// the message handlers own the others.
void EndDetectExchange(leaf::Member& member) {
  member.ProState = leaf::kPortDown;
  member.AckRecvFlag = 0;
  member.AckCount = 0;
  member.BoardLostPending = 0;
  member.ErrPktCount = 0;
  log::Debug("[KEY]        : Turn pro state of member port %#x down.\r\n\r\n", member.PanelPort).Key();

  leaf::ForgetPeer(member);
  member.PeerPortRec = 0;
  member.DetectTimerCount = 0;
  member.DetectSendCount = 0;
  member.DetectRecvCount = 0;
  member.StartCount = 0;
  member.ConsolePrintFlag = 0;
  member.DiffDevFlag = 0;
  member.OwnPktFlag = 0;
}

// Takes the port out of the flood, multicast, VLAN and route settings and reports it down. Each
// step runs even if an earlier one failed, so a single error does not leave the other entries in
// place.
void StopForwarding(const leaf::LocalInfo& local, leaf::Member& member, u8 logic_port) {
  const STK_PANEL_PORT port = member.PanelPort;
  log::Debug("[INFO][LCM]  : Notify memport %#x protocol state down to stackmng, enReportState: %d.\r\n", port,
             member.ReportState);
  if (VSTK_RMLCM_PortProChgProc(&member) != kOk)
    log::Debug("[ERR][LCM]   : Failed to set port flood block when nbr lost\r\n");
  VSTK_RMLCM_SetPortTrunkOrder();

  STK_ERRCODE rc = STK_AddDelPhyPortInAllMCGroup(port, adp::kLeaveGroup);
  log::Debug("[INFO][LCM]  : Delete port from all MC group, and the result is %#x. (panelport = %#x)\r\n", rc, port);

  // The member's peer was already forgotten by EndDetectExchange, so the peer slot comes from
  // NbrPRStack and the peer port is sent as 0. Logic port ids start at 1 while the array starts at
  // 0, so logic port 2 reads entry 1; the caller has checked the id.
  rc = VSTK_RMLCM_ReportPortState(port, leaf::kPortDown, local.StackId, local.NbrPRStack[logic_port - 1],
                                  member.PeerPortRec);
  if (rc != kOk) log::Debug("[ERR][LCM]   : failed to report port down, uiPanelPort: %x\r\n", port);

  rc = STK_XGS_DelPhyPortInVlan(port, adp::kStackVlan);
  log::Debug("[INFO][LCM]  : Delete port from vlan4095, and the result is %#x. (panelport = %#x)\r\n", rc, port);
  rc = STK_PortAddDelMCGroup(port, adp::kLeaveStackTipcGroup);
  log::Debug(
      "[INFO][LCM]  : Member port quit multicast group when it turns down, and the result is %#x. (panelport = %#x)\r\n",
      rc, port);

  if (VSTK_RMLCM_UpdateRouteTableByPannelPort(port, leaf::kRouteDelete) != kOk) {
    log::Debug("[ERR][LCM]   : failed to update Route Table by PanelPort(panelport=0x%x)\r\n\r\n", port);
  }
  member.ReportState = leaf::kReportedDown;
}

// A pending link down counts as lost too, so a second message that arrives during a shutdown is
// not handled again.
bool IsLinkLost(const leaf::Member& member) {
  return member.LinkState == leaf::kPortDown || leaf::PreLinkStateOf(member) == STK_PORT_LINK_DOWN_PENDING;
}

}  // namespace

// Returns the debug event so that a caller can add further outputs to it, as
// VSTK_RMLCM_MemPortDownProc does with the traffic log.
log::Event leaf::LogNotReallyUp(const LocalInfo& local, const Member& member, u32 logic_port) {
  log::FailureRecord(log::kLcm, kFailed, "Protocol state of the member port is down. PANELPORT: %#x, PORTSTATE: %u.",
                     member.PanelPort, member.ProState);
  return log::Debug(
      "[INFO][LCM]  : MemberPort's ProState of stackport is not really up, maybe only process port state. (panelport = 0x%x, StackPortID = %u, PortState = %u, NbrExist = %u)\r\n\r\n",
      member.PanelPort, logic_port, member.ProState, local.NbrExist[logic_port - 1]);
}

STK_ERRCODE VSTK_RMLCM_MemPortDownProc(VSTK_RMLCM_MEMBER_PORT_S* member, u8 logic_port) {
  // Decided before any check, so for a chassis parent the null and range checks are those of the
  // chassis form.
  if (leaf::HasChassisParent()) return VSTK_RMLCM_ChassisLeafMemPortDownProc(member, logic_port);
  leaf::LocalInfo* local = VSTK_RMLCM_GetLCMLocalInfo();
  if (member == nullptr || local == nullptr) return kFailed;
  if (!leaf::IsLogicPortId(logic_port)) {
    log::FailureRecord(log::kLcm, kFailed, "The input stack ID is invalid before member port quit. STACKPORT: %u.",
                       logic_port);
    log::Debug("[ERR][LCM]   : Input error occurs in function. \r\n\r\n");
    return kFailed;
  }
  if (!leaf::IsReallyUp(*local, *member, logic_port)) {
    leaf::LogNotReallyUp(*local, *member, logic_port).Traffic(log::kTwoEnds);
    // There is no service to undo, but a protocol state left up must still be reset and taken off
    // the count. The failure result means that the full teardown was not run.
    VSTK_RMLCM_PortStateProc(logic_port, member);
    return kFailed;
  }

  LeaveTrunk(member->PanelPort, logic_port);
  EndDetectExchange(*member);
  leaf::LogicPort& port = leaf::LogicPortAt(*local, logic_port);
  // The guard keeps the unsigned count from wrapping below 0.
  if (port.ProUpMemberNum != 0) {
    --port.ProUpMemberNum;
    log::Debug("[INFO][LCM]  : New member port down. (stackport = %d, ProUpMemberNum = %d)\r\n", logic_port,
               port.ProUpMemberNum);
  }
  StopForwarding(*local, *member, logic_port);

  // Checked after the port has stopped forwarding. With two members up, the first to go down
  // leaves a count of 1 and the neighbour stays; the second brings it to 0 and the neighbour is
  // lost.
  if (port.ProUpMemberNum == 0 && port.ProState == leaf::kPortUp) {
    log::Debug("[INFO][LCM]  : ProUpMemberNum of stackport is 0 and pre ProState is up, nbr lost. (stackport = %d)\r\n",
               logic_port);
    VSTK_RMLCM_LostNbrProc(logic_port);
  }
  // The alarm is resumed and then evaluated again at the very end, once the member and neighbour
  // states have settled.
  VSTK_RMLCM_DoubleChipsAlarmResume();
  VSTK_RMLCM_DoubleChipsAlarm();
  return kOk;
}

// Resets records only: it makes no chip call, sends no report and does not start the neighbour
// loss. A member already down returns at once, so calling it twice does not lower the count twice.
STK_ERRCODE VSTK_RMLCM_PortStateProc(u32 logic_port, VSTK_RMLCM_MEMBER_PORT_S* member) {
  if (member == nullptr) return kLcmNullArgument;
  if (member->ProState == leaf::kPortDown) return kOk;
  leaf::LocalInfo* local = VSTK_RMLCM_GetLCMLocalInfo();
  if (local == nullptr || !leaf::IsLogicPortId(logic_port)) return kFailed;

  leaf::ForgetPeer(*member);
  member->ProState = leaf::kPortDown;
  leaf::LogicPort& port = leaf::LogicPortAt(*local, logic_port);
  u32& up_count = port.ProUpMemberNum;
  if (up_count == 0) {
    log::Debug("[ERR][LCM]   : Invalid port up count, ProUpMemberNum: %u, PanelPort: %x\r\n", up_count,
               member->PanelPort);
  } else {
    --up_count;
  }
  // Also reached when the count was 0 on entry. Without a protocol-up member the logic port goes
  // down, and the domain learned through it is dropped.
  if (up_count == 0) {
    port.ProState = leaf::kPortDown;
    local->DomainId = leaf::kNoDomain;
  }
  return kOk;
}

STK_ERRCODE VSTK_RMLCM_LogPortDownProc(u32 logic_port) {
  if (!leaf::IsLogicPortId(logic_port)) return kLcmCallFailed;
  leaf::LocalInfo* local = VSTK_RMLCM_GetLCMLocalInfo();
  if (local == nullptr) return kFailed;
  // Each call turns the member's protocol state down while the walk over protocol-up members is
  // still running, so the walk must cope with members that stop matching. Results are ignored so
  // that one failing member does not keep the others up. The loss of the neighbour follows from
  // the last member.
  for (leaf::Member& member : leaf::ProUpMembers(leaf::LogicPortAt(*local, logic_port))) {
    VSTK_RMLCM_MemPortDownProc(&member, static_cast<u8>(logic_port));
  }
  return kOk;
}

// The body must hold a PortDownNotice, as it is cast without a check. The result of the teardown
// is not passed on: once the member is found, the message counts as handled.
STK_ERRCODE VSTK_RMLCM_RecvPortDownPro(void* body) {
  if (body == nullptr) return kLcmNullArgument;
  const auto& notice = *static_cast<const leaf::PortDownNotice*>(body);
  log::Debug("[INFO][LCM]  : RMLCM receive port down message\r\n");

  leaf::Member* member = leaf::FindMember(notice.LogicPort, notice.PanelPort);
  if (member == nullptr) {
    log::Debug("[ERR][LCM]   : Get Phy port pointer failed in Receive Detect.\r\n\r\n");
    return kLcmCallFailed;
  }
  VSTK_RMLCM_MemPortDownProc(member, notice.LogicPort);
  return kOk;
}

STK_ERRCODE VSTK_RMLCM_RecvShutdownPort(void* body) {
  if (body == nullptr) return kFailed;
  const STK_PANEL_PORT port = static_cast<const leaf::PortCommand*>(body)->PanelPort;
  log::Debug("[INFO][LCM]  : Receive shutdown config from mng, the panelport is %#x.\r\n", port);

  const auto [logic_port, member] = leaf::FindCommandedMember(port);
  if (member == nullptr) return kFailed;
  if (IsLinkLost(*member)) {
    log::Debug(
        "[INFO][LCM]  : Panelport(0x%x)'s physical state(%d, %d) has already been STK_PORT_LINK_DOWN, no need further process\r\n\r\n",
        port, member->LinkState, leaf::PreLinkStateOf(*member));
    return kOk;
  }

  // Set before the teardown so that IsLinkLost already holds while the shutdown is under way.
  member->PreLinkState = STK_PORT_LINK_DOWN_PENDING;
  // Has to go out before the teardown, which blocks the port and takes it out of its trunk. A
  // failed send is logged and does not stop the shutdown.
  if (VSTK_RMLCM_PanelPortSendDetect(port, leaf::kNoLogicPort, leaf::kDetectSendTimes) != kOk) {
    log::Debug("[INFO][LCM]  : LCM Panel Port Send Detect fail. (PanelPort = %x)\r\n", port);
  }
  VSTK_RMLCM_MemPortDownProc(member, logic_port);
  // LinkState is set before the pending mark is cleared, so IsLinkLost stays true without a gap.
  // The wait time is set last, after the teardown.
  member->LinkState = leaf::kPortDown;
  leaf::ClearPreLinkState(*member);
  member->PortWaitTime = leaf::kWaitAfterShutdown;
  return kOk;
}

STK_ERRCODE VSTK_RMLCM_RcvMngPortAttribteMsg(void* body) {
  if (body == nullptr) return kProNullArgument;
  const auto& command = *static_cast<const leaf::PortAttributeCommand*>(body);
  // Attributes other than the link state are logged and accepted with kOk, so the sender does not
  // see them as errors.
  if (command.AttributeId != leaf::kLinkStateAttribute) {
    log::Notice(log::kLcm, "Invalid attribute ID when receive port attribute message. ATTRID: %u.",
                command.AttributeId);
    log::Debug("[INFO][LCM]  : STACKMNG<<LCM: unknown uiAttribID. (uiAttribID = %lu)\r\n\r\n", command.AttributeId);
    return kOk;
  }
  const STK_PANEL_PORT port = command.PanelPort;
  log::Debug(
      "[INFO][LCM]  : RMLCM receive devm port attribute from vstackmng.(AttribID: %u, AttribeVal: %u, PanelPort: %#x)\r\n",
      command.AttributeId, command.Value, port);
  // Only a change to down is handled here; a link coming up is ignored.
  if (command.Value != leaf::kPortDown) return kOk;

  u32 link = leaf::kPortDown;
  // The message may be out of date, so the port's present link state is asked for and a port that
  // is not down is left in service. If the state cannot be read, the message is believed and the
  // teardown goes on.
  if (STK_GetPortLinkState(port, &link) == kOk && link != leaf::kPortDown) {
    log::Debug(
        "[INFO][LCM]  : Panelport %#x is actually not physical down, discard this VSTACKMNG port-physical-down call-back.\r\n",
        port);
    return kOk;
  }

  const auto [logic_port, member] = leaf::FindCommandedMember(port);
  if (member == nullptr) return kFailed;
  if (IsLinkLost(*member)) {
    log::Debug(
        "[INFO][LCM]  : Panelport(0x%x)'s physical state(%d, %d) has already been STK_PORT_LINK_DOWN, no need further process.\r\n",
        port, member->LinkState, leaf::PreLinkStateOf(*member));
    return kOk;
  }
  VSTK_RMLCM_MemPortDownProc(member, logic_port);
  // Set whatever the teardown returned, because the link is down even if the member was not really
  // up. A repeat of the message then stops at IsLinkLost. Unlike the shutdown command, this path
  // sends no detect packet and sets no wait time.
  member->LinkState = leaf::kPortDown;
  return kOk;
}

}  // namespace swarm
