/*
 * Keeps the shutdown settings of ports, sorted by the slot in the panel port. Leaf ports go into
 * the table g_astGlobalVStackPort, with one block of entries per leaf slot; parent ports are
 * handed to VSTK_ADP_SetShutdownParse.
 */
#include "vstk/parent/link/port/saved_shutdown.h"

#include "base/fabric_limits.h"
#include "base/log.h"
#include "vstk/common/config/shutdown_table.h"

namespace swarm {

VSTK_PRLCM_GLOBAL_VSTACK_PORT_S g_astGlobalVStackPort[vstk::kLeafSlotCount];

namespace {

using Entry = VSTK_PRLCM_GLOBAL_VSTACK_PORT_S::Entry;

// No leaf model has an uplink among these port numbers.
constexpr Numbers kServicePortNumbers(5, 40);
// The table has static storage and starts zeroed, so its entries are free from the beginning.
constexpr STK_PANEL_PORT kFreeEntry = 0;

// Serves both to find a port and, with kFreeEntry, to find room. The slot must be a leaf slot: the
// subtraction would otherwise index outside the table.
Entry* Find(u32 slot, STK_PANEL_PORT port) {
  for (Entry& entry : g_astGlobalVStackPort[slot - vstk::kFirstLeafSlot].Port) {
    if (entry.PanelPort == port) return &entry;
  }
  return nullptr;
}

}  // namespace

VSTK_PRLCM_GLOBAL_VSTACK_PORT_S* VSTK_PRLCM_GetGlobalVStackPort() { return g_astGlobalVStackPort; }

STK_ERRCODE VSTK_PRLCM_SaveShutdownCfgOfPort(STK_PANEL_PORT port, u32 shutdown) {
  // A slot that is neither a leaf's nor a parent's falls through to kFailed without a log line.
  const u32 slot = PanelPort(port).Slot();
  if (vstk::IsLeafSlot(slot)) {
    if (VSTK_PRLCM_SaveShutdownCfgOfRmPort(port, shutdown) == kOk) return kOk;
    log::Debug("[INFO][LCM]  : Failed to save remote shutdown cfg to construct form mng. Port:%#x, Shutdown:%u\r\n",
               port, shutdown);
  } else if (vstk::IsParentSlot(slot)) {
    if (VSTK_ADP_SetShutdownParse(port, static_cast<u8>(shutdown)) == kOk) return kOk;
    log::Debug("[INFO][LCM]  : Failed to save parent shutdown cfg to construct form mng. Port:%#x, Shutdown:%u\r\n",
               port, shutdown);
  }
  return kFailed;
}

STK_ERRCODE VSTK_PRLCM_SaveShutdownCfgOfRmPort(STK_PANEL_PORT port, u32 shutdown) {
  const PanelPort fields(port);
  // Repeats the slot check because this function can also be called directly, and Find relies on
  // it.
  if (!vstk::IsLeafSlot(fields.Slot()) || fields.Type() == kIfGe) return kFailed;
  if (fields.Number() == 0 || kServicePortNumbers.Contains(fields.Number())) {
    log::Debug("[ERR][LCM]   : Not vstack port, did not process shutdown. Port:%#x\r\n", port);
    return kFailed;
  }
  // The known port is looked for before a free entry, so a repeated setting overwrites the old one
  // and a port never takes up two entries.
  if (Entry* known = Find(fields.Slot(), port)) {
    known->Shutdown = static_cast<u8>(shutdown);
    log::Debug("[INFO][LCM]  : Recv shutdown cfg from mng, find port and modify. Port:%#x, Shutdown:%u\r\n", port,
               shutdown);
  } else if (Entry* free_entry = Find(fields.Slot(), kFreeEntry)) {
    *free_entry = {port, static_cast<u8>(shutdown)};
    log::Debug("[INFO][LCM]  : Recv shutdown cfg from mng, save to construct. Port:%#x, Shutdown:%u\r\n", port,
               shutdown);
  }
  return kOk;
}

}  // namespace swarm
