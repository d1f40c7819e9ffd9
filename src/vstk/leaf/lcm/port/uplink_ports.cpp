#include "vstk/leaf/lcm/port/uplink_ports.h"

#include "adp/chip/blocks.h"
#include "adp/chip/isolation.h"
#include "adp/port/chip_port.h"
#include "base/log.h"
#include "platform/ports.h"
#include "pub/board/limits.h"
#include "vstk/common/chip/port_block.h"
#include "vstk/common/chip/port_list.h"
#include "vstk/leaf/lcm/nego/records.h"
#include "vstk/leaf/lcm/records.h"
#include "vstk/leaf/lcm/uplink_list.h"
#include "vstk/leaf/lcm/walks.h"

namespace swarm {

STK_ERRCODE VSTK_RMLCM_SetPannelPortInfo(u32 slot, u32 source) {
  if (source == leaf::kSlotFromNegotiation && VSTK_RMLCM_GetLeafNegoState() == VSTK_LEAF_NEGO_FINISH) return kOk;
  leaf::LocalInfo* local = VSTK_RMLCM_GetLCMLocalInfo();
  VSTK_GLOBAL_PORT_S* list = VSTK_ADP_GetGlobalPortInfo();
  if (local == nullptr || list == nullptr) return kFailed;

  const auto entries = leaf::UplinkEntries(*list);
  for (STK_PANEL_PORT& port : entries) {
    if (port != kInvalidPort) VSTK_RMLCM_SetSlotidAndChassisidForPort(&port, slot);
  }
  log::Debug("[INFO][LCM]  : Set slotid and stackid for ADP Panelport.NewStackId: %u, PortCnt: %u, GlobalPort: %u.\r\n",
             slot, entries.count, list->PortCnt);

  for (auto [number, port] : leaf::LogicPorts(*local)) {
    if (port.MemberNum == 0) continue;
    u32 rewritten = 0;
    for (leaf::Member& member : leaf::Members(port)) {
      VSTK_RMLCM_SetSlotidAndChassisidForPort(&member.PanelPort, slot);
      ++rewritten;
    }
    log::Debug(
        "[INFO][LCM]  : Set slotid and stackid for RMLCM Panelport.NewStackId: %u, LogicPort: %u, PortNum: %u.\r\n",
        slot, number - 1, rewritten);
  }
  return kOk;
}

STK_ERRCODE VSTK_RMLCM_SetSlotidAndChassisidForPort(STK_PANEL_PORT* panel_port, u32 id) {
  if (panel_port == nullptr) return kNullArgument;
  if (!vstk::IsLeafSlot(id)) {
    log::Debug("[ERR][LCM]   : Set slot/chassis id %u for port failed.\r\n", id);
    return kBadParameter;
  }
  const PanelPort port(*panel_port);
  *panel_port = leaf::HasChassisParent() ? port.WithChassis(id).WithSlot(leaf::kChassisLeafSlot) : port.WithSlot(id);
  return kOk;
}

STK_ERRCODE VSTK_RMLCM_SetUplinkPortSche() {
  VSTK_GLOBAL_PORT_S* list = VSTK_ADP_GetGlobalPortInfo();
  if (list == nullptr) return kFailed;
  for (STK_PANEL_PORT port : leaf::UplinkEntries(*list)) {
    if (port != kInvalidPort) VSTK_ADP_SetUplinkPortSche(port);
  }
  return kOk;
}

STK_ERRCODE VSTK_RMLCM_CancelPortIngressModBlock() {
  VSTK_GLOBAL_PORT_S* list = VSTK_ADP_GetGlobalPortInfo();
  if (list == nullptr) return kFailed;
  for (STK_PANEL_PORT port : leaf::UplinkEntries(*list)) {
    if (port == 0 || port == kInvalidPort) continue;
    for (u32 mod = STK_ADP_GetMinModNo(); mod < STK_GetMaxModNum(); ++mod) {
      if (const STK_ERRCODE rc = VSTK_ADP_SetPhyPortBlock(port, mod, adp::kUnblock); rc != kOk) {
        log::Key(": Failed to set in src mod block state, PanelPort:0x%08x, Mod:%u, BlockState:%d, Ret: %x\r\n\r\n",
                 port, mod, adp::kUnblock, rc);
      }
    }
  }
  return kOk;
}

STK_ERRCODE VSTK_RMLCM_SetPortTypeby_Medium(STK_PANEL_PORT panel_port) {
  const adp::ChipPort chip = adp::ChipPortOf(panel_port);
  if (!chip) {
    log::Debug("[ERR][LCM]   : Get unit and port failed, Ret: %#x.\r\n", chip.Result);
    return chip.Result;
  }
  const auto rc = static_cast<STK_ERRCODE>(CPM_Cpmi_StkSetPortType(chip.Unit, chip.Port, platform::kStackPortByMedium));
  if (rc != kOk) {
    log::Debug("[ERR][LCM]   : Failed to set port(%u, %u) set port by medium, Ret: %#x.\r\n", chip.Unit, chip.Port, rc);
    log::Failure(log::kAdp, rc, "Set port by medium failed. UNIT: %u, PORT: %u.", chip.Unit, chip.Port);
    return rc;
  }
  log::Debug("[INFO][LCM]  : Success to set port(%u, %u) set port by medium.\r\n", chip.Unit, chip.Port);
  return kOk;
}

}  // namespace swarm
