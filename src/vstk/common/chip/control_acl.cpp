#include "vstk/common/chip/control_acl.h"

#include "adp/chip/chips.h"
#include "base/fabric_limits.h"
#include "base/log.h"
#include "base/packet.h"
#include "platform/chip.h"
#include "platform/chip_acl.h"
#include "pub/fabric/board_model.h"
#include "pub/fabric/run_state.h"

namespace swarm {
namespace {

constexpr u32 kGroupId = 22;
constexpr u32 kGroupPriority = 10;
constexpr u32 kEntryPriority = 100;
constexpr u32 kStage = 2;

// Every stack and fabric frame carries the stack tag twice, right behind its VLAN tag.
constexpr u32 kTagsOffset = 16;
constexpr u32 kTags = u32{kStackTag} << 16 | kStackTag;
constexpr u32 kAllBits = 0xFFFFFFFF;

constexpr u8 kCpuQueue = 44;
constexpr u8 kCpuQueueOfNewerChips = 43;

template <typename Visit>
void ForEachPipe(Visit visit) {
  for (u32 unit = 0; unit < STK_GetChipCount(); ++unit) {
    u32 pipes = 0;
    FE_XGS_ACL_GetPipeNum(unit, &pipes);
    for (u32 pipe = 0; pipe < pipes; ++pipe) visit(unit, pipe);
  }
}

// Port 0, the CPU, of the chip's own module.
u32 OwnCpuOf(u32 unit) {
  platform::OwnModule own{};
  FE_XGS_STK_GET_MY_MODID(unit, &own);
  return u32{own.ModId} << 16;
}

}  // namespace

STK_ERRCODE VSTK_ACL_SetRule() {
  VSTK_ACL_CreateGroup();
  VSTK_ACL_AddEntry();
  log::Debug("[INFO][VADP] : ACL initial over.\r\n");
  return kOk;
}

STK_ERRCODE VSTK_ACL_CreateGroup() {
  constexpr platform::AclGroup kGroup = {
      .Match = {platform::kMatchInPorts | platform::kMatchSourcePort, platform::kMatchFrameFormat,
                platform::kMatchUserField},
      .Stage = kStage,
      .Priority = kGroupPriority,
      .GroupId = kGroupId,
  };
  ForEachPipe([&](u32 unit, u32 pipe) {
    const i32 rc = FE_XGS_ACL_CreateGroup(unit, &kGroup, pipe);
    if (rc != FE_E_NONE) {
      log::Debug("[ERR][VADP]  : ACL Create group failed, Ret:%#x, Unit:%u\r\n", rc, unit);
      return;
    }
    log::Debug("[INFO][VADP] : ACL create group success, Unit:%u, GroupID:%lu.\r\n", unit, kGroupId);
    log::Startup("[STK_LOG_SWITCH_STARTUP]ACL Create group success, Ret:%#x, Unit:%u\r\n", rc, unit);
    VSTK_ADP_SetAclGroupId(unit, kGroupId);
  });
  return kOk;
}

STK_ERRCODE VSTK_ACL_AddEntry() {
  const bool newer_chip = VSTK_ADP_IsDevice3955() == 1 || VSTK_ADP_IsDeviceTrident2() == 1;
  platform::AclEntry entry = {
      .MatchPorts = platform::kMatchInPorts,
      .MatchStack = platform::kMatchUserField,
      .UserFieldCount = 1,
      .UserFieldOffset = kTagsOffset,
      .UserFieldValue = kTags,
      .UserFieldMask = kAllBits,
      .InPorts = {{kAllBits, kAllBits, kAllBits, kAllBits}},
      .Actions = {.Queueing = platform::kActionSetCpuQueue, .Forwarding = platform::kActionRedirect},
      .CpuQueue = newer_chip ? kCpuQueueOfNewerChips : kCpuQueue,
      .GroupId = kGroupId,
      .Priority = kEntryPriority,
      .Install = 1,
      .Counted = 1,
      .Stage = kStage,
  };
  ForEachPipe([&](u32 unit, u32 pipe) {
    entry.RedirectTarget = OwnCpuOf(unit);
    if (const i32 rc = FE_XGS_ACL_AddEntry(unit, &entry, pipe); !adp::AddOk(rc)) {
      log::Debug("[ERR][VADP]  : ACL add entry failed. Ret:%#x, Unit:%u\r\n", rc, unit);
      return;
    }
    log::Debug("[INFO][VADP] : ACL add entry success, unit:%u. EntryID:%lu\r\n", unit, entry.EntryId);
    VSTK_ADP_SetAclEntryId(unit, entry.EntryId);
  });
  return kOk;
}

STK_ERRCODE VSTK_ACL_DeleteEntry() {
  for (u32 unit = 0; unit < STK_GetChipCount() && unit < vstk::kMaxChipUnits; ++unit) {
    const u32 entry_id = VSTK_ADP_GetAclEntryId(unit);
    if (const i32 rc = FE_XGS_ACL_DeleteEntry(unit, entry_id); rc != FE_E_NONE) {
      log::Debug("[ERR][VADP]  : Delete acl entry fail. Ret:%#x, Unit:%u, EntryID:%u\r\n", rc, unit, entry_id);
    } else {
      log::Debug("[INFO][VADP] : Delete acl entry success. Unit:%u, EntryID:%u\r\n", unit, entry_id);
    }
  }
  return kOk;
}

STK_ERRCODE VSTK_ACL_DeleteGroup() {
  for (u32 unit = 0; unit < STK_GetChipCount(); ++unit) {
    const u32 group_id = VSTK_ADP_GetAclGroupId(unit);
    if (const i32 rc = FE_XGS_ACL_DestroyGroup(unit, group_id); rc != FE_E_NONE) {
      log::Debug("[ERR][VADP]  : ACL Destroy group failed, Ret:%#x, Unit:%u, GroupID:%lu.\r\n", rc, unit, group_id);
    } else {
      log::Debug("[INFO][VADP] : ACL Destroy group success, Unit:%u, GroupID:%lu.\r\n", unit, group_id);
    }
  }
  return kOk;
}

void VSTK_ADP_SetAclEntryId(u32 unit, u32 entry_id) {
  if (unit >= vstk::kMaxChipUnits) {
    log::Debug("[ERR][VADP]  : Input unit %u is invalid when set acl entryid %u.\r\n", unit, entry_id);
    return;
  }
  g_stDevRunState.AclEntryId[unit] = entry_id;
}

u32 VSTK_ADP_GetAclEntryId(u32 unit) {
  return unit < vstk::kMaxChipUnits ? g_stDevRunState.AclEntryId[unit] : kBadParameter;
}

void VSTK_ADP_SetAclGroupId(u32 unit, u32 group_id) {
  if (unit < vstk::kMaxChipUnits) g_stDevRunState.AclGroupId[unit] = group_id;
}

u32 VSTK_ADP_GetAclGroupId(u32 unit) { return unit < vstk::kMaxChipUnits ? g_stDevRunState.AclGroupId[unit] : 0; }

}  // namespace swarm
