#include "vstk/common/config/shutdown_table.h"

#include "adp/port/chip_port.h"
#include "base/log.h"
#include "base/ranges.h"

namespace swarm {

VSTK_SHUTDOWN_PARSE_S g_astVStkMemportCfgparse[vstk::kLastParentSlot];

namespace {

using Entry = VSTK_SHUTDOWN_PARSE_S::Entry;

constexpr Numbers kPortNumbers(1, vstk::kShutdownPortCount);
constexpr STK_ERRCODE kBadPortNumber = AdpError(0x11D);
constexpr STK_PANEL_PORT kFreeEntry = 0;

Entry* Find(u32 stack_id, STK_PANEL_PORT port) {
  for (Entry& entry : g_astVStkMemportCfgparse[stack_id - 1].Port) {
    if (entry.PanelPort == port) return &entry;
  }
  return nullptr;
}

}  // namespace

STK_ERRCODE VSTK_ADP_SetShutdownParse(STK_PANEL_PORT port, u8 shutdown) {
  const PanelPort fields(port);
  if (!vstk::IsParentSlot(fields.Slot()) || fields.Type() == kIfGe || !kPortNumbers.Contains(fields.Number()))
    return kFailed;
  if (Entry* known = Find(fields.Slot(), port)) {
    known->Shutdown = shutdown;
    log::Debug("[INFO][LCM]  : Set shutdown parse result, find port and modify. Port:%#x, Shutdown:%u\r\n", port,
               shutdown);
  } else if (Entry* unused = Find(fields.Slot(), kFreeEntry)) {
    *unused = {port, shutdown};
    log::Debug("[INFO][LCM]  : Set shutdown parse result, save to construct. Port:%#x, Shutdown:%u\r\n", port,
               shutdown);
  }
  return kOk;
}

STK_ERRCODE VSTK_ADP_GetShutdownParse(STK_PANEL_PORT port, u8* shutdown) {
  if (shutdown == nullptr) return kAdpNullArgument;
  *shutdown = 0;
  const PanelPort fields(port);
  if (!vstk::IsParentSlot(fields.Slot())) return kAdpBadMemberId;
  if (!kPortNumbers.Contains(fields.Number())) return kBadPortNumber;
  for (const Entry& entry : g_astVStkMemportCfgparse[fields.Slot() - 1].Port) {
    if (!adp::SameOnBoard(entry.PanelPort, port)) continue;
    *shutdown = entry.Shutdown == 1;
    break;
  }
  return kOk;
}

}  // namespace swarm
