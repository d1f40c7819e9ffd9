#include "vstk/common/modid/store.h"

#include "base/fabric_limits.h"
#include "base/log.h"
#include "base/ranges.h"
#include "cfg/nvram/module_id_block.h"
#include "pub/board/limits.h"
#include "pub/crc32.h"
#include "pub/fabric/enable_mode.h"
#include "pub/fabric/run_state.h"
#include "pub/stack/nvram_layout.h"
#include "vstk/common/modid/arrangement.h"

namespace swarm {
namespace {

constexpr VSTK_MOD_ARRANGE_S& table = g_ulModArrageAndSyn;

// The module IDs below 64 less the two reserved ones.
constexpr u32 kAssignableMods = 62;

}  // namespace

STK_ERRCODE VSTK_PRO_InitLocalModInfo() {
  if (vstk::IsLeafMode(vstk::SwitchMode())) return kOk;
  const STK_NVRAM_MODID_S* block = STK_ADP_GetModNvramInfo();
  if (block == nullptr) return kFailed;
  log::Debug("[INFO][PRO]  : begin to restore mod info in the NVRAM!!\r\n");
  table.UsableNum = kAssignableMods - vstk::kLastParentSlot * STK_GetModMumByType();
  for (const auto [mod, slot] : FirstOf(block->Entry, vstk::kModIdCount)) {
    if (!Numbers(1, vstk::kNoModId).Contains(mod) || !vstk::IsLeafSlot(slot)) continue;
    if (table.ModOwner[mod] == slot) {
      log::Debug("[INFO][PRO]  : already exist slot %d!!\r\n", slot);
      continue;
    }
    table.ModOwner[mod] = slot;
    table.Arranged[slot] = 1;
    log::Debug("[INFO][PRO]  : Success get mod info from nvram, ModId: %d, Slotid: %d.\r\n", mod, slot);
  }
  return kOk;
}

STK_ERRCODE VSTK_PRO_WriteModToNVRAM() {
  if (vstk::IsChassisLeaf()) return kOk;
  STK_NVRAM_MODID_S* block = STK_ADP_GetModNvramInfo();
  if (block == nullptr) return kFailed;
  block->Count = vstk::kModIdCount;
  for (u8 mod = 0; mod < vstk::kModIdCount; ++mod) {
    const u8 slot = table.ModOwner[mod];
    if (block->Entry[mod].ModId == mod && block->Entry[mod].SlotId == slot) continue;
    block->Entry[mod] = {mod, slot};
    log::Debug("[INFO]       : Success collecte mod info, Mod:%d, SlotId:%d.\r\n", mod, table.ModOwner[mod]);
  }
  block->Crc = STK_CalculateCrc32(&block->Count, sizeof block->Count + vstk::kModIdCount * sizeof block->Entry[0]);
  if (STK_ProcessStackModID(block, sizeof *block, kModIdBlockWrite) != kOk) {
    log::Debug("[KEY]        : Write mod id CRC Num failed.\r\n\r\n").Key();
    return kFailed;
  }
  log::Debug("[KEY]        : Write mod id info to nvram success.\r\n\r\n").Key();
  return kOk;
}

}  // namespace swarm
