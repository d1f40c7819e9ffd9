#include "adp/frame/tipc.h"

#include "adp/chip/groups.h"
#include "adp/chip/module_ids.h"
#include "adp/frame/descriptor.h"
#include "adp/frame/out_port.h"
#include "adp/port/port_state.h"
#include "base/log.h"
#include "base/port_codes.h"
#include "base/shared_count.h"
#include "cfg/image.h"
#include "lcm/link/send_port.h"
#include "lcm/port/fabric_peer.h"
#include "lcm/queries.h"
#include "lcm/stack_port.h"
#include "pro/records.h"
#include "pub/board/trunks.h"
#include "pub/fabric/ability_role.h"
#include "pub/fabric/run_state.h"
#include "vstk/common/front/link_front.h"
#include "vstk/leaf/lcm/nego/records.h"
#include "vstk/leaf/lcm/port/tipc_port.h"

namespace swarm {
namespace {

constexpr u32 kMaxTipcLength = 9000;
constexpr Numbers kSingleCastLengths{36, kMaxTipcLength};
constexpr Numbers kBroadcastLengths{40, kMaxTipcLength};

bool ReachesSlotsAsParent() {
  const u32 mode = vstk::SwitchMode();
  return mode == STK_RUNNING_STATE_TYPE_SWITCH ||
         (mode == STK_RUNNING_STATE_TYPE_UNKNOWN && VSTK_ADP_IsTorParentAbilityRole(g_enDeviceType) == 1);
}

STK_ERRCODE FindOutPort(const STK_TIPC_DEST_S& destination, STK_PANEL_PORT* port) {
  STK_ERRCODE rc = STK_GetPortBaseDestStackID(destination.Slot, port);
  if (rc == adp::kPortNotFound) {
    rc = ReachesSlotsAsParent() ? VSTK_LCM_GetPortByDestSlot(destination.Slot, port)
                                : VSTK_LCM_GetPanelPortBySlotForTipc(destination.ChassisSlot, destination.Slot, port);
    rc = STK_SelectStackPortForTipc(rc, destination.Slot, port);
  }
  return rc == kOk ? STK_PhyPortStatusCheck(*port) : rc;
}

// Without the link manager's records there is no telling, and the frame is sent.
bool MayReachAnybody() {
  for (u32 number : StackPortIds()) {
    STK_LCM_STACKPORT_S* record = nullptr;
    if (STK_GetStackportInfo(0, number, &record) != kOk || record == nullptr) return true;
    if (record->ProState == lcm::kPortUp) return true;
  }
  u32 fabric_state = lcm::kPortDown;
  return VSTK_LCM_GetLogPortState(&fabric_state) == kOk && fabric_state == lcm::kPortUp;
}

STK_ERRCODE Broadcast(u32 nego_type, u32 length, const u8* frame) {
  const adp::SlotModIds own = adp::ModIdsOf(STK_GetAdpStackID());
  if (!own) return adp::kNoModId;
  platform::TxDescriptor descriptor =
      adp::NewDescriptor(nego_type == VSTK_LEAF_TYPE_CHASSIS ? platform::kTxEthernet : platform::kTxBroadcast, 0);
  descriptor.SourceMod = own.Ids[0];
  descriptor.GroupId = adp::kStackTipcGroup;
  return adp::Transmit(descriptor, length, frame);
}

STK_ERRCODE SendToModule(u32 dest_slot, STK_PANEL_PORT port, const adp::ChipPort& chip, u32 length, const u8* frame) {
  const adp::SlotModIds destination = adp::ModIdsOf(dest_slot);
  if (!destination) return AdpError(adp::kNoModId);
  const bool second_chip = destination.Count > 1 && STK_LCM_CalculateChipNumFromPort(dest_slot, port) == 1;

  platform::TxDescriptor descriptor = adp::OutOfPort(platform::kTxToModule, chip);
  descriptor.DestMod = destination.Ids[second_chip ? 1 : 0];
  descriptor.DestPort = adp::CpuPortOf(STK_PRO_GetDevType(dest_slot));

  const u32 own_id = STK_GetAdpStackID();
  const adp::SlotModIds own = adp::ModIdsOf(own_id);
  if (!own) {
    log::Debug("[ERR]        : Failed to get source mod, frame: %u, RetCode: 0x%x\r\n", own_id, own.Result);
    return AdpError(adp::kNoOwnModId);
  }
  descriptor.SourceMod = own.Ids[0];
  return adp::Transmit(descriptor, length, frame);
}

u32& CounterOf(STK_ERRCODE result, STK_TIPC_ERR_STAT_S& record) {
  switch (result) {
    case AdpError(adp::kBadFrame):
      return record.BadLength;
    case kAdpNullArgument:
      return record.NullArgument;
    case AdpError(adp::kOutPortDown):
      return record.OutPortDown;
    case AdpError(adp::kPortNotFound):
      return record.PortNotFound;
    case AdpError(adp::kLinkDown):
      return record.StackPortDown;
    case AdpError(adp::kNoModId):
      return record.NoDestModId;
    case AdpError(adp::kNoOwnModId):
      return record.NoOwnModId;
    case LcmError(adp::kWrongSwitchMode):
      return record.WrongSwitchMode;
    case LcmError(adp::kBadSlot):
      return record.BadSlot;
    default:
      return record.Other;
  }
}

}  // namespace

STK_TIPC_ERR_STAT_S g_stIPCSingleCastErrStat;
STK_TIPC_ERR_STAT_S g_stIPCBroadCastErrStat;

// The host sends its management packets from any of its threads: the counts are bumped as every thread's are.
STK_ERRCODE STK_SendTipcPkt(const STK_TIPC_DEST_S* destination, u32 length, const u8* frame) {
  if (destination == nullptr || frame == nullptr) return kAdpNullArgument;
  if (destination->CastType == kTipcSingleCast) {
    CountShared(g_stTPCPktStat.SendSingleTotal);
    const STK_ERRCODE rc = STK_SendSingleCastPkt(destination, length, frame);
    STK_TipcPacketErrSort(rc, &g_stIPCSingleCastErrStat);
    return rc;
  }
  if (destination->CastType == kTipcBroadcast) {
    CountShared(g_stTPCPktStat.SendBroadcastTotal);
    const STK_ERRCODE rc = STK_SendBroadcastMngPkt(length, frame);
    STK_TipcPacketErrSort(rc, &g_stIPCBroadCastErrStat);
    return rc;
  }
  return adp::kBadFrame;
}

STK_ERRCODE STK_SendSingleCastPkt(const STK_TIPC_DEST_S* destination, u32 length, const u8* frame) {
  if (g_enDeviceType >= kDeviceUnknown) return kOk;
  if (destination == nullptr || frame == nullptr) return kAdpNullArgument;
  if (!kSingleCastLengths.Contains(length)) return AdpError(adp::kBadFrame);

  const u32 nego_type = VSTK_RMLCM_GetCurrentNegoType();
  STK_PANEL_PORT port = kInvalidPort;
  const STK_ERRCODE rc = nego_type == VSTK_LEAF_TYPE_CHASSIS ? STK_GetEthSingleCtrlWord(destination, &port)
                                                             : FindOutPort(*destination, &port);
  if (rc != kOk) return rc;
  const u32 answer = STK_ADP_SendTipcPacket(nego_type, kTipcSingleCast, destination->Slot, port, length, frame);
  return STK_TipcPacketAfterSendSort(kTipcSingleCast, answer, &g_stTPCPktStat);
}

STK_ERRCODE STK_SendBroadcastMngPkt(u32 length, const u8* frame) {
  if (frame == nullptr) return kAdpNullArgument;
  if (g_enDeviceType >= kDeviceUnknown) return kOk;
  if (!kBroadcastLengths.Contains(length)) return AdpError(adp::kBadFrame);
  if (!MayReachAnybody()) return AdpError(adp::kLinkDown);
  const u32 answer = STK_ADP_SendTipcPacket(VSTK_RMLCM_GetCurrentNegoType(), kTipcBroadcast, 0, 0, length, frame);
  return STK_TipcPacketAfterSendSort(kTipcBroadcast, answer, &g_stTPCPktStat);
}

STK_ERRCODE STK_ADP_SendTipcPacket(u32 nego_type, u32 cast_type, u32 dest_slot, STK_PANEL_PORT port, u32 length,
                                   const u8* frame) {
  if (cast_type == kTipcBroadcast) return Broadcast(nego_type, length, frame);
  const adp::ChipPort chip = adp::ChipPortOf(port);
  if (!chip) {
    log::Debug("[ERR]        : Failed to get unit and port, PanelPort: %#x, Ret: 0x%x.\r\n", port, chip.Result);
    return chip.Result;
  }
  if (nego_type == VSTK_LEAF_TYPE_CHASSIS) return adp::Transmit(adp::OutOfEthernetPort(chip), length, frame);
  return SendToModule(dest_slot, port, chip, length, frame);
}

STK_ERRCODE STK_SelectStackPortForTipc(STK_ERRCODE result, u32, STK_PANEL_PORT* port) {
  if (result != adp::kViaStackPort) return result;
  for (u32 number : StackPortIds()) {
    result = STK_GetAvailablePhyportByStackport(number, port);
    if (result == kOk) break;
  }
  return result;
}

STK_ERRCODE STK_GetEthSingleCtrlWord(const STK_TIPC_DEST_S* destination, STK_PANEL_PORT* port) {
  if (destination == nullptr || port == nullptr) return kAdpNullArgument;
  const STK_ERRCODE rc = VSTK_LCM_GetPanelPortBySlotForTipc(destination->ChassisSlot, destination->Slot, port);
  if (rc != kOk) return rc;
  return STK_PhyPortStatusCheck(*port) == kOk ? kOk : AdpError(adp::kOutPortDown);
}

void STK_TipcPacketErrSort(STK_ERRCODE result, STK_TIPC_ERR_STAT_S* record) {
  if (record != nullptr) CountShared(CounterOf(result, *record));
}

STK_ERRCODE STK_TipcPacketAfterSendSort(u32 broadcast, u32 driver_answer, STK_TIPC_PKT_STAT_S* counters) {
  if (counters != nullptr && driver_answer == kOk) {
    CountShared(broadcast != 0 ? counters->SendBroadcastSuccessTotal : counters->SendSingleSuccessTotal);
  }
  return STK_ChgFEErrCode(static_cast<i32>(driver_answer));
}

}  // namespace swarm
