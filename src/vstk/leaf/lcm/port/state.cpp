#include "vstk/leaf/lcm/port/state.h"

#include <utility>

#include "adp/chip/chips.h"
#include "adp/port/chip_port.h"
#include "base/log.h"
#include "lcm/port/trunk.h"
#include "pub/stack/member_record.h"
#include "vstk/common/chip/port_block.h"
#include "vstk/common/chip/route_trunk.h"
#include "vstk/common/packets/detect.h"
#include "vstk/leaf/lcm/detect/request.h"
#include "vstk/leaf/lcm/forward/base_trunk.h"
#include "vstk/leaf/lcm/forward/mod_lookup.h"
#include "vstk/leaf/lcm/forward/route_table.h"
#include "vstk/leaf/lcm/forward/routes.h"
#include "vstk/leaf/lcm/forward/sub_trunk.h"
#include "vstk/leaf/lcm/forward/trunk_order.h"
#include "vstk/leaf/lcm/local_state.h"
#include "vstk/leaf/lcm/member_search.h"
#include "vstk/leaf/lcm/mng/port_reports.h"
#include "vstk/leaf/lcm/port/chassis_state.h"
#include "vstk/leaf/lcm/port/dual_chip_alarm.h"
#include "vstk/leaf/lcm/port/flood_block.h"
#include "vstk/leaf/lcm/records.h"
#include "vstk/leaf/lcm/walks.h"

namespace swarm {
namespace {

u8 ReceivingLogicPort(const VSTK_DETECT_PKT_S& request) { return static_cast<u8>(request.Ctrl.RecvStackPort); }

STK_ERRCODE Report(const leaf::LocalInfo& local, const leaf::Member& member, u8 logic_port, u32 state) {
  return VSTK_RMLCM_ReportPortState(member.PanelPort, state, local.StackId, local.NbrPRStack[logic_port - 1],
                                    member.PeerPortRec);
}

// A port that stops forwarding while its pro state stays up (its parent blocks it or reports it down) has left its
// sub-trunk already. It takes the routing toward the parents back as a port whose pro state goes down does, the routes
// of the parents' module IDs returning to base trunk 1 when no other port of its logic port is left in the sub-trunk:
// left on the emptied sub-trunk, they would lose every frame to that parent until the port came back to a dual-armed
// unit.
void WithdrawRoutes(leaf::Member& member) {
  VSTK_RMLCM_SetSubTrunkAndRouteTable(member.PanelPort, leaf::kRouteDelete);
  // The new trunk order must not bring the port back, but the routes go by the arm type that the unit had with it.
  member.ReportState = leaf::kReportedDown;
  VSTK_RMLCM_SetPortTrunkOrder();
  member.ReportState = leaf::kReportedUp;
  VSTK_RMLCM_UpdateRouteTableByPannelPort(member.PanelPort, leaf::kRouteDelete);
  member.ReportState = leaf::kReportedDown;
}

void TakeReportDown(const leaf::LocalInfo& local, const VSTK_DETECT_PKT_S& request, leaf::Member& member) {
  const STK_PANEL_PORT port = member.PanelPort;
  const u8 logic_port = ReceivingLogicPort(request);
  log::Debug("[INFO][LCM]  : Port %x ulProState change down ! LocalProState: %d, PeerProFlag: %d\r\n\r\n", port,
             member.ProState, request.Ctrl.SendPortState)
      .Traffic(log::kTwoEnds);
  if (STK_LCM_QuitTrunkAndMCGroup(port, logic_port, lcm::kForFabricLink) != kOk) {
    log::Debug("[ERR][LCM]   : Failed to delete trunk and mc group, the PanelPort is%x\r\n\r\n", port);
    log::Notice(log::kLcm, "Failed to delete trunk and multicast group, the panel port is %x.", port);
    return;
  }

  log::Debug("[INFO][LCM]  : Begin to report port %x ulProState change down !\r\n\r\n", port).Traffic(log::kTwoEnds);
  if (Report(local, member, logic_port, leaf::kPortDown) == kOk) {
    log::Debug("[INFO][LCM]  : Success to report port %x ulProState change down !\r\n\r\n", port)
        .Traffic(log::kTwoEnds);
  }
  WithdrawRoutes(member);
}

bool JoinTrunk(const VSTK_DETECT_PKT_S& request, STK_PANEL_PORT port) {
  const VSTK_DETECT_BODY_S& body = request.Body;
  if (body.PortUpFlag == vstk::kPortNotReportedUp) {
    log::Debug(
        "[INFO][LCM]  : Peer port is not in trunk and local can not trunk add port. LocalPort: 0x%x, PeerPort: 0x%x, PacketIndex: %u.\r\n",
        port, body.PanelPort, body.PacketIndex);
    return false;
  }
  log::Debug("[INFO][LCM]  : RMLCM trunk add port. LocalPort: %#x, PeerPort: %#x, PacketIndex: %u, BlockState: %u.\r\n",
             port, body.PanelPort, body.PacketIndex, body.BlockState);
  log::Debug("[INFO][LCM]  : Send a immediate detect packet after join in Vtrunk. (Panelport: %#x)\r\n", port);
  VSTK_RMLCM_PanelPortSendDetect(port, ReceivingLogicPort(request), leaf::kDetectSendTimes);

  if (STK_LCM_JoinTrunkAndMCGroup(port, ReceivingLogicPort(request), lcm::kForFabricLink) == kOk) return true;
  log::Debug("[ERR][LCM]   : Failed to join trunk and mc group, the PanelPort is%x \r\n\r\n", port);
  log::Notice(log::kLcm, "Failed to join trunk and multicast group, the panel port is %x.", port);
  return false;
}

void BringReportUp(const leaf::LocalInfo& local, const VSTK_DETECT_PKT_S& request, leaf::Member& member) {
  const STK_PANEL_PORT port = member.PanelPort;
  log::Debug("[INFO][LCM]  : Port %#x begin to report up.\r\n", port);
  if (!JoinTrunk(request, port)) return;

  if (Report(local, member, ReceivingLogicPort(request), leaf::kPortUp) == kOk) {
    log::Debug("[INFO][LCM]  : Success to report port %#x ulProState change up.\r\n", port);
  }
  member.ReportState = leaf::kReportedUp;
  VSTK_RMLCM_SetPortTrunkOrder();
  log::Debug("[KEY]        : Set port trunk order when panelport %#x up.\r\n\r\n", port).Key();

  VSTK_RMLCM_UpdateUnitFloodProc();
  VSTK_RMLCM_SetSubTrunkAndRouteTable(port, leaf::kRouteAdd);
  VSTK_ADP_CancelPortSTPBlock(port, g_stRMLCMLocal.LocatedSlotID);
  log::Debug("[INFO][LCM]  : Clear member port's block when turning to up. Port: %#x.\r\n", port);

  VSTK_RMLCM_RouteTableProc(&member, leaf::kRouteAdd);
  VSTK_RMLCM_UpdateRouteTableByPannelPort(port, leaf::kRouteAdd);
  VSTK_RMLCM_DoubleChipsAlarmResume();
  VSTK_RMLCM_DoubleChipsAlarm();
}

bool HasOtherUpMember(leaf::LocalInfo& local, const adp::ChipPort& chip) {
  for (auto [number, port] : leaf::LogicPorts(local)) {
    if (port.ProState != leaf::kPortUp) continue;
    for (const leaf::Member& member : leaf::ProUpMembers(port)) {
      const adp::ChipPort other = adp::ChipPortOf(member.PanelPort);
      if (other.Unit == chip.Unit && other.Port != chip.Port) return true;
    }
  }
  return false;
}

void RouteUnitOutward(const leaf::Member& member, u32 unit) {
  log::Debug(
      "[KEY]        : Unit pro state change to up, delete inner route table and add outer route table. Unit: %u.\r\n\r\n",
      unit)
      .Key();
  if (STK_GetChipCount() == 1) {
    VSTK_RMLCM_AddOuterRouteTrunk(&member, static_cast<u8>(g_stRMLCMLocal.LocatedSlotID), unit);
  } else {
    VSTK_RMLCM_UpdateRouteTableByChip(unit, vstk::kToOuterTrunk);
  }
}

void RouteUnitThroughOtherChip(u32 unit) {
  log::Debug(
      "[KEY]        : Unit pro state change to down, delete outer route table and add inner route table. Unit: %u.\r\n\r\n",
      unit)
      .Key();
  if (STK_GetChipCount() != vstk::kMaxChipUnits) return;

  const u32 other = 1 - unit;
  if (g_stRMLCMLocal.UnitState[other] == leaf::kPortDown) {
    log::Debug(
        "[KEY]        : Other unit pro state is also down, no need delete outer route table and add inner route table. Unit: %u.\r\n\r\n",
        other)
        .Key();
    return;
  }
  VSTK_RMLCM_UpdateRouteTableByChip(unit, vstk::kToInnerTrunk);
}

}  // namespace

void VSTK_RMLCM_PortStateChg(const VSTK_DETECT_PKT_S* request, VSTK_RMLCM_MEMBER_PORT_S* member) {
  if (request == nullptr || member == nullptr) return;
  if (leaf::HasChassisParent()) {
    VSTK_RMLCM_ChassisLeafPortStateChg(request, member);
    return;
  }
  const leaf::LocalInfo* local = VSTK_RMLCM_GetLCMLocalInfo();
  if (local == nullptr || g_stRMLCMLocal.RunState != STK_STATE_RUNNING) return;
  if (!leaf::IsLogicPortId(ReceivingLogicPort(*request))) return;
  if (VSTK_RMLCM_ConfirmPeerBlockState(request, member) != kOk) return;

  const u32 peer_state = request->Ctrl.SendPortState;
  if (leaf::IsReportedUp(*member)) {
    if (member->ProState == leaf::kPortDown || peer_state == leaf::kPortDown) TakeReportDown(*local, *request, *member);
  } else if (leaf::IsProUp(*member) && peer_state == leaf::kPortUp) {
    BringReportUp(*local, *request, *member);
  }
}

STK_ERRCODE VSTK_RMLCM_ConfirmPeerBlockState(const VSTK_DETECT_PKT_S* request, VSTK_RMLCM_MEMBER_PORT_S* member) {
  if (request == nullptr || member == nullptr) return kNullArgument;
  if (request->Body.BlockState != leaf::kBlocked) return kOk;
  const leaf::LocalInfo* local = VSTK_RMLCM_GetLCMLocalInfo();
  const u8 logic_port = ReceivingLogicPort(*request);
  if (!leaf::IsReportedUp(*member) || local == nullptr || !leaf::IsLogicPortId(logic_port)) return kFailed;

  const STK_PANEL_PORT port = member->PanelPort;
  log::DebugAndKey(
      "[INFO][LCM]  : Peer is block and local report state is up, change the report state to down. PanelPort: 0x%x, Logicport: %u, PacketIndex: %u.\r\n\r\n",
      port, logic_port, request->Body.PacketIndex);
  if (const STK_ERRCODE rc = STK_LCM_QuitTrunkAndMCGroup(port, logic_port, lcm::kForFabricLink); rc != kOk) {
    log::Debug(
        "[ERR][LCM]   : Failed to delete trunk and mc group when peer port block. RetCode: 0x%x, PanelPort: 0x%x, Logicport: %u.\r\n\r\n",
        rc, port, logic_port);
    log::Notice(
        log::kLcm,
        "Failed to delete trunk and multicast group when peer port blockthe panel port is %x, the logic port is %u.",
        port, logic_port);
  }
  if (const STK_ERRCODE rc = Report(*local, *member, logic_port, leaf::kPortDown); rc != kOk) {
    log::Debug(
        "[ERR][LCM]   : Failed to report port ProState change down to MNG. RetCode: 0x%x, PanelPort: 0x%x, StackID: %u, PeerSlotID: %u.\r\n\r\n",
        rc, port, local->StackId, local->NbrPRStack[logic_port - 1]);
  }
  WithdrawRoutes(*member);
  return kFailed;
}

STK_ERRCODE VSTK_RMLCM_PortProChgProc(VSTK_RMLCM_MEMBER_PORT_S* member) {
  if (member == nullptr) return kLcmNullArgument;

  // The flood decision must not count the port, but the sub-trunks go by the arm type that the unit had with it.
  const u32 reported = std::exchange(member->ReportState, leaf::kReportedDown);
  VSTK_RMLCM_UpdateUnitFloodProc();
  member->ReportState = reported;

  if (g_stRMLCMLocal.RunState == STK_STATE_RUNNING) {
    VSTK_RMLCM_SetSubTrunkAndRouteTable(member->PanelPort, leaf::kRouteDelete);
    VSTK_RMLCM_RouteTableProc(member, leaf::kRouteDelete);
  }
  return kOk;
}

STK_ERRCODE VSTK_RMLCM_RouteTableProc(VSTK_RMLCM_MEMBER_PORT_S* member, u32 /*unused*/) {
  if (member == nullptr) return kLcmNullArgument;
  u32 change = leaf::kUnitUnchanged;
  VSTK_RMLCM_SetUintLinkState(member->PanelPort, member->ProState, &change);
  if (change == leaf::kUnitUnchanged) return kOk;

  const u32 unit = leaf::UnitOf(member->PanelPort);
  if (unit >= vstk::kMaxChipUnits) {
    log::Debug("[ERR][LCM]   : Failed get unit number, Unit: %u.\r\n", unit);
    return kFailed;
  }
  switch (change) {
    case leaf::kUnitTurnedUp:
      RouteUnitOutward(*member, unit);
      return kOk;
    case leaf::kUnitTurnedDown:
      RouteUnitThroughOtherChip(unit);
      return kOk;
    default:
      log::Debug("[ERR][LCM]   : Invalid unit pro state change mode. UintStateChg: %d.\r\n\r\n", change);
      return kFailed;
  }
}

STK_ERRCODE VSTK_RMLCM_SetUintLinkState(STK_PANEL_PORT panel_port, u32 state, u32* change) {
  if (change == nullptr) return kLcmNullArgument;
  *change = leaf::kUnitUnchanged;
  const adp::ChipPort chip = adp::ChipPortOf(panel_port);
  if (!leaf::CheckUnit(chip.Unit)) return kFailed;

  u32& unit_state = g_stRMLCMLocal.UnitState[chip.Unit];
  if (unit_state == state) return kOk;
  if (state != leaf::kPortUp) {
    leaf::LocalInfo* local = VSTK_RMLCM_GetLCMLocalInfo();
    if (local == nullptr) return kFailed;
    if (HasOtherUpMember(*local, chip)) return kOk;
  }
  unit_state = state;
  *change = state == leaf::kPortUp ? leaf::kUnitTurnedUp : leaf::kUnitTurnedDown;
  return kOk;
}

}  // namespace swarm
