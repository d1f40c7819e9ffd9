/*
 * Carries physical port changes from the slave board of a chassis to the master, and the
 * acknowledgement back. The slave sends a change, the master updates the link state of the member
 * port and echoes the report, and the slave then marks its own report as acknowledged.
 * STK_LCM_RcvPortStateInfo receives both kinds of packet and sorts them by the role of the board.
 * Bodies are in host order except between the conversion before sending and the one on receipt,
 * and they count stack ports from 0 while the local records count from 1.
 * STK_LCM_ReportPortStateAgain is separate: it serves box devices and repeats reports for ports
 * that are up.
 */
#include "lcm/board/port_state.h"

#include "adp/board/box_answers.h"
#include "adp/board/identity.h"
#include "base/log.h"
#include "base/model.h"
#include "base/stack_limits.h"
#include "lcm/board/peer_board.h"
#include "lcm/byte_order.h"
#include "lcm/local_info.h"
#include "lcm/member_port.h"
#include "lcm/packets.h"
#include "lcm/port/quit.h"
#include "lcm/report/port_alarms.h"
#include "lcm/stack_port.h"
#include "pub/board/attributes.h"
#include "pub/mng/reports.h"
#include "pub/stack/link_packet_types.h"
#include "pub/stack/neighbour_table.h"

namespace swarm {
namespace {

// Builds and sends one packet for either direction. A failed send is logged but still ends in kOk,
// so a caller can't take kOk as proof that the packet left; the error codes stand for a failed
// allocation or release.
STK_ERRCODE SendState(const STK_LCM_LOCAL_INFO_S& local, u32 peer_slot, const lcm::PortStateBody& body) {
  auto packet = lcm::NewLinkPacket<lcm::PortStatePacket>(kLcmPktPortState);
  if (!packet) return kLcmNoMemory;
  lcm::AddressToPeerBoard(packet->Ctrl, peer_slot, local.SysMac);
  packet->Body = body;
  // The conversion works on the copy in the packet, so the caller's body keeps its host order.
  STK_LCM_PortStatePktHostToNet(&packet->Body);

  const bool sent = lcm::Send(packet->Head) == kOk;
  if (!sent) log::Debug("[ERR][LCM]   : send port state packet failed\r\n\r\n");
  // The packet is released after a failed send too, and explicitly, so that a failing release can
  // be returned.
  if (packet.Free() != kOk) return kLcmReleaseFailed;
  if (sent) log::Debug("[INFO][LCM]  : ++ send port state packer packet success ++\r\n\r\n");
  return kOk;
}

STK_LCM_MEMPORT_S* FindReported(const STK_LCM_STACKPORT_S& record, const lcm::PortStateBody& body) {
  STK_LCM_MEMPORT_S* member = lcm::FindExactMember(record, body.PanelPort);
  if (member == nullptr)
    log::Debug("[ERR][LCM]   : Not find match memberport. (NetId = %d, panelport: %#x)\r\n\r\n", body.NetChip,
               body.PanelPort);
  return member;
}

// Runs the quit handling first and sets LinkState last. The ProState in the notice is therefore
// the one that the quit handling leaves behind, not the one before the port went down.
void TakeDown(STK_LCM_MEMPORT_S& member, const lcm::PortStateBody& report) {
  log::NoticeRecord(log::kLcm, "Detect memport physical state up to down. (netchip = %d, panelport = %x)\r\n",
                    report.NetChip, report.PanelPort)
      .Debug(log::kInfo, log::kTwoEnds);
  // The report counts from 0, so its StackPort 0 becomes stack port 1 here.
  STK_MemPortQuitPro(&member, report.NetChip, static_cast<u8>(report.StackPort + 1));

  u32 device_type = kDeviceUnknown;
  STK_GetSelfDeviceType(&device_type);
  if (Model(device_type).IsChassis()) {
    lcm::PortName name{};
    lcm::PortName peer{};
    STK_LCM_GetSipPortName(&member, name.Text, peer.Text);
    log::Notice(log::kLcm, "Port %u chip %u is down, port pro state is %u, LocalPort: %s, PeerPort: %s.",
                report.PanelPort, report.NetChip, member.ProState, name.Text, peer.Text);
    STK_LCM_AlarmResume(&member, 0, 0);
  }
  member.LinkState = lcm::kPortDown;
}

// Returns the report with nothing but the reason changed. The slave needs the same chip, port and
// status to find the member and to tell which change is being acknowledged.
STK_ERRCODE Acknowledge(const STK_LCM_LOCAL_INFO_S& local, const lcm::PortStateBody& report) {
  u32 slot = 0;
  if (STK_GetBoardSlotID(&slot) != kOk) {
    log::Debug("[ERR][LCM]   : get board slot id failed.\r\n\r\n");
    log::FailureRecord(log::kLcm, kFailed, "Get local board slot ID failed when receive port state change.");
    return kFailed;
  }
  u32 peer_slot = 0;
  if (STK_GetPeerBoardSlotID(&peer_slot) != kOk) {
    log::Debug("[ERR][LCM]   : get peer slot id failed.\r\n\r\n");
    log::FailureRecord(log::kLcm, kFailed, "Get peer board slot ID failed when receive port state change.");
    return kFailed;
  }
  return SendState(local, peer_slot,
                   {lcm::kPortStateAck, report.NetChip, report.StackPort, report.PanelPort, report.PhyPortStatus});
}

}  // namespace

// `index` goes into the body as it is, so it must already be the stack port minus 1. A board that
// is not the slave gets kFailed and sends nothing.
STK_ERRCODE STK_LCM_SendPortStateInfo(u32 net, u32 index, STK_PANEL_PORT port, u32 change) {
  if (STK_IsBoardSlave() == 0) {
    log::Debug("[INFO][LCM]  : I'm not slave. I do not process\r\n\r\n");
    return kFailed;
  }
  u32 slot = 0;
  if (STK_GetBoardSlotID(&slot) != kOk) {
    log::Debug("[ERR][LCM]   : Get board slot id failed.\r\n\r\n");
    return kFailed;
  }
  u32 peer_slot = 0;
  if (STK_GetPeerBoardSlotID(&peer_slot) != kOk) {
    log::Debug("[ERR][LCM]   : Get peer slot id failed.\r\n\r\n");
    log::FailureRecord(log::kLcm, kFailed, "Get peer board slot ID failed before send port state information.");
    return kFailed;
  }
  const STK_LCM_LOCAL_INFO_S* local = STK_LCM_GetLCMLocalInfo();
  if (local == nullptr) return kFailed;
  return SendState(*local, peer_slot, {lcm::kPortStateChange, net, index, port, change});
}

STK_ERRCODE STK_LCM_RcvPortStateInfo(void* packet, u32 length) {
  auto* state = log::CheckedView<lcm::PortStatePacket>(packet, length, "RcvPortStateInfo");
  if (state == nullptr) return kLcmNullArgument;
  STK_LCM_LOCAL_INFO_S* local = STK_LCM_GetLCMLocalInfo();
  if (local == nullptr) return kFailed;

  // Converts inside the received buffer, so it must run once per packet and before a field is
  // read.
  STK_LCM_PortStatePktNetToHost(&state->Body);
  const lcm::PortStateBody& body = state->Body;
  if (body.NetChip != lcm::kLocalNet) {
    log::Debug("[ERR][LCM]   : The netchip id is error. (netchip = %u)\r\n\r\n", body.NetChip);
    return kFailed;
  }
  // Checked before the 1 is added: the highest value let through is kStackPortCount - 1, which
  // selects port kStackPortCount.
  if (body.StackPort >= kStackPortCount) {
    log::Debug("[ERR][LCM]   : The StackPort is error. (StackPort = %u)\r\n\r\n", body.StackPort);
    return kFailed;
  }

  STK_LCM_STACKPORT_S* record = &local->Port(body.StackPort + 1);
  if (STK_IsBoardMaster() != 0) {
    // NetChip equals kLocalNet by this point, so the master takes a change just when its own chip
    // ID is a different value. An acknowledgement that reaches the master is refused.
    const bool from_other_chip = body.ReportReason == lcm::kPortStateChange && body.NetChip != STK_GetNetChipId();
    return from_other_chip ? STK_LCM_RcvPortStateChg(record, &body) : kFailed;
  }
  if (STK_IsBoardSlave() != 0)
    return body.ReportReason == lcm::kPortStateAck ? STK_LCM_RcvPortStateChgAck(record, &body) : kFailed;
  log::Debug("[ERR][LCM]   : The board type is error. (netchip = %d)\r\n\r\n", body.NetChip);
  return kFailed;
}

// Applies a change on the master and answers it. The answer goes out even when no state changed,
// so a repeated report is acknowledged again; a port that is not found gets none.
STK_ERRCODE STK_LCM_RcvPortStateChg(STK_LCM_STACKPORT_S* record, const lcm::PortStateBody* report) {
  const STK_LCM_LOCAL_INFO_S* local = STK_LCM_GetLCMLocalInfo();
  if (record == nullptr || report == nullptr || local == nullptr) return kFailed;
  STK_LCM_MEMPORT_S* member = FindReported(*record, *report);
  if (member == nullptr) {
    log::FailureRecord(log::kLcm, kFailed,
                       "Not find match member port when receive port state change. NETID: %d, PANELPORT: %#x.",
                       report->NetChip, report->PanelPort);
    return kFailed;
  }

  // Requiring LinkState to be up makes the quit handling run once: TakeDown sets it to down, and a
  // second report of the same loss passes by.
  if (member->LinkState == lcm::kPortUp && report->PhyPortStatus == lcm::kWentDown) TakeDown(*member, *report);
  // This test looks at ProState, not LinkState: the link is marked up just while the protocol
  // state is down. ProState itself is not raised here.
  if (member->ProState == lcm::kPortDown && report->PhyPortStatus == lcm::kWentUp) member->LinkState = lcm::kPortUp;
  log::Debug("[INFO][LCM]  : ++ STK_LCM_RcvPortStateChg: success ++\r\n\r\n");
  return Acknowledge(*local, *report);
}

STK_ERRCODE STK_LCM_RcvPortStateChgAck(STK_LCM_STACKPORT_S* record, const lcm::PortStateBody* ack) {
  if (record == nullptr || ack == nullptr) return kLcmNullArgument;
  // The master echoes the chip ID that was sent, so an acknowledgement meant for this board
  // carries its own ID.
  if (ack->NetChip != STK_GetNetChipId()) {
    log::Debug("[ERR][LCM]   : The netchip id in ack msg is error. (netchip = %u)\r\n\r\n", ack->NetChip);
    log::FailureRecord(log::kLcm, kFailed, "Invalid chip ID when receive port state ACK. NETCHIP: %u", ack->NetChip);
    return kFailed;
  }
  STK_LCM_MEMPORT_S* member = FindReported(*record, *ack);
  if (member == nullptr) {
    log::FailureRecord(log::kLcm, kFailed,
                       "Not find match member port when receive port state ACK. NETCHIP: %u, PANELPORT: %#x.",
                       ack->NetChip, ack->PanelPort);
    return kFailed;
  }

  const u32 change = ack->PhyPortStatus;
  log::Debug("[INFO][LCM]  : ReportReason: %u, uiPanelPort: %u, ulPhyPortStatus: %u\r\n", ack->ReportReason,
             ack->PanelPort, change);
  // An acknowledgement counts just for the change that the member reported last. If ReportState
  // has moved on to kReportedPhyUp, a late answer with status 1 (down) matches neither pair and is
  // passed over with kOk; the answer with status 2 then settles it.
  const bool of_latest_report = (change == lcm::kWentUp && member->ReportState == lcm::kReportedPhyUp) ||
                                (change == lcm::kWentDown && member->ReportState == lcm::kReportedPhyDown);
  if (of_latest_report) {
    log::Debug(
        "[INFO][LCM]  : Receive port state change(ulNetId: %u, Panelport: 0x%x) ack message, ulPhyPortStatus: %u\r\n",
        ack->NetChip, ack->PanelPort, change);
    member->ReportState = lcm::kReportAcknowledged;
  }
  return kOk;
}

// Works on box devices; others get kOk with nothing done. `stack_port` counts from 1 here, unlike
// the field in the packets.
STK_ERRCODE STK_LCM_ReportPortStateAgain(u8 stack_port, u32 stack_id) {
  u32 device_type = kDeviceUnknown;
  if (STK_GetSelfDeviceType(&device_type) != kOk) {
    log::Debug("[ERR][LCM]   : Failed to get device type when report port state again.\r\n");
    return kFailed;
  }
  if (!Model(device_type).IsBox()) return kOk;
  if (!IsStackPortId(stack_port)) {
    log::Debug("[ERR][LCM]   : Invalid logic port when report port state again. LogPort: %u\r\n", stack_port);
    return kFailed;
  }
  const STK_LCM_LOCAL_INFO_S* local = STK_LCM_GetLCMLocalInfo();
  if (local == nullptr) return kFailed;

  for (const STK_LCM_MEMPORT_S& member : lcm::Members(local->Port(stack_port))) {
    // Both states must be up: a port whose up report was never made, or whose protocol has since
    // gone down, is not announced.
    if (member.ReportState != lcm::kReportedUp || member.ProState != lcm::kPortUp) continue;
    const STK_PANEL_PORT port = member.PanelPort;
    // A failure is logged and the loop goes on, so one port does not hold back the rest. The
    // function returns kOk even then.
    if (const STK_ERRCODE rc = STK_LCM_ReportPortState(port, lcm::kPortUp, stack_port, stack_id, 0); rc != kOk) {
      log::Debug(
          "[ERR][LCM]   : Failed to report port 0x%x protocol state change up again. Ret: 0x%x, LogicPort: %u, StackId: %u\r\n",
          port, rc, stack_port, stack_id);
    } else {
      log::Debug(
          "[INFO][LCM]  : Success to report port 0x%x protocol state change up again. LogicPort: %u, StackId: %u\r\n",
          port, stack_port, stack_id);
    }
  }
  return kOk;
}

}  // namespace swarm
