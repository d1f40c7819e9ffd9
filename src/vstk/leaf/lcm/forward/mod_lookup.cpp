#include "vstk/leaf/lcm/forward/mod_lookup.h"

#include <algorithm>

#include "base/log.h"
#include "vstk/common/modid/arrangement.h"
#include "vstk/leaf/lcm/forward/routes.h"
#include "vstk/leaf/lcm/local_state.h"
#include "vstk/leaf/lcm/member_search.h"
#include "vstk/leaf/lcm/port_lookup.h"
#include "vstk/leaf/lcm/records.h"
#include "vstk/leaf/lcm/walks.h"

namespace swarm {

STK_ERRCODE VSTK_RMLCM_GetLinkParentMod(STK_PANEL_PORT panel_port, u32* count, u32* mods) {
  for (u32 number : leaf::LogicPortIds()) {
    const leaf::Member* member = leaf::FindMember(number, panel_port);
    if (member == nullptr) continue;
    const u32 slot = member->PeerStackId;
    if (!vstk::IsParentSlot(slot)) continue;
    log::Debug("[INFO][LCM]  : Success to get Memberport link parent slotid, PanelPort: %#x, Parent Slotid:%d.\r\n",
               panel_port, slot);

    const STK_ERRCODE rc = VSTK_PRO_RequireModIdbySlot(slot, count, mods);
    if (rc == kOk) return kOk;
    log::Debug("[ERR][LCM]   : Failed to get parent mod when set port override. Ret:0x%x, ParentSlotId:%d.\r\n\r\n", rc,
               slot);
    return kFailed;
  }
  log::Debug("[ERR][LCM]   : Failed to get Memberport link parent slotid.\r\n");
  return kFailed;
}

STK_ERRCODE VSTK_RMLCM_GetParentModByLogicPort(u8 logic_port, u32* count, u32* mods) {
  const leaf::LocalInfo* local = VSTK_RMLCM_GetLCMLocalInfo();
  if (local == nullptr) return kFailed;
  if (!leaf::IsLogicPortId(logic_port)) {
    log::Debug("[ERR][LCM]   : Invalid logic port, LogPort: %u\r\n", logic_port);
    return kBadParameter;
  }

  const u32 slot = local->NbrPRStack[logic_port - 1];
  if (!vstk::IsParentSlot(slot)) {
    log::Debug(
        "[INFO][LCM]  : Failed to get logicport linked parent slotid. LogicPort: %d, Parent Slotid:%d. \r\n \r\n",
        logic_port, slot);
    return kFailed;
  }
  if (const STK_ERRCODE rc = VSTK_PRO_RequireModIdbySlot(slot, count, mods); rc != kOk) {
    log::Debug("[ERR][LCM]   : Failed to get logicport linked parent mod info. ulRet: 0x%x, ParentSlotId:%d.\r\n\r\n",
               rc, slot);
    return kFailed;
  }
  return kOk;
}

u32 VSTK_RMLCM_IsParentMode(u32 mod, const u32* mods, u32 count) {
  if (count > leaf::kMaxParentMods) {
    log::Debug("[ERR][LCM]   : The parent total mod num is invalid. ParentMod Num: %d.\r\n", count);
    return 0;
  }
  return mods != nullptr && std::find(mods, mods + count, mod) != mods + count ? 1 : 0;
}

u32 VSTK_RMLCM_IsBoardMod(u32 mod) {
  const u32 slot = VSTK_RMLCM_GetRemoteSlotId();
  u32 count = 0;
  u32 mods[vstk::kMaxModsPerSlot] = {};
  if (const STK_ERRCODE rc = VSTK_PRO_RequireModIdbySlot(slot, &count, mods); rc != kOk) {
    log::Debug("[ERR]        : Failed to get dest mod when add outer route Port table. SrcSlotId:%d, ulRet: 0x%x.\r\n",
               slot, rc);
    return 0;
  }
  const auto own = FirstOf(mods, count);
  return std::find(own.begin(), own.end(), mod) != own.end() ? 1 : 0;
}

namespace leaf {

bool IsForeignMod(u32 mod) { return mod != kUnroutedMod && VSTK_RMLCM_IsBoardMod(mod) != 1; }

STK_ERRCODE ReadParentMods(u8 logic_port, VSTK_RMLCM_PARENTMODE_INFO* parents) {
  VSTK_RMLCM_PARENTMODE_INFO& parent = parents[logic_port - 1];
  return VSTK_RMLCM_GetParentModByLogicPort(logic_port, &parent.ulModNum, parent.aulMod);
}

bool ReadParentModsOrLog(u8 logic_port, VSTK_RMLCM_PARENTMODE_INFO* parents) {
  if (ReadParentMods(logic_port, parents) == kOk) return true;
  log::Debug("[ERR][LCM]   : Failed get logicport parent mod, Logicport: %d.\r\n \r\n", logic_port);
  return false;
}

STK_ERRCODE FindRoutedLogicPort(STK_PANEL_PORT panel_port, u8& logic_port, u32& state) {
  if (const STK_ERRCODE rc = VSTK_RMLCM_GetStackportByPhyport(panel_port, &logic_port, &state); rc != kOk) {
    log::Debug("[ERR][LCM]   : Failed to get logic port and State, PanelPort: %x, LogPort: %u, State:%u.\r\n",
               panel_port, logic_port, state);
    return rc;
  }
  if (IsLogicPortId(logic_port)) return kOk;
  log::Debug("[ERR][LCM]   : Invalid logic port, LogPort: %u\r\n", logic_port);
  return kFailed;
}

bool CheckUnit(u32 unit) {
  if (unit < vstk::kMaxChipUnits) return true;
  log::Debug("[ERR][LCM]   : Failed get unit number, Unit: %u\r\n", unit);
  return false;
}

}  // namespace leaf
}  // namespace swarm
