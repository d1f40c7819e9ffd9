/*
 * Moves a fabric member port into and out of its trunk as detect packets show both ends up or one
 * end down. ReportState records which side of that switch the member is on, and it changes only
 * after the trunk call has succeeded. A failed join or quit is therefore tried again by a later
 * packet. Block and isolation settings come from the fabric port's record, which keeps them while
 * the link is down.
 */
#include "vstk/parent/link/port/state.h"

#include "adp/chip/isolation.h"
#include "base/log.h"
#include "lcm/port/trunk.h"
#include "lcm/topology/routes.h"
#include "pub/board/flags.h"
#include "vstk/common/chip/port_block.h"
#include "vstk/common/packets/detect.h"
#include "vstk/parent/link/alarm/protocol_down.h"
#include "vstk/parent/link/detect/send.h"
#include "vstk/parent/link/mng/port_reports.h"
#include "vstk/parent/link/port/block.h"
#include "vstk/parent/link/port/isolation.h"
#include "vstk/parent/link/ports.h"
#include "vstk/parent/link/table/report.h"
#include "vstk/parent/link/table/update.h"

namespace swarm {

using namespace parent;

namespace {

// The port is blocked before it leaves the trunk, so it carries no traffic while membership
// changes. If leaving fails, ReportState stays up and nothing is reported, so the next packet that
// finds an end down repeats the whole sequence.
void LeaveService(const VSTK_PRLCM_LOCAL_INFO_S& local, u32 fabric_port, STK_LCM_MEMPORT_S& member,
                  const VSTK_DETECT_BODY_S& body) {
  const STK_PANEL_PORT port = member.PanelPort;
  const u32 logic_port = vstk::LogicPortOf(fabric_port);
  VSTK_PRLCM_SetAllPortSrcModBlock(port, kBlockAll, fabric_port);
  VSTK_ADP_MemPortFloodIsolate(port, logic_port, vstk::kUnblock);
  if (STK_LCM_QuitTrunkAndMCGroup(port, logic_port, lcm::kForFabricLink) != kOk) {
    log::Debug("[ERR][LCM]   : Failed to delete trunk and mc group, the PanelPort is%x\r\n\r\n", port);
    log::Notice(log::kLcm, "Failed to delete trunk and multicast group, the panel port is %x.", port);
    return;
  }
  log::Debug("[INFO][LCM]  : Begin to report port %x ulProState change down !\r\n\r\n", port).Traffic(log::kTwoEnds);
  // The result only decides whether success is logged. ReportState and the routes change even if
  // the report could not be sent.
  if (VSTK_PRLCM_ReportPortState(port, lcm::kPortDown, local.StackId, PortOf(local, fabric_port).BindSlot,
                                 member.PeerPort, 0) == kOk) {
    log::Debug("[INFO][LCM]  : Success to report port %x ulProState change down !\r\n\r\n", port)
        .Traffic(log::kTwoEnds);
  }
  VSTK_PRLCM_ReportLinkChg(fabric_port, 1, body.DevType, body.BoardType, &member);
  member.ReportState = lcm::kReportedDown;
  STK_UpdataRouteTablebyPannelPort(port, lcm::kRoutePortDown);
}

// Runs when both ends are up and the port is recorded as up. Joining the trunk comes before the
// report, the routes come last, and a failed join leaves ReportState down so that a later packet
// tries again.
void EnterService(const VSTK_PRLCM_LOCAL_INFO_S& local, u32 fabric_port, STK_LCM_MEMPORT_S& member) {
  const STK_PANEL_PORT port = member.PanelPort;
  const u32 logic_port = vstk::LogicPortOf(fabric_port);
  const VSTK_PRLCM_FABRIC_PORT_S& record = PortOf(local, fabric_port);
  log::Debug("[INFO][LCM]  : Send a immediate detect packet after join in Vtrunk. (panelport: %#x, fabricport: %u)\r\n",
             port, fabric_port);
  VSTK_PRLCM_PanelPortSendDetect(port, fabric_port, 1);
  VSTK_ADP_SetPortLookup(port, 1);
  if (STK_LCM_JoinTrunkAndMCGroup(port, logic_port, lcm::kForFabricLink) != kOk) {
    log::Debug("[ERR][LCM]   : Failed to join trunk and mc group, the PanelPort is%x \r\n\r\n", port);
    log::Notice(log::kLcm, "Failed to join trunk and multicast group, the panel port is %x.", port);
    return;
  }
  log::Debug("[INFO][LCM]  : Begin to report port %#x ulProState change up.\r\n", port);
  if (VSTK_PRLCM_ReportPortState(port, lcm::kPortUp, local.StackId, record.BindSlot, member.PeerPort,
                                 record.FloodIsolate) == kOk) {
    log::Debug("[INFO][LCM]  : Success to report port %x ulProState change up, block state is %d !\r\n", port,
               record.FloodIsolate);
  }
  member.ReportState = lcm::kReportedUp;
  VSTK_PRLCM_FabMemPortProtocolAlarmResume(&member);

  // The isolation and block values are those last stored in the fabric port's record, not fixed
  // defaults. LeaveService had set the port to kBlockAll. If the record still says kBlockAll, the
  // port stays blocked although it is now in the trunk.
  VSTK_ADP_MemPortFloodIsolate(port, logic_port, record.FloodIsolate);
  VSTK_PRLCM_SetBroadcastIsolate();
  VSTK_PRLCM_SetAllPortSrcModBlock(port, record.PortBlockState, fabric_port);
  log::Debug(
      "[INFO][LCM]  : Set member port's flood isolate block state and two direction block state when turning up. Port: %#x, FloodIsolateState: %d, TwoDirBlockState: %d.\r\n",
      port, record.FloodIsolate, record.PortBlockState);
  // Done last, when the port is in the trunk and its block state is set, so that routes do not
  // lead to a port that is not ready.
  STK_UpdataRouteTablebyPannelPort(port, lcm::kRoutePortUp);
}

}  // namespace

// Compares what was last reported with the present state of both ends. Reported up, local up and
// peer up: nothing to do. Reported up and either end down: LeaveService. Reported down and both
// ends up: EnterService, if the checks pass. Reported down with one end not up: nothing, as the
// port is already out of the trunk.
void VSTK_PRLCM_PortStateChg(void* packet, STK_LCM_MEMPORT_S* member, const VSTK_DETECT_BODY_S* body) {
  const VSTK_PRLCM_LOCAL_INFO_S* local = g_pstPRLCMLocalInfo;
  if (local == nullptr || packet == nullptr || member == nullptr || body == nullptr) return;
  const STK_CTRL_WORD_S& ctrl = ViewPacket<VSTK_DETECT_PKT_S>(packet)->Ctrl;
  const u32 fabric_port = ctrl.RecvStackPort;
  // The number comes from the packet and is used as an array index by PortOf, which does no check
  // of its own.
  if (!vstk::IsFabricPort(fabric_port)) return;

  if (member->ReportState == lcm::kReportedUp) {
    // Only an explicit down from the peer counts here. A peer state that is neither up nor down
    // leaves a working port in service, yet it is not enough to bring one into service below.
    if (IsUp(*member) && ctrl.SendPortState != lcm::kPortDown) return;
    log::Debug(
        "[INFO][LCM]  : Port %x or peer port's ProState change to down! LocalProState: %d, PeerProState: %d.\r\n\r\n",
        member->PanelPort, member->ProState, ctrl.SendPortState)
        .Traffic(log::kTwoEnds);
    LeaveService(*local, fabric_port, *member, *body);
  } else if (IsUp(*member) && ctrl.SendPortState == lcm::kPortUp) {
    // A leaf that already forwards would send its traffic to a parent that cannot yet.
    if (STK_GetFEWorkingState() == 0 && body->FEWorkState == 1) return;
    log::Debug("[INFO][LCM]  : Port %#x and peer port's ProState change to up, FabricPort: %u.\r\n", member->PanelPort,
               fabric_port);
    // The link change is reported before the record is consulted. If the port is not yet recorded
    // as up, nothing here sets ReportState, and a later detect packet goes through both steps
    // again.
    VSTK_PRLCM_ReportLinkChg(fabric_port, 1, body->DevType, body->BoardType, member);
    // The lookup needs the panel port with this member's current stack ID as its slot, so it
    // depends on StackId being up to date.
    if (VSTK_PRLCM_CheckIfPortUPIsRecorded(fabric_port, PanelPort(member->PanelPort).WithSlot(local->StackId)) == 1) {
      EnterService(*local, fabric_port, *member);
    }
  }
}

}  // namespace swarm
