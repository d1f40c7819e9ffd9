/*
 * Allocates module IDs below 64 to leaves, one ID or an even and odd pair for each. A request
 * first looks at whether the leaf is already arranged: if so, its IDs are fitted to the number
 * wanted, otherwise free ones are searched for. When none are free, IDs of leaves that have no
 * record any more are reclaimed and the search is repeated. Each change goes into the owner table
 * first and from there to NVRAM and the forwarding engine, and a request that succeeds raises the
 * sync serial and marks the leaf as checked.
 */
#include "vstk/common/modid/leaf_allocation.h"

#include <algorithm>

#include "base/fabric_limits.h"
#include "base/log.h"
#include "base/ranges.h"
#include "cfg/nvram/module_id_block.h"
#include "pro/records.h"
#include "pub/fabric/enable_mode.h"
#include "pub/fabric/packets/lc_record.h"
#include "vstk/common/modid/dump.h"
#include "vstk/common/modid/feisw_notice.h"
#include "vstk/parent/protocol/lc_list.h"

namespace swarm {
namespace {

constexpr VSTK_MOD_ARRANGE_S& table = g_ulModArrageAndSyn;

constexpr u32 kLeafModEnd = 64;  // a leaf's module IDs lie below this
constexpr u32 kPair = 2;
constexpr STK_ERRCODE kNoIdlePair = 0x62;

constexpr bool IsLeafNeed(u32 need) { return need == 1 || need == kPair; }
constexpr bool IsLeafMod(u32 mod) { return mod >= 1 && mod < kLeafModEnd; }
constexpr bool StartsPair(u32 mod) { return mod % kPair == 0; }

bool IsFree(u32 mod) { return table.ModOwner[mod] == vstk::kModFree; }

VSTK_PRPRO_LC_INFO_S* FindLeaf(u32 slot) {
  VSTK_PRPRO_LC_INFO_S* leaf = VSTK_PRPRO_GetLCInfoPoint(slot);
  if (leaf == nullptr) log::Debug("[ERR]        : failed to get remote info point, slot:%d.\r\n", slot);
  return leaf;
}

// Until this flag is set, the master's lookup by slot refuses to hand out the leaf's IDs unless
// the link manager has posted them.
STK_ERRCODE MarkChecked(u32 slot) {
  VSTK_PRPRO_LC_INFO_S* leaf = FindLeaf(slot);
  if (leaf == nullptr) return kFailed;
  leaf->ModCheckFlag = 1;
  return kOk;
}

bool Record(u32 slot, u32 need, const u32* mods) {
  if (VSTK_PRO_RecordMod(slot, need, mods) == kOk) return true;
  log::Debug("[ERR][PRO]   : Fail to record the mod %d, %d of slot %d.\r\n", mods[0], mods[1], slot);
  return false;
}

// The new owner must be in the table before this call, because the notice to the forwarding engine
// reads it from there.
STK_ERRCODE Announce(u32 slot, u32 count, const u32* mods) {
  const STK_ERRCODE rc = VSTK_PRO_WriteNvramAndNotifyFeisw(slot, count, mods, vstk::kModAdded);
  if (rc != kOk) {
    log::Debug(
        "[INFO]       : failed to write Nvram and send mod info to FEISW when FEISW start to work, ulRet:%d.\r\n", rc);
  }
  return rc;
}

STK_ERRCODE ArrangeAfresh(u32 slot, const u32* count, u32* mods) {
  const STK_ERRCODE rc = VSTK_PRO_ReArrangeMod(slot, *count, count, mods);
  if (rc == kOk) return kOk;
  log::Debug("[ERR][PRO]   : ReArrange mod fail.ulRet = %x.\r\n\r\n", rc);
  return kFailed;
}

// Frees the whole slot that owns the ID, not just this ID. An unowned ID has owner 0, for which
// the call frees nothing and succeeds.
bool FreeOwnerOf(u32 mod) {
  const u32 owner = table.ModOwner[mod];
  if (VSTK_PRO_FreeModIdbySlot(owner) == kOk) return true;
  log::Debug("[ERR][PRO]   : Free allocated Mod fail(stackId: %d).\r\n", owner);
  return false;
}

// These two give the number of module IDs that are now free.
u32 ReclaimOne() {
  for (u32 mod = 0; mod < kLeafModEnd; ++mod) {
    if (VSTK_PRO_IsSingleIdleMod(mod) == 1) return FreeOwnerOf(mod) ? 1 : 0;
  }
  return 0;
}

u32 ReclaimPair() {
  u32 found = 0;
  for (u32 mod = 0; mod < kLeafModEnd; ++mod) {
    // kNoIdlePair means go on to the next ID. Another result ends the search, and after a failed
    // release `found` is still 0, which the caller takes as a failure.
    if (VSTK_PRO_ClrTwoModIdInfo(mod, &found) != kNoIdlePair) break;
  }
  return found;
}

}  // namespace

// `count` holds the number wanted on entry. On a chassis leaf the call gives kOk and leaves
// `count` and `mods` as they were.
STK_ERRCODE VSTK_PRO_AddAndRequireModIdbySlot(u32 slot, u32* count, u32* mods) {
  if (vstk::IsChassisLeaf()) return kOk;
  if (!vstk::IsLeafSlot(slot)) return kProBadMemberId;
  VSTK_PRO_PrintCurrentModInfo();
  if (table.Arranged[slot] == 1) {
    if (const STK_ERRCODE rc = VSTK_PRO_GetModIdbySlot(slot, count, mods); rc != kOk) {
      log::Debug("[INFO][PRO]  : PRO failed to check MOD info, ulRet: 0x%x.\r\n", rc);
      return kFailed;
    }
  } else if (const STK_ERRCODE rc = VSTK_PRO_SetModIdbySlot(slot, count, mods); rc != kOk) {
    log::Debug("[INFO][PRO]  : PRO failed to Assign MOD info, ulRet: 0x%x.\r\n", rc);
    return kFailed;
  }
  VSTK_PRO_PrintCurrentModInfo();
  return kOk;
}

STK_ERRCODE VSTK_PRO_SetModIdbySlot(u32 slot, u32* count, u32* mods) {
  if (!pro::IsMaster() || !Numbers(1, vstk::kMaxModsPerSlot).Contains(*count)) return kFailed;
  if (ArrangeAfresh(slot, count, mods) != kOk) return kFailed;
  // Done once the table holds the new IDs, since a new serial also clears the acknowledged flag
  // and so starts the sync of that table.
  VSTK_PRO_SetModSynIndex(table.SynSerial + 1);
  return MarkChecked(slot);
}

STK_ERRCODE VSTK_PRO_ReArrangeMod(u32 slot, u32 need, const u32* count, u32* mods) {
  if (count == nullptr || mods == nullptr) return kNullArgument;
  if (!IsLeafNeed(need) || !vstk::IsLeafSlot(slot)) return kFailed;
  if (VSTK_PRO_GetAvailableMod(need, *count, mods) != kOk) {
    log::Debug("[ERR]        : Failed to find any available MOD at the first time.\r\n");
    // The result is not needed, as the second search shows whether reclaiming has helped.
    VSTK_PRO_ClrModIdInfo(need);
    if (VSTK_PRO_GetAvailableMod(need, *count, mods) != kOk) {
      log::Debug("[ERR]        : Failed to find any available MOD at the second time.\r\n");
      return kFailed;
    }
  }
  if (!Record(slot, need, mods)) return kFailed;
  // A failed NVRAM write is logged but does not undo the arrangement.
  Announce(slot, *count, mods);
  table.Arranged[slot] = 1;
  return kOk;
}

STK_ERRCODE VSTK_PRO_GetAvailableMod(u32 need, u32 expected, u32* mods) {
  if (!IsLeafNeed(need)) return kFailed;
  u32 found = 0;
  // Steps by `need`, so a pair starts at an even ID. If 8 and 9 are owned and 10 and 11 are free,
  // a need of 2 gives 10 and 11, while a free 9 next to an owned 8 is passed over.
  for (u32 first = 0; first < kLeafModEnd && found == 0; first += need) {
    if (!IsFree(first) || !IsFree(first + need - 1)) continue;
    for (; found < need; ++found) mods[found] = first + found;
  }
  if (found != expected) return kFailed;
  log::Debug("[INFO]       : Success to find available MOD. ModNum:%d, ModID[0]:%d, ModID[1]:%d.\r\n.\r\n", expected,
             mods[0], mods[1]);
  return kOk;
}

STK_ERRCODE VSTK_PRO_RecordMod(u32 slot, u32 need, const u32* mods) {
  if (FindLeaf(slot) == nullptr) return kFailed;
  for (u32 mod : Entries<const u32>{mods, need}) {
    if (!IsLeafMod(mod)) {
      log::Debug("[ERR]        : Mod %d is invalid.\r\n", mod);
      return kFailed;
    }
    table.ModOwner[mod] = slot;
  }
  return kOk;
}

STK_ERRCODE VSTK_PRO_WriteNvramAndNotifyFeisw(u32 slot, u32 count, const u32* mods, u32 add) {
  if (mods == nullptr) return kNullArgument;
  if (add > vstk::kModAdded) return kFailed;
  const VSTK_PRPRO_LC_INFO_S* leaf = FindLeaf(slot);
  if (leaf == nullptr) return kFailed;
  const u32 stored_slot = add == vstk::kModAdded ? slot : vstk::kModFree;
  STK_ERRCODE sum = kOk;
  // Reads two entries at most, whatever `count` says.
  for (u32 mod : Entries<const u32>{mods, std::min(count, kPair)}) {
    // Set before the notice, which works out the unit and index of a leaf's ID from this device
    // type.
    if (add == vstk::kModAdded && mod <= vstk::kNoModId) g_ulModDeviceInfo[mod] = leaf->DevType;
    sum += STK_WriteNvramModID(mod, stored_slot);
    if (sum != kOk) vstk::LogNvramFailure(sum, mod, stored_slot);
    vstk::NotifyFeisw(mod, add);
  }
  return sum;
}

STK_ERRCODE VSTK_PRO_GetModIdbySlot(u32 slot, u32* count, u32* mods) {
  const u32 wanted = *count;
  if (!IsLeafNeed(wanted)) {
    log::Debug("[INFO][PRO]  : The required mod num is invalid. Mod num: %d.\r\n", wanted);
    return kFailed;
  }
  const u32 held = vstk::ListMods(slot, kLeafModEnd, mods);
  // A leaf that holds no ID, or more than two, is not repaired here. Its arranged flag is cleared,
  // so that the next request allocates afresh instead of coming back to this check.
  if (!IsLeafNeed(held)) {
    if (held == 0) {
      log::Debug("[INFO][PRO]  : Cannot find any available mod. ulModReqNum: %d.\r\n", held);
    } else {
      log::Debug("[INFO][PRO]  : The ModReqNum is ERR. ulModReqNum: %d.\r\n", held);
      VSTK_PRO_FreeModIdbySlot(slot);
    }
    if (slot < vstk::kSlotCount) table.Arranged[slot] = 0;
    return kFailed;
  }
  // `held` is 1 or 2 by now. Both functions leave `mods` with the IDs that the leaf keeps or newly
  // gets.
  const auto fit = wanted == 1 ? VSTK_PRO_RealRequireOneMod : VSTK_PRO_RealRequireTwoMod;
  if (const STK_ERRCODE rc = fit(slot, held, count, mods); rc != kOk) {
    log::Debug("[INFO][PRO]  : Real need %d mod, find %d mod, but process fail. ulRet:%d.\r\n", wanted, held, rc);
    return rc;
  }
  VSTK_PRO_SetModSynIndex(table.SynSerial + 1);
  log::Debug("[INFO]       : The mod of slot %d has been checked.\r\n", slot);
  return MarkChecked(slot);
}

// Of two held IDs the lower is kept, because `mods` is ascending and the second entry is released.
// If that release fails, the first ID is still announced.
STK_ERRCODE VSTK_PRO_RealRequireOneMod(u32 slot, u32 held, u32* /*count*/, u32* mods) {
  if (held == kPair) {
    if (const STK_ERRCODE rc = VSTK_PRO_DelModIdofSameSlot(mods); rc != kOk) {
      log::Debug("[ERR][PRO]   : Free single mod of the same slot fail.ulRet = 0x%x.\r\n", rc);
    }
  }
  return Announce(slot, 1, mods);
}

// A leaf that holds 10 gets 11 as well if that is free. One that holds 10 and 11 keeps them, but
// 11 and 12 do not start at an even ID, so both are freed and a new pair is searched for.
STK_ERRCODE VSTK_PRO_RealRequireTwoMod(u32 slot, u32 held, u32* count, u32* mods) {
  if (held == 1 && VSTK_PRO_IsAvailableModNearby(slot, mods[0], mods) == 1) {
    return Record(slot, kPair, mods) ? Announce(slot, kPair, mods) : kFailed;
  }
  if (held == kPair) {
    if (mods[0] > mods[1]) std::swap(mods[0], mods[1]);
    if (VSTK_PRO_IsAvailableMod(kPair, mods) == 1) return Announce(slot, kPair, mods);
  }
  if (VSTK_PRO_FreeModIdbySlot(slot) != kOk) {
    log::Debug("[ERR][PRO]   : Free allocated Mod fail(stackId: %d).\r\n\r\n", slot);
  }
  return ArrangeAfresh(slot, count, mods);
}

STK_ERRCODE VSTK_PRO_DelModIdofSameSlot(u32* mods) {
  if (!pro::IsMaster() || mods[1] >= vstk::kModIdCount) return kFailed;
  vstk::ReleaseMod(mods[1]);
  mods[1] = 0;
  return kOk;
}

u32 VSTK_PRO_IsAvailableMod(u32 count, const u32* mods) {
  // Outside the pair case, a count of 1 passes without a look at the ID itself.
  if (count != kPair) return count == 1;
  return IsLeafMod(mods[0]) && IsLeafMod(mods[1]) && StartsPair(mods[0]) && mods[1] == mods[0] + 1;
}

// The partner of 10 is 11 and that of 11 is 10. ID 1 has no usable partner, since 0 is no leaf ID.
// The caller may pass an entry of `mods` as `mod_id`, which is taken by value and so outlives the
// writes below.
u32 VSTK_PRO_IsAvailableModNearby(u32 slot, u32 mod_id, u32* mods) {
  const u32 partner = StartsPair(mod_id) ? mod_id + 1 : mod_id - 1;
  if (!IsLeafMod(mod_id) || !IsLeafMod(partner)) return 0;
  if (!IsFree(partner) && table.ModOwner[partner] != slot) return 0;
  mods[0] = std::min(mod_id, partner);
  mods[1] = std::max(mod_id, partner);
  return 1;
}

// An ID also counts as idle when its owner is a leaf slot with no leaf record. Such IDs stay owned
// until a search runs short and reclaims them.
u32 VSTK_PRO_IsSingleIdleMod(u32 mod_id) {
  if (mod_id >= kLeafModEnd) return 0;
  const u32 owner = table.ModOwner[mod_id];
  return owner == vstk::kModFree || (vstk::IsLeafSlot(owner) && VSTK_PRPRO_GetLCInfoPoint(owner) == nullptr);
}

STK_ERRCODE VSTK_PRO_ClrModIdInfo(u32 need) {
  if (!IsLeafNeed(need)) {
    log::Debug("[ERR][PRO]   : Free allocated Mod num %u is invalid.\r\n", need);
    return kFailed;
  }
  if ((need == 1 ? ReclaimOne() : ReclaimPair()) != need) return kFailed;
  log::Debug("[INFO][PRO]  : Find %d idle mod.\r\n", need);
  return kOk;
}

STK_ERRCODE VSTK_PRO_ClrTwoModIdInfo(u32 mod_id, u32* found) {
  if (!StartsPair(mod_id) || VSTK_PRO_IsSingleIdleMod(mod_id) != 1 || VSTK_PRO_IsSingleIdleMod(mod_id + 1) != 1) {
    return kNoIdlePair;
  }
  // If one leaf owns both IDs, the first call frees them together. The second then finds owner 0
  // and succeeds without doing anything.
  if (!FreeOwnerOf(mod_id) || !FreeOwnerOf(mod_id + 1)) return kFailed;
  *found = kPair;
  return kOk;
}

}  // namespace swarm
