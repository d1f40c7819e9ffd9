#include "vstk/leaf/pro/config_request.h"

#include "base/log.h"
#include "pro/config/exchange.h"
#include "pro/packet_types.h"
#include "pub/board/reboot.h"
#include "pub/fabric/packets/lc_record.h"
#include "vstk/common/chip/port_list.h"
#include "vstk/common/packets/config_check.h"
#include "vstk/leaf/lcm/member_search.h"
#include "vstk/leaf/pro/packet_builder.h"
#include "vstk/leaf/pro/records.h"

namespace swarm {

namespace {

// True when some protocol-up uplink is consistent.
bool StoreVerdicts(const VSTK_PRO_CFG_CHECK_S& check) {
  bool has_sound_uplink = false;
  for (const VSTK_PRO_CFG_CHECK_S::Uplink& uplink : check.Port) {
    leaf::Member* member = leaf::FindMember(uplink.PanelPort).member;
    if (member == nullptr) continue;
    member->ConflictFlag = uplink.ConflictFlag;
    log::Debug("[INFO][PRO]  : Get port config check success, the port is 0x%x, the check result is %u.\r\n",
               uplink.PanelPort, uplink.ConflictFlag);
    if (leaf::IsProUp(*member) && uplink.ConflictFlag == 0) has_sound_uplink = true;
  }
  return has_sound_uplink;
}

}  // namespace

STK_ERRCODE VSTK_RMPRO_SendCfgRequst() {
  const VSTK_PRPRO_LC_INFO_S* self = VSTK_RMPRO_GetSwitchInfo();
  const STK_PRO_GLOBAL_INFO_S* system = STK_PRO_GetStkSwitchGlobalInfo();
  if (self == nullptr || system == nullptr || self->State == STK_STATE_RUNNING) return kFailed;
  auto request = leaf::NewProPacket<VSTK_PRO_CFG_CHECK_PKT_S>(kProPktCfgRequest);
  if (!request) return kProNoMemory;
  const VSTK_GLOBAL_PORT_S* uplinks = VSTK_ADP_GetGlobalPortInfo();
  if (uplinks == nullptr) return kNullArgument;
  const u32 count = uplinks->PortCnt;
  if (count > vstk::kCheckedUplinks) {
    log::Debug("[INFO][PRO]  : Invalid port num, the num is %d.\r\n", count);
    return kFailed;
  }

  VSTK_PRO_CFG_CHECK_S& check = request->Body;
  check.Slot = self->Slot;
  check.MAC = self->MAC;
  for (u32 i = 0; i < count; ++i) {
    STK_PANEL_PORT port = uplinks->PanelPort[i];
    if (vstk::IsChassisLeaf()) port = PanelPort(port).WithSlot(leaf::kChassisLeafSlot);
    check.Port[i].PanelPort = port;
  }
  log::Debug("[INFO][PRO]  : RMPRO Send cfg check Packet(Stack Id= %d, Stack Mac= %02x%02x-%02x%02x-%02x%02x).\r\n",
             check.Slot, check.MAC);
  return leaf::SendToMaster(request, *system);
}

STK_ERRCODE VSTK_RMPRO_SendCfgRequestCondition() {
  const VSTK_PRPRO_LC_INFO_S* self = VSTK_RMPRO_GetSwitchInfo();
  if (self == nullptr) {
    log::Debug("[ERR][PRO]   : The pointer SwitchInfo is NULL.\r\n");
    return kFailed;
  }
  const bool is_due = STK_PRO_GetCfgRequestAckFlag() != 1 && self->State >= STK_STATE_COLLECTING && self->Assigned == 1;
  return is_due ? kOk : kFailed;
}

STK_ERRCODE VSTK_RMPRO_RecvCfgRequstAck(void* packet, u32 length) {
  if (packet == nullptr) return kProNullArgument;
  const STK_PRO_SWITCH_INFO_S* local = pro::LocalRecord();
  if (local == nullptr) return kFailed;
  const auto* answer = log::CheckedView<VSTK_PRO_CFG_CHECK_PKT_S>(packet, length, "RecvCfgRequstAck");
  if (answer->Ctrl.DestMac != local->Mac) {
    log::Debug("[INFO][PRO]  : RMPRO receive Cfg packet: not for me.\r\n");
    return kOk;
  }
  if (STK_PRO_GetCfgRequestAckFlag() == 1) return kOk;

  STK_PRO_SetCfgRequestAckFlag();
  log::Debug("[KEY]        : RMPRO receive cfg request ack and set the flag.\r\n\r\n").Key();
  if (StoreVerdicts(answer->Body)) return kOk;
  log::Debug("[INFO][PRO]  : All up port's config is conflict, need to reboot the device.\r\n");
  STK_MemberReset(kRebootLeafUplinkConflict);
  return kOk;
}

}  // namespace swarm
