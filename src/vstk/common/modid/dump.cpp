/*
 * Prints the module-ID table, either to the debug log or as text added to a diagnostic buffer, and
 * changes nothing in it. The log gets raw rows of owners and device types, or one line for each
 * owned ID. The buffer gets a view of the slots that depends on whether the fabric is enabled,
 * then the owner of each ID and the sync counters.
 */
#include "vstk/common/modid/dump.h"

#include "base/dump_printer.h"
#include "base/fabric_limits.h"
#include "base/log.h"
#include "base/ranges.h"
#include "pub/debug_log.h"
#include "pub/fabric/enable_mode.h"
#include "vstk/common/modid/arrangement.h"

namespace swarm {
namespace {

constexpr const VSTK_MOD_ARRANGE_S& table = g_ulModArrageAndSyn;

// Prints entries 0 to 63 as eight rows of eight. `values` must have at least 64 entries, which the
// owner table with 69 and the device table with 76 both do.
void LogByMod(const u32* values) {
  constexpr u32 kListed = 64;
  constexpr u32 kPerLine = 8;
  for (const u32* v = values; v < values + kListed; v += kPerLine) {
    log::Debug("[INFO][PRO]  : %8d, %4d, %8d, %4d, %8d, %4d, %8d, %4d, param %u\r\n", v[0], v[1], v[2], v[3], v[4],
               v[5], v[6], v[7], STK_GetLogCnt());
  }
}

void DumpStackView(char* buffer) {
  log::Append(buffer, "A. Information of stack:\r\n");
  log::Append(buffer, "Information of Stack Mod Arranged(0:Not Arranged, 1:Have arranged)\r\n");
  log::Append(buffer, "Information of Mod Arrage Acked(0:Not Acked, 1:Have Acked)\r\n");
  for (u32 slot : Numbers(0, vstk::kLastMemberSlot)) {
    log::Append(buffer, "Slot Id:%d\r\n", slot);
    log::Append(buffer, "Mod Arranged:%d\r\n", table.Arranged[slot]);
    log::Append(buffer, "Mod Arrage Acked:%d\r\n", table.Acked[slot]);
  }
}

// Breaks the line after each fourth slot. For slots 0 to 4 the last one stands alone on a second
// line with no break after it, which is why the heading that follows in DumpFabricView begins with
// one.
void DumpSlots(char* buffer, Numbers slots) {
  constexpr u32 kPerLine = 4;
  u32 shown = 0;
  for (u32 slot : slots) {
    log::Append(buffer, "(%5u, %3u, %3u)  ", slot, table.Arranged[slot], table.Acked[slot]);
    if (++shown % kPerLine == 0) log::Append(buffer, "\r\n");
  }
}

void DumpFabricView(char* buffer) {
  log::Append(buffer, "A. Information of LTF:\r\n");
  log::Append(buffer, "Information of LTF Mod Arranged(0:Not Arranged, 1:Have arranged)\r\n");
  log::Append(buffer, "Information of Mod Arrage Acked(0:Not Acked)\r\n");
  log::Append(buffer, "Information of Parent(Slot Id, Mod Arranged, Mod Arrage Acked):\r\n");
  DumpSlots(buffer, {0, vstk::kLastParentSlot});
  log::Append(buffer, "\r\nInformation of leaf(Slot Id, Mod Arranged, Mod Arrage Acked):\r\n");
  DumpSlots(buffer, {vstk::kFirstLeafSlot, vstk::kLastLeafSlot});
}

}  // namespace

STK_ERRCODE VSTK_PRO_PrintCurrentModInfo() {
  log::Debug("[INFO][PRO]  : Mod-Slot table:\r\n");
  LogByMod(table.ModOwner);
  log::Debug("[INFO][PRO]  : DeviceType-Slot table:\r\n");
  LogByMod(g_ulModDeviceInfo);
  return kOk;
}

void VSTK_PRO_ShowModInfo() {
  for (u32 mod = 0; mod < vstk::kModTableSize; ++mod) {
    const u32 owner = table.ModOwner[mod];
    if (owner == vstk::kModFree) continue;
    log::Debug("[INFO][PRO]  : Mod %d belong to slot %d.\r\n", mod, owner);
    // An owner can be a value that is no slot, such as kModReserved. The bound keeps it from being
    // used as an index into `Arranged`, and its ID is logged as not arranged.
    const u32 arranged = owner < vstk::kSlotCount ? table.Arranged[owner] : 0;
    if (arranged != 1) log::Debug("[INFO][PRO]  : Mod %d is not arraged(%d).\r\n", mod, arranged);
  }
}

STK_ERRCODE VSTK_PRO_DiagLogDumpGlobleModInfo(char* buffer) {
  if (buffer == nullptr) return kOk;
  log::Append(buffer, "%s****************************** Global Mod Arrange ******************************\r\n%s%s",
              log::kStars, log::kStars, log::kDashes);
  // The stack view needs a flag that was read and is not 1. If reading the flag fails, the fabric
  // view is printed.
  if (u32 enabled = 0; VSTK_ADP_GetEnableFlag(&enabled) == kOk && enabled != 1) {
    DumpStackView(buffer);
  } else {
    DumpFabricView(buffer);
  }

  constexpr u32 kModsPerLine = 10;
  log::Append(buffer, "\r\n%sB. Mod arranged information:\r\n", log::kDashes);
  for (u32 mod = 0; mod < vstk::kModIdCount; ++mod) {
    // The break comes before IDs 0, 10, 20 and so on, so the last row holds the eight IDs 60 to
    // 67.
    if (mod % kModsPerLine == 0) log::Append(buffer, "\r\n");
    log::Append(buffer, "%6u ", table.ModOwner[mod]);
  }

  log::Append(buffer, "\r\n%sC. Extra mod usable information: \r\n", log::kDashes);
  log::Append(buffer, "Mod Synchronization Serial   : %u\r\n", table.SynSerial);
  log::Append(buffer, "Mod Usable Num               : %lu\r\n", table.UsableNum);
  log::Append(buffer, "Mod Synchronization Ack Flag : %lu\r\n%s", table.SynAckFlag, log::kDashes);
  return kOk;
}

}  // namespace swarm
