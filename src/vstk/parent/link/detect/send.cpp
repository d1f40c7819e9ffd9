#include "vstk/parent/link/detect/send.h"

#include <algorithm>

#include "adp/port/chip_port.h"
#include "base/log.h"
#include "pub/arrays.h"
#include "pub/board/device_type.h"
#include "pub/crc32.h"
#include "pub/stack/nvram_layout.h"
#include "vstk/common/packets/detect.h"
#include "vstk/parent/link/conditions.h"
#include "vstk/parent/link/detect/verdicts.h"
#include "vstk/parent/link/packets.h"
#include "vstk/parent/link/port/lookup.h"
#include "vstk/parent/link/ports.h"

namespace swarm {

using namespace parent;

u32 g_auiAllPortIndex[kDetectIndexCount];

namespace {

using Detect = VSTK_DETECT_PKT_S;

u32* IndexCounterOf(STK_PANEL_PORT port) {
  const adp::ChipPort chip = adp::ChipPortOf(port);
  return chip && chip.Port >= 1 && chip.Port <= kDetectIndexCount ? &g_auiAllPortIndex[chip.Port - 1] : nullptr;
}

Owned<Detect> NewRequest(const VSTK_PRLCM_LOCAL_INFO_S& local) {
  Owned<Detect> detect = NewLinkPacket<Detect>(kVstkPktDetectReq);
  if (!detect) return detect;
  detect->Ctrl.SendMode = STK_SEND_MODE_PANEL_PORT;
  detect->Ctrl.DestMac = local.MAC;
  VSTK_DETECT_BODY_S& body = detect->Body;
  body.SenderType = vstk::kSentByParent;
  body.SysMac = local.MAC;
  body.DevType = local.DeviceType;
  body.StackId = local.StackId;
  body.RunState = local.RunState;
  body.ParRunState = local.RunState;
  body.StackRole = local.StackRole;
  body.Priority = local.Priority;
  body.DomainId = local.DomainId;
  body.MasterPriority = STK_PRO_GetMasterPriority();
  body.MasterState = STK_STATE_RUNNING;
  if (const Mac* master = STK_PRO_GetMasterMac()) body.SystemMasterMAC = *master;
  STK_PRO_GetStandByMac(&body.StandbyMasterMAC, Mac::kSize);
  if (const Mac* old_master = OldMasterTakenOverFrom()) body.TakesOverFrom = *old_master;
  return detect;
}

// Uses up one of the port's indexes.
void AddressRequest(Detect& detect, STK_PANEL_PORT port) {
  u32 index = 0;
  VSTK_PRLCM_GetDetectIndex(port, &index);
  detect.Ctrl.OutPanelPort = port;
  detect.Body.PanelPort = port;
  detect.Body.PacketIndex = index;
}

void DescribeMember(Detect& detect, const STK_LCM_MEMPORT_S& member) {
  detect.Ctrl.SendPortState = member.ProState;
  detect.Ctrl.DownReason = member.DownReason;
}

void DescribeFabricPort(Detect& detect, u32 number, const VSTK_PRLCM_FABRIC_PORT_S& port) {
  detect.Body.StackPortId = number;
  detect.Body.AllocatedSlot = port.BindSlot;
  detect.Body.BlockState = port.PortBlockState;
}

void Seal(Detect& detect) { detect.Crc = STK_CalculateCrc32(&detect.Body, sizeof(detect.Body)); }

Owned<Detect> NewAck(const VSTK_DETECT_BODY_S& request) {
  Owned<Detect> ack = NewLinkPacket<Detect>(kVstkPktDetectAck);
  if (!ack) return ack;
  ack->Ctrl.DestMac = request.SysMac;
  ack->Body = request;
  return ack;
}

bool IsConfiguredStackPort(STK_PANEL_PORT port, const STK_NVRAM_CFG_S& config) {
  const bool extended = STK_IsPortExtendDevice() == 1;
  const u32 count = std::min<u32>(config.TotalNum, extended ? cfg::kMaxStackModePorts : cfg::kMaxMemberPorts);
  STK_PANEL_PORT ports[cfg::kMaxStackModePorts] = {};
  std::copy_n(extended ? STK_GetLocalStackPortFor1750() : config.MemPort, count, ports);
  return STK_FindPortFromArray(port, ports, count, 0) == 1;
}

}  // namespace

STK_ERRCODE VSTK_PRLCM_SendDetectReq() {
  const VSTK_PRLCM_LOCAL_INFO_S* local = g_pstPRLCMLocalInfo;
  if (local == nullptr) return kFailed;
  if (local->RunState != STK_STATE_RUNNING || IsErrorDown()) return kOk;
  const Owned<Detect> detect = NewRequest(*local);
  if (!detect) return kLcmNoMemory;

  VSTK_DETECT_BODY_S& body = detect->Body;
  for (auto [number, port] : FabricPorts(*local)) {
    if (port.MemberNum == 0) continue;
    DescribeFabricPort(*detect, number, port);
    body.NegotiationFlag = port.NegotiationFlag;
    for (STK_LCM_MEMPORT_S& member : Members(port)) {
      AddressRequest(*detect, member.PanelPort);
      if (IsShutDown(member.PanelPort)) continue;
      DescribeMember(*detect, member);
      body.CrcState = member.Crc.CrcState;
      body.CheckResult = member.CheckRet == kCheckOtherLogicPort ? kCheckOtherLogicPort : kCheckNone;
      body.PortUpFlag = member.ReportState == lcm::kReportedUp ? vstk::kPortReportedUp : vstk::kPortNotReportedUp;
      Seal(*detect);
      if (SendOnMemberPort(*detect, member.PanelPort) == kOk) VSTK_PRLCM_PrtintSendDetect(number - 1, &member, &body);
    }
  }
  return kOk;
}

// A single request brings no link up without an answer, which a parent in error-down or in conflict gives none: it
// goes out all the same.
STK_ERRCODE VSTK_PRLCM_PanelPortSendDetect(STK_PANEL_PORT port, u32 fabric_port, u32 sends) {
  const VSTK_PRLCM_LOCAL_INFO_S* local = g_pstPRLCMLocalInfo;
  if (local == nullptr) return kFailed;
  if (local->RunState != STK_STATE_RUNNING) return kOk;
  const Owned<Detect> detect = NewRequest(*local);
  if (!detect) return kLcmNoMemory;
  AddressRequest(*detect, port);

  VSTK_DETECT_BODY_S& body = detect->Body;
  if (fabric_port == kNoFabricPort) {
    body.PortUpFlag = vstk::kPortNotReportedUp;
    detect->Ctrl.InvalidMark = vstk::kInvalidDetectMark;
  } else {
    STK_LCM_MEMPORT_S* member = nullptr;
    const STK_ERRCODE result = vstk::IsFabricPort(fabric_port)
                                   ? VSTK_PRLCM_GetPhyportpointer(static_cast<u8>(fabric_port), port, &member)
                                   : kLcmCallFailed;
    if (result != kOk) {
      log::Debug(
          "[ERR][LCM]   : Get Phy port pointer failed in Send PannelPort Detect, Ret: %#x, LogPort: %u, PanelPort: %u.\r\n",
          result, fabric_port, port);
      return kLcmCallFailed;
    }
    DescribeMember(*detect, *member);
    DescribeFabricPort(*detect, fabric_port, PortOf(*local, fabric_port));
    body.PortUpFlag = vstk::kPortReportedUp;
    log::Debug(
        "[INFO][LCM]  : Send single detect packet. LocalPort:0x%x, PacketIndex: %u, BlockState: %d, AllocatedSlotID: %u.\r\n",
        port, body.PacketIndex, body.BlockState, body.AllocatedSlot);
  }

  Seal(*detect);
  if (sends > 1) KeepForResend(detect->Head, {.Times = sends});
  if (const STK_ERRCODE result = SendOnMemberPort(*detect, port); result != kOk) {
    log::Debug("[ERR][LCM]   : Failed to send detect by panel port, PanelPort: %x, Ret: 0x%x\r\n", port, result);
  }
  return kOk;
}

STK_ERRCODE VSTK_PRLCM_FabricportSendDetect(u32 fabric_port, u32 sends) {
  if (!vstk::IsFabricPort(fabric_port)) return kBadParameter;
  const VSTK_PRLCM_LOCAL_INFO_S* local = g_pstPRLCMLocalInfo;
  if (local == nullptr) return kFailed;
  for (const STK_LCM_MEMPORT_S& member : Members(PortOf(*local, fabric_port))) {
    VSTK_PRLCM_PanelPortSendDetect(member.PanelPort, fabric_port, sends);
  }
  return kOk;
}

STK_ERRCODE VSTK_PRLCM_SendDetectAck(const VSTK_DETECT_BODY_S* request, const STK_LCM_MEMPORT_S* member) {
  if (request == nullptr || member == nullptr) return kLcmNullArgument;
  if (IsErrorDown()) return kOk;
  const Owned<Detect> ack = NewAck(*request);
  if (!ack) return kLcmNoMemory;
  DescribeMember(*ack, *member);
  Seal(*ack);
  if (const STK_ERRCODE result = SendOnMemberPort(*ack, member->PanelPort); result != kOk) {
    log::Debug("[ERR][LCM]   : Failed to send detect packet ack, Ret: %#x.\r\n", result);
  }
  return kOk;
}

STK_ERRCODE VSTK_PRLCM_SendDetectAckByPhyPort(STK_PANEL_PORT port, const VSTK_DETECT_BODY_S* request) {
  if (request == nullptr) return kLcmNullArgument;
  const STK_NVRAM_CFG_S* config = STK_GetNvramCfg();
  if (config == nullptr) return kFailed;
  const VSTK_PRLCM_LOCAL_INFO_S* local = g_pstPRLCMLocalInfo;
  if (local == nullptr) return kLcmNoRecord;
  if (local->RunState != STK_STATE_RUNNING || IsErrorDown()) return kOk;

  const Owned<Detect> ack = NewAck(*request);
  if (!ack) return kLcmNoMemory;
  ack->Ctrl.DownReason = kVerdictInvalid;
  ack->Body.PanelPort = port;
  ack->Body.StackId = local->StackId;
  if (IsConfiguredStackPort(port, *config)) ack->Body.CheckCode = kCheckIsolatedPort;
  Seal(*ack);
  if (SendOnMemberPort(*ack, port) != kOk) log::Debug("[ERR][LCM]   : failed to send detect packet ack\r\n");
  return kOk;
}

void VSTK_PRLCM_GetDetectIndex(STK_PANEL_PORT port, u32* index) {
  u32* counter = IndexCounterOf(port);
  if (counter != nullptr && index != nullptr) *index = (*counter)++;
}

STK_ERRCODE VSTK_PRLCM_CheckDetectIndex(STK_PANEL_PORT port, u32 acked_index, u32 protocol_state) {
  const u32* counter = port == 0 || port == kInvalidPort ? nullptr : IndexCounterOf(port);
  if (counter == nullptr) return kFailed;
  if (protocol_state == lcm::kPortUp && *counter - acked_index > vstk::kMaxDetectAckLag) {
    log::Debug(
        "[ERR][LCM]   : PRLCM member port receiving LTF detect packet warning: Port: 0x%x, ACKPktIndex: %u, LocalSendPktIndex: %u.\r\n\r\n",
        port, acked_index, *counter);
  }
  return kOk;
}

void VSTK_PRLCM_PrtintSendDetect(u32 /*index*/, STK_LCM_MEMPORT_S* member, const VSTK_DETECT_BODY_S* body) {
  if (member == nullptr || body == nullptr || member->DetectSndCnt++ != 0) return;
  log::Debug(
      "[KEY]        : <<prlcm-detect<< Port sends the first lcm-detect packet succeeded.\n"
      "SendLogicPort    = %u,   SendPanelPort   = 0x%x\n"
      "LocalStackId     = %x,   LocalDomainId   = %d\n"
      "LocalDevType     = %u,   LocalSysMac     = %x:%x:%x:%x:%x:%x\n"
      "BoardRole        = %u,   PacketIndex     = %u\r\n\r\n",
      body->StackPortId, member->PanelPort, body->StackId, body->DomainId, body->DevType, body->SysMac, body->BoardRole,
      body->PacketIndex)
      .Key();
}

}  // namespace swarm
