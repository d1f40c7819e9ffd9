/*
 * Moves the member ports of a chassis leaf in and out of service. Each detect request first passes
 * a check of the peer's block state, and then either puts a protocol-up member into its Eth-Trunk
 * and reports it up, or takes a reported member back. A port that goes down is instead dismantled
 * completely: blocked, removed from trunk and groups, reported, and discounted from its board and
 * logic port. ReportState links these paths, because it tells whether a member was counted for its
 * board, so it changes only after the board's loss has been handled.
 */
#include "vstk/leaf/lcm/port/chassis_state.h"

#include "adp/chip/blocks.h"
#include "adp/chip/groups.h"
#include "adp/chip/vlans.h"
#include "base/log.h"
#include "vstk/common/adaptation/tipc.h"
#include "vstk/common/chip/eth_trunk.h"
#include "vstk/common/chip/port_block.h"
#include "vstk/common/packets/detect.h"
#include "vstk/leaf/lcm/detect/neighbour_loss.h"
#include "vstk/leaf/lcm/detect/request.h"
#include "vstk/leaf/lcm/forward/eth_trunk.h"
#include "vstk/leaf/lcm/log_throttle.h"
#include "vstk/leaf/lcm/mng/port_reports.h"
#include "vstk/leaf/lcm/port/board_neighbour.h"
#include "vstk/leaf/lcm/port/down.h"
#include "vstk/leaf/lcm/port/uplink_ports.h"
#include "vstk/leaf/lcm/walks.h"

namespace swarm {

namespace {

using leaf::LocalInfo;
using leaf::Member;

constexpr u32 kNotInTrunkLogPeriod = 20;

// One counter serves all member ports, so the throttled message is limited for the leaf as a whole
// and not for each port.
u32 not_in_trunk_requests;

STK_ERRCODE Report(const LocalInfo& local, const Member& member, u32 state) {
  return VSTK_RMLCM_ReportPortState(member.PanelPort, state, local.StackId, leaf::PeerSlotOf(member),
                                    member.PeerPortRec);
}

// Undoes the service of a member whose detect exchange may still be running. The protocol state
// and the logic port's ProUpMemberNum stay as they are, so the member can be put in service again
// by a later request.
void TakeBack(LocalInfo& local, Member& member, const VSTK_DETECT_PKT_S& request) {
  const STK_PANEL_PORT port = member.PanelPort;
  const u32 logic_port = request.Ctrl.RecvStackPort;
  log::Debug(
      "[INFO][LCM]  : Port %x ulProState change down ! LocalProState: %d, PeerProFlag: %d, AddTrunkFlag: %u\r\n\r\n",
      port, member.ProState, request.Ctrl.SendPortState, request.Body.PortUpFlag);
  // On failure the member stays reported up and nothing else changes, so the next request that
  // meets the same condition tries again.
  if (VSTK_RMLCM_QuitEthTrunkAndMCGroup(port, logic_port) != kOk) {
    log::Debug("[ERR][LCM]   : Failed to delete trunk and mc group, the PanelPort is%x\r\n\r\n", port);
    log::Notice(log::kLcm, "Failed to delete trunk and multicast group, the panel port is %x.", port);
    return;
  }
  const STK_ERRCODE rc = Report(local, member, leaf::kPortDown);
  log::Debug("[INFO][LCM]  : Report port %x ulProState change down. RetCode: 0x%x !\r\n\r\n", port, rc);

  // The board's count has to fall while the member still holds its peer data, from which the slot
  // is worked out.
  VSTK_RMLCM_BoardNbrLostPro(&member, &leaf::LogicPortAt(local, logic_port));
  log::Debug(
      "[INFO][LCM]  : The panelport %#x, leaf pro state is down but report state is up, process board nbr.\r\n\r\n",
      port);
  // Both fields are needed for the follow-up: VSTK_RMLCM_GetBoardNbrInfo finishes a pending loss
  // only for a member that is no longer reported up.
  member.ReportState = leaf::kReportedDown;
  member.BoardLostPending = 1;
}

// The order matters: the slot is settled first, then the port joins the trunk, is reported, opened
// for forwarding and finally counted for its board. A failure in one of the later steps does not
// stop the rest.
void PutInService(const LocalInfo& local, Member& member, const VSTK_DETECT_PKT_S& request) {
  const VSTK_DETECT_BODY_S& body = request.Body;
  const u32 logic_port = request.Ctrl.RecvStackPort;
  log::Debug("[KEY]        : Port %#x begin to report up.\r\n\r\n", member.PanelPort).Key();
  // This can change the member's PanelPort, so the port number is read only afterwards. A copy
  // taken earlier would name the old slot in every call below.
  VSTK_RMLCM_SetPannelPortInfo(body.AllocatedSlot, leaf::kSlotFromPortUp);

  const STK_PANEL_PORT port = member.PanelPort;  // now with the allotted slot
  log::Debug(
      "[INFO][LCM]  : RMLCM eth trunk add port. LocalPort: %#x, PeerPort: %#x, PacketIndex: %u, BlockState: %d.\r\n",
      port, body.PanelPort, body.PacketIndex, body.BlockState);
  VSTK_RMLCM_AddEthTrunkAndMCGroup(port, logic_port);
  log::Debug("[INFO][LCM]  : Send a immediate detect packet after join in vtrunk. (PanelPort: %#x)\r\n", port);
  // Sent right after the trunk is joined, so the peer does not have to wait for the next regular
  // detect packet.
  VSTK_RMLCM_PanelPortSendDetect(port, logic_port, leaf::kDetectSendTimes);

  log::Debug("[INFO][LCM]  : Report port %#x ProState change up, StackId: %u.\r\n", port, local.StackId);
  if (Report(local, member, leaf::kPortUp) == kOk) {
    log::Debug("[INFO][LCM]  : Success to report port %#x ProState change up.\r\n", port);
  }
  // Has to be set before VSTK_RMLCM_UpdateBoardNbrInfo, which ignores members that are not
  // reported up and would leave this port uncounted.
  member.ReportState = leaf::kReportedUp;

  // The port is opened only after it has joined the trunk; as a separate link beside the trunk it
  // could form a loop.
  if (const STK_ERRCODE rc = STK_SetPhyPortSTPBlock(port, leaf::kForwarding); rc != kOk) {
    log::DebugAndKey("[ERR]        : Failed to set stp block state, PanelPort:0x%08x, BlockState:%d, Ret: %x\r\n\r\n",
                     port, leaf::kForwarding, rc);
  }
  log::Debug("[INFO][LCM]  : Clear member port %#x stp block when turning to up.\r\n", port);
  VSTK_RMLCM_UpdateBoardNbrInfo(&member, body.StackId);
}

// Blocks the port before it leaves the trunk, the reverse of the order used when it is put in
// service. Errors are logged and the teardown goes on.
void BlockAndLeaveTrunk(STK_PANEL_PORT port, u32 logic_port, const VSTK_ETH_TRUNK_PORT_INFO_S& trunk_ports) {
  STK_ERRCODE rc = VSTK_ADP_SetPhyPortSTPBlock(port, leaf::kBlocked);
  log::Debug(
      "[INFO][LCM]  : Member port set block when it turns down, and the result is 0x%x. (panelport = %x, stackport = %d).\r\n\r\n",
      rc, port, logic_port);
  rc = VSTK_DeletePortFromEthTrunk(&trunk_ports, logic_port);
  if (rc != kOk) {
    log::FailureRecord(log::kLcm, rc, "Delete member port from Eth trunk failed. PANELPORT: %#x, STACKPORT: %d.", port,
                       logic_port);
  }
  log::Debug(
      "[INFO][LCM]  : Member port quit eth trunk when it turns down, and the result is 0x%x. (panelport = %x, stackport = %d).\r\n\r\n",
      rc, port, logic_port);
}

// Resets what the detect exchange has gathered, so a new exchange starts from zero. ReportState
// and PeerPanelPort are left alone on purpose for LeaveBoard, which still has to know whether the
// port was reported up.
void TurnProtocolDown(Member& member) {
  member.ProState = leaf::kPortDown;
  member.AckRecvFlag = 0;
  member.ErrPktCount = 0;
  log::Debug("[KEY]        : Turn pro state of member port down, panelport: %#x.\r\n\r\n", member.PanelPort).Key();

  member.StartCount = 0;
  member.DetectSendCount = 0;
  member.DetectRecvCount = 0;
  member.AckCount = 0;
  member.DetectTimerCount = 0;
  member.ConsolePrintFlag = 0;
  member.DiffDevFlag = 0;
  member.PeerPortRec = 0;
  log::Debug("[INFO][LCM]  : Turn panelport protocol state down. (panelport: %x, PortCheckRlt: %u)\r\n\r\n",
             member.PanelPort, member.PortCheckRlt);
}

// Each removal is tried whatever the result of the one before it, so one failure does not keep the
// port in the remaining groups.
void LeaveGroups(STK_PANEL_PORT port) {
  STK_ERRCODE rc = STK_XGS_DelPhyPortInVlan(port, adp::kStackVlan);
  log::Debug("[INFO][LCM]  : Delete port from vlan4095, and the result is %x. (panelport = %x)\r\n\r\n", rc, port);
  rc = STK_PortAddDelMCGroup(port, adp::kLeaveStackTipcGroup);
  log::Debug(
      "[INFO][LCM]  : Member port quit multicast group when it turns down, and the result is %x. (panelport = %x)\r\n\r\n",
      rc, port);
  VSTK_PortAddDelTipcGroup(port, vstk::kFabricTipcGroup, vstk::kTipcGroupDelete);
}

// Only members reported up were added to the board's PortUpNum, so only they may be taken off it.
// With two reported members and a third that is merely protocol up, the count is 2 and must still
// be 2 after the third goes down. A member already taken back is likewise not discounted twice.
void LeaveBoard(Member& member, const leaf::LogicPort& port) {
  if (leaf::IsReportedUp(member)) {
    VSTK_RMLCM_BoardNbrLostPro(&member, &port);
    log::Debug("[INFO][LCM]  : The panelport %#x is pro up, process board nbr lost.\r\n", member.PanelPort);
  } else {
    log::Debug("[INFO][LCM]  : The panelport %#x is not real pro up, do not process its board nbr lost.\r\n",
               member.PanelPort);
  }
  // Cleared after the loss handling, which still needs the member's peer slot.
  member.PeerPanelPort = kInvalidPort;
  member.ReportState = leaf::kReportedDown;
}

}  // namespace

void VSTK_RMLCM_ChassisLeafPortStateChg(const VSTK_DETECT_PKT_S* request, VSTK_RMLCM_MEMBER_PORT_S* member) {
  LocalInfo* local = VSTK_RMLCM_GetLCMLocalInfo();
  if (request == nullptr || member == nullptr || local == nullptr) return;
  if (!leaf::IsLogicPortId(request->Ctrl.RecvStackPort)) return;
  // For a blocked peer this call has already done the work and fails, which ends the handling of
  // the request here.
  if (VSTK_RMLCM_ConfirmPeerChassisBlockState(request, member) != kOk) return;

  const VSTK_DETECT_BODY_S& body = request->Body;
  // A reported member stays in service only while its own protocol state is up and the peer's flag
  // is exactly kPortReportedUp.
  if (leaf::IsReportedUp(*member)) {
    if (member->ProState == leaf::kPortDown || body.PortUpFlag != vstk::kPortReportedUp)
      TakeBack(*local, *member, *request);
    return;
  }
  if (!leaf::IsProUp(*member)) return;
  // To enter service, a flag other than kPortNotReportedUp is enough. This is looser than the test
  // for staying in service above, so the two conditions are not mirror images.
  if (body.PortUpFlag != vstk::kPortNotReportedUp) {
    PutInService(*local, *member, *request);
  } else if (VSTK_RMLCM_IsPrintFlag(&not_in_trunk_requests, kNotInTrunkLogPeriod) == 1) {
    log::Debug(
        "[INFO][LCM]  : Peer port is not in trunk and local can not trunk add port. LocalPort: 0x%x, PeerPort: 0x%x, PacketIndex: %u.\r\n",
        member->PanelPort, body.PanelPort, body.PacketIndex);
  }
}

// Returns kOk only if the peer is not blocked. A blocked peer always gives a failure, even when
// the member was taken down as intended, so callers must read the result as whether to go on with
// the request.
STK_ERRCODE VSTK_RMLCM_ConfirmPeerChassisBlockState(const VSTK_DETECT_PKT_S* request,
                                                    VSTK_RMLCM_MEMBER_PORT_S* member) {
  if (request == nullptr || member == nullptr) return kNullArgument;
  if (request->Body.BlockState != leaf::kBlocked) return kOk;
  const STK_PANEL_PORT port = member->PanelPort;
  const u32 logic_port = request->Ctrl.RecvStackPort;
  if (!leaf::IsReportedUp(*member) || !leaf::IsLogicPortId(logic_port)) return kFailed;

  log::Debug(
      "[KEY]        : Peer is block and local report state is up, change the report state to down. PanelPort: 0x%x, Logicport: %u, PacketIndex: %u.\r\n\r\n",
      port, logic_port, request->Body.PacketIndex)
      .Key();
  // Unlike in TakeBack, a failure here does not stop the procedure: the peer is blocked, so the
  // port is reported down and the board discounted anyway.
  if (const STK_ERRCODE rc = VSTK_RMLCM_QuitEthTrunkAndMCGroup(port, logic_port); rc != kOk) {
    log::Debug(
        "[ERR][LCM]   : Failed to delete trunk and mc group when conforming peer block state. RetCode: 0x%x, PanelPort: 0x%x, Logicport: %u.\r\n\r\n",
        rc, port, logic_port);
    log::Notice(
        log::kLcm,
        "Failed to delete trunk and multicast group when conforming peer block state, the panel port is %x, the logic port is %u.",
        port, logic_port);
  }

  LocalInfo* local = VSTK_RMLCM_GetLCMLocalInfo();
  if (local == nullptr) return kFailed;
  if (const STK_ERRCODE rc = Report(*local, *member, leaf::kPortDown); rc != kOk) {
    log::Debug(
        "[INFO][LCM]  : Failed to report port ProState change down to MNG. RetCode: 0x%x, PanelPort: 0x%x, StackID: %u, PeerSlotID: %u.\r\n",
        rc, port, local->StackId, local->NbrPRStack[logic_port - 1]);
  }
  VSTK_RMLCM_BoardNbrLostPro(member, &leaf::LogicPortAt(*local, logic_port));
  log::Debug("[INFO][LCM]  : The panelport %#x peer port %#x is block, process board nbr.\r\n\r\n", port,
             member->PeerPanelPort);
  member->ReportState = leaf::kReportedDown;
  return kFailed;
}

STK_ERRCODE VSTK_RMLCM_ChassisLeafMemPortDownProc(VSTK_RMLCM_MEMBER_PORT_S* member, u32 logic_port) {
  if (member == nullptr) return kNullArgument;
  if (!leaf::HasChassisParent()) return kOk;
  if (!leaf::IsLogicPortId(logic_port)) {
    log::FailureRecord(log::kLcm, kFailed, "The input stack ID is invalid before member port quit. STACKPORT: %u.",
                       logic_port)
        .Debug(log::kErrLcm);
    return kFailed;
  }
  const STK_PANEL_PORT panel_port = member->PanelPort;
  VSTK_ETH_TRUNK_PORT_INFO_S trunk_ports{};
  // Filled before the teardown starts, and used by BlockAndLeaveTrunk to remove the port from the
  // trunk.
  VSTK_RMLCM_FillPortInfoForEthTrunk(panel_port, logic_port, &trunk_ports, leaf::kEthTrunkLeave);
  LocalInfo* local = VSTK_RMLCM_GetLCMLocalInfo();
  if (local == nullptr) return kFailed;
  // A member that is not really up has no service to dismantle. Only its protocol records are
  // reset, and the caller gets a failure.
  if (!leaf::IsReallyUp(*local, *member, logic_port)) {
    leaf::LogNotReallyUp(*local, *member, logic_port);
    VSTK_RMLCM_PortStateProc(logic_port, member);
    return kFailed;
  }

  BlockAndLeaveTrunk(panel_port, logic_port, trunk_ports);
  TurnProtocolDown(*member);
  leaf::LogicPort& port = leaf::LogicPortAt(*local, logic_port);
  // Lowered before LeaveBoard, because VSTK_RMLCM_BoardNbrLostPro reads this count to tell whether
  // the logic port has lost all neighbours. The guard keeps the unsigned value from wrapping.
  if (port.ProUpMemberNum > 0) {
    --port.ProUpMemberNum;
    log::Debug("[INFO][LCM]  : New member port down. (stackport = %d, ProUpMemberNum = %d)\r\n\r\n", logic_port,
               port.ProUpMemberNum);
  }
  log::Debug("[INFO][LCM]  : Notify memport %x protocol state down to stackmng, enReportState: %d\r\n\r\n", panel_port,
             member->ReportState);
  // TurnProtocolDown has already cleared PeerPortRec, so this report carries 0 as the peer port.
  if (Report(*local, *member, leaf::kPortDown) != kOk) {
    log::Debug("[ERR][LCM]   : failed to report port down, uiPanelPort: %x\r\n", panel_port);
  }
  LeaveGroups(panel_port);
  LeaveBoard(*member, port);

  // True for the last member only: with ProUpMemberNum going from 2 to 1 the neighbour is kept,
  // from 1 to 0 it is lost. The state test skips a logic port that was not up.
  if (port.ProUpMemberNum == 0 && port.ProState == leaf::kPortUp) {
    log::Debug(
        "[INFO][LCM]  : ProUpMemberNum of stackport is 0 and pre ProState is up, nbr lost. (stackport = %d)\r\n\r\n",
        logic_port);
    VSTK_RMLCM_LostNbrProc(logic_port);
  }
  // Comes last, since the report and the board handling above work out the peer slot from the
  // member.
  leaf::ForgetPeer(*member);
  return kOk;
}

}  // namespace swarm
