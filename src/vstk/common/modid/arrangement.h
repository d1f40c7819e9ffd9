#pragma once

#include "base/codes.h"
#include "base/fabric_limits.h"

namespace swarm {

namespace vstk {

inline constexpr u32 kModIdCount = 68;  // the module IDs in use are 0..67
inline constexpr u32 kNoModId = 68;     // fills the unused entries of a result array
inline constexpr u32 kModTableSize = kNoModId + 1;
inline constexpr u32 kModDeviceTableSize = 76;
inline constexpr u32 kMaxModsPerSlot = 4;  // every result array has room for this many

// Owners of a module ID that are no slot.
inline constexpr u32 kModFree = 0;
inline constexpr u32 kModReserved = 255;

// The slots present in the fabric, parents first, travel in entries of `Arranged` that belong to no slot.
inline constexpr u32 kPresentSlotIndex = 21;
inline constexpr u32 kPresentSlotCount = kMaxParents + kMaxLeaves;

}  // namespace vstk

// Which slot owns which chip module ID. Written only in the protocol thread.
struct VSTK_MOD_ARRANGE_S {
  u32 SynSerial;
  u32 SynAckFlag;  // 1 once every member and leaf has acknowledged SynSerial
  u32 UsableNum;
  u32 Arranged[vstk::kSlotCount];
  u32 Acked[vstk::kSlotCount];  // the last serial that each slot acknowledged
  u32 ModOwner[vstk::kModTableSize];

  u32& PresentSlot(u32 index) { return Arranged[vstk::kPresentSlotIndex + index]; }
};

STK_API VSTK_MOD_ARRANGE_S g_ulModArrageAndSyn;
// The device type of the leaf that last got each module ID.
STK_API u32 g_ulModDeviceInfo[vstk::kModDeviceTableSize];

// The module IDs of a member or leaf, ascending. `mods` has room for vstk::kMaxModsPerSlot.
STK_API STK_ERRCODE VSTK_PRO_RequireModIdbySlot(u32 slot, u32* count, u32* mods);
STK_API STK_ERRCODE VSTK_PRO_RequireSlotIDByMODID(u32 mod_id, u32* slot);
// Takes over what the master assigned. Reads `count` entries, vstk::kMaxModsPerSlot at most.
STK_API STK_ERRCODE VSTK_PRO_RecordModIdbySlot(u32 slot, u32 count, const u32* mods);

STK_API u32 VSTK_PRO_CheckIfSlotIsPresent(u32 slot);
STK_API STK_ERRCODE VSTK_PRO_SetGlobalPresentSlotID();

STK_API u32 VSTK_PRO_GetModSynIndex();
// Also clears the acknowledged flag, which starts the periodic sync.
STK_API void VSTK_PRO_SetModSynIndex(u32 index);
STK_API u32 VSTK_PRO_GetModSynAckFlag();
STK_API void VSTK_PRO_SetModSynAckFlag(u32 flag);
STK_API void VSTK_PRO_ClrSingleSynModAck(u32 slot);

// Reserves module IDs 0 and 1 and those of the members that can be parents.
STK_API STK_ERRCODE VSTK_PRO_LocalModIdInit();
// The module IDs of a member, which the master claims if need be. *count: wanted in, held out. `mods` has room for
// vstk::kMaxModsPerSlot.
STK_API STK_ERRCODE VSTK_PRO_PrGetModIdbySlot(u32 stack_id, u32* count, u32* mods);
// Members 1..4 keep their module IDs.
STK_API STK_ERRCODE VSTK_PRO_FreeModIdbySlot(u32 slot);
// Frees every slot that owns one of the run of module IDs.
STK_API STK_ERRCODE VSTK_PRO_FreeModId(u32 first, u32 number);

namespace vstk {

// Lists the module IDs below `end` that a slot owns, kMaxModsPerSlot at most, and gives their number.
u32 ListMods(u32 slot, u32 end, u32* mods);
// Whether the slot's module IDs are arranged here, those that the link manager posted and this thread has not yet
// written included.
bool IsArranged(u32 slot);
// Frees one module ID in the table, in NVRAM and in the forwarding engine.
void ReleaseMod(u32 mod);
void LogNvramFailure(STK_ERRCODE rc, u32 mod, u32 slot);

}  // namespace vstk

}  // namespace swarm
