#include "vstk/common/adaptation/leaf_messages.h"

#include "adp/frame/send.h"
#include "base/log.h"
#include "base/packet.h"
#include "base/panel_port.h"
#include "base/ranges.h"
#include "base/stack_limits.h"
#include "cfg/ports/interface_name.h"
#include "pro/message_types.h"
#include "pro/packet_types.h"
#include "pro/records.h"
#include "pub/board/attributes.h"
#include "pub/fabric/enable_mode.h"
#include "pub/fabric/packets/lc_record.h"
#include "pub/mng/channel.h"
#include "pub/mng/trouble.h"
#include "pub/mng/user_log.h"
#include "pub/stack/member_record.h"
#include "vstk/common/front/byte_order.h"
#include "vstk/common/front/protocol_front.h"
#include "vstk/common/packets/control_flags.h"
#include "vstk/parent/protocol/lc_list.h"
#include "vstk/parent/protocol/single_homed.h"

namespace swarm {

u32 g_uiDelAloneRemoteFlag = 0;

namespace {

// The lengths below which a message is logged as short. It is handled all the same.
constexpr u32 kSingleHomedLength = 40;
constexpr u32 kStartWorkLength = 16;
constexpr u32 kSwitchModeLength = 20;
constexpr u32 kLeafPortCfgLength = 348;

constexpr u32 kLeafAllPresentType = 0xDB;
constexpr u32 kLeafPresentType = 0xDC;

constexpr u32 kWholeFabric = 0;
constexpr u32 kTroubleUplinkConfigured = 23;

struct SwitchModeMessage {
  be32 Type;
  be32 Length;
  be32 Flag;
};

bool ReportsPresence() { return vstk::IsChassisLeaf() && STK_IsBoardMaster() == 1; }

STK_ERRCODE NoMemoryForReport() {
  log::Debug("[ERR]        : Failed to malloc memory for report mod info\n\r\n");
  return kProCallFailed;
}

template <typename Report>
STK_ERRCODE SendReport(Report& report, u32 type, u32 size) {
  report.Type = type;
  report.Length = size - sizeof(STK_TLV_HEAD_S);
  return STK_ThreadSendMsg(&report, size) == kOk ? kOk : kFailed;
}

// A leaf that is not linked to this parent is reached through the other.
STK_ERRCODE SendToLeaf(VSTK_PRO_CFG_CHECK_PKT_S& packet) {
  packet.Ctrl.Flag = vstk::kBoxFabricFlag;
  STK_ERRCODE rc = STK_SendPacket(&packet, sizeof packet);
  if (rc == kOk) return kOk;
  packet.Ctrl.SendMode = STK_SEND_MODE_STACK_PORT;
  for (u32 port : StackPortIds()) {
    packet.Ctrl.OutPort = port;
    rc = STK_SendPacket(&packet, sizeof packet);
    if (rc == kOk) {
      log::Debug("[INFO][PRO]  : Forward leaf check packet succeeded. (Stack portid = %u)\r\n\r\n", port);
    } else {
      log::Debug("[INFO][PRO]  : Forward leaf check packet fail. (Stack portid = %u)\r\n\r\n", port);
    }
  }
  return rc;
}

// False when there is no memory for the record.
bool ReportConflict(STK_PANEL_PORT port, u32 slot, u8 enable_mode) {
  const u32 vsid = VSTK_ADP_GetVSID();
  const cfg::PortName name(port, slot);
  pub::UserLogVs(pub::kUserLog, vsid, pub::kLogLeafConfigConflict, "[%s]", name.Text);
  if (enable_mode == VSTK_ENABLE_MODE_PARENT) {
    log::Debug(
        "[INFO][PRO]  : Configuration exists on the uplink port of the leaf switch, PanelPort: 0x%x, RemoteMemberId: %u.\r\n",
        port, slot);
  } else {
    log::Debug(
        "[INFO][PRO]  : Configuration exists on the uplink port of the leaf switch, PanelPort: 0x%x, RemoteMemberId: %u, VSID: %u.\r\n",
        port, slot, vsid);
  }
  return pub::WriteTrouble(
      kModuleVstkPro, {name.Text, kTroubleUplinkConfigured, pub::kTroubleRaise, 1, vsid, 1},
      "Configuration conflict: Configuration exists on the uplink port of the leaf switch, and this port cannot be used as the fabric port. (StackLeafPort=%s)",
      name.Text);
}

}  // namespace

STK_ERRCODE VSTK_PRO_RecvSingleHomed(void* message, u32 length) {
  if (message == nullptr) return kProNullArgument;
  log::IsShort(length, kSingleHomedLength, "RecvSingleHomed", log::kErrPro);
  const auto& alarm = *static_cast<const vstk::SingleHomedMessage*>(message);
  if (alarm.Type != pro::kThreadSingleHomed || (alarm.Slot != kWholeFabric && !vstk::IsLeafSlot(alarm.Slot)))
    return kFailed;
  log::Debug("[INFO][PRO]  : Receive single homed alarm, the remote slot ID is %d, alarmtype is %d.\r\n", alarm.Slot,
             alarm.AlarmType);
  const bool clear = alarm.AlarmType == vstk::kSingleHomedClear;
  if (alarm.Slot != kWholeFabric) {
    if (clear) VSTK_PRPRO_SingleHomedAlarmResumeRemote(alarm.Slot);
  } else if (clear) {
    VSTK_PRPRO_SingleHomedDisableResume();
  } else {
    VSTK_PRPRO_SingleHomedEnableActive();
  }
  return kOk;
}

STK_ERRCODE VSTK_PRO_RecvMngStartWork(void* message, u32 length) {
  if (message == nullptr) return kProNullArgument;
  log::IsShort(length, kStartWorkLength, "RecvMngStartWork", log::kErrPro);
  if (static_cast<const STK_TLV_HEAD_S*>(message)->Type != pro::kThreadStartWork) return kFailed;
  if (VSTK_PRO_SendLeafAllPresent() == kOk) return kOk;
  log::Debug("[ERR][PRO]   : Failed send all leaf state to mng.\r\n");
  return kFailed;
}

STK_ERRCODE VSTK_PRO_RecvLeafSwitchModeCfg(void* message, u32 length) {
  STK_PRO_SWITCH_INFO_S* local = pro::LocalRecord();
  if (local == nullptr || message == nullptr) return kProNullArgument;
  log::IsShort(length, kSwitchModeLength, "RecvLeafSwitchModeCfg", log::kErrPro);
  const u32 flag = static_cast<const SwitchModeMessage*>(message)->Flag;
  log::DebugAndKey("[INFO][PRO]  : Receive CC flag from mng, flag:%u\r\n", flag);
  local->CCFlag = flag;
  return kOk;
}

STK_ERRCODE VSTK_PRO_RecvLeafPortCfg(void* message, u32 length) {
  if (vstk::IsChassisLeaf() && STK_IsBoardMaster() != 1) return kFailed;
  if (message == nullptr) return kProNullArgument;
  log::IsShort(length, kLeafPortCfgLength, "RecvLeafPortCfg", log::kErrPro);
  const VSTK_PRO_CFG_CHECK_S& leaf = static_cast<const VSTK_MNG_LEAF_PORT_CFG_S*>(message)->Leaf;
  const auto packet = NewPacket<VSTK_PRO_CFG_CHECK_PKT_S>(kModulePro, STK_PKT_MODULE_VSTK_PRO, kProPktCfgFromMaster);
  if (!packet) return kProNoMemory;
  VSTK_PRO_FillPacketHead(&packet->Ctrl);
  packet->Ctrl.SendMode = STK_SEND_MODE_DEST_SLOT;
  packet->Ctrl.DestMember = packet->Ctrl.DestSlot = leaf.Slot;
  packet->Ctrl.DestMac = leaf.MAC;
  packet->Body = leaf;
  packet->Body.Reserved[0] = packet->Body.Reserved[1] = 0;
  VSTK_PRO_CfgCheckPktHostToNet(&packet->Ctrl);
  log::Debug("[INFO][PRO]  : Receive the leaf port cfg from mng, the slot ID is %u.\r\n", leaf.Slot);
  log::Key(": Receive the leafportcfg from mng, the slot ID is %u.\r\n\r\n", leaf.Slot);

  VSTK_PRO_LeafCfgConflictTrap(&leaf);
  const STK_ERRCODE rc = VSTK_PRO_GetAndRerutnVStkEnableMode() == VSTK_ENABLE_MODE_PARENT ? SendToLeaf(*packet) : kOk;
  log::Debug("[INFO]       : Send cfg to dest device success, DestStkID:%u, DestMac:%02x:%02x:%02x:%02x:%02x:%02x.\r\n",
             leaf.Slot, leaf.MAC);
  return rc;
}

STK_ERRCODE VSTK_PRO_LeafCfgConflictTrap(const VSTK_PRO_CFG_CHECK_S* leaf) {
  const u8 enable_mode = VSTK_PRO_GetAndRerutnVStkEnableMode();
  if (!pro::IsMaster() || (enable_mode != VSTK_ENABLE_MODE_PARENT && enable_mode != VSTK_ENABLE_MODE_LEAF)) return kOk;
  for (const VSTK_PRO_CFG_CHECK_S::Uplink& uplink : leaf->Port) {
    if (uplink.ConflictFlag == 1 && !ReportConflict(uplink.PanelPort, leaf->Slot, enable_mode)) return kProNullArgument;
  }
  return kOk;
}

STK_ERRCODE VSTK_PRO_SendLeafAllPresent() {
  if (!ReportsPresence()) return kFailed;
  const VSTK_PRPRO_LC_INFO_HEAD_S* head = VSTK_PRPRO_GetRemoteInfoHead();
  if (head == nullptr) return kOk;
  const auto report = New<VSTK_MNG_LEAF_ALL_PRESENT_S>(kModuleVstkPro);
  if (!report) return NoMemoryForReport();
  const u32 count = FirstOf(report->Leaf, head->TotalRMNumber).count;
  report->Count = count;
  vstk::LeafPresence* next = report->Leaf;
  for (const VSTK_PRPRO_LC_INFO_S& leaf : parent::Leaves(count)) *next++ = {leaf.Slot, pub::kSlotPresent};
  return SendReport(*report, kLeafAllPresentType, offsetof(VSTK_MNG_LEAF_ALL_PRESENT_S, Leaf) + count * sizeof *next);
}

STK_ERRCODE VSTK_PRO_SendLeafPresentState(u32 slot, u32 present) {
  if (!ReportsPresence()) return kFailed;
  const auto report = New<VSTK_MNG_LEAF_PRESENT_S>(kModuleVstkPro);
  if (!report) return NoMemoryForReport();
  report->Leaf = {slot, present};
  return SendReport(*report, kLeafPresentType, report.size());
}

void VSTK_ADP_SetAloneRemoteFlag(u32 flag) { g_uiDelAloneRemoteFlag = flag; }

u32 VSTK_ADP_GetAloneRemoteFlag() { return g_uiDelAloneRemoteFlag; }

}  // namespace swarm
