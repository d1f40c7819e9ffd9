#include "vstk/parent/link/detect/neighbour.h"

#include "adp/chip/trunks.h"
#include "base/log.h"
#include "vstk/common/modid/arrangement.h"
#include "vstk/common/packets/detect.h"
#include "vstk/parent/link/conditions.h"
#include "vstk/parent/link/detect/config_sync.h"
#include "vstk/parent/link/detect/neighbour_report.h"
#include "vstk/parent/link/port/events.h"
#include "vstk/parent/link/ports.h"
#include "vstk/parent/topology/events.h"

namespace swarm {

using namespace parent;

namespace {

using Report = VSTK_PRLCM_NBRINFO_BODY_S;

bool CheckLogicPort(u32 logic_port) {
  if (vstk::IsFabricLogicPort(logic_port)) return true;
  log::Debug("[ERR][LCM]   : Wrong Stack port input. (Stack port = %d)\r\n\r\n", logic_port);
  return false;
}

void LearnLeaf(VSTK_PRLCM_REMOTE_NBR_S& table, u32 fabric_port, const VSTK_DETECT_BODY_S& body) {
  table.PeerUnitPort[fabric_port - 1] = {body.Unit, body.StackPortId};
  table.PeerRunState[vstk::LogicPortOf(fabric_port) - 1] = body.RunState;
  table.PeerMAC[fabric_port - 1] = body.SysMac;
}

Report OwnReport(const VSTK_PRLCM_LOCAL_INFO_S& local, vstk::NbrChange change, u32 logic_port, u32 leaf_port) {
  return {.NbrChgType = change,
          .RMSlotID = PortOf(local, vstk::FabricPortOf(logic_port)).BindSlot,
          .PRMAC = local.MAC,
          .PRLogicport = logic_port,
          .Neighbours = local.Neighbours,
          .RMLogicport = leaf_port};
}

bool HasModIds(u32 slot) {
  u32 count = 0;
  u32 mods[vstk::kMaxModsPerSlot] = {};
  return VSTK_PRO_RequireModIdbySlot(slot, &count, mods) == kOk;
}

STK_ERRCODE EnterInTopology(const Mac& parent_mac, u32 logic_port, const Mac& leaf_mac, u32 slot, u32 leaf_port) {
  const STK_ERRCODE result = VSTK_PRTOPO_PUB_FindNbr(&parent_mac, logic_port, &leaf_mac, slot, leaf_port);
  if (result == kOk) return kOk;
  log::Debug("[ERR][LCM]   : Failed to find new nbr! Ret: %x, STACKPORT: %u\r\n\r\n", result, logic_port);
  return kFailed;
}

void AnnounceLoss(VSTK_PRLCM_LOCAL_INFO_S& local, u32 logic_port) {
  const Report report = OwnReport(local, vstk::kNbrLost, logic_port, 0);
  if (!IsActiveMaster()) {
    const u32 fabric_port = vstk::FabricPortOf(logic_port);
    log::Debug("[INFO]       : Set ulNbrInfoAckFlag of Stack port. (portID = %u, flag = %u(lost-not-ack))\r\n\r\n",
               fabric_port - 1, kLostNotAcked);
    PortOf(local, fabric_port).NbrInfoAckFlag = kLostNotAcked;
  }
  if (VSTK_PRLCM_ForwNbrinfo(logic_port, &report) != kOk) {
    log::Debug("[ERR][LCM]   : Send forward-nbrlost packet failed. (out Stack port = %d)\r\n\r\n", logic_port);
  }
  if (const STK_ERRCODE result = VSTK_PRLCM_LostNbrFurtherProc(&report); result != kOk) {
    log::Debug("[ERR][LCM]   : Self-process nbrlost failed.\r\n\r\n");
    log::FailureRecord(log::kLcm, result, "Process lost neighbor self failed.");
  }
}

}  // namespace

STK_ERRCODE VSTK_PRLCM_GetNbrInfo(u32 fabric_port, const VSTK_DETECT_BODY_S* body, const STK_LCM_MEMPORT_S* member) {
  if (body == nullptr || member == nullptr) return kLcmNullArgument;
  VSTK_PRLCM_LOCAL_INFO_S* local = g_pstPRLCMLocalInfo;
  if (local == nullptr) return kFailed;
  if (!vstk::IsFabricPort(fabric_port)) return kLcmCallFailed;
  if (body->SysMac == local->MAC || member->DetectRecvCnt % 2 != 0 || local->Neighbours.NbrFlag[fabric_port - 1] == 1 ||
      member->ReportState != lcm::kReportedUp) {
    return kOk;
  }
  LearnLeaf(local->Neighbours, fabric_port, *body);
  log::Debug("[INFO][LCM]  : PRLCM's logic port find new remote nbr. LocalFabricPort: %u, PeerLogicPort: %u.\r\n",
             fabric_port, body->StackPortId);
  PortOf(*local, fabric_port).ProState = lcm::kPortUp;

  const u32 logic_port = vstk::LogicPortOf(fabric_port);
  if (const STK_ERRCODE result =
          VSTK_PRLCM_FindNbrProc(static_cast<u8>(logic_port), static_cast<u8>(body->StackPortId));
      result != kOk) {
    log::Debug("[ERR][LCM]   : Find Nbr Pro failed!\r\n\r\n");
    log::FailureRecord(log::kLcm, result, "LCM find neighbor process failed. STACKPORT: %u.", logic_port);
  }
  return kOk;
}

STK_ERRCODE VSTK_PRLCM_FindNbrProc(u8 logic_port, u8 leaf_port) {
  log::Debug("[INFO][LCM]  : Fabric-port found new neighbor. (StackPort = %d)\r\n", logic_port);
  if (!vstk::IsFabricLogicPort(logic_port)) {
    log::Debug("[ERR][LCM]   : Invalid logport in find master, RecvLogicPort: %u\r\n", logic_port);
    return kFailed;
  }
  VSTK_PRLCM_LOCAL_INFO_S* local = g_pstPRLCMLocalInfo;
  if (local == nullptr) return kFailed;
  const u32 fabric_port = vstk::FabricPortOf(logic_port);
  VSTK_PRLCM_FABRIC_PORT_S& port = PortOf(*local, fabric_port);
  port.ProState = lcm::kPortUp;
  log::Debug("[INFO][LCM]  : Turn pro state of Fabric-Port up. (StackPort = %d)\r\n", logic_port);
  VSTK_PRLCM_WriteStackPortEventMsg(logic_port, "The interface Fabric-Port is up (MemberID = %u).", local->StackId);
  STK_SetTrunkHashMode(logic_port, 0, port.HashMode);
  VSTK_PRLCM_LogPortCfgSync(static_cast<u8>(fabric_port));

  if (ElectionState() == STK_STATE_ELECTING) return kOk;
  if (IsActiveMaster()) {
    log::Debug("[INFO]       : I am master, process vstack nbr-found packet.\r\n");
    VSTK_PRLCM_FindNbrMasterProc(logic_port, leaf_port);
    return kOk;
  }
  log::Debug("[INFO]       : I'm not master, forward nbr-found packet.\r\n\r\n");
  const Report report = OwnReport(*local, vstk::kNbrFound, logic_port, leaf_port);
  log::Debug("[INFO]       : Set NbrInfoAckFlag of Stack port. (PortID = %u, Flag = %u(find-not-ack))\r\n\r\n",
             fabric_port - 1, kFoundNotAcked);
  port.NbrInfoAckFlag = kFoundNotAcked;
  return VSTK_PRLCM_ForwNbrinfo(logic_port, &report) == kOk ? kOk : kLcmSendFailed;
}

STK_ERRCODE VSTK_PRLCM_FindNbrMasterProc(u8 logic_port, u8 leaf_port) {
  VSTK_PRLCM_LOCAL_INFO_S* local = g_pstPRLCMLocalInfo;
  if (local == nullptr) return kFailed;
  if (!vstk::IsFabricLogicPort(logic_port)) {
    log::Debug("[ERR][LCM]   : Invalid logport in find nbr packet of master, RecvLogicPort: %u\r\n", logic_port);
    return kFailed;
  }
  const u32 index = vstk::FabricPortOf(logic_port) - 1;
  const Mac& leaf_mac = local->Neighbours.PeerMAC[index];
  const u32 slot = local->FabricPort[index].BindSlot;
  log::Debug(
      "[INFO][LCM]  : Master find remote nbr. Fabricport: %u, RMMAC: 0x%02x:%02x:%02x:%02x:%02x:%02x, RMSlotID: %u, RMLogicport: %u.\r\n\r\n",
      index, leaf_mac, slot, leaf_port);
  local->Neighbours.NbrFlag[index] = 1;
  // A loss that this member reported about the port before it became master is repeated no more: a parent that
  // joins later would take it for news and drop the link that this find enters.
  ForgetReportsOn(logic_port);
  const STK_ERRCODE result = EnterInTopology(local->MAC, logic_port, leaf_mac, slot, leaf_port);
  if (result != kOk && !HasModIds(slot)) {
    // The topology took nothing: a leaf that this master deleted while its links were lost, or that it has not yet
    // taken in, has no module IDs here. The leaf's next detect packets bring the find again, as they do a slave's that
    // the master did not acknowledge, until the leaf has its IDs; marked found, the link would stay out for good.
    log::Debug("[INFO][LCM]  : The leaf has no module IDs yet, find it again. Fabricport: %u, RMSlotID: %u.\r\n",
               index + 1, slot);
    local->Neighbours.NbrFlag[index] = 0;
  }
  return result;
}

STK_ERRCODE VSTK_PRLCM_MasteRecvFindNbr(const VSTK_PRLCM_NBRINFO_BODY_S* report) {
  if (report == nullptr) return kLcmNullArgument;
  const ChangedNeighbour leaf = ChangedNeighbourOf(*report);
  log::Debug(
      "[INFO][LCM]  : Master receive remote nbr find packet.\r\nPacketIndex: %u, PacketType: %d, Type:%d, PRMAC:0x%02x:%02x:%02x:%02x:%02x:%02x, PRLogicport:%u, NBRExistFlag:%d RMSlotID:%u, RMMAC:0x%02x:%02x:%02x:%02x:%02x:%02x, RMLogicport:%u.\r\n\r\n",
      report->PktIndex, report->AckOrReq, report->NbrChgType, report->PRMAC, report->PRLogicport, leaf.Flag,
      report->RMSlotID, leaf.Address, report->RMLogicport);
  if (!vstk::IsFabricLogicPort(report->PRLogicport)) return kFailed;
  return EnterInTopology(report->PRMAC, report->PRLogicport, leaf.Address, report->RMSlotID, report->RMLogicport);
}

STK_ERRCODE VSTK_PRLCM_LostNbrProc(u32 logic_port) {
  log::Debug("[ERR][LCM]   : Lost neighbor. (stack port = %d)\r\n", logic_port);
  VSTK_PRLCM_LOCAL_INFO_S* local = g_pstPRLCMLocalInfo;
  if (!CheckLogicPort(logic_port) || local == nullptr) return kFailed;
  const u32 index = vstk::FabricPortOf(logic_port) - 1;
  log::Debug("[INFO][LCM]  : Turn link state of Fabric-Port down. (Fabric-Port = %d)\r\n", index + 1)
      .Key(log::kTwoEnds);
  local->FabricPort[index].ProState = lcm::kPortDown;
  local->FabricPort[index].ProUpNum = 0;
  VSTK_PRLCM_WriteStackPortEventMsg(logic_port, "The interface Fabric-Port is down (MemberID = %u).", local->StackId);

  VSTK_PRLCM_REMOTE_NBR_S& table = local->Neighbours;
  table.PeerUnitPort[index] = {};
  table.PeerRunState[logic_port - 1] = 0;
  if (table.NbrFlag[index] == 0 && !IsPeerMac(table.PeerMAC[index])) {
    log::Debug("[INFO][LCM]  : The fabric has no neighbor and does not delete neighbor info. (Stack port = %d)\r\n\r\n",
               logic_port);
    return kOk;
  }
  table.PeerMAC[index] = {};
  table.NbrFlag[index] = 0;
  ForgetFindsOn(logic_port);
  if (ElectionState() != STK_STATE_ELECTING) AnnounceLoss(*local, logic_port);
  return kOk;
}

STK_ERRCODE VSTK_PRLCM_LostNbrFurtherProc(const VSTK_PRLCM_NBRINFO_BODY_S* report) {
  if (report == nullptr) return kLcmNullArgument;
  log::Debug(
      "[INFO][LCM]  : Receive remote nbr lost packet. PRMAC: 0x%02x:%02x:%02x:%02x:%02x:%02x, Fabricport: %u.\r\n\r\n",
      report->PRMAC, report->PRLogicport);
  if (!CheckLogicPort(report->PRLogicport)) return kFailed;
  if (const STK_ERRCODE result = VSTK_PRTOPO_PUB_LoseNbr(&report->PRMAC, report->PRLogicport); result != kOk) {
    log::Debug("[ERR][LCM]   : Failed to delete a nbr! Ret: %x, STACKPORT: %u.\r\n", result, report->PRLogicport);
  }
  return kOk;
}

STK_ERRCODE VSTK_PRLCM_NbrChgResendTimeOut(void* report) {
  const auto* loss = static_cast<const Report*>(report);
  if (loss == nullptr) return kFailed;
  log::Debug(
      "[ERR][LCM]   : Resend packet of neighbor change timeout, ChgLogPort: %u, PacketType: %u, AckOrReq: %u\r\n",
      loss->PRLogicport, loss->NbrChgType, loss->AckOrReq);
  const VSTK_PRLCM_LOCAL_INFO_S* local = g_pstPRLCMLocalInfo;
  if (loss->NbrChgType != vstk::kNbrLost || !vstk::IsFabricLogicPort(loss->PRLogicport) || local == nullptr)
    return kFailed;
  if (local->Neighbours.NbrFlag[vstk::FabricPortOf(loss->PRLogicport) - 1] == 1) return kOk;
  log::Debug("[INFO][LCM]  : Process neighbor lost again, ChgLogPort: %u, PacketType: %u, AckOrReq: %u\r\n",
             loss->PRLogicport, loss->NbrChgType, loss->AckOrReq);
  VSTK_PRLCM_LostNbrProc(loss->PRLogicport);
  return kOk;
}

STK_ERRCODE VSTK_PRLCM_NbrChangeProc(u32 logic_port, const VSTK_DETECT_BODY_S* body) {
  if (body == nullptr) return kLcmNullArgument;
  log::Debug("[ERR][LCM]   : neighbor change. (stack port = %d)\r\n\r\n", logic_port);
  if (!CheckLogicPort(logic_port)) return kFailed;
  if (VSTK_PRLCM_LostNbrProc(logic_port) != kOk) return kLcmReleaseFailed;
  VSTK_PRLCM_LOCAL_INFO_S* local = g_pstPRLCMLocalInfo;
  if (local == nullptr) return kFailed;
  LearnLeaf(local->Neighbours, vstk::FabricPortOf(logic_port), *body);
  return VSTK_PRLCM_FindNbrProc(static_cast<u8>(logic_port), static_cast<u8>(body->StackPortId)) == kOk
             ? kOk
             : kLcmReleaseFailed;
}

void parent::FindLeavesAgain() {
  VSTK_PRLCM_LOCAL_INFO_S* local = g_pstPRLCMLocalInfo;
  if (local == nullptr) return;
  VSTK_PRLCM_REMOTE_NBR_S& table = local->Neighbours;
  for (u32 index = 0; index < vstk::kFabricPortCount; ++index) {
    if (table.NbrFlag[index] != 1 || !IsPeerMac(table.PeerMAC[index])) continue;
    log::Debug(
        "[INFO][LCM]  : The master has lost this parent, report the fabric port's leaf again. Fabricport: %u.\r\n",
        index + 1);
    table.NbrFlag[index] = 0;
  }
}

}  // namespace swarm
