#include "vstk/parent/link/detect/neighbour_report.h"

#include "base/log.h"
#include "lcm/link/neighbour_report.h"
#include "lcm/local_info.h"
#include "vstk/parent/link/conditions.h"
#include "vstk/parent/link/detect/neighbour.h"
#include "vstk/parent/link/packets.h"
#include "vstk/parent/link/ports.h"

namespace swarm {

using namespace parent;

namespace {

using NbrInfo = VSTK_PRLCM_NBRINFO_PKT_S;
using Report = VSTK_PRLCM_NBRINFO_BODY_S;

constexpr u32 kLossRepeats = 60;

// Keys are drawn one after the other for the copies of one report, and compared over their wrap.
bool IsAfter(u32 key, u32 since) { return key - since < 0x80000000U; }

// The last key drawn when a port of this parent lost its neighbour: the master's acknowledgement of a find with that
// key or an older one answers a find of the link before, however much the leaf may look the same. No mark: every
// acknowledgement counts.
struct LossMark {
  bool Marked;
  u32 Key;
};
LossMark loss_marks[vstk::kFabricPortCount];

bool AnswersCurrentFind(u32 logic_port, u32 key) {
  const LossMark& mark = loss_marks[vstk::FabricPortOf(logic_port) - 1];
  return !mark.Marked || (key != mark.Key && IsAfter(key, mark.Key));
}

// The last loss that this parent took from another, by the sender's port. A parent sends a copy of its report on each
// stack port, with keys drawn one after the other, and repeats its own with the key of each copy; between two of its
// reports about a port it finds the leaf again, which draws a key of its own. So a report whose key lies within one of
// the taken one is a copy of it, and one with an older key is a copy of a report before it, which a slow cable may
// bring after the taken one: either may come after the master's syncs of the link found again, and taken, would drop
// that link here for good.
struct TakenLoss {
  bool Taken;
  Mac Sender;
  u32 Key;
};
TakenLoss taken_losses[vstk::kFabricPortCount];

bool IsCopyOfTakenLoss(const Report& report) {
  const TakenLoss& taken = taken_losses[vstk::FabricPortOf(report.PRLogicport) - 1];
  if (!taken.Taken || taken.Sender != report.PRMAC || IsAfter(report.PktIndex, taken.Key + 2)) return false;
  log::Debug(
      "[INFO][LCM]  : Recv Nbr lost info: a copy of a loss already taken, do not process it. PRMAC: 0x%02x:%02x:%02x:%02x:%02x:%02x, PRLogicport: %u, PktIndex: %u, TakenPktIndex: %u.\r\n\r\n",
      report.PRMAC, report.PRLogicport, report.PktIndex, taken.Key);
  return true;
}

void NoteLossTaken(const Report& report) {
  taken_losses[vstk::FabricPortOf(report.PRLogicport) - 1] = {true, report.PRMAC, report.PktIndex};
}

void RepeatLoss(const NbrInfo& info, const Report& report) {
  log::Debug(
      "[INFO][LCM]  : Forward nbrinfo packet succeeded and start resending. (Stackport: %u, PktIndex: %u).\r\n\r\n",
      info.Ctrl.OutPort, info.Body.PktIndex);
  KeepForResend(
      info.Head,
      {.Key = info.Body.PktIndex, .QueryKey = report.PRLogicport, .Times = kLossRepeats, .Step = kEverySecond},
      [](void* value) { VSTK_PRLCM_NbrChgResendTimeOut(value); }, &report, sizeof(report));
}

STK_ERRCODE TakeFind(u32 stack_port, const Report& report) {
  if (IsActiveMaster()) {
    log::Debug("[INFO][LCM]  : PRLCM Recv Nbr info: I am master, processing ...(find)\r\n\r\n");
    return VSTK_PRLCM_MasteRecvFindNbr(&report);
  }
  log::Key(": PRLCM Recv Nbr info: I'm not master, forwarding ...(find)\r\n\r\n");
  return VSTK_PRLCM_ForwNbrinfo(stack_port, &report);
}

STK_ERRCODE TakeLoss(u32 stack_port, const Report& report) {
  const u32 state = ElectionState();
  const bool takes = vstk::IsFabricLogicPort(report.PRLogicport) &&
                     (state == STK_STATE_RUNNING || (state == STK_STATE_COLLECTING && IsActiveMaster()));
  if (takes && IsCopyOfTakenLoss(report)) return kOk;
  if (takes) NoteLossTaken(report);
  if (state == STK_STATE_RUNNING) {
    log::Debug("[INFO][LCM]  : Recv Nbr lost info: forwarding ...(running, lost)\r\n\r\n");
    if (const STK_ERRCODE result = VSTK_PRLCM_ForwNbrinfo(stack_port, &report); result != kOk) return result;
    log::Debug("[INFO][LCM]  : Recv Nbr lost info: processing ...(running, lost)\r\n\r\n");
    return VSTK_PRLCM_LostNbrFurtherProc(&report);
  }
  if (state != STK_STATE_COLLECTING) return kOk;
  if (IsActiveMaster()) {
    log::Debug("[INFO][LCM]  : PRLCM Recv Nbr lost info: I am master, processing ...(collecting, lost)\r\n\r\n");
    return VSTK_PRLCM_LostNbrFurtherProc(&report);
  }
  log::Debug("[INFO][LCM]  : PRLCM Recv Nbr lost info: I'm not master, forwarding ...(collecting, lost)\r\n\r\n");
  return VSTK_PRLCM_ForwNbrinfo(stack_port, &report);
}

}  // namespace

parent::ChangedNeighbour parent::ChangedNeighbourOf(const Report& report) {
  if (!vstk::IsFabricLogicPort(report.PRLogicport)) return {};
  const u32 index = vstk::FabricPortOf(report.PRLogicport) - 1;
  return {report.Neighbours.PeerMAC[index], report.Neighbours.NbrFlag[index]};
}

void parent::ForgetFindsOn(u32 logic_port) {
  if (vstk::IsFabricLogicPort(logic_port)) loss_marks[vstk::FabricPortOf(logic_port) - 1] = {true, LastResendKey()};
}

void parent::ForgetTakenLosses() {
  for (TakenLoss& taken : taken_losses) taken = {};
}

void parent::ForgetReportsOn(u32 logic_port) {
  for (u32 key = 0; vstk::IsFabricLogicPort(logic_port) && StopOneResend(logic_port, kVstkPktNbrInfo, key);) {
    log::Debug("[ERR][LCM]   : Delete resend message. (Stack portID = %u)\r\n\r\n", logic_port);
  }
}

STK_ERRCODE VSTK_PRLCM_ForwNbrinfo(u32 logic_port, const VSTK_PRLCM_NBRINFO_BODY_S* report) {
  const VSTK_PRLCM_LOCAL_INFO_S* local = g_pstPRLCMLocalInfo;
  if (local == nullptr || STK_LCM_GetLCMLocalInfo() == nullptr) return kNoLocalInfo;
  if (!IsLogicPort(logic_port)) {
    log::FailureRecord(log::kLcm, kFailed, "STACK port exceed before forward neighbor packet. StackPort: %u.",
                       logic_port);
    log::Debug("[ERR][LCM]   : Wrong Stack portID. (Stack portID = %u)\r\n\r\n", logic_port);
    return kLcmBadParameter;
  }
  if (report == nullptr) return kLcmNullArgument;
  ForgetReportsOn(logic_port);
  const ChangedNeighbour leaf = ChangedNeighbourOf(*report);
  log::Debug(
      "[INFO][LCM]  : Forward prlcm nbr packet.\r\nPacketIndex: %u, PacketType: %d, Type: %d, PRMAC: 0x%02x:%02x:%02x:%02x:%02x:%02x, PRLogicport: %u, RMSlotID :%u, NBRExistFlag: %d, RMMAC: 0x%02x:%02x:%02x:%02x:%02x:%02x, RMLogicport: %u.\r\n",
      report->PktIndex, report->AckOrReq, report->NbrChgType, report->PRMAC, report->PRLogicport, report->RMSlotID,
      leaf.Flag, leaf.Address, report->RMLogicport);

  const Owned<NbrInfo> info = NewFlaggedPacket<NbrInfo>(kVstkPktNbrInfo);
  if (!info) return kLcmNoMemory;
  info->Ctrl.SrcMac = local->MAC;
  info->Body = *report;
  info->Body.AckOrReq = vstk::kNbrRequest;
  // A find needs no repeats: the leaf's detect packets bring it up again until it is acknowledged.
  const bool repeat = report->PRMAC == local->MAC && !IsActiveMaster() && report->NbrChgType != vstk::kNbrFound;
  return OnUpStackPorts([&](u32 stack_port) {
    if (stack_port == logic_port) return kOk;
    info->Body.PktIndex = NewResendKey();
    const STK_ERRCODE result = SendOnStackPort(*info, stack_port);
    if (result != kOk) {
      log::Debug("[ERR][LCM]   : Forward nbrinfo packet failed. (Stack portid = %u)\r\n\r\n", stack_port);
      log::FailureRecord(log::kLcm, result, "Forward neighbor packet failed. STACK PORT: %u.", stack_port);
    } else if (repeat) {
      RepeatLoss(*info, *report);
    }
    return result;
  });
}

STK_ERRCODE VSTK_PRLCM_RecvNbrinfo(void* packet, u32 length) {
  if (packet == nullptr) return kLcmNullArgument;
  const VSTK_PRLCM_LOCAL_INFO_S* local = g_pstPRLCMLocalInfo;
  if (local == nullptr) return kFailed;
  const NbrInfo& info = *log::CheckedView<NbrInfo>(packet, length, "RecvNbrinfo");
  const Report& report = info.Body;
  const u32 stack_port = info.Ctrl.RecvStackPort;
  log::Debug(
      "[INFO][LCM]  : Receive nbrinfo packet, the packet is received from the port. (Stack port = %u, memberport = %x)\r\n\r\n",
      stack_port, info.Ctrl.RecvPanelPort);
  if (report.AckOrReq != vstk::kNbrRequest && report.AckOrReq != vstk::kNbrAck) {
    log::Debug("[ERR][LCM]   : Wrong packet type when processing PRLCM nbr change packet. PktType: %d.\r\n\r\n",
               report.AckOrReq);
    return kFailed;
  }
  if (report.AckOrReq == vstk::kNbrRequest && report.PRMAC != local->MAC && ElectionState() != STK_STATE_ELECTING) {
    if (report.NbrChgType == vstk::kNbrFound && TakeFind(stack_port, report) != kOk) return kLcmCallFailed;
    if (report.NbrChgType == vstk::kNbrLost && TakeLoss(stack_port, report) != kOk) return kLcmCallFailed;
  }
  VSTK_PRLCM_AfterNbrChgProc(packet);
  log::Debug("[INFO][LCM]  : Finish receiving nbr change info packet\r\n\r\n");
  return kOk;
}

STK_ERRCODE VSTK_PRLCM_AfterNbrChgProc(void* packet) {
  const NbrInfo* info = ViewPacket<NbrInfo>(packet);
  if (info == nullptr) return kLcmNullArgument;
  const Report& report = info->Body;
  if (IsActiveMaster()) {
    if (report.AckOrReq != vstk::kNbrRequest) {
      log::Debug("[ERR][LCM]   : PRLCM nbr change request type is wrong and master do not ack. ReqType: %d.\r\n\r\n",
                 report.AckOrReq);
      return kFailed;
    }
    VSTK_PRLCM_MasterNbrChgAck(static_cast<u8>(info->Ctrl.RecvStackPort), &report);
    return kOk;
  }
  if (report.AckOrReq != vstk::kNbrAck) {
    log::Debug(
        "[ERR][LCM]   : PRLCM nbr change request type is wrong and slave do not process it. ReqType: %d.\r\n\r\n",
        report.AckOrReq);
    return kFailed;
  }
  VSTK_PRLCM_LOCAL_INFO_S* local = g_pstPRLCMLocalInfo;
  if (local == nullptr) return kFailed;
  if (report.PRMAC != local->MAC) return kOk;
  if (report.NbrChgType == vstk::kNbrFound && vstk::IsFabricLogicPort(report.PRLogicport)) {
    // The acknowledgement of a find can come after the neighbour has been lost again. It then marks nothing: a port
    // without a neighbour that counted as found would pass over every detect packet of the leaf once it is back, and
    // a port that found the leaf again would stop reporting a find that the master may never have had.
    const u32 index = vstk::FabricPortOf(report.PRLogicport) - 1;
    const Mac& found = local->Neighbours.PeerMAC[index];
    if (!AnswersCurrentFind(report.PRLogicport, report.PktIndex)) {
      log::Debug(
          "[INFO][LCM]  : The fabric port receive nbr info ack of a find before its last loss. FabricPort: %u, PktIndex: %u.\r\n",
          report.PRLogicport, report.PktIndex);
    } else if (IsPeerMac(found) && found == ChangedNeighbourOf(report).Address) {
      local->Neighbours.NbrFlag[index] = 1;
      log::Debug("[INFO][LCM]  : The fabric port receive nbr info ack. FabricPort: %u.\r\n", report.PRLogicport);
    }
  }
  StopResending(report.PktIndex, kVstkPktNbrInfo);
  log::Debug("[INFO][LCM]  : Delete PRLCM nbr find resending message. PktIndex: %u.\r\n\r\n", report.PktIndex);
  return kOk;
}

STK_ERRCODE VSTK_PRLCM_MasterNbrChgAck(u8 logic_port, const VSTK_PRLCM_NBRINFO_BODY_S* report) {
  if (report == nullptr) return kLcmNullArgument;
  if (!IsLogicPort(logic_port)) {
    log::FailureRecord(log::kLcm, kFailed, "Stack port exceed before ack neighbor packet. StackPort: %u.", logic_port);
    log::Debug("[ERR][LCM]   : Wrong stack portID. (LogPort: %u)\r\n\r\n", logic_port);
    return kLcmBadParameter;
  }
  const Owned<NbrInfo> ack = NewFlaggedPacket<NbrInfo>(kVstkPktNbrInfo);
  if (!ack) return kLcmNoMemory;
  ack->Body = *report;
  ack->Body.AckOrReq = vstk::kNbrAck;
  log::Debug(
      "[INFO][LCM]  : Master respond to slave's PRLCM nbr change ACK request. SlaveMAC: 0x%02x:%02x:%02x:%02x:%02x:%02x, SlaveStackID: %u, SlaveFabricPort: %u, NbrChgType: %d, PktIndex: %u.\r\n\r\n",
      report->PRMAC, report->RMSlotID, report->PRLogicport, report->NbrChgType, report->PktIndex);
  if (const STK_ERRCODE result = SendOnStackPort(*ack, logic_port); result != kOk) {
    log::Debug("[ERR][LCM]   : Ack nbrinfo packet failed. (Stack portid = %u)\r\n\r\n", logic_port);
    log::FailureRecord(log::kLcm, result, "Ack neighbor packet failed. STACK PORT: %u.", logic_port);
    return result;
  }
  log::Debug("[INFO][LCM]  : Ack nbrinfo packet succeeded. (Stack portid = %u)\r\n\r\n", logic_port);
  return kOk;
}

STK_ERRCODE VSTK_PRLCM_ForwardPrNbrinfo(const lcm::NeighbourReport* record) {
  const STK_LCM_LOCAL_INFO_S* stack = STK_LCM_GetLCMLocalInfo();
  if (stack == nullptr) return kFailed;
  if (record == nullptr) return kLcmNullArgument;
  const auto info = NewFlaggedPacket<STK_LCM_NBRINFO_PKT_S>(kVstkPktStackNbrInfo);
  if (!info) return kLcmNoMemory;
  info->Ctrl.SrcMac = stack->SysMac;
  info->Body = *record;
  for (const u32 fabric_port : FabricPortIds()) {
    if (SendOnFabricPort(*info, fabric_port) != kOk) continue;
    log::Debug("[INFO][LCM]  : Forward PR nbrinfo packet succeeded. (VStack portid = %u)\r\n\r\n", fabric_port);
  }
  return kOk;
}

// The record is held in wire order.
void VSTK_PRLCM_NbrInfoPktHostToNet(lcm::NeighbourReport* /*record*/) {}
void VSTK_PRLCM_NbrInfoPktNetToHost(lcm::NeighbourReport* /*record*/) {}

}  // namespace swarm
