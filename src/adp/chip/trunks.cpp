#include "adp/chip/trunks.h"

#include "adp/board/identity.h"
#include "adp/chip/chips.h"
#include "adp/chip/failover.h"
#include "adp/port/chip_port.h"
#include "base/fabric_limits.h"
#include "base/log.h"
#include "base/model.h"
#include "platform/chip_trunks.h"
#include "pub/board/attributes.h"
#include "pub/board/device_type.h"
#include "pub/board/trunks.h"
#include "pub/debug_log.h"
#include "vstk/common/config/fabric_config.h"

namespace swarm {
namespace {

constexpr Numbers kSubTrunkPorts{1, 4};

// Trunks may be created before anybody has asked for the device type.
bool LearnDeviceType() {
  if (g_enDeviceType < kDeviceUnknown) return true;
  u32 board_type = 0;
  if (STK_GetDeviceType(&board_type) != kOk) {
    log::Debug("[ERR]        : Failed to get device type when creat trunk.\r\n");
    return false;
  }
  u32 device_type = kDeviceUnknown;
  if (STK_ChgProductType(board_type, &device_type) != kOk) {
    log::Debug("[ERR]        : Failed to change device type, DeviceType: %lx.\r\n", board_type);
    return false;
  }
  STK_SetDeviceVar(device_type);
  return true;
}

}  // namespace

u32 adp::TrunkOf(u32 logic_port) {
  u32 trunk = kNoTrunk;
  if (vstk::IsFabricLogicPort(logic_port)) VSTK_ADP_GetTrunkByPort(logic_port, &trunk);
  if (IsStackPortId(logic_port)) STK_GetTrunkByPort(logic_port, pub::kTrunkGet, &trunk);
  return trunk;
}

STK_ERRCODE STK_CreateTrunk(u32 logic_port) {
  if (!adp::IsLogicPort(logic_port)) {
    log::Debug("[ERR]        : LogicPort(%lu) is invalid.\r\n", logic_port);
    return kBadParameter;
  }
  if (!LearnDeviceType()) return kFailed;

  const u32 unit = STK_GetUuitPortTbl()[g_enDeviceType].Unit;
  const u32 trunk = logic_port - 1;
  const i32 rc = FE_XGS_STK_CreateTrunk(unit, trunk);
  if (adp::AddOk(rc)) return rc;
  log::Debug("[ERR]        : Failed to create trunk, Ret: %x, Unit: %u, TrunkID: %u.\r\n", rc, unit, trunk);
  log::Failure(log::kAdp, rc, "Create trunk failed. UNIT: %u, TRUNKID: %u.", unit, trunk);
  return kFailed;
}

STK_ERRCODE STK_CreateSubTrunkFor3900(u32 logic_port) {
  if (!kSubTrunkPorts.Contains(logic_port)) {
    log::Debug("[ERR]        : LogicPort(%lu) is invalid.\r\n", logic_port);
    return kBadParameter;
  }
  const u32 trunk = logic_port - 1;
  STK_ERRCODE rc = kOk;
  for (u32 unit : adp::Units()) {
    rc = FE_XGS_STK_CreateTrunk(unit, trunk);
    log::Debug("[ERR]        : Create subtrunk return %#x, Unit: %u, TrunkID: %u.\r\n", rc, unit, trunk);
  }
  return rc;
}

STK_ERRCODE STK_ADP_TrunkOverrideSet(u32 unit, u32 trunk, u32 enable) {
  if (unit >= STK_GetChipCount()) {
    log::Debug("[ERR]        : The Unit to Set Override is illegal. Unit: %u\r\n\r\n", unit);
    return kFailed;
  }
  if (enable > 1) {
    log::Debug("[ERR]        : The Enable to Set Override is illegal. Enable: %u\r\n\r\n", enable);
    return kFailed;
  }
  const platform::TrunkOverrides request{.Count = 1, .TrunkIds = {trunk}, .Enable = {enable}};
  if (const i32 rc = FE_XGS_STK_OverrideBmpSet(unit, &request); rc != FE_E_NONE) {
    log::Debug("[ERR]        : Failed to set subtrunk override; Ret: %x, Unit: %u, Trunk: %u, Enable: %u.\r\n\r\n", rc,
               unit, trunk, enable);
    log::Failure(log::kAdp, rc, "subtrunk override set failed. UNIT: %u, TRUNK: %u, ENABLE: %u.", unit, trunk, enable);
    return kFailed;
  }
  log::Debug("[INFO]       : Succeeded to set subtrunk override, Unit: %u, Trunk: %u, Enable: %u.\r\n", unit, trunk,
             enable);
  return kOk;
}

STK_ERRCODE STK_TrunkAddPort(STK_PANEL_PORT port, u32 logic_port) {
  if (!adp::IsLogicPort(logic_port)) return kBadParameter;
  const u32 trunk = adp::TrunkOf(logic_port);
  const adp::ChipPort chip = adp::ChipPortOf(port);
  if (!chip) return chip.Result;

  if (const i32 rc = FE_XGS_STK_TrunkAddPort(chip.Unit, trunk, chip.Port); !adp::AddOk(rc)) {
    log::Debug("[ERR]        : Failed to add port in trunk, Ret: %x, Unit: %lu, Port: %lu, TrunkID: %lu\r\n\r\n", rc,
               chip.Unit, chip.Port, trunk);
    log::Failure(log::kAdp, rc, "Add port in trunk failed. Ret: %x, UNIT: %u, PORT: %u, TRUNKID: %u.", rc, chip.Unit,
                 chip.Port, trunk);
    return rc;
  }
  log::Debug("[INFO]       : Succeeded to add port in trunk, Unit: %lu, Port: %lu, TrunkID: %lu.\r\n", chip.Unit,
             chip.Port, trunk);
  STK_TrunkFailoverAddPort(port, logic_port);
  return kOk;
}

STK_ERRCODE STK_TrunkDelPort(STK_PANEL_PORT port, u32 logic_port) {
  if (!adp::IsLogicPort(logic_port)) {
    log::Debug("[ERR]        : LogicPort(%u) is invalid, PanelPort: %x\r\n\r\n", logic_port, port);
    return kBadParameter;
  }
  const u32 trunk = adp::TrunkOf(logic_port);
  const adp::ChipPort chip = adp::ChipPortOf(port);
  if (!chip) return chip.Result;

  if (const i32 rc = FE_XGS_STK_TrunkDelPort(chip.Unit, trunk, chip.Port); !adp::DeleteOk(rc)) {
    log::Debug("[ERR]        : Failed to delete port from trunk, Ret: %x, Unit: %lu, Port: %lu, TrunkID: %lu\r\n\r\n",
               rc, chip.Unit, chip.Port, trunk);
    log::Failure(log::kAdp, rc, "Delete port in trunk failed. Ret:%x, UNIT:%u, PORT:%u, TRUNKID:%u.", rc, chip.Unit,
                 chip.Port, trunk);
    return rc;
  }
  STK_TrunkFailoverDelPort(port, logic_port);
  return kOk;
}

STK_ERRCODE STK_CheckIfPortIsInHGTrunk(STK_PANEL_PORT port, u32 trunk, u32* in_trunk) {
  if (in_trunk == nullptr) return kNullArgument;
  const adp::ChipPort chip = adp::ChipPortOf(port);
  if (!chip) {
    log::Debug("[ERR]        : Get unit and port from panel port(%x) failed\r\n\r\n", port);
    return kFailed;
  }
  u32 member = 0;
  if (const i32 rc = FE_XGS_STK_CheckPortInrunk(chip.Unit, trunk, chip.Port, &member); rc != FE_E_NONE) {
    log::Debug(
        "[INFO]       : Check if port is in the HG trunk failed. RetCode: 0x%x, Unit: %u, Port: %u, "
        "HGTrunkID: %u.\r\n\r\n",
        rc, chip.Unit, chip.Port, trunk);
    return kFailed;
  }
  *in_trunk = adp::OnlyOne(member);
  return kOk;
}

STK_ERRCODE STK_SetTrunkHashMode(u32 logic_port, u32 unit, u32 hash_mode) {
  if (!adp::IsLogicPort(logic_port)) {
    log::Debug("[ERR]        : LogicPort(%lu) is invalid, HashMode: %u.\r\n", logic_port, hash_mode);
    return kBadParameter;
  }
  const u32 trunk = adp::TrunkOf(logic_port);
  if (const i32 rc = FE_XGS_STK_SetTrunkHashMode(unit, trunk, hash_mode); rc != FE_E_NONE) {
    log::Debug("[ERR]        : Failed to set trunk hash mode, Ret: %lu; CurUnit: %u, TrunkID: %u, HashMode: %u.\r\n",
               rc, unit, trunk, hash_mode);
    log::Failure(log::kAdp, rc, "Set trunk hash mode failed. UNIT: %u, TRUNKID: %u, HASHMODE: %u.", unit, trunk,
                 hash_mode);
    return kFailed;
  }
  log::Debug(
      "[INFO]       : RMLCM set trunk to hash mode success, Unit: %u, TrunkID: %u, HashMode: %u. LogCnt :%d.\r\n", unit,
      trunk, hash_mode, STK_GetLogCnt());
  return kOk;
}

STK_ERRCODE STK_SetTrunkNPHashMode() { return kOk; }

STK_ERRCODE STK_ADP_SetEnhHashOffset(u32 offset) {
  for (u32 unit : adp::Units()) {
    if (const i32 rc = FE_XGS_STK_SetTrunkHashOffset(unit, offset); rc != FE_E_NONE) {
      log::Debug(
          "[ERR]        : Set unit offset value of enhanced hash failed. (Ret =0x%x, Unit = %d, Offset = %d).\r\n", rc,
          unit, offset);
    } else {
      log::Debug("[INFO]       : Set unit offset value of enhanced hash success. (Unit = %d, Offset = %d).\r\n", unit,
                 offset);
    }
  }
  return kOk;
}

STK_ERRCODE STK_ADP_SetEnhHashMode(u32 hash_mode) {
  if (g_enDeviceType == kDeviceZE3910DO) return kOk;
  for (u32 unit : adp::Units()) {
    if (const i32 rc = FE_XGS_STK_SetTrunkHashFunction(unit, hash_mode); rc != FE_E_NONE) {
      log::Debug("[ERR]        : Set unit hashmode of enhanced hash failed. (Ret =0x%x, Unit = %d, Hashmode = %d).\r\n",
                 rc, unit, hash_mode);
    } else {
      log::Debug("[INFO]       : Set unit hashmode of enhanced hash success. (Unit = %d, Hashmode = %d).\r\n", unit,
                 hash_mode);
    }
  }
  return kOk;
}

}  // namespace swarm
