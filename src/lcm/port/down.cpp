#include "lcm/port/down.h"

#include "adp/chip/blocks.h"
#include "adp/chip/trunks.h"
#include "adp/chip/vlans.h"
#include "adp/other_devices.h"
#include "base/fabric_limits.h"
#include "base/log.h"
#include "base/model.h"
#include "base/port_codes.h"
#include "base/stack_limits.h"
#include "lcm/link/detect.h"
#include "lcm/link/negotiation.h"
#include "lcm/link/neighbour.h"
#include "lcm/local_info.h"
#include "lcm/member_port.h"
#include "lcm/port/fabric_peer.h"
#include "lcm/port/quit.h"
#include "lcm/port/trunk.h"
#include "lcm/queues.h"
#include "lcm/report/events.h"
#include "lcm/report/loop_alarm.h"
#include "lcm/report/port_alarms.h"
#include "lcm/report/snapshot.h"
#include "lcm/report/stack_alarms.h"
#include "lcm/report/trouble.h"
#include "lcm/stack_port.h"
#include "lcm/topology/routes.h"
#include "pub/board/device_type.h"
#include "pub/debug_log.h"
#include "pub/fabric/ability_role.h"
#include "pub/fabric/modes.h"
#include "pub/fabric/run_state.h"
#include "pub/mng/reports.h"
#include "pub/mng/trouble.h"
#include "pub/os/queue.h"
#include "pub/os/wake_pipe.h"
#include "pub/stack/link_packet_types.h"
#include "pub/stack/neighbour_table.h"
#include "vstk/common/front/link_front.h"

namespace swarm {
namespace {

constexpr u32 kCellTipcGroup = 4124;
constexpr u32 kLeaveCellGroup = 1;

// The port's STP block and trunk membership as the chip tells them. A question the chip cannot answer leaves the
// port unblocked and outside the trunk.
struct ChipView {
  u32 Block = adp::kUnblock;
  u32 InTrunk = 0;
  bool Answered = false;

  bool IsOutOfService() const { return Block == adp::kBlock && InTrunk == 0; }
};

ChipView AskChip(STK_PANEL_PORT port, u32 stack_port) {
  ChipView view;
  const STK_ERRCODE block_read = STK_GetPhyPortSTPBlockState(port, &view.Block);
  const STK_ERRCODE trunk_read = STK_CheckIfPortIsInHGTrunk(port, stack_port - 1, &view.InTrunk);
  view.Answered = block_read == kOk && trunk_read == kOk;
  return view;
}

void HandOver(const STK_LCM_MEMPORT_S& member, STK_PANEL_PORT port, u32 stack_port) {
  // Marked first, since the link thread may clear the mark as soon as the message is posted. The member is the link
  // thread's to write: the mark goes beside it.
  lcm::HandDownOver(member);
  if (STK_LCM_WritePortDownFurtherProMsg(port, stack_port) != kOk) lcm::TakeDownBack(member);

  if (const STK_LCM_LOCAL_INFO_S* local = STK_LCM_GetLCMLocalInfo()) {
    STK_LCM_SetPortTroubleShoot(stack_port, port, local->StackId, pub::kTroubleRaise);
  }
}

// On the link manager's own queue, whatever the switch mode: the member is the stack link thread's.
STK_ERRCODE PostNegoReset(STK_PANEL_PORT port, u32 stack_port) {
  const i32 queue = STK_LCM_GetMsgThreadQueueID();
  if (queue == pub::kNoQueue) return kFailed;
  const auto message = NewPacket<STK_PORTDOWN_NOTIFY_INFO_S>(kModuleLcm, lcm::kMessageClass, kLcmMsgNegoReset);
  if (!message) return kFailed;
  message->Body = {port, stack_port};
  return pub::PostPadded(queue, *message, pub::kWakeLcm);
}

void LogQuickDown(u32 net, STK_PANEL_PORT port) {
  log::Key(
      ": Quick process of stack member port's physical state changing from up to down event. (Net-ID=%u, member-port=0x%x), LogParam:%u.\r\n",
      net, port, STK_GetLogCnt());
  const auto line = [&] {
    return log::Event(
        "Quick process of stack member port's physical state changing from up to down event. NETID: %u, MEMBERPORT: 0x%x, LogParam:%u.",
        net, port, STK_GetLogCnt());
  };
  line().NoticeRecord(log::kLcm);
  line().Debug(log::kInfo);
}

lcm::LocatedMember Locate(u32 net, STK_PANEL_PORT port) {
  return net == lcm::kLocalNet ? lcm::LocateMember(port) : lcm::LocatedMember{};
}

bool RunsAsLeafOrNegotiates(u32 device_type) {
  const u32 mode = STK_GetDevRunState();
  return VSTK_ADP_IsDeviceTorRemote(device_type) != 0 && (vstk::IsLeafMode(mode) || vstk::IsNegotiatingMode(mode));
}

void TurnLinkDown(STK_LCM_MEMPORT_S& member, STK_PANEL_PORT port, u32 stack_port) {
  member.LinkState = lcm::kPortDown;
  STK_InitPortNegoInfo(&member);
  if (!AskChip(port, stack_port).IsOutOfService()) {
    log::Debug(
        "[INFO][LCM]  : Port is still not block or in the HG trunk, begin to process quit trunk. PanelPort: 0x%x, StackPort: %u.\r\n\r\n",
        port, stack_port);
    STK_LCM_QuitTrunkAndMCGroup(port, stack_port, lcm::kForStackLink);
  }

  u32 mode = STK_RUNNING_STATE_TYPE_BUTT;
  const bool in_fabric = STK_GetSwitchMode(&mode) != kOk || vstk::IsLeafMode(mode);
  const auto update_routes = in_fabric ? VSTK_LCM_UpdataRouteTablebyPannelPort : STK_UpdataRouteTablebyPannelPort;
  const STK_ERRCODE rc = update_routes(port, lcm::kRoutePortDown);
  log::Debug("[INFO][LCM]  : Update route table return 0x%x. (panelport=0x%x).\r\n\r\n", rc, port)
      .Traffic(log::kTwoEnds);

  STK_LCM_AlarmResume(&member, member.PeerPort, member.PeerStackID);
  STK_RecoredPortInfo(port);
}

STK_ERRCODE LoseNeighbour(const STK_LCM_LOCAL_INFO_S& local, u8 stack_port) {
  log::Debug(
      "[INFO][LCM]  : Pro Up Member Num of Stack port is 0 and pre ProState is up, nbr lost. (Stack port: %d)\r\n\r\n",
      stack_port)
      .Traffic(log::kTwoEnds);
  STK_LCM_LostNbrPro(lcm::kLocalNet, stack_port);
  log::Notice(log::kLcm,
              "Protocol up member number of stack port is 0 and previous ProState is up, neighbor lost. STACKPORT: %d",
              stack_port);
  return lcm::AnnounceStackPortDown(local, stack_port);
}

STK_ERRCODE TurnProtocolDown(STK_LCM_LOCAL_INFO_S& local, STK_LCM_MEMPORT_S& member, STK_PANEL_PORT port,
                             u8 stack_port) {
  log::DebugAndKey("[INFO][LCM]  : Turn protocol state of member port down. (Panelport = 0x%x)\r\n\r\n", port);
  log::Notice(log::kLcm, "Protocol state of member port turn down. PANELPORT: 0x%x.", port).Traffic();
  STK_LCM_MemPortDownTime(&member);
  member.ProState = lcm::kPortDown;
  lcm::ForgetPeer(member);
  lcm::AnnounceMemberPortDown(member, local.StackId);
  STK_LCM_StackMemPortDownAlarm(&member, local.StackId, lcm::kAlarmEvaluateLater);
  STK_LCM_LoopPortAddOrDel(lcm::kUnwatchPort, port);

  STK_LCM_STACKPORT_S& record = local.Port(stack_port);
  if (record.ProUpMemberPortNum != 0) {
    --record.ProUpMemberPortNum;
    log::Debug(
        "[INFO][LCM]  : New memport down, minus Pro Up Member Num. (netchip = %d, Stack port = %d, Pro Up Member Num = %d)\r\n\r\n",
        lcm::kLocalNet, stack_port, record.ProUpMemberPortNum);
  }
  STK_LCM_CheckLogicSinlgePortAlarm(stack_port);
  STK_PreRefreshForwLink(&record, stack_port);
  const bool was_last = record.ProUpMemberPortNum == 0 && record.ProState == lcm::kPortUp;
  // A port left "reported up" after a missing trouble record would never rejoin its trunk: it is finished regardless.
  const STK_ERRCODE rc = was_last ? LoseNeighbour(local, stack_port) : kOk;

  log::Debug("[INFO][LCM]  : Notify memport protocol state down to stackmng. PanelPort: 0x%x.\r\n\r\n", port)
      .Traffic(log::kTwoEnds);
  STK_LCM_ReportPortState(port, lcm::kPortDown, stack_port, local.StackId, 0);
  member.ReportState = lcm::kReportedDown;
  return rc;
}

}  // namespace

STK_ERRCODE STK_LCM_MemberportPhyDownQuickPro(u32 net, STK_PANEL_PORT port) {
  LogQuickDown(net, port);
  STK_LCM_LOCAL_INFO_S* local = STK_LCM_GetLCMLocalInfo();
  if (local == nullptr) return kFailed;
  const auto [stack_port, member] = Locate(net, port);
  if (member == nullptr) return adp::kPortNotFound;
  log::Debug("[INFO][LCM]  : Success to get the StackPort(%u) of the port(0x%x)\r\n\r\n", stack_port, port);

  if (Model().IsCellFabric())
    return STK_LCM_KM2470PortPhyDownQuickPro(static_cast<u8>(stack_port), member, &local->Port(stack_port));
  if (const ChipView chip = AskChip(port, stack_port); chip.Answered && chip.IsOutOfService()) {
    log::Debug(
        "[INFO][LCM]  : Port is already STP block and not in the HG trunk, do not process the down event again. PanelPort: 0x%x, StackPort: %u.\r\n\r\n",
        port, stack_port);
    return kOk;
  }
  if (lcm::IsDownAlready(*member)) {
    log::Debug(
        "[INFO][LCM]  : Panelport(0x%x)'s physical state(%d,%d) has already been STK_PORT_LINK_DOWN, no need further process\r\n\r\n",
        port, member->LinkState, lcm::PreLinkStateOf(*member));
    return kOk;
  }

  STK_LCM_QuitTrunkAndMCGroup(port, stack_port, lcm::kForStackLink);
  HandOver(*member, port, stack_port);
  return adp::kPortNotFound;  // so that the fabric hears of it too
}

STK_ERRCODE STK_LCM_KM2470PortPhyDownQuickPro(u8 stack_port, STK_LCM_MEMPORT_S* member,
                                              STK_LCM_STACKPORT_S* /*record*/) {
  const STK_PANEL_PORT port = member->PanelPort;
  if (lcm::IsDownAlready(*member)) {
    log::Debug(
        "[INFO][LCM]  : Panelport(0x%x)'s physical state(%d, %d) has already been STK_PORT_LINK_DOWN, no need further process\r\n\r\n",
        port, member->LinkState, lcm::PreLinkStateOf(*member));
    return kOk;
  }
  if (member->ProState != lcm::kPortUp) {
    // The negotiation is the link thread's to reset: it is asked to at once. Should the post fail, its port check
    // resets the negotiation of a port that it finds down.
    PostNegoReset(port, stack_port);
    return kOk;
  }

  if (const STK_ERRCODE rc = STK_TrunkDelPort(port, stack_port); rc != kOk) {
    log::Debug("[ERR][LCM]   : Quit port from HIGIG trunk failed. Ret: %x, PanelPort: %#x, StackPort: %u.\r\n", rc,
               port, stack_port);
  }
  STK_PanelPortAddDelTipcGroup(port, kCellTipcGroup, kLeaveCellGroup);
  STK_DUNE_PortDelMCGroup(port, adp::kStackVlan);
  HandOver(*member, port, stack_port);
  return kOk;
}

STK_ERRCODE STK_LCM_WritePortDownFurtherProMsg(STK_PANEL_PORT port, u32 logic_port) {
  if (!adp::IsLogicPort(logic_port)) {
    log::Debug("[ERR][LCM]   : Wrong stackport, can not further process. (stackport = %d)\r\n\r\n", logic_port);
    return kFailed;
  }
  u32 mode = STK_RUNNING_STATE_TYPE_BUTT;
  if (STK_GetSwitchMode(&mode) != kOk) return kFailed;

  i32 queue = pub::kNoQueue;
  if (vstk::IsLeafMode(mode)) {
    // A leaf that negotiated in this boot has no thread of its own: the stack link thread serves its messages.
    if (VSTK_LCM_GetPreMsgQue(&queue) != kOk) queue = STK_LCM_GetMsgThreadQueueID();
  } else if (queue = STK_LCM_GetMsgThreadQueueID(); queue == pub::kNoQueue) {
    log::Debug("[ERR][LCM]   : STK_LCM_GetMsgThreadQueueID() failed.\r\n\r\n");
    return kFailed;
  }

  const auto message = NewPacket<STK_PORTDOWN_NOTIFY_INFO_S>(kModuleLcm, lcm::kMessageClass, kLcmMsgPortDown);
  if (!message) {
    log::Debug("[ERR][LCM]   : allocate memory for STK_PORTDOWN_NOTIFY_INFO_S failed.\r\n\r\n");
    return kFailed;
  }
  message->Body = {port, logic_port};
  if (const STK_ERRCODE rc = pub::PostPadded(queue, *message, pub::kWakeLcm); rc != kOk) {
    log::Debug("[ERR][LCM]   : msgsnd errno. (errorcode = %d)\n\r\n", rc);
    return kFailed;
  }
  return kOk;
}

STK_ERRCODE STK_LCM_RecvPortDownFurtherPro(void* payload) {
  const auto* down = static_cast<const lcm::PortDownPayload*>(payload);
  if (down == nullptr) return kNullArgument;
  log::DebugAndKey("[INFO][LCM]  : LCM process memberport phy down event. Logicport: %u, Panelport: 0x%x.\r\n\r\n",
                   down->StackPort, down->PanelPort)
      .Traffic(log::kTwoEnds);

  const u32 device_type = STK_GetDeviceTypeVar();
  if (!Model(device_type).IsValid()) {
    log::Debug("[ERR][LCM]   : Get device type error! Devicetype = %u\r\n", device_type);
    return kFailed;
  }
  if (RunsAsLeafOrNegotiates(device_type) || vstk::IsFabricLogicPort(down->StackPort))
    return VSTK_LCM_RecvPortDownProc(payload);
  if (IsStackPortId(down->StackPort)) return STK_LCM_RecvPortDownProc(down);

  log::Debug("[ERR][LCM]   : Wrong Stack port, can not further process. (Stack port = %u)\r\n\r\n", down->StackPort);
  log::Notice(log::kLcm, "STACK port invalid before LCM process port down message. STACKKPORT: %u.", down->StackPort);
  return kFailed;
}

STK_ERRCODE STK_LCM_RecvPortDownProc(const lcm::PortDownPayload* down) {
  if (down == nullptr) return kNullArgument;
  STK_LCM_LOCAL_INFO_S* local = STK_LCM_GetLCMLocalInfo();
  if (local == nullptr) return kFailed;

  const STK_PANEL_PORT port = down->PanelPort;
  const u32 stack_port = down->StackPort;
  STK_LCM_MEMPORT_S* member = nullptr;
  if (STK_LCM_GetPhyportpointer(lcm::kLocalNet, stack_port, port, &member) != kOk) {
    log::Debug(
        "[ERR][LCM]   : Can not find Panelport, can not further process. (Panelport: (0x%x), logicport: %u)\r\n\r\n",
        port, stack_port);
    return kFailed;
  }
  log::Debug("[INFO][LCM]  : Find Panelport's pointer in Stack port. (Panelport = 0x%x, logicport = %u)\r\n\r\n", port,
             stack_port);

  if (member->LinkState == lcm::kPortDown) {
    log::Debug(
        "[INFO][LCM]  : Panelport's phy-state is already down, no need to process again.(Panelport = 0x%x)\r\n\r\n",
        port)
        .Traffic(log::kTwoEnds);
    const u32 pre_link_state = lcm::PreLinkStateOf(*member);
    lcm::ClearPreLinkState(*member);
    if (pre_link_state != STK_PORT_LINK_DOWN_PROCESSED) {
      log::Debug(
          "[INFO]       : Clear Panelport's PreLinkState as STK_PORT_LINK_DOWN_PROCESSED. (Panelport = 0x%x)\r\n\r\n",
          port)
          .Traffic(log::kTwoEnds);
    }
    return kOk;
  }
  TurnLinkDown(*member, port, stack_port);

  STK_ERRCODE rc = kOk;
  if (member->ProState != lcm::kPortDown) {
    rc = TurnProtocolDown(*local, *member, port, static_cast<u8>(stack_port));
    lcm::BlockWhenTheFarEndHasLeft(stack_port);
  } else {
    log::Debug(
        "[INFO][LCM]  : Panelport's pro-state is already down, no need to process again. (Panelport: 0x%x)\r\n\r\n",
        port)
        .Traffic(log::kTwoEnds);
    if (lcm::PreLinkStateOf(*member) == STK_PORT_LINK_DOWN_PROCESSED) return kOk;
  }
  log::Debug("[INFO]       : Clear Panelport's PreLinkState as STK_PORT_LINK_DOWN_PROCESSED. (Panelport: 0x%x)\r\n\r\n",
             port)
      .Traffic(log::kTwoEnds);
  lcm::ClearPreLinkState(*member);
  return rc;
}

STK_ERRCODE lcm::RecvNegoReset(void* payload) {
  const auto* reset = static_cast<const PortDownPayload*>(payload);
  if (reset == nullptr) return kNullArgument;
  STK_LCM_MEMPORT_S* member = nullptr;
  if (STK_LCM_GetPhyportpointer(kLocalNet, reset->StackPort, reset->PanelPort, &member) != kOk) return kFailed;
  // A protocol that has come up since has negotiated anew: its negotiation stays.
  if (member->ProState == kPortUp) return kOk;
  STK_InitPortNegoInfo(member);
  return kOk;
}

STK_ERRCODE STK_LCM_MemberportPhyDownPro(u32 net, STK_PANEL_PORT port) {
  log::NoticeRecord(
      log::kLcm, "Detect physical state of the member port changes from upto down. (chip-ID=%u, member-port=0x%x)\r\n",
      net, port)
      .Debug(log::kInfo, log::kTwoEnds);
  const STK_LCM_LOCAL_INFO_S* local = STK_LCM_GetLCMLocalInfo();
  const auto [stack_port, member] = Locate(net, port);
  if (local == nullptr || member == nullptr) return kFailed;
  if (!lcm::PrepareLinkDown(*member, stack_port, port)) return kOk;

  STK_MemPortQuitPro(member, net, static_cast<u8>(stack_port));
  member->LinkState = lcm::kPortDown;
  lcm::BlockWhenTheFarEndHasLeft(stack_port);
  STK_RecoredPortInfo(port);
  STK_LCM_WriteStackMemPortEventMsg(member, "The port's physical link state change from up to down.");
  STK_LCM_StackMemPortDownAlarm(member, local->StackId, lcm::kAlarmClearLater);
  return kOk;
}

}  // namespace swarm
