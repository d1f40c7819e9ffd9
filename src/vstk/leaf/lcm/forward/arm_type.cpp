#include "vstk/leaf/lcm/forward/arm_type.h"

#include "adp/chip/chips.h"
#include "adp/port/chip_port.h"
#include "base/log.h"
#include "pub/fabric/board_model.h"
#include "vstk/common/chip/port_list.h"
#include "vstk/leaf/lcm/port_lookup.h"
#include "vstk/leaf/lcm/records.h"
#include "vstk/leaf/lcm/walks.h"

namespace swarm {
namespace {

u32 ArmTypeOfSingleChip(leaf::LocalInfo& local) {
  for (auto [number, port] : leaf::LogicPorts(local)) {
    if (VSTK_RMLCM_GetStackPortReportState(&port) != leaf::kReportedDown) continue;
    log::Debug("[INFO]       : Stack-port %u Reportstate is DOWN. Remote top is single.\r\n", number);
    return VSTK_RMLCM_ARM_SINGLE;
  }
  return VSTK_RMLCM_ARM_DOUBLE;
}

STK_ERRCODE AnswerSingle(STK_PANEL_PORT panel_port, u32& arm_type) {
  arm_type = VSTK_RMLCM_ARM_SINGLE;
  log::Debug("[INFO][LCM]  : the  PanelPort  0x%x topo in chip is %d\r\n", panel_port, arm_type);
  return kOk;
}

}  // namespace

STK_ERRCODE VSTK_RMLCM_MemPortInSameUnit(STK_PANEL_PORT panel_port, u32* arm_type) {
  if (arm_type == nullptr) return kLcmNullArgument;
  leaf::LocalInfo* local = VSTK_RMLCM_GetLCMLocalInfo();
  if (local == nullptr) return kFailed;

  const u32 chips = STK_GetChipCount();
  if (chips == 1) {
    *arm_type = ArmTypeOfSingleChip(*local);
    return kOk;
  }
  if (chips != vstk::kMaxChipUnits) {
    log::Debug("[ERR][LCM]   : Error Unit num.uiChipCnt: %d\r\n", chips);
    return kFailed;
  }
  if (VSTK_ADP_IsDeviceDoubleChip3955() == 1) return VSTK_RMLCM_GetChipArmTypeForDoubleChip3955(panel_port, arm_type);

  if (const STK_ERRCODE rc = VSTK_RMLCM_DualMemPortInSameUnit(panel_port, arm_type); rc != kOk) {
    log::Debug("[ERR][LCM]   : Failed to get logic port, PanelPort: %#x, Ret: %#x.\r\n", panel_port, rc);
    return rc;
  }
  log::Debug("[INFO]       : PanelPort %#x topo in chip is %d. \r\n", panel_port, *arm_type);
  return kOk;
}

STK_ERRCODE VSTK_RMLCM_DualMemPortInSameUnit(STK_PANEL_PORT panel_port, u32* arm_type) {
  if (arm_type == nullptr) return kLcmNullArgument;

  u8 logic_port = 0;
  u32 state = 0;
  STK_ERRCODE rc = VSTK_RMLCM_GetStackportByPhyport(panel_port, &logic_port, &state);
  if (rc != kOk) {
    log::Debug("[ERR][LCM]   : Failed to get logic port and State, PanelPort: %#x, LogPort: %u, State:%u.\r\n",
               panel_port, logic_port, state);
    return rc;
  }

  u32 reported = leaf::kReportedDown;
  rc = VSTK_RMLCM_GetMemportReportStateByPhyport(panel_port, &reported);
  if (rc != kOk) {
    log::Debug("[ERR][LCM]   : Failed to get memport, PanelPort: %x\r\n", panel_port);
    return rc;
  }
  if (reported != leaf::kReportedUp) {
    log::Debug("[INFO][LCM]  : local panelport 0x%x report state is not up.\r\n", panel_port);
    return AnswerSingle(panel_port, *arm_type);
  }

  STK_PANEL_PORT partner = 0;
  VSTK_RMLCM_GetOtherPanelPort(panel_port, &partner);
  rc = VSTK_RMLCM_GetMemportReportStateByPhyport(partner, &reported);
  if (rc != kOk) {
    log::Debug("[ERR][LCM]   : Failed to get memport, otherPanelPort: %x\r\n", partner);
    return rc;
  }
  if (reported != leaf::kReportedUp) {
    log::Debug("[INFO][LCM]  : oppsite panelport 0x%x report state is not up.\r\n", partner);
    return AnswerSingle(partner, *arm_type);
  }

  u8 partner_logic_port = 0;
  rc = VSTK_RMLCM_GetStackportByPhyport(partner, &partner_logic_port, &state);
  log::Debug("[INFO][LCM]  : PanelPort 0x%x is in Logicport %d, PanelPort 0x%x is in Logicport %d\r\n", panel_port,
             logic_port, partner, partner_logic_port);
  if (rc != kOk) {
    log::Debug("[ERR][LCM]   : Failed to get logic port, PanelPort: %x, LogPort: %u\r\n", partner, partner_logic_port);
    return rc;
  }
  *arm_type = logic_port != partner_logic_port ? VSTK_RMLCM_ARM_DOUBLE : VSTK_RMLCM_ARM_SINGLE;
  return kOk;
}

STK_ERRCODE VSTK_RMLCM_DualMemPortInSameUnitFor3955(STK_PANEL_PORT panel_port, u32* arm_type) {
  if (arm_type == nullptr) return kLcmNullArgument;

  u8 logic_port = 0;
  u32 state = 0;
  STK_ERRCODE rc = VSTK_RMLCM_GetStackportByPhyport(panel_port, &logic_port, &state);
  log::Debug("[INFO][LCM]  : Get logic port and state return %#x, PanelPort: %#x, LogPort: %u, State:%u.\r\n", rc,
             panel_port, logic_port, state);
  if (rc != kOk) return rc;

  STK_PANEL_PORT partner = 0;
  VSTK_RMLCM_GetOtherPanelPort(panel_port, &partner);
  u32 reported = leaf::kReportedDown;
  rc = VSTK_RMLCM_GetMemportReportStateByPhyport(partner, &reported);
  if (rc != kOk) return rc;
  if (reported != leaf::kReportedUp) {
    *arm_type = VSTK_RMLCM_ARM_SINGLE;
    log::Debug("[INFO][LCM]  : The PanelPort %#x topo in chip is %d.(1: SINGLE, 2: DOUBLE)\r\n", panel_port, *arm_type);
    return kOk;
  }

  u8 partner_logic_port = 0;
  rc = VSTK_RMLCM_GetStackportByPhyport(partner, &partner_logic_port, &state);
  log::Debug("[INFO][LCM]  : PanelPort 0x%x is in Logicport %d, other PanelPort 0x%x is in Logicport %d.\r\n",
             panel_port, logic_port, partner, partner_logic_port);
  if (rc != kOk) return rc;
  const bool reaches_both = state == leaf::kPortUp && logic_port != partner_logic_port;
  *arm_type = reaches_both ? VSTK_RMLCM_ARM_DOUBLE : VSTK_RMLCM_ARM_SINGLE;
  return kOk;
}

STK_ERRCODE VSTK_RMLCM_GetChipArmTypeForDoubleChip3955(STK_PANEL_PORT panel_port, u32* arm_type) {
  if (VSTK_ADP_IsDeviceDoubleChip3955() != 1) return kOk;
  if (arm_type == nullptr) return kNullArgument;

  u32 uplink_type = 0;
  VSTK_ADP_GetUpLinkPortTypeFor3955(&uplink_type);
  switch (uplink_type) {
    case vstk::kUplink40GE:
      *arm_type = VSTK_RMLCM_ARM_SINGLE;
      log::Debug("[INFO][LCM]  : The double chip uplink port type is 40GE, not support subtrunk.\r\n");
      return kOk;
    case vstk::kUplink10GE:
      log::Debug("[INFO][LCM]  : The double chip uplink port type is 10GE, PanelPort: %#x.\r\n", panel_port);
      return VSTK_RMLCM_DualMemPortInSameUnit(panel_port, arm_type);
    default:
      log::Debug("[INFO][LCM]  : Wrong port type %u when get chip arm type.\r\n", uplink_type);
      return kOk;
  }
}

STK_ERRCODE VSTK_RMLCM_GetOtherPanelPort(STK_PANEL_PORT panel_port, STK_PANEL_PORT* partner) {
  if (partner == nullptr) return kLcmNullArgument;
  if (const u32 chips = STK_GetChipCount(); chips == 1) {
    log::Debug("[INFO][LCM]  : The num of chip is %d\r\n", chips);
    return kFailed;
  }

  const adp::ChipPort chip = adp::ChipPortOf(panel_port);
  const u32 first_of_unit = leaf::kUplinksPerUnit * (chip ? chip.Unit : 0) + 1;
  const PanelPort own(panel_port);
  const bool is_first = own.Number() % leaf::kUplinksPerUnit == 1;
  *partner = PanelPort(kInvalidPort).WithCard(0).WithType(own.Type()).WithNumber(first_of_unit + (is_first ? 1 : 0));
  log::Debug("[INFO][LCM]  : The other PanelPort: 0x%x\r\n", *partner);
  return kOk;
}

u32 VSTK_RMLCM_GetStackPortReportState(const VSTK_RMLCM_LOGIC_PORT_S* port) {
  if (port == nullptr) return kLcmNullArgument;
  for (const leaf::Member& member : leaf::Members(*port)) {
    log::Debug("[INFO]       : Memport 0x%x reportstate is %u.\r\n", member.PanelPort, member.ReportState);
    if (leaf::IsReportedUp(member)) return leaf::kReportedUp;
  }
  return leaf::kReportedDown;
}

}  // namespace swarm
