#include "vstk/leaf/lcm/detect/request.h"

#include <cstring>

#include "adp/board/identity.h"
#include "adp/frame/send.h"
#include "adp/port/chip_port.h"
#include "base/log.h"
#include "cfg/board_names.h"
#include "pub/board/device_type.h"
#include "pub/board/flags.h"
#include "pub/resend.h"
#include "pub/stack/member_record.h"
#include "vstk/common/front/byte_order.h"
#include "vstk/common/modid/arrangement.h"
#include "vstk/leaf/lcm/link_packet.h"
#include "vstk/leaf/lcm/nego/records.h"
#include "vstk/leaf/lcm/walks.h"

namespace swarm {
namespace {

u32 NegotiationCode() {
  switch (VSTK_RMLCM_GetCurrentNegoType()) {
    case VSTK_LEAF_TYPE_TOR:
      return vstk::kBoardRoleTorLeaf;
    case VSTK_LEAF_TYPE_CHASSIS:
      return vstk::kBoardRoleChassisLeaf;
    default:
      return 0;
  }
}

// A request with what every request says of the leaf.
Owned<VSTK_DETECT_PKT_S> NewRequest(const leaf::LocalInfo& local) {
  auto request = leaf::NewLinkPacket<VSTK_DETECT_PKT_S>(kVstkPktDetectReq);
  if (!request) return request;
  VSTK_DETECT_BODY_S& body = request->Body;
  body.SenderType = vstk::kSentByLeaf;
  body.LeafMark = 1;
  body.SysMac = local.Mac;
  body.DevType = local.DeviceType;
  body.BoardRole = NegotiationCode();
  body.StackId = g_stRMLCMLocal.LocatedSlotID;
  body.AllocatedSlot = g_stRMLCMLocal.LocatedSlotID;
  body.RunState = g_stRMLCMLocal.RunState;
  body.SystemMasterMAC = g_stRMLCMLocal.SysMasterMAC;
  body.StandbyMasterMAC = g_stRMLCMLocal.StandByMAC;
  return request;
}

// What only the periodic requests add.
void DescribeBoard(VSTK_DETECT_BODY_S& body) {
  body.BoardType = STK_GetBoardTypeVar();
  body.FEWorkState = STK_GetFEWorkingState();
  body.DevCode = adp::KnownDeviceCode();
  if (const u8* serial = STK_GetSerialNumber()) std::memcpy(body.SerialNumber, serial, sizeof(body.SerialNumber));
  body.LeafNegoStart = VSTK_RMLCM_GetLeafNegoState() == VSTK_LEAF_NEGO_START ? 1 : 0;
}

void DescribeMember(VSTK_DETECT_PKT_S& request, const leaf::Member& member, u32 logic_port) {
  leaf::SetOutMember(request.Ctrl, member);
  VSTK_DETECT_BODY_S& body = request.Body;
  body.PanelPort = member.PanelPort;
  body.StackPortId = leaf::IsProUp(member) ? logic_port : leaf::kNoLogicPort;
  body.CheckCode = member.PortCheckRlt;
  body.CheckResult = member.ConflictFlag;
  body.CrcState = member.CrcErrStat.CrcState;
  VSTK_RMLCM_SetParInfo(logic_port, &body);
  VSTK_RMLCM_SetPanelPortInfo(&member, &body);
  VSTK_RMLCM_GetDetectIndex(member.PanelPort, &body);
}

STK_ERRCODE Send(VSTK_DETECT_PKT_S& request) {
  VSTK_DetectPktHostToNet(&request.Body);
  request.Crc = leaf::DetectCrc(request.Body);
  return STK_SendPacket(&request, sizeof(request));
}

// Ports of one number share a counter, whatever their card and type. NULL for a number that has none.
u32* DetectIndexOf(STK_PANEL_PORT panel_port) {
  const u32 number = PanelPort(panel_port).Number();
  return Numbers(1, leaf::kIndexedPortNumbers).Contains(number) ? &g_stRMLCMLocal.PacketIndex[number - 1] : nullptr;
}

}  // namespace

STK_ERRCODE VSTK_RMLCM_SendDetectReq() {
  leaf::LocalInfo* local = VSTK_RMLCM_GetLCMLocalInfo();
  if (local == nullptr) return kFailed;
  const auto request = NewRequest(*local);
  if (!request) return kLcmNoMemory;
  request->Ctrl.DestMac = local->Mac;
  DescribeBoard(request->Body);

  for (auto [number, port] : leaf::LogicPorts(*local)) {
    if (port.MemberNum == 0) continue;
    for (leaf::Member& member : leaf::Members(port)) {
      DescribeMember(*request, member, number);
      const STK_ERRCODE rc = Send(*request);
      VSTK_DetectPktNetToHost(&request->Body);
      if (rc == kOk) VSTK_RMLCM_PrtintSendDetect(number - 1U, &member, &request->Body);
    }
  }
  return kOk;
}

STK_ERRCODE VSTK_RMLCM_PanelPortSendDetect(STK_PANEL_PORT panel_port, u32 logic_port, u32 send_times) {
  const leaf::LocalInfo* local = VSTK_RMLCM_GetLCMLocalInfo();
  if (local == nullptr) return kFailed;
  const auto request = NewRequest(*local);
  if (!request) return kLcmNoMemory;
  request->Ctrl.SrcMac = local->Mac;
  request->Ctrl.OutPanelPort = panel_port;
  request->Body.PanelPort = panel_port;
  request->Body.StackPortId = logic_port;
  if (VSTK_RMLCM_SetParInfo(logic_port, &request->Body) == kOk) request->Ctrl.SendPortState = leaf::kPortUp;
  VSTK_RMLCM_GetDetectIndex(panel_port, &request->Body);

  if (const STK_ERRCODE rc = Send(*request); rc != kOk) {
    log::Debug("[ERR][LCM]   : Failed to send detect, ulRet: 0x%x, PanelPort: %x\r\n", rc, panel_port);
  }
  if (send_times > 1) {
    const STK_RESEND_MSG_INFO_S resend{.ModuleId = kModuleVstkLcm,
                                       .MessageType = kVstkPktDetectReq,
                                       .ResendTimes = send_times,
                                       .ResendStep = 1,
                                       .MemoryProc = pub::kResendNoValue};
    STK_RecordResendMessage(&resend, request.get(), request.size());
  }
  return kOk;
}

// A copy goes out again up to a second after the first send, and the master may have designated its standby or handed
// over meanwhile. A copy naming only the master that the leaf followed then would be refused by the parent that takes
// over as one of another stack's leaf, and the link would go down under a leaf that still hears that parent. So every
// copy names whom the leaf knows when it leaves, as the periodic requests do.
void leaf::ReviseRecordedRequests() {
  pub::ReviseResendMessages(kModuleVstkLcm, kVstkPktDetectReq, [](void* copy, u32 length) {
    if (length != sizeof(VSTK_DETECT_PKT_S)) return;
    VSTK_DETECT_PKT_S& request = *static_cast<VSTK_DETECT_PKT_S*>(copy);
    if (request.Body.SenderType != vstk::kSentByLeaf) return;
    request.Body.SystemMasterMAC = g_stRMLCMLocal.SysMasterMAC;
    request.Body.StandbyMasterMAC = g_stRMLCMLocal.StandByMAC;
    request.Crc = leaf::DetectCrc(request.Body);
  });
}

STK_ERRCODE VSTK_RMLCM_SetParInfo(u32 logic_port, VSTK_DETECT_BODY_S* body) {
  if (body == nullptr) return kLcmNullArgument;
  if (!leaf::IsLogicPortId(logic_port)) return kFailed;
  const VSTK_RMLCM_PARENT_S& parent = leaf::ParentOf(logic_port);
  body->ParentStackId = parent.StackID;
  body->StackRole = parent.StackRole;
  body->Priority = parent.StackPriority;
  body->ParRunState = parent.RunState;
  body->DomainId = g_stRMLCMLocal.ParentDomainID;
  body->LocalFabricPort = g_stRMLCMLocal.LocalFabricPort;
  return kOk;
}

STK_ERRCODE VSTK_RMLCM_SetPanelPortInfo(const VSTK_RMLCM_MEMBER_PORT_S* member, VSTK_DETECT_BODY_S* body) {
  if (member == nullptr || body == nullptr) return kOk;
  body->Unit = 0;
  body->ModId = 0;
  body->DetectTimeCnt = member->DetectTimerCount;
  body->DetectAckCnt = member->AckTimerOut;

  const adp::ChipPort chip = adp::ChipPortOf(member->PanelPort);
  if (!chip) return kOk;
  body->Unit = chip.Unit;
  if (g_stRMLCMLocal.RunState != STK_STATE_RUNNING || chip.Unit >= vstk::kMaxModsPerSlot) return kOk;
  u32 count = 0;
  u32 mods[vstk::kMaxModsPerSlot] = {};
  if (VSTK_PRO_RequireModIdbySlot(g_stRMLCMLocal.LocatedSlotID, &count, mods) == kOk) body->ModId = mods[chip.Unit];
  return kOk;
}

STK_ERRCODE VSTK_RMLCM_GetDetectIndex(STK_PANEL_PORT panel_port, VSTK_DETECT_BODY_S* body) {
  if (body == nullptr) return kLcmNullArgument;
  u32* index = DetectIndexOf(panel_port);
  if (index == nullptr) return kBadParameter;
  body->PacketIndex = (*index)++;
  return kOk;
}

STK_ERRCODE VSTK_RMLCM_CheckDetectIndex(STK_PANEL_PORT panel_port, u32 acknowledged_index, u32 pro_state) {
  const u32* index = DetectIndexOf(panel_port);
  if (index == nullptr) return kBadParameter;
  if (*index > acknowledged_index + vstk::kMaxDetectAckLag && pro_state == leaf::kPortUp) {
    log::Debug(
        "[INFO][LCM]  : Warning: RMLCM member port receiving LTF detect packet: Port: %#x, AckPktIndex: %u, LocalSendPktIndex: %u.\r\n",
        panel_port, acknowledged_index, *index);
  }
  return kOk;
}

void VSTK_RMLCM_PrtintSendDetect(u32 index, VSTK_RMLCM_MEMBER_PORT_S* member, const VSTK_DETECT_BODY_S* body) {
  if (member == nullptr || body == nullptr || member->DetectSendCount++ != 0) return;
  log::Debug("[KEY]        : <<rmlcm-detect<< Port sends the first lcm-detect packet succeeded.\r\n\r\n").Key();
  log::Debug("[KEY]        :                        SendLogicPort    = %u,   SendPanelPort   = 0x%x\r\n\r\n", index,
             body->PanelPort)
      .Key();
  log::Debug("[KEY]        :                        LocalStackId     = %x,   LocalDomainId   = %d\r\n\r\n",
             body->StackId, body->DomainId)
      .Key();
  log::Debug(
      "[KEY]        :                        PacketIndex      = %u,   LocalSysMac     = %02x:%02x:%02x:%02x:%02x:%02x\r\n\r\n",
      body->PacketIndex, body->SysMac)
      .Key();
  log::Debug("[KEY]        :                        LocalDevType     = %u\r\n\r\n", body->DevType).Key();
}

}  // namespace swarm
