#include "vstk/parent/link/detect/receive.h"

#include "base/log.h"
#include "base/port_codes.h"
#include "lcm/link/detect.h"
#include "pub/crc32.h"
#include "pub/mng/channel.h"
#include "upg/checks.h"
#include "vstk/common/adaptation/busy_time.h"
#include "vstk/common/packets/detect.h"
#include "vstk/parent/link/alarm/invalid_link.h"
#include "vstk/parent/link/alarm/protocol_down.h"
#include "vstk/parent/link/alarm/resume.h"
#include "vstk/parent/link/conditions.h"
#include "vstk/parent/link/detect/checks.h"
#include "vstk/parent/link/detect/leaf_legality.h"
#include "vstk/parent/link/detect/neighbour.h"
#include "vstk/parent/link/detect/send.h"
#include "vstk/parent/link/detect/verdicts.h"
#include "vstk/parent/link/port/down.h"
#include "vstk/parent/link/port/events.h"
#include "vstk/parent/link/port/lookup.h"
#include "vstk/parent/link/port/state.h"
#include "vstk/parent/link/ports.h"

namespace swarm {

using namespace parent;

namespace {

using Detect = VSTK_DETECT_PKT_S;

constexpr STK_ERRCODE kInConflict = LcmError(0x102);
constexpr u32 kMaxBusySeconds = 1;

STK_ERRCODE DropRefusedLink(u32 fabric_port, STK_LCM_MEMPORT_S& member) {
  VSTK_PRLCM_FabMemPortProtocolAlarm(&member);
  VSTK_PRLCM_MemPortDownProc(static_cast<u8>(fabric_port), &member);
  return kLinkRefused;
}

void AcceptLink(VSTK_PRLCM_FABRIC_PORT_S& port, STK_LCM_MEMPORT_S& member, const VSTK_DETECT_BODY_S& body) {
  member.CheckRet = kCheckAccepted;
  member.DownReason = kVerdictAccepted;
  member.IsReportPhy = 0;
  member.Crc.PeerCrcState = body.CrcState;
  member.AlarmPeerMAC = body.SysMac;
  member.PortNegoState = body.LeafNegoStart;
  VSTK_PRLCM_AlarmResume(&member, body.PanelPort, body.StackId, kResumeLinkAccepted);
  port.PeerStackPortId = body.StackPortId;
  port.PeerSlot = body.AllocatedSlot;
}

// The first stage. False when an upgrade does not admit the leaf.
bool BringProtocolUp(u32 fabric_port, VSTK_PRLCM_FABRIC_PORT_S& port, STK_LCM_MEMPORT_S& member,
                     const VSTK_DETECT_BODY_S& body) {
  if (STK_UPG_LtfDetectCheck(&body.SysMac, body.StackId) != kOk) {
    member.CheckRet = kCheckUpgradeRefuses;
    member.DownReason = kVerdictInvalid;
    return false;
  }
  log::Debug("[INFO][LCM]  : Detects new member port up. (port = %d, member port = %x, pro-up-memport-num = %d)\r\n",
             fabric_port, member.PanelPort, port.ProUpNum + 1);
  VSTK_PRLCM_WriteStackMemPortEventMsg(&member, "The fabric member port's link state is up.");
  VSTK_PRLCM_FabMemPortProtocolAlarmResume(&member);
  member.PeerMAC = body.SysMac;
  member.PeerStackportID = body.StackPortId;
  member.ProState = lcm::kPortUp;
  ++port.ProUpNum;
  port.ProState = lcm::kPortUp;
  log::Debug("[INFO][LCM]  : PanelPort of prlcm turn up, turn link state up. (PanelPort = %x, ProUpMemberNum = %d)\r\n",
             member.PanelPort, port.ProUpNum);
  return true;
}

void TakeGoodRequest(Detect& detect, VSTK_PRLCM_FABRIC_PORT_S& port, STK_LCM_MEMPORT_S& member) {
  if (member.ERRMacDetectPktCnt != 0) {
    log::Debug("[ERR][LCM]   : Receive error mac detect packet, ERRMacDetectPktCnt: %u\r\n", member.ERRMacDetectPktCnt);
    if (!IsUp(member)) member.ERRMacDetectPktCnt = 0;
    return;
  }
  if (member.DetectRecvCnt <= 1) return;

  const u32 fabric_port = detect.Ctrl.RecvStackPort;
  AcceptLink(port, member, detect.Body);
  if (!IsUp(member)) {
    if (!BringProtocolUp(fabric_port, port, member, detect.Body)) return;
  } else if (detect.Body.RunState == STK_STATE_RUNNING) {
    VSTK_PRLCM_PortStateChg(&detect.Ctrl, &member, &detect.Body);
    VSTK_PRLCM_GetNbrInfo(fabric_port, &detect.Body, &member);
  }
  member.DetectOverTimeCnt = 0;
}

}  // namespace

STK_ERRCODE VSTK_PRLCM_RecvDetectReq(void* packet, u32 length) {
  if (packet == nullptr) return kLcmNullArgument;
  VSTK_PRLCM_LOCAL_INFO_S* local = g_pstPRLCMLocalInfo;
  if (local == nullptr) return kFailed;
  Detect& detect = *log::CheckedView<Detect>(packet, length, "RecvDetectReq");
  if (const STK_ERRCODE result = VSTK_PRLCM_DetectParaCheck(packet); result != kOk) return result;
  const u32 fabric_port = detect.Ctrl.RecvStackPort;
  STK_LCM_MEMPORT_S* member = FindMember(fabric_port, detect.Ctrl.RecvPanelPort);
  if (member == nullptr) return kLcmCallFailed;
  if (const STK_ERRCODE result = VSTK_PRLCM_PortStateCheck(member); result != kOk) return result;

  VSTK_PRLCM_PrintRecvDetect(packet, &detect.Body, member);
  ++member->DetectRecvCnt;
  if (const STK_ERRCODE result = VSTK_PRLCM_PeerCfgCheck(&detect.Body, member, fabric_port); result != kOk)
    return result;
  if (IsShutDown(member->PanelPort)) return kPortShutDown;

  const bool was_up = IsUp(*member);
  if (VSTK_PRLCM_LinkPortCheck(packet, member) != kOk) {
    VSTK_PRLCM_InvalidLinkAlarm(&detect.Body, packet, member);
    VSTK_PRLCM_SendDetectAck(&detect.Body, member);
    if (was_up) return DropRefusedLink(fabric_port, *member);
    member->DetectOverTimeCnt = 0;
    return kOk;
  }
  VSTK_PRLCM_SendDetectAck(&detect.Body, member);
  TakeGoodRequest(detect, PortOf(*local, fabric_port), *member);
  return kOk;
}

STK_ERRCODE VSTK_PRLCM_RecvDetectAck(void* packet, u32 length) {
  if (packet == nullptr) return kLcmNullArgument;
  if (g_pstPRLCMLocalInfo == nullptr) return kLcmNoRecord;
  if (IsErrorDown()) return kOk;
  const Detect& ack = *log::CheckedView<Detect>(packet, length, "RecvDetectAck");
  const u32 fabric_port = ack.Ctrl.RecvStackPort;
  if (!vstk::IsFabricPort(fabric_port)) {
    log::Debug("[ERR][LCM]   : Invalid logport in detect ack, RecvLogicPort: %u\r\n", fabric_port);
    return LcmError(adp::kBadLogicPort);
  }
  STK_LCM_MEMPORT_S* member = nullptr;
  if (const STK_ERRCODE result =
          VSTK_PRLCM_GetPhyportpointer(static_cast<u8>(fabric_port), ack.Ctrl.RecvPanelPort, &member);
      result != kOk) {
    log::Debug(
        "[ERR][LCM]   : Get Phy port pointer failed in Receive Detect Ack, Ret: %#x, RecvLogicPort: %u, RecvPhyPort: %u.\r\n",
        result, fabric_port, ack.Ctrl.RecvPanelPort);
    return kLcmCallFailed;
  }
  const u32 crc = STK_CalculateCrc32(&ack.Body, sizeof(ack.Body));
  if (crc != ack.Crc && member->CheckRet != kCheckCrcErrors) {
    log::Debug(
        "[ERR][LCM]   : Failed to CRC check of ack packet. RealCrcSum: %u, packetCrcSum: %u, LogPort: %u, PeerPanelPort: %x\r\n",
        crc, ack.Crc, fabric_port, ack.Body.PanelPort);
    return kBadDetectCrc;
  }
  if (member->LinkState != lcm::kPortUp) return kOk;

  VSTK_PRLCM_CheckDetectIndex(member->PanelPort, ack.Body.PacketIndex, member->ProState);
  member->DetectAckTimerOut = 0;
  member->DetectAckFlag = 1;
  ++member->DetectAckRecvCnt;
  if (ack.Ctrl.DownReason <= kVerdictAccepted) return kOk;
  VSTK_PRLCM_IsolatedPortAlarm(&ack.Body, member);
  return IsUp(*member) ? DropRefusedLink(fabric_port, *member) : kOk;
}

STK_ERRCODE VSTK_PRLCM_DetectParaCheck(void* packet) {
  const Detect* detect = ViewPacket<Detect>(packet);
  if (detect == nullptr) return kLcmNullArgument;
  if (IsErrorDown()) return kInConflict;
  if (vstk::IsFabricPort(detect->Ctrl.RecvStackPort)) return kOk;
  VSTK_PRLCM_SendDetectAckByPhyPort(detect->Ctrl.RecvPanelPort, &detect->Body);
  return kFailed;
}

STK_ERRCODE VSTK_PRLCM_PortStateCheck(const STK_LCM_MEMPORT_S* member) {
  if (member->LinkState != lcm::kPortUp) return lcm::kLinkNotUp;
  return VSTK_ADP_GetCPUBusyTime() > kMaxBusySeconds && member->ReportState != lcm::kReportedUp ? lcm::kTooBusy : kOk;
}

void VSTK_PRLCM_PrintRecvDetect(void* packet, const VSTK_DETECT_BODY_S* body, STK_LCM_MEMPORT_S* member) {
  if (member->DetectRecvCnt != 0) return;
  const STK_CTRL_WORD_S& ctrl = ViewPacket<Detect>(packet)->Ctrl;
  const Mac& mac = body->SysMac;
  log::Debug(
      "[KEY]        : >>prlcm-detect>>receive the first lcm-detect packet:\n"
      "                     RecvLogicPort   = %u,   RecvPhyPort   = 0x%x\n"
      "                     PeerStackId     = %x,   PeerDomainId  = %d\n"
      "                     PeerStackPortId = %u,   PeerPanelPort = 0x%x\n"
      "                     PeerDevType     = %u,   PeerSysMac    = %x:%x:%x:%x:%x:%x\n"
      "                     PeerBoardRole   = %u (0: Remote, 1: Switch)\n"
      "                     PacketIndex     = %u\r\n\r\n",
      ctrl.RecvStackPort, ctrl.RecvPanelPort, body->StackId, body->DomainId, body->StackPortId, body->PanelPort,
      body->DevType, mac, body->BoardRole, body->PacketIndex)
      .Key();
  VSTK_PRLCM_WriteStackMemPortEventMsg(
      member, "Receive the first PRLCM detect packet.      (peer MAC = %02x%02x-%02x%02x-%02x%02x)", mac[0], mac[1],
      mac[2], mac[3], mac[4], mac[5]);
}

STK_ERRCODE VSTK_PRLCM_PeerCfgCheck(const VSTK_DETECT_BODY_S* body, STK_LCM_MEMPORT_S* member, u32 fabric_port) {
  if (!pub::IsMngRunning() || VSTK_PRLCM_PortConfigCheck(body, member) == kOk) return kOk;
  VSTK_PRLCM_SendDetectAck(body, member);
  VSTK_PRLCM_FabMemPortProtocolAlarmResume(member);
  if (IsUp(*member)) VSTK_PRLCM_MemPortDownProc(static_cast<u8>(fabric_port), member);
  return kPortShutDown;
}

}  // namespace swarm
