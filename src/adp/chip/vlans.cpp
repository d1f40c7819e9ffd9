#include "adp/chip/vlans.h"

#include "adp/chip/chips.h"
#include "adp/port/chip_port.h"
#include "base/log.h"
#include "platform/chip_groups.h"
#include "pub/board/flags.h"
#include "pub/debug_log.h"

namespace swarm {
namespace {

constexpr Numbers kServiceVlans{adp::kDefaultVlan, adp::kLastServiceVlan};

bool IsLeftToForwardingService(u32 force) { return force == 0 && STK_CheckFESWorkingFlagOfLCMIsYes() != 0; }

bool CheckTagFlag(u32 tagged) {
  if (tagged > adp::kTagged) log::Debug("[ERR]        : Invalid tag flag, TagFlag: %u\r\n", tagged);
  return tagged <= adp::kTagged;
}

}  // namespace

STK_ERRCODE STK_CreateVlan(u32 vlan) {
  STK_ERRCODE result = kOk;
  for (u32 unit : adp::Units()) {
    const i32 rc = FE_XGS_VLAN_Create(unit, vlan);
    if (adp::AddOk(rc)) continue;
    log::Debug("[ERR]        : Failed to create vlan %u. UNIT: %u, ERRCODE: %x\r\n\r\n", vlan, unit, rc);
    log::Failure(log::kAdp, rc, "Create VLAN failed. VLAN: %u, UNIT: %u.", vlan, unit);
    result = rc;
  }
  return result;
}

STK_ERRCODE STK_CreateAllVlan() {
  u32 failures = 0;
  for (u32 vlan : Numbers(adp::kDefaultVlan + 1, adp::kLastServiceVlan)) {
    const STK_ERRCODE rc = STK_CreateVlan(vlan);
    if (rc == kOk) continue;
    log::Debug("[ERR]        : Failed to create vlan %u, Ret:0x%x \r\n\r\n", vlan, rc);
    ++failures;
  }
  if (failures == 0) {
    log::Debug("[INFO]       : Create 2~%u vlan success.\r\n", adp::kLastServiceVlan);
    return kOk;
  }
  log::Debug("[ERR]        : Create 2~4090 Vlan failed, fail counter:%u\r\n\r\n", failures);
  log::Key(": Create 2~4090 Vlan failed, COUNT: %u\r\n\r\n", failures);
  log::Notice(log::kAdp, "Failed to create 2~4094 Vlan. COUNT: %u.", failures);
  return kFailed;
}

STK_ERRCODE STK_AddPhyPortInVlan(STK_PANEL_PORT port, u16 vlan, u32 tagged) {
  if (!CheckTagFlag(tagged)) return kBadParameter;
  const adp::ChipPort chip = adp::ChipPortOf(port);
  if (!chip) return chip.Result;
  const i32 rc = FE_XGS_VLAN_AddMember(chip.Unit, chip.Port, vlan, tagged);
  if (!adp::AddOk(rc)) {
    log::Debug("[ERR]        : Failed to add port in vlan, PANELPORT: %x, ERRCODE: %x\r\n", port, rc);
    log::Failure(log::kAdp, rc, "Add physical port in VLAN failed. PANELPORT: %x.", port);
  }
  return rc;
}

STK_ERRCODE STK_AddPhyPortInAllVlan(STK_PANEL_PORT port, u32 tagged, u32 force) {
  if (IsLeftToForwardingService(force)) {
    log::Debug("[INFO]       : FES has already started to work, do not process AddPhyPortInAllVlan(0x%x, %d)\r\n\r\n",
               port, tagged);
    return kOk;
  }
  if (!CheckTagFlag(tagged)) return kBadParameter;

  u32 failures = 0;
  for (u32 vlan : kServiceVlans) {
    const STK_ERRCODE rc = STK_AddPhyPortInVlan(port, vlan, tagged);
    if (adp::AddOk(static_cast<i32>(rc))) continue;
    log::Debug("[ERR]        : Failed to add port(0x%x) into Vlan %u, ERRCODE: 0x%x\r\n\r\n", port, vlan, rc);
    ++failures;
  }
  if (failures == 0) return kOk;
  log::Debug("[ERR]        : Add port into 1~4090 Vlan failed, PanelPort:%u, counter: %u\r\n\r\n", port, failures);
  log::Key(": Add port into 1~4090 Vlan failed, PanelPort:%u, COUNT: %u\r\n\r\n", port, failures);
  log::Notice(log::kAdp, "Failed to add port into 1~4094 Vlan. PanelPort:%u, COUNT: %u.", port, failures);
  return kFailed;
}

STK_ERRCODE STK_XGS_DelPhyPortInVlan(STK_PANEL_PORT port, u16 vlan) {
  const adp::ChipPort chip = adp::ChipPortOf(port);
  if (!chip) {
    log::Debug("[ERR]        : Get unit and port(0x%x) failed, Ret:0x%x\r\n\r\n", port, chip.Result);
    return chip.Result;
  }
  if (const i32 rc = FE_XGS_VLAN_DelMember(chip.Unit, chip.Port, vlan); !adp::DeleteOk(rc)) {
    log::Debug("[ERR]        : Failed to delete port(0x%x,%u,%u) from Vlan %u, Ret:0x%x\r\n\r\n", port, chip.Unit,
               chip.Port, vlan, rc);
  }
  return kOk;
}

STK_ERRCODE STK_DelPhyPortInAllVlan(STK_PANEL_PORT port, u32 force) {
  if (IsLeftToForwardingService(force)) {
    log::Debug("[INFO]       : FES has already started to work, do not process (0x%x) LogCnt :%d.\r\n", port,
               STK_GetLogCnt());
    return kOk;
  }
  u32 failures = 0;
  for (u32 vlan : kServiceVlans) {
    const STK_ERRCODE rc = STK_XGS_DelPhyPortInVlan(port, vlan);
    if (rc == kOk) continue;
    log::Debug("[ERR]        : Failed to delete port, PanelPort:%u, Vlan:%u, Ret:0x%x\r\n\r\n", port, vlan, rc);
    ++failures;
  }
  if (failures == 0) return kOk;
  log::Debug("[ERR]        : Delete port from 1~4090 Vlan failed, PanelPort:%u, counter:%u\r\n\r\n", port, failures);
  log::Key(": Delete port from 1~4090 Vlan failed, PanelPort:%u, COUNT:%u\r\n\r\n", port, failures);
  log::Notice(log::kAdp, "Failed to delete port from 1~4094 Vlan.PanelPort:%u, COUNT:%u.", port, failures);
  return kFailed;
}

}  // namespace swarm
