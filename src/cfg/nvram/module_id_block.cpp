#include "cfg/nvram/module_id_block.h"

#include <algorithm>

#include "base/record_pool.h"
#include "cfg/nvram/nvram_device.h"
#include "cfg/nvram/nvram_store.h"
#include "pub/crc32.h"

namespace swarm {
namespace {

constexpr u32 kNoCrc = 0xFFFFFFFF;

RecordPool<STK_NVRAM_MODID_S> g_block_pool;
bool g_last_write_failed;  // NVRAM may then lag behind the copy in memory

// 0, which no valid block has, when the count is out of range.
u32 CrcOf(const STK_NVRAM_MODID_S& block) {
  if (block.Count >= cfg::kModIdEntries) return 0;
  return STK_CalculateCrc32(&block.Count, sizeof(block.Count) + block.Count * sizeof(block.Entry[0]));
}

STK_ERRCODE SealAndWrite(STK_NVRAM_MODID_S& block) {
  block.Crc = CrcOf(block);
  if (STK_ProcessStackModID(&block, sizeof(block), kModIdBlockWrite) == kOk) return kOk;
  log::DebugAndKey("[ERR]        : Write mod id CRC Num failed!\r\n");
  return kFailed;
}

}  // namespace

STK_NVRAM_MODID_S* g_pstStkModIDInfo;

STK_ERRCODE STK_NvramModVar() {
  if (g_pstStkModIDInfo != nullptr) return kOk;
  STK_NVRAM_MODID_S* block = g_block_pool.Take(kModuleOther);
  if (block == nullptr) return kNoMemory;
  block->Crc = kNoCrc;
  std::fill_n(block->Entry, cfg::kModIdEntries - 1,
              STK_NVRAM_MODID_ENTRY_S{cfg::kModIdNeverUsed, cfg::kModIdNeverUsed});
  g_pstStkModIDInfo = block;
  return kOk;
}

STK_NVRAM_MODID_S* STK_ADP_GetModNvramInfo() { return g_pstStkModIDInfo; }

STK_ERRCODE STK_ProcessStackModID(void* block, u32 length, u32 operation) {
  if (block == nullptr) return kNullArgument;
  if (length != sizeof(STK_NVRAM_MODID_S)) return kBadParameter;
  const cfg::NvramDevice device;
  const bool ready = device && device.SeekOrLog(g_astCfgOffsetAndSize[cfg::kRowModIdCrc].Offset);
  if (operation == kModIdBlockWrite) {
    g_last_write_failed = !ready || !device.Write(block, length);
    return g_last_write_failed ? kFailed : kOk;
  }
  if (!ready) return kFailed;
  if (operation == kModIdBlockRead) return device.Read(block, length) ? kOk : kFailed;
  log::Debug("[ERR]        : Wrong process type %u when proc stack mod.\r\n", operation);
  return kFailed;
}

STK_ERRCODE STK_ReadNvramModID() {
  if (STK_NvramModVar() != kOk) return kFailed;
  STK_NVRAM_MODID_S stored{};
  if (STK_ProcessStackModID(&stored, sizeof(stored), kModIdBlockRead) != kOk) {
    log::DebugAndKey("[ERR]        : Read mod info of configuration from NVRAM failed!\r\n");
    return kOk;
  }
  if (const u32 crc = CrcOf(stored); crc != 0 && crc == stored.Crc) {
    *g_pstStkModIDInfo = stored;
    return kOk;
  }
  log::DebugAndKey("[ERR]        : Read mod id CRC Num failed!\r\n");
  SealAndWrite(*g_pstStkModIDInfo);
  return kOk;
}

STK_ERRCODE STK_WriteNvramModID(u32 mod_id, u32 slot) {
  if (mod_id >= cfg::kModIdEntries || g_pstStkModIDInfo == nullptr) return kFailed;
  STK_NVRAM_MODID_ENTRY_S& entry = g_pstStkModIDInfo->Entry[mod_id];
  if (entry.ModId == mod_id && entry.SlotId == static_cast<u8>(slot) && !g_last_write_failed) return kOk;
  g_pstStkModIDInfo->Count = cfg::kModIdEntriesInUse;
  entry = {static_cast<u8>(mod_id), static_cast<u8>(slot)};
  if (SealAndWrite(*g_pstStkModIDInfo) != kOk) return kFailed;
  log::Debug("[INFO]       : Success write mod info to nvram, Mod: %d, SlotId: %d.\r\n", mod_id, slot);
  return kOk;
}

}  // namespace swarm
