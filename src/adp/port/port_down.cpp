/*
 * Handles the loss of a member port's link, one call at a time for each port.
 * STK_StackPortPhysicalDownPro checks the chip and the port, tries the port's mutex, runs the
 * quick paths and unlocks. The mutexes sit in one table that STK_IntialPortDownMutex must have
 * allocated first; until then, locking a valid port fails with kNullArgument. Network processors
 * skip the mutex and cell fabrics branch off before it, so neither gets a table.
 */
#include "adp/port/port_down.h"

#include "adp/chip/chips.h"
#include "adp/port/chip_port.h"
#include "adp/port/member_ports.h"
#include "base/log.h"
#include "base/memory.h"
#include "base/model.h"
#include "base/port_codes.h"
#include "lcm/port/down.h"
#include "pub/os/mutex.h"
#include "pub/stack/neighbour_table.h"
#include "vstk/common/front/link_front.h"

namespace swarm {
namespace {

constexpr u32 kLastChipPort = 254;
constexpr Numbers kChipPorts{1, kLastChipPort};

constexpr STK_ERRCODE kNoMutexTable = 0x11;

struct MutexTable {
  // Ports count from 1, so port 254 is at index 253 and port 0 would fall before the row. Nothing
  // is checked here; the range has to be settled before the call.
  u32& Of(u32 unit, u32 port) { return Mutex[unit][port - 1]; }

  u32 Mutex[adp::kMaxChips][kLastChipPort];
};

// Set before the callback is registered, and never freed.
MutexTable* g_port_mutexes;

// kBadParameter and kNullArgument say that there is no mutex to try; STK_StackPortPhysicalDownPro
// relies on these two codes to tell that from a mutex already held.
STK_ERRCODE CheckMutexExists(u32 unit, u32 port) {
  if (unit >= STK_GetChipCount() || !kChipPorts.Contains(port)) {
    log::Debug("[ERR]        : Wrong unit(%u) or port(%u)\r\n", unit, port);
    return kBadParameter;
  }
  if (g_port_mutexes == nullptr) {
    log::Debug("[ERR]        : Value of port down mutex is NULL.\r\n");
    return kNullArgument;
  }
  return kOk;
}

void InitMutex(u32 unit, u32 port) {
  // A failure is logged and goes no further, so STK_IntialPortDownMutex carries on with the other
  // ports and still returns kOk.
  const STK_ERRCODE rc = STK_IntialMutex(&g_port_mutexes->Of(unit, port));
  if (rc == kOk) return;
  log::Debug("[ERR]        : Initial mutex for PortDownMutex of port (%u, %u) failed, Ret:0x%x\r\n", unit, port, rc);
  log::Key(": Initial mutex for PortDownMutex of port (%u, %u) failed, ERRCODE: 0x%x\r\n", unit, port, rc);
  log::Failure(log::kAdp, rc, "Failed to initial mutex for port down mutex of port. UNIT: %u, PORT: %u.", unit, port);
}

STK_ERRCODE RunQuickPaths(u32 unit, u32 port) {
  STK_PANEL_PORT panel_port = 0;
  if (const STK_ERRCODE rc = STK_GetPanelPortInfo(unit, port, &panel_port); rc != kOk || panel_port == 0) {
    log::Debug("[ERR]        : Get panel port information failed, Ret: 0x%x, Unit: %u, Port: %u.\r\n", rc, unit, port);
    return kFailed;
  }
  log::Key(": Port physical down process from SDK call back, Chip: %u, Port: %u, PanelPort: %#x\r\n", unit, port,
           panel_port);
  // The second handler runs just when the first one does not succeed, and its success is enough
  // for kOk.
  if (STK_LCM_MemberportPhyDownQuickPro(lcm::kLocalNet, panel_port) == kOk) return kOk;
  return VSTK_LCM_MemberportPhyDownProc(panel_port) == kOk ? kOk : kFailed;
}

}  // namespace

STK_ERRCODE STK_IntialPortDownMutex() {
  if (Model().IsCellFabricOrNetworkProcessor()) return kOk;
  g_port_mutexes = New<MutexTable>(kModuleAdp).Release();
  if (g_port_mutexes == nullptr) {
    log::DebugAndKey("[ERR]        : Malloc for port down mutex failed.\r\n");
    log::Notice(log::kAdp, "Malloc space for port down mutex failed.");
    return kNoMutexTable;
  }
  for (u32 unit : adp::Units()) {
    for (u32 port : kChipPorts) InitMutex(unit, port);
  }
  return kOk;
}

STK_ERRCODE STK_TryLockUnitPortMutex(u32 unit, u32 port) {
  if (Model().IsNetworkProcessor()) return kOk;
  if (const STK_ERRCODE rc = CheckMutexExists(unit, port); rc != kOk) return rc;
  const STK_ERRCODE rc = STK_TryLockMutex(&g_port_mutexes->Of(unit, port));
  if (rc != kOk) {
    log::DebugAndKey("[ERR]        : Try to lock mutex of port(%u, %u) failed, ERRCODE: 0x%x\r\n", unit, port, rc);
  }
  return rc;
}

STK_ERRCODE STK_UnLockUnitPortMutex(u32 unit, u32 port) {
  // Same test as in STK_TryLockUnitPortMutex, so a lock that was skipped is matched by a skipped
  // unlock.
  if (Model().IsNetworkProcessor()) return kOk;
  if (const STK_ERRCODE rc = CheckMutexExists(unit, port); rc != kOk) return rc;
  const STK_ERRCODE rc = STK_UnlockMutex(&g_port_mutexes->Of(unit, port));
  if (rc != kOk) {
    log::Debug("[ERR]        : Unlock mutex of port(%u, %u) failed, Ret:0x%x\r\n", unit, port, rc);
    log::Key(": Unlock mutex of port((%u, %u) failed, ERRCODE: 0x%x\r\n", unit, port, rc);
  }
  return rc;
}

STK_ERRCODE STK_StackPortPhysicalDownPro(u32 unit, u32 port) {
  if (unit >= STK_GetChipCount()) {
    log::Debug("[ERR]        : The unit is invalid. Unit:%u\r\n", unit);
    return adp::kBadUnit;
  }
  u32 type = platform::kServicePort;
  if (STK_GetUnitPortType(unit, port, &type) != kOk || type != platform::kStackPort) {
    log::Debug("[ERR]        : Not stack port! Unit: %u, Port: %u\r\n", unit, port);
    return kFailed;
  }
  // Has to come before the locking: these models have no mutex table, so the lock would fail and
  // end the call.
  if (Model().IsCellFabric()) {
    STK_PANEL_PORT panel_port = kInvalidPort;
    STK_GetPanelPortInfo(unit, port, &panel_port);
    STK_LCM_MemberportPhyDownQuickPro(lcm::kLocalNet, panel_port);
    return kOk;
  }

  const STK_ERRCODE lock = STK_TryLockUnitPortMutex(unit, port);
  // Any other failure is taken to mean that an earlier call for this port is still at work, so
  // this one is dropped with kOk.
  if (lock == kNullArgument || lock == kBadParameter) return lock;
  if (lock != kOk) {
    log::Debug(
        "[INFO]       : Port(%u, %u)'s port down mutex has already been locked(Ret:0x%x), discard this SDK "
        "recalling.\r\n",
        unit, port, lock);
    log::Key(": Port(%u, %u)'s port down mutex has already been locked, discard this SDK recalling. ERRCODE: 0x%x\r\n",
             unit, port, lock);
    return kOk;
  }
  const STK_ERRCODE rc = RunQuickPaths(unit, port);
  // Reached whatever RunQuickPaths returned; a return before this line would leave the mutex held
  // and later calls for the port would be dropped.
  STK_UnLockUnitPortMutex(unit, port);
  return rc;
}

}  // namespace swarm
