#include "adp/frame/send.h"

#include <cstring>

#include "adp/frame/descriptor.h"
#include "adp/frame/statistics.h"
#include "adp/other_devices.h"
#include "adp/port/manager.h"
#include "adp/port/port_state.h"
#include "base/log.h"
#include "base/memory.h"
#include "base/port_codes.h"
#include "base/shared_count.h"
#include "cfg/image.h"
#include "lcm/link/send_port.h"
#include "lcm/member_port.h"
#include "lcm/queries.h"
#include "pub/board/port_facts.h"
#include "pub/board/trunks.h"
#include "pub/board/version.h"
#include "pub/crc32.h"
#include "pub/fabric/board_model.h"
#include "pub/fabric/run_state.h"
#include "vstk/common/front/link_front.h"
#include "vstk/leaf/lcm/nego/records.h"

namespace swarm {
namespace {

STK_ERRCODE ChooseMemberPort(const STK_CTRL_WORD_S& ctrl, STK_PANEL_PORT* port) {
  const auto logic_port = static_cast<u8>(ctrl.OutPort);
  switch (ctrl.SendMode) {
    case STK_SEND_MODE_STACK_PORT:
      if (STK_GetAvailablePhyportByStackport(logic_port, port) == kOk) return kOk;
      [[fallthrough]];
    case STK_SEND_MODE_FABRIC_PORT:
      return VSTK_LCM_GetPhyportByLogPort(logic_port, port);
    case STK_SEND_MODE_DEST_SLOT: {
      const STK_ERRCODE rc = VSTK_LCM_GetPortByDestSlot(ctrl.DestSlot, port);
      return rc == adp::kViaStackPort ? kOk : rc;
    }
    default:
      return kAdpBadMode;
  }
}

// STK_CheckPreSendCond once the chip port is known.
STK_ERRCODE MaySendFrom(const adp::ChipPort& chip) {
  if (VSTK_ADP_IsDevice3955() == 1) return kOk;
  return FE_XGS_QOS_Get_StackQueue8Enable(chip.Unit, chip.Port) == 1 ? kOk : AdpError(adp::kSendQueueClosed);
}

// STK_ADP_SendPacket once the chip port is known.
STK_ERRCODE HandOff(u32 nego_type, const adp::ChipPort& chip, u32 length, const u8* frame) {
  if (nego_type == VSTK_LEAF_TYPE_CHASSIS) return adp::Transmit(adp::OutOfEthernetPort(chip), length, frame);
  return adp::Transmit(adp::OutOfPort(platform::kTxToPorts, chip), length, frame);
}

// The port is turned into its chip port once, by the link check, which fails first when it cannot be: the checks and
// the hand-off that follow use that one answer.
STK_ERRCODE FindUsableOutPort(STK_CTRL_WORD_S& ctrl, STK_PANEL_PORT* port, adp::ChipPort* chip) {
  STK_ERRCODE rc = STK_GetSrcUnitPort(&ctrl, port);
  if (rc == kOk) {
    *chip = adp::ChipPortForLinkState(*port);
    rc = adp::PhyPortStatusCheck(*port, *chip);
  }
  if (rc != kOk) {
    STK_StackPktErrSort(rc, &g_stStackPktSendFailCount);
    return rc;
  }
  rc = MaySendFrom(*chip);
  if (rc != kOk) CountShared(g_stStackPktSendFailCount.MayNotSend);
  return rc;
}

// Everything but the CRC, which covers the rest.
void CompleteControlBlock(BarePacket& packet) {
  STK_CTRL_WORD_S& ctrl = packet.Ctrl;
  if (const u32 version = STK_GetStackVersion(); version != 0) ctrl.Version = version;
  if (const u16 build = STK_ADP_GetStackBVersion(); build != 0) ctrl.BuildNumber = build;
  ctrl.BodyLength = packet.Head.BodyLength;
  ctrl.EndMarker = adp::kEndMarker;
  ctrl.CrcMarker = adp::kCrcMarker;
  ctrl.Crc = 0;
}

}  // namespace

STK_ERRCODE STK_SendPacket(void* packet, u32 length) {
  if (Model().IsCellFabric()) return STK_SendCMPacket(packet, length);
  if (packet == nullptr) return kAdpNullArgument;
  if (length < sizeof(BarePacket) || length > adp::kMaxPacketLength) {
    log::Debug("[ERR]        : Msg Length(%u) is invalid.\r\n", length);
    return AdpError(adp::kBadFrame);
  }

  BarePacket& start = *static_cast<BarePacket*>(packet);
  const STK_TLV_HEAD_S module_head = adp::ModuleHead(start.Head);
  const STK_TLV_HEAD_S type_head = adp::TypeHead(start.Head);
  STK_SendPktStat(&module_head, &type_head, kPacketOffered);
  CountShared(g_stSTKPktStat.SendStackTotal);  // every thread sends its own packets

  STK_PANEL_PORT port = kInvalidPort;
  adp::ChipPort chip;
  if (const STK_ERRCODE rc = FindUsableOutPort(start.Ctrl, &port, &chip); rc != kOk) return rc;

  // The buffer holds the frame and no more, so that the host's allocator serves it from its small blocks. The packet is
  // copied whole behind the link head, and the driver reads no further: only the head is zeroed.
  const u32 frame_length = sizeof(STK_MAC_HEAD_S) + length;
  const Owned<adp::Frame> buffer(kModuleOther, frame_length, sizeof(STK_MAC_HEAD_S));
  if (!buffer) {
    log::Debug("[ERR]        : Failed to malloc memory.\r\n");
    CountShared(g_stStackPktSendFailCount.NoMemory);
    return AdpError(adp::kNoFrameBuffer);
  }
  if (const STK_ERRCODE rc = STK_FillMacHead(port, &buffer->Link); rc != kOk) {
    log::Debug("[ERR]        : Fill mac head return %#x\r\n", rc);
    return AdpError(adp::kBadFrame);
  }

  CompleteControlBlock(start);
  STK_ADP_ProcSndVerComFor3955(&module_head, &type_head, &start.Ctrl);
  u8* const frame = reinterpret_cast<u8*>(buffer.get());
  std::memcpy(frame + sizeof(STK_MAC_HEAD_S), packet, length);
  // The CRC, computed over its own field at zero, is all that the copy then lacks.
  start.Ctrl.Crc = buffer->Packet.Ctrl.Crc = STK_CalculateCrc32(frame, frame_length);

  const STK_ERRCODE answer = HandOff(VSTK_RMLCM_GetCurrentNegoType(), chip, frame_length, frame);
  if (answer == kOk) STK_SendPktStat(&module_head, &type_head, kPacketSent);
  CountShared(g_stSTKPktStat.SendStackSuccessTotal);  // counts hand-offs, whatever the driver made of them
  return STK_ChgFEErrCode(static_cast<i32>(answer));
}

STK_ERRCODE STK_GetSrcPanelPort(STK_CTRL_WORD_S* ctrl, STK_PANEL_PORT* port) {
  if (ctrl == nullptr || port == nullptr) return kAdpNullArgument;
  if (ctrl->SendMode == STK_SEND_MODE_PANEL_PORT) {
    *port = ctrl->OutPanelPort;
    return kOk;
  }
  *port = kInvalidPort;
  const STK_ERRCODE rc = ChooseMemberPort(*ctrl, port);
  if (rc == kOk) ctrl->SendPortState = lcm::kPortUp;
  return rc;
}

STK_ERRCODE STK_GetSrcUnitPort(STK_CTRL_WORD_S* ctrl, STK_PANEL_PORT* port) {
  if (const STK_ERRCODE rc = STK_GetSrcPanelPort(ctrl, port); rc != kOk) return rc;
  *port = PanelPort(*port).WithSlot(STK_GetAdpStackID());
  ctrl->OutPanelPort = *port;
  return STK_IfPortOfCardUsable(*port) == 1 ? kOk : AdpError(adp::kCardNotUsable);
}

STK_ERRCODE STK_CheckPreSendCond(STK_PANEL_PORT port) {
  const adp::ChipPort chip = adp::ChipPortOf(port);
  if (!chip) {
    log::Debug("[ERR]        : Failed to get unit port when check pre send condition\r\n");
    return kFailed;
  }
  return MaySendFrom(chip);
}

STK_ERRCODE STK_ADP_SendPacket(u32 nego_type, STK_PANEL_PORT port, u32 length, const u8* frame) {
  const adp::ChipPort chip = adp::ChipPortOf(port);
  if (!chip) {
    log::Debug("[ERR]        : Get unit and port(0x%x) failed when send stack packet, Ret:0x%x\r\n\r\n", port,
               chip.Result);
    return chip.Result;
  }
  return HandOff(nego_type, chip, length, frame);
}

STK_ERRCODE STK_SendPacketDelayCheck() { return kOk; }

void STK_ADP_ProcSndVerComFor3955(const STK_TLV_HEAD_S* module_head, const STK_TLV_HEAD_S* type_head,
                                  const STK_CTRL_WORD_S* ctrl) {
  if (g_enDeviceType != kDeviceZI3955DO || !adp::IsDetectOrHello(*module_head, *type_head)) return;
  if (vstk::SwitchMode() != STK_RUNNING_STATE_TYPE_SWITCH) return;
  u32 peer_version = 0;
  STK_LCM_GetPeerVersionByPort(ctrl->OutPanelPort, &peer_version);
}

}  // namespace swarm
