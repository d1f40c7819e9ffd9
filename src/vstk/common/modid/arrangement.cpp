/*
 * Keeps the table of which slot owns which chip module ID and answers lookups in both directions.
 * Members get fixed blocks by stack ID, set up at start or claimed later by the master, while a
 * leaf's IDs are allocated by the master or recorded from what it assigned. A claim can push out a
 * leaf, whose IDs are then released in the table, in NVRAM and in the forwarding engine. The
 * lookups by slot and by ID also take in what the link manager has posted.
 */
#include "vstk/common/modid/arrangement.h"

#include <algorithm>

#include "base/log.h"
#include "base/model.h"
#include "base/ranges.h"
#include "cfg/nvram/module_id_block.h"
#include "lcm/topology/protocol_records.h"
#include "pro/member/chassis.h"
#include "pro/records.h"
#include "pub/board/device_type.h"
#include "pub/board/limits.h"
#include "pub/fabric/ability_role.h"
#include "pub/fabric/enable_mode.h"
#include "pub/fabric/packets/lc_record.h"
#include "pub/fabric/run_state.h"
#include "pub/stack/member_record.h"
#include "vstk/common/modid/dump.h"
#include "vstk/common/modid/feisw_notice.h"
#include "vstk/parent/protocol/lc_list.h"

namespace swarm {

VSTK_MOD_ARRANGE_S g_ulModArrageAndSyn;
u32 g_ulModDeviceInfo[vstk::kModDeviceTableSize];

namespace {

constexpr VSTK_MOD_ARRANGE_S& table = g_ulModArrageAndSyn;

constexpr STK_ERRCODE kLeafNotChecked = ProError(0x154);
constexpr STK_ERRCODE kLeafUnknown = ProError(0x155);
constexpr STK_ERRCODE kSlotNotArranged = ProError(0x156);

// Init marks these kModReserved, which differs from kModFree, so a search for free IDs passes over
// them.
constexpr u32 kReservedMods[] = {0, 1};
constexpr u32 kChassisLeafMods[] = {4, 5};

// Packets carry three module IDs a slot, whatever it holds.
constexpr u32 kPresetMods = 3;

constexpr u32 FirstModOf(u32 stack_id) { return stack_id * vstk::kMaxModsPerSlot; }

// The master hands out a leaf's module IDs only once it has checked them against what the leaf needs. IDs that the
// link manager posted count as checked, as recording them will make them.
STK_ERRCODE CheckLeafIsReady(u32 slot) {
  if (VSTK_ADP_IsTorParentAbilityRole(STK_GetDeviceTypeVar()) != 1 || !pro::IsMaster()) return kOk;
  const VSTK_PRPRO_LC_INFO_S* leaf = VSTK_PRPRO_GetLCInfoPoint(slot);
  if (leaf == nullptr) return kLeafUnknown;
  return leaf->ModCheckFlag == 1 || lcm::PostedArranged(slot) ? kOk : kLeafNotChecked;
}

// Stack ID 5 with a count of 3 gets 5 * 4 = 20, then 21 and 22. If a slot holds one of them, it is
// freed before the new owner goes in, since VSTK_PRO_FreeModId finds whom to free by the owner it
// looks up.
void ClaimBlock(u32 stack_id, u32 count, u32* mods) {
  table.Arranged[stack_id] = 1;
  for (u32 i = 0; i < count; ++i) {
    const u32 mod = FirstModOf(stack_id) + i;
    if (table.ModOwner[mod] != vstk::kModFree && VSTK_PRO_FreeModId(mod, count) != kOk) {
      log::Debug("[ERR][PRO]   : PRO failed to free remote mod when parent join in, start mod:%d, Total number:%d\r\n",
                 mod, count);
    }
    // The owner goes in before the notice is sent, because the notice takes the slot, unit and
    // port count of this ID from the table.
    table.ModOwner[mod] = stack_id;
    mods[i] = mod;
    VSTK_PRO_SendModInfoToFeisw(mod, vstk::kModAdded);
    STK_WriteNvramModID(mod, stack_id);
  }
}

// The link manager's thread posts the module IDs of the master's topology, and on a slave parent those of the leaves in
// the master's syncs, to this thread, and programs its routes from them before they are written here: until then they
// are read from its copy.
u32 OwnerSeen(u32 mod) {
  u32 slot = 0;
  return lcm::PostedModOwner(mod, &slot) ? slot : table.ModOwner[mod];
}

bool IsArrangedSeen(u32 slot) { return table.Arranged[slot] == 1 || lcm::PostedArranged(slot); }

u32 ListModsSeen(u32 slot, u32* mods) {
  u32 count = 0;
  for (u32 mod = 0; mod < vstk::kModIdCount && count < vstk::kMaxModsPerSlot; ++mod) {
    if (OwnerSeen(mod) == slot) mods[count++] = mod;
  }
  return count;
}

}  // namespace

u32 vstk::ListMods(u32 slot, u32 end, u32* mods) {
  u32 count = 0;
  for (u32 mod = 0; mod < end && count < kMaxModsPerSlot; ++mod) {
    if (table.ModOwner[mod] == slot) mods[count++] = mod;
  }
  return count;
}

bool vstk::IsArranged(u32 slot) { return slot < kSlotCount && IsArrangedSeen(slot); }

// The table entry is cleared first, so the deletion notice names slot 0 as the owner. A failed
// NVRAM write is logged and does not hold back the notice.
void vstk::ReleaseMod(u32 mod) {
  table.ModOwner[mod] = kModFree;
  if (const STK_ERRCODE rc = STK_WriteNvramModID(mod, kModFree); rc != kOk) LogNvramFailure(rc, mod, kModFree);
  NotifyFeisw(mod, kModDeleted);
}

void vstk::LogNvramFailure(STK_ERRCODE rc, u32 mod, u32 slot) {
  log::Debug("[INFO]       : failed to write mod info to nvram. ulRet:%d, ModID%d, SlotId:%d.\r\n", rc, mod, slot);
}

STK_ERRCODE VSTK_PRO_RequireModIdbySlot(u32 slot, u32* count, u32* mods) {
  if (Model().IsNetworkProcessor()) return STK_PRO_GetAllDestSlotTBTP(slot, count, mods);
  if (vstk::IsChassisLeaf()) {
    *count = CountOf(kChassisLeafMods);
    std::copy_n(kChassisLeafMods, *count, mods);
    return kOk;
  }
  // From here on an error leaves `count` untouched, and `mods` may hold nothing but the filler 68,
  // so callers have to look at the result code first.
  if (!vstk::IsSlot(slot)) return kProBadValue;
  std::fill_n(mods, kPresetMods, vstk::kNoModId);
  if (!IsArrangedSeen(slot)) return kSlotNotArranged;
  if (vstk::IsLeafSlot(slot)) {
    if (const STK_ERRCODE rc = CheckLeafIsReady(slot); rc != kOk) return rc;
  }
  *count = ListModsSeen(slot, mods);
  return kOk;
}

// An ID without an owner is no error: the call gives kOk with slot 0, or with 255 for a reserved
// ID.
STK_ERRCODE VSTK_PRO_RequireSlotIDByMODID(u32 mod_id, u32* slot) {
  if (mod_id >= vstk::kModIdCount) return kBadParameter;
  if (slot == nullptr) return kNullArgument;
  *slot = OwnerSeen(mod_id);
  return kOk;
}

STK_ERRCODE VSTK_PRO_RecordModIdbySlot(u32 slot, u32 count, const u32* mods) {
  if (!vstk::IsSlot(slot)) return kOk;
  for (u32 mod : Entries<const u32>{mods, std::min(count, vstk::kMaxModsPerSlot)}) {
    // ID 0 is skipped and so keeps its reservation. The filler 68 passes the test and lands in the
    // table's extra last entry, which scans up to kModIdCount do not reach.
    if (mod == 0 || mod > vstk::kNoModId) continue;
    table.ModOwner[mod] = slot;
    log::Debug("[INFO][PRO]  : Record arranged slot is %d, ModId is %d, total num is %d.\r\n", slot, mod, count);
  }
  table.Arranged[slot] = 1;
  // CheckLeafIsReady asks for this flag before a master hands out the leaf's IDs.
  if (VSTK_PRPRO_LC_INFO_S* leaf = VSTK_PRPRO_GetLCInfoPoint(slot)) leaf->ModCheckFlag = 1;
  return kOk;
}

u32 VSTK_PRO_CheckIfSlotIsPresent(u32 slot) {
  return std::count(&table.PresentSlot(0), &table.PresentSlot(vstk::kPresentSlotCount), slot) > 0;
}

// Parents fill the entries from 0 and leaves those from kMaxParents, so the leaves start at the
// same place however many parents there are. Unused entries stay 0.
STK_ERRCODE VSTK_PRO_SetGlobalPresentSlotID() {
  std::fill_n(&table.PresentSlot(0), vstk::kPresentSlotCount, 0);
  const STK_PRO_SWITCH_INFO_S* members = STK_PRO_GetSwitchInfo();
  if (members == nullptr) return kOk;
  u32 next = 0;
  for (u32 id = vstk::kFirstMemberSlot; id <= vstk::kLastParentSlot && next < vstk::kMaxParents; ++id) {
    if (pub::IsLegalStackId(members[id].StackId)) table.PresentSlot(next++) = members[id].StackId;
  }
  next = vstk::kMaxParents;
  for (const VSTK_PRPRO_LC_INFO_S& leaf : parent::Leaves(vstk::kMaxLeaves)) table.PresentSlot(next++) = leaf.Slot;
  return kOk;
}

u32 VSTK_PRO_GetModSynIndex() { return table.SynSerial; }

void VSTK_PRO_SetModSynIndex(u32 index) {
  table.SynSerial = index;
  log::Debug("[INFO][PRO]  : ModSyn Index is %d, send mod ack packet.\r\n", index);
  table.SynAckFlag = 0;
}

u32 VSTK_PRO_GetModSynAckFlag() { return table.SynAckFlag; }

void VSTK_PRO_SetModSynAckFlag(u32 flag) { table.SynAckFlag = flag; }

void VSTK_PRO_ClrSingleSynModAck(u32 slot) {
  if (slot < vstk::kSlotCount) table.Acked[slot] = 0;
}

// Does nothing on a leaf or when the mode cannot be read. With three IDs a device, member 1 gets
// 4, 5 and 6 and member 4 gets 16, 17 and 18, whether or not these members are present.
STK_ERRCODE VSTK_PRO_LocalModIdInit() {
  u32 mode = STK_RUNNING_STATE_TYPE_BUTT;
  if (STK_GetSwitchMode(&mode) != kOk || vstk::IsLeafMode(mode)) return kOk;
  const STK_PRO_SWITCH_INFO_S* local = pro::LocalRecord();
  if (local == nullptr) return kFailed;

  for (u32 mod : kReservedMods) table.ModOwner[mod] = vstk::kModReserved;
  u32 count = STK_GetModMumByType();
  for (u32 stack_id : Numbers(vstk::kFirstMemberSlot, vstk::kLastParentSlot)) {
    std::fill_n(&table.ModOwner[FirstModOf(stack_id)], count, stack_id);
    table.Arranged[stack_id] = 1;
  }
  log::Debug("[INFO][PRO]  : Local ModId init finish.\r\n");
  if (!pro::IsMaster()) return kOk;

  u32 mods[vstk::kMaxModsPerSlot] = {};
  // For a local stack ID past the parent slots, this makes the master claim its own block, with
  // `count` as the number wanted.
  if (VSTK_PRO_PrGetModIdbySlot(local->StackId, &count, mods) == kOk) {
    log::Debug("[INFO][PRO]  : Local StackId: %d arranged ModId num is %d, ModId is %d, %d, %d.\r\n", local->StackId,
               count, mods[0], mods[1], mods[2]);
  } else {
    log::Debug("[ERR][PRO]   : Fail to get ModId, (ulStackId: %d).\r\n", local->StackId);
  }
  VSTK_PRO_ShowModInfo();
  return kOk;
}

STK_ERRCODE VSTK_PRO_PrGetModIdbySlot(u32 stack_id, u32* count, u32* mods) {
  if (!pub::IsLegalStackId(stack_id)) return kFailed;
  if (Model().IsNetworkProcessor()) return VSTK_PRO_RequireModIdbySlot(stack_id, count, mods);
  std::fill_n(mods, kPresetMods, vstk::kNoModId);
  if (table.Arranged[stack_id] == 1) {
    *count = vstk::ListMods(stack_id, vstk::kModIdCount, mods);
    return kOk;
  }
  // The range 1..4 keeps a claim inside the member's own block of four. After a claim `count`
  // stays as asked, whereas an arranged member above had it overwritten with the number held.
  if (!pro::IsMaster() || !Numbers(1, vstk::kMaxModsPerSlot).Contains(*count)) return kFailed;
  ClaimBlock(stack_id, *count, mods);
  return kOk;
}

STK_ERRCODE VSTK_PRO_FreeModIdbySlot(u32 slot) {
  // Slot 0 is the owner of a free ID, so callers can pass on the owner of an unowned ID and get
  // kOk with nothing freed.
  if (slot <= vstk::kLastParentSlot) return kOk;
  if (!vstk::IsSlot(slot)) return kFailed;
  if (table.Arranged[slot] != 1) return kOk;
  for (u32 mod = 0; mod < vstk::kModIdCount; ++mod) {
    if (table.ModOwner[mod] == slot) vstk::ReleaseMod(mod);
  }
  table.Arranged[slot] = 0;
  return kOk;
}

STK_ERRCODE VSTK_PRO_FreeModId(u32 first, u32 number) {
  log::Debug("[INFO][PRO]  : Begin to free mod when parent join, start free mod %d, free number %d.\r\n", first,
             number);
  u32 owner = vstk::kModFree;
  // The owner is looked up anew for each ID, as freeing a slot clears its later IDs too: if one
  // leaf owns 20 and 21, the first round frees both and the second has nothing left to free. A run
  // that reaches 68 ends there with kOk.
  for (u32 i = 0; i < number && VSTK_PRO_RequireSlotIDByMODID(first + i, &owner) == kOk; ++i) {
    if (VSTK_PRO_FreeModIdbySlot(owner) != kOk) {
      log::Debug("[ERR][PRO]   : Free allocated Mod fail(stackId: %d).\r\n\r\n", owner);
      return kFailed;
    }
    log::Debug("[INFO][PRO]  : Success to free mod of slot %d.\r\n", owner);
  }
  return kOk;
}

}  // namespace swarm
