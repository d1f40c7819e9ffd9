#include "adp/chip/module_ids.h"

#include <algorithm>

#include "adp/chip/chips.h"
#include "adp/port/chip_port.h"
#include "base/log.h"
#include "cfg/image.h"
#include "pub/board/limits.h"
#include "pub/fabric/run_state.h"
#include "vstk/common/modid/arrangement.h"

namespace swarm {
namespace {

constexpr u32 kFirstUnit = 0;

struct Programmed {
  STK_ERRCODE Result;
  u32 Count;
};

// The chip is given as many module IDs as it says that it needs, however many the slot has.
Programmed Program(const adp::SlotModIds& mod_ids) {
  u32 count = 0;
  u32 highest = 0;
  u32 ports_per_module = 0;
  STK_ERRCODE rc = FE_XGS_STK_GET_MODID_INFO(kFirstUnit, &count, &highest, &ports_per_module);
  count = std::min(count, adp::kMaxModIdsPerSlot);
  rc += FE_XGS_STK_SET_MY_MODID(kFirstUnit, count, mod_ids.Ids);
  return {rc, count};
}

bool CheckOwnSlot(u32 slot) {
  if (vstk::IsLeafMode(vstk::SwitchMode())) {
    if (vstk::IsLeafSlot(slot)) return true;
    log::Debug("[ERR]        : Wrong remote stack id: %u\r\n\r\n", slot);
    return false;
  }
  if (pub::IsLegalStackId(slot)) return true;
  log::Debug("[ERR]        : Wrong stack id: %u\r\n\r\n", slot);
  return false;
}

}  // namespace

adp::SlotModIds adp::ModIdsOf(u32 slot) {
  SlotModIds mod_ids;
  mod_ids.Result = VSTK_PRO_RequireModIdbySlot(slot, &mod_ids.Count, mod_ids.Ids);
  return mod_ids;
}

STK_ERRCODE STK_SetSelfModid() {
  const u32 stack_id = STK_GetAdpStackID();
  const adp::SlotModIds mod_ids = adp::ModIdsOf(stack_id);
  if (!mod_ids) {
    log::Debug("[ERR]        : GETMODERROR: failed to get mod, StackID: %u, Errcode: %x\r\n", stack_id, mod_ids.Result);
    return kFailed;
  }
  const u32* ids = mod_ids.Ids;
  if (const auto [rc, count] = Program(mod_ids); rc != kOk) {
    log::Debug("[KEY]        : STK SET MY MODID(Num:%d, ModList:%u,%u,%u) failed. ulRet: 0x%x.\r\n\r\n", count, ids[0],
               ids[1], ids[2], rc)
        .Key();
  } else {
    log::Debug("[KEY]        : STK SET MY MODID(Num:%d, ModList:%u,%u,%u) succeeded.\r\n\r\n", count, ids[0], ids[1],
               ids[2])
        .Key();
  }
  return kOk;
}

STK_ERRCODE STK_SetModid(u32 slot) {
  if (!CheckOwnSlot(slot)) return kFailed;
  const adp::SlotModIds mod_ids = adp::ModIdsOf(slot);
  if (!mod_ids) {
    log::Debug("[ERR]        : failed to get mod, StackID: %u, Errcode: 0x%x\r\n", slot, mod_ids.Result);
    return kAdpDriverFailed;
  }
  const u32* ids = mod_ids.Ids;
  const auto [rc, count] = Program(mod_ids);
  if (rc != kOk) {
    log::Debug("[ERR]        : Set MOD ID failed, Unit: %u, ModNum: %d, ModList:%u,%u,%u, StackID: %u\r\n\r\n",
               kFirstUnit, count, ids[0], ids[1], ids[2], slot);
    log::Failure(log::kAdp, rc, "Set mod failed. UNIT: %u, MODNUM: %d, MODLIST:%u,%u,%u,STACKID: %u.", kFirstUnit,
                 count, ids[0], ids[1], ids[2], slot);
    return rc;
  }
  log::Debug("[KEY]        : Set MOD ID succeeded, Unit: %u, ModNum: %d, ModList:%u,%u,%u, StackID: %u.\r\n\r\n",
             kFirstUnit, count, ids[0], ids[1], ids[2], slot)
      .Key();
  return kOk;
}

STK_ERRCODE STK_GetDeviceModMumAndMaxPort(u32 unit, u32* module_count, u32* ports_per_module) {
  if (unit >= adp::kMaxChips) {
    log::Debug("[ERR]        : Unit NO(%u) is invalid when get mod number and max port per mod\r\n", unit);
    return kBadParameter;
  }
  const i32 rc = FE_XGS_STACK_GetAllModportMax(unit, module_count, ports_per_module);
  if (rc == FE_E_NONE) return kOk;
  log::Debug("[ERR]        : Failed to get mod number and max port per mod. Ret: %x, Unit: %u.\r\n", rc, unit);
  return kFailed;
}

STK_ERRCODE VSTK_ADP_GetModAndPort(STK_PANEL_PORT port, u32* mod_id, u8* chip_port) {
  if (mod_id == nullptr || chip_port == nullptr) return kNullArgument;
  u8 unit = 0;
  if (const STK_ERRCODE rc = STK_GetUintAndPort(port, &unit, chip_port); rc != kOk) return rc;
  *mod_id = adp::OwnModId(unit);
  return kOk;
}

}  // namespace swarm
