#include "lcm/link/neighbour_report.h"

#include "adp/frame/receive.h"
#include "base/log.h"
#include "cfg/board_names.h"
#include "lcm/byte_order.h"
#include "lcm/link/neighbour.h"
#include "lcm/local_info.h"
#include "lcm/packets.h"
#include "lcm/topology/protocol_records.h"
#include "lcm/topology/sync_packet.h"
#include "pro/election/state_machine.h"
#include "pro/member/query.h"
#include "pub/board/attributes.h"
#include "pub/stack/member_record.h"

namespace swarm {

using namespace lcm;

namespace {

constexpr u32 kHopByHop = 3;  // first word of the control block

constexpr const char* kEventNames[] = {"none", "find", "lost"};

bool IsPending(const STK_LCM_STACKPORT_S& port) {
  return port.NbrInfoAckFlag == kFoundPending || port.NbrInfoAckFlag == kLostPending;
}

// By stack port - 1: the neighbour that the port lost last, the member port that has come up with it as its peer
// since, or kInvalidPort, and whether a resend of the loss has been held back for that.
struct LostNeighbour {
  Mac Neighbour;
  STK_PANEL_PORT HeardOn = kInvalidPort;
  bool HeldBack = false;
};
LostNeighbour g_lost[kStackPortCount];

// The member port on which the stack port's lost neighbour is heard again, while that member port still holds it as
// its peer; kInvalidPort when there is none. Detects that never stopped, as when only the hellos were lost, are no
// such evidence: the member port must have come up since the loss.
STK_PANEL_PORT WhereHeardAgain(u32 stack_port) {
  const LostNeighbour& lost = g_lost[stack_port - 1];
  if (lost.HeardOn == kInvalidPort) return kInvalidPort;
  const STK_LCM_MEMPORT_S* member = FindMember(stack_port, lost.HeardOn);
  if (member == nullptr || member->ProState != kPortUp || member->PeerMAC != lost.Neighbour) return kInvalidPort;
  return member->PanelPort;
}

STK_ERRCODE PassOn(const NeighbourReport& report, const Arrival& at) {
  return STK_LCM_ForwNbrinfo(at.Net, at.StackPort, &report);
}

STK_ERRCODE HandleFound(const NeighbourReport& report, const Arrival& at) {
  if (STK_PRO_IsActiveMaster() != 0) {
    log::Debug("[INFO][LCM]  : LCM Rcv Nbr info: I am master, processing ...(find)\r\n\r\n");
    return STK_LCM_FindNbrMasterPro(kFoundByMember, &report, kLocalNet, 0);
  }
  log::Debug("[INFO][LCM]  : LCM Rcv Nbr info: I'm not master, forwarding ...(find)\r\n\r\n");
  return PassOn(report, at);
}

// A slave still collecting that its master has given its ID has taken, or is about to take, the master's topology, and
// routes by it. A loss in that topology is as much its own as a running member's: passed on alone, it would leave the
// member routing towards members that are gone, and one cut off from its master and standby would learn of it only
// when a link of its own went down or the hellos had been silent for long, as when its neighbours restart after the
// cut has healed.
bool HasItsId() {
  u32 assigned = 0;
  return STK_PRO_GetLocalAssignFlag(&assigned) == kOk && assigned == 1;
}

STK_ERRCODE HandleLost(const NeighbourReport& report, const Arrival& at, u32 state) {
  if (state == STK_STATE_COLLECTING && STK_PRO_IsActiveMaster() == 0 && HasItsId()) {
    log::Debug("[INFO][LCM]  : LCM Rcv Nbr info: I'm not master, forwarding ...(collecting, lost)\r\n\r\n");
    if (const STK_ERRCODE rc = PassOn(report, at); rc != kOk) return rc;
    log::Debug("[INFO][LCM]  : RcvNbrinfo: processing ...(collecting with ID, lost)\r\n\r\n");
    return STK_LCM_LostNbrFurtherPro(&report);
  }
  if (state == STK_STATE_RUNNING) {
    log::Debug("[INFO][LCM]  : RcvNbrinfo: forwarding ...(running, lost)\r\n\r\n");
    if (const STK_ERRCODE rc = PassOn(report, at); rc != kOk) return rc;
    log::Debug("[INFO][LCM]  : RcvNbrinfo: processing ...(running, lost)\r\n\r\n");
    return STK_LCM_LostNbrFurtherPro(&report);
  }
  if (state != STK_STATE_COLLECTING) return kOk;
  if (STK_PRO_IsActiveMaster() != 0) {
    log::Debug("[INFO][LCM]  : LCM Rcv Nbr info: I am master, processing ...(collecting, lost)\r\n\r\n");
    return STK_LCM_LostNbrFurtherPro(&report);
  }
  log::Debug("[INFO][LCM]  : LCM Rcv Nbr info: I'm not master, forwarding ...(collecting, lost)\r\n\r\n");
  return PassOn(report, at);
}

void LogEntry(log::Format<Mac, be32, u8, be32, be32, be32, be32> text, const STK_LCM_NBR_INFO_S& table, u32 index) {
  log::Debug(text, table.NbrMac[index], table.NbrStackId[index], table.ExistFlag[index], table.NetPort[index].NbrChip,
             table.NetPort[index].NbrStackport, table.NbrState[index], table.SlotId);
}

bool Confirms(const STK_LCM_NBR_INFO_S& synced, const STK_LCM_NBR_INFO_S& own, u32 index) {
  LogEntry(
      "[INFO][LCM]  : NbrInfo List:\n[Topo-syn-pkt]\n(Mac = 0x%02x:%02x:%02x:%02x:%02x:%02x\nStackID = %u, Exist = %u, Net = %u, LogicPort = %u\nState = %u, SlotID = %u)\r\n\r\n",
      synced, index);
  LogEntry(
      "[INFO][LCM]  : NbrInfo List:\n[Local]\n(Mac = 0x%02x:%02x:%02x:%02x:%02x:%02x\nStackID = %u, Exist = %u, Net = %u, LogicPort = %u\nState = %u, SlotID = %u)\r\n\r\n",
      own, index);
  return synced.NbrMac[index] == own.NbrMac[index] && synced.NbrStackId[index] == own.NbrStackId[index] &&
         synced.ExistFlag[index] == own.ExistFlag[index];
}

}  // namespace

void lcm::RememberLostNeighbour(u32 stack_port, const Mac& neighbour) {
  if (!IsStackPortId(stack_port)) return;
  g_lost[stack_port - 1] = {.Neighbour = neighbour};
}

void lcm::HearNeighbourAgain(u32 stack_port, const STK_LCM_MEMPORT_S& member) {
  if (!IsStackPortId(stack_port)) return;
  LostNeighbour& lost = g_lost[stack_port - 1];
  if (lost.Neighbour.IsZero() || member.PeerMAC != lost.Neighbour) return;
  lost.HeardOn = member.PanelPort;
}

NeighbourReport lcm::LocalReport(u32 event, const STK_LCM_LOCAL_INFO_S& local, u32 stack_port) {
  return {.Type = event,
          .StackId = local.StackId,
          .Mac = local.SysMac,
          .Net = kLocalNet,
          .StackPort = stack_port,
          .NbrInfo = local.NbrInfo};
}

STK_ERRCODE STK_LCM_ForwNbrinfo(u32 net, u8 in_port, const NeighbourReport* report) {
  const STK_LCM_LOCAL_INFO_S* local = STK_LCM_GetLCMLocalInfo();
  if (local == nullptr) return kFailed;
  if (net != kLocalNet) {
    log::FailureRecord(log::kLcm, kFailed, "Chip ID invalid before forward neighbor packet. CHIPID: %u.", net);
    log::Debug("[ERR][LCM]   : Wrong NetChipID. (NetChipID = %u)\r\n\r\n", net);
    return kLcmBadParameter;
  }
  if (!IsStackPortId(in_port)) {
    log::FailureRecord(log::kLcm, kFailed, "STACK port exceed before forward neighbor packet. CHIPID: %u.", net);
    log::Debug("[ERR][LCM]   : Wrong Stack portID. (Stack portID = %u)\r\n\r\n", in_port);
    return kLcmBadParameter;
  }
  if (report == nullptr) return kLcmNullArgument;
  const auto packet = NewLinkPacket<STK_LCM_NBRINFO_PKT_S>(kLcmPktNbrInfo);
  if (!packet) return kLcmNoMemory;
  packet->Ctrl.Flag = kHopByHop;
  packet->Ctrl.SrcMac = local->SysMac;
  packet->Body = *report;
  STK_LCM_NbrHostToNet(&packet->Body);

  STK_ERRCODE result = kOk;
  for (auto [number, port] : StackPorts(*local)) {
    if ((number == in_port && report->Mac != local->SysMac) || port.ProState != kPortUp) continue;
    if (const STK_ERRCODE rc = SendOnStackPort(*packet, number); rc != kOk) {
      log::Debug("[ERR][LCM]   : Forward nbrinfo packet failed. (chipid = %u, Stack portid = %u)\r\n\r\n", net, number);
      log::FailureRecord(log::kLcm, rc, "Forward neighbor packet failed. CHIPID: %u, STACK PORT: %u.", net, number);
      result = kLcmSendFailed;
    } else {
      log::Debug("[INFO][LCM]  : Forward nbrinfo packet succeeded. (chipid = %u, Stack portid = %u)\r\n\r\n", net,
                 number);
    }
  }
  return result;
}

STK_ERRCODE STK_LCM_RcvNbrinfo(void* packet, u32 length) {
  if (packet == nullptr) return kLcmNullArgument;
  const STK_LCM_LOCAL_INFO_S* local = STK_LCM_GetLCMLocalInfo();
  if (local == nullptr) return kFailed;
  auto* received = log::CheckedView<STK_LCM_NBRINFO_PKT_S>(packet, length, "RcvNbrinfo");
  if (STK_IsBoardMaster() != 1) return kOk;

  const Arrival at = ArrivalOf(received->Ctrl);
  log::Debug(
      "[INFO][LCM]  : Receive nbrinfo packet, the packet is received from the port. (chip = %u, Stack port = %u, memberport = %x)\r\n\r\n",
      at.Net, at.StackPort, at.PanelPort);
  NeighbourReport& report = received->Body;
  STK_LCM_NbrNetToHost(&report);
  if (report.Mac == local->SysMac) return kOk;  // our own has come round the ring

  // Only into the reporter's own record: a switch that still joins may report under the ID that it brought along,
  // which the master has given another member meanwhile, and that member's table would become the joiner's.
  ProtocolRecords{}.TableWhileHeldBy(report.StackId, report.Mac, report.NbrInfo);  // posted at once
  const u32 state = STK_PRO_GetStkStatus(pro::kLocalRecord);
  if (state == STK_STATE_ELECTING) return kOk;
  STK_ERRCODE rc = kOk;
  if (report.Type == kNeighbourFound) rc = HandleFound(report, at);
  if (report.Type == kNeighbourLost) rc = HandleLost(report, at, state);
  return rc == kOk ? kOk : kLcmCallFailed;
}

STK_ERRCODE STK_LCM_NbrInfoAckCheckByTimer() {
  const STK_LCM_LOCAL_INFO_S* local = STK_LCM_GetLCMLocalInfo();
  if (local == nullptr) return kFailed;
  TakeUnconfirmedFoundLinks();
  for (auto [number, port] : StackPorts(*local)) {
    if (!IsPending(port)) continue;
    log::Debug(
        "[INFO]       : LCMTimer:Nbrinfo change is not ACK yet. (chip = %u, Stack port = %u, \nflag = %u(find-not-ack:%u, lost-not-ack:%u))\r\n\r\n",
        kLocalNet, number, port.NbrInfoAckFlag, kFoundPending, kLostPending);
    // Only a loss whose table still lacks the neighbour is held back: a link found again while electing, which
    // reported nothing, goes out in the resent table. And only one resend of it: the neighbour's found report comes
    // within that time, unless its hellos are lost on their way here, and then the master learns of the loss only
    // from this member.
    if (port.NbrInfoAckFlag == kLostPending && local->NbrInfo.ExistFlag[number - 1] == 0 &&
        !g_lost[number - 1].HeldBack) {
      if (const STK_PANEL_PORT heard_on = WhereHeardAgain(number); heard_on != kInvalidPort) {
        g_lost[number - 1].HeldBack = true;
        log::Debug(
            "[INFO][LCM]  : The lost neighbor is heard again, do not resend its loss. (chipid = %u, Stack port = %u, memberport = %x)\r\n\r\n",
            kLocalNet, number, heard_on);
        continue;
      }
    }
    const Owned<NeighbourReport> report = New<NeighbourReport>(kModuleLcm);
    if (!report) return kFailed;
    *report = LocalReport(STK_ChangeNbrAckFlag2NbrPktType(port.NbrInfoAckFlag), *local, number);

    const char* name = kEventNames[report->Type % CountOf(kEventNames)];
    if (const STK_ERRCODE rc = STK_LCM_ForwNbrinfo(kLocalNet, number, report.get()); rc != kOk) {
      log::Debug("[ERR][LCM]   : Resend nbrinfo failed. (chipid = %u, Stack port = %u, pkttype = %s)\r\n\r\n",
                 kLocalNet, number, name);
      log::FailureRecord(log::kLcm, rc, "Resend nbrinfo failed. CHIPID: %u, STKPORT: %u, PKTTYPE: %s.", kLocalNet,
                         number, name);
    } else {
      log::Debug("[INFO][LCM]  : Resend nbrinfo succeeded. (chipid = %u, Stack port = %u, pkttype = %s)\r\n\r\n",
                 kLocalNet, number, name);
    }
  }
  return kOk;
}

STK_ERRCODE STK_LCM_NbrInfoAckCheckByTopoSynPkt(const TopoSyncBody* sync) {
  if (sync == nullptr) return kLcmNullArgument;
  STK_LCM_LOCAL_INFO_S* local = STK_LCM_GetLCMLocalInfo();
  if (local == nullptr || sync->SwitchNum > STK_MEMBER_NUM_MAX) return kFailed;
  const STK_TOPO_UNIT_S* own_image = FindImage(*sync, local->SysMac);
  if (own_image == nullptr) {
    log::Debug("[ERR][LCM]   : There is no me in topo syn packet\r\n\r\n");
    return kFailed;
  }

  ReportLinksFoundAsMaster(own_image->NbrInfo);
  ConfirmFoundLinks(own_image->NbrInfo);
  for (auto [number, port] : StackPorts(*local)) {
    if (!IsPending(port)) continue;
    log::Debug(
        "[INFO][LCM]  : RecvTopoSyn:Nbrinfo change is not ACK yet. (chip = %u, Stack port = %u\nflag = %u(find-not-ack:%u, lost-not-ack:%u))\r\n\r\n",
        kLocalNet, number, port.NbrInfoAckFlag, kFoundPending, kLostPending);
    if (!Confirms(own_image->NbrInfo, local->NbrInfo, number - 1)) continue;
    log::Debug(
        "[INFO][LCM]  : RecvTopoSyn:Nbr info match between topo-syn-packet and local, clear ACK flag. (chip = %u, Stack port = %u)\r\n\r\n",
        kLocalNet, number);
    port.NbrInfoAckFlag = kNoReportPending;
    break;  // one port a sync
  }
  return kOk;
}

STK_ERRCODE STK_LCM_ClearNbrInfoAckFlag() {
  if (STK_IsLCDirectLinkType() == 1) return kOk;
  STK_LCM_LOCAL_INFO_S* local = STK_LCM_GetLCMLocalInfo();
  if (local == nullptr) return kFailed;
  for (auto [number, port] : StackPorts(*local)) port.NbrInfoAckFlag = kNoReportPending;
  return kOk;
}

}  // namespace swarm
