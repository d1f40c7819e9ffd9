/*
 * Reads the member ports for the core check and removes the ones it rejects. A port may be listed
 * in three places: the stored rows of the two logic ports, the member area and the lists in
 * memory. STK_DeletePortFromNvram goes through them in that order, lowering the stored counts
 * along with the lists, while devices for which STK_GetNewTorDeviceAfterGen2 returns 1 change just
 * the lists in memory.
 */
#include "adp/port/port_cores.h"

#include <algorithm>
#include <span>

#include "base/log.h"
#include "base/stack_limits.h"
#include "cfg/nvram/stored_port_list.h"
#include "cfg/ports/member_ports.h"
#include "cfg/ports/port_arrays.h"
#include "pub/board/device_type.h"
#include "pub/board/limits.h"

namespace swarm {
namespace {

bool Lists(std::span<const be32> list, STK_PANEL_PORT port) {
  return std::any_of(list.begin(), list.end(), [port](u32 listed) { return listed == port; });
}

// A stored count. One that cannot be read is taken from its list.
class StoredCount {
 public:
  explicit StoredCount(cfg::Row<u8> row) : row_(row), result_(cfg::ReadRow(row, &value_)) {}

  STK_ERRCODE Result() const { return result_; }
  u8 Value() const { return value_; }

  void FallBackOn(std::span<const be32> list) {
    if (result_ == kOk) return;
    // A list of three ports followed by free entries gives 3. A count that could be read is left
    // alone, even if it disagrees with the list.
    value_ = std::count_if(list.begin(), list.end(), [](u32 port) { return port != cfg::kFreePort; });
  }
  // Stops at 0, since a u8 would wrap to 255.
  void Lower() { value_ = value_ > 0 ? value_ - 1 : 0; }
  void Write() const { cfg::WriteRow(row_, value_); }

 private:
  cfg::Row<u8> row_;
  u8 value_ = 0;
  // Must stay declared after value_: members are initialised in declaration order, and ReadRow
  // fills value_ while result_ is being set. The other way round, the default 0 would overwrite
  // the count just read.
  STK_ERRCODE result_;
};

class StoredLogicPort {
 public:
  explicit StoredLogicPort(u32 number) : number_(number), rows_(cfg::RowsOfLogicPort(number)), count_(rows_.TotalNum) {
    // Not fatal, as ReadMembers can rebuild the count from the list.
    if (count_.Result() == kOk) return;
    log::Debug("[ERR]        : Read total member port number(%u) from NVRAM failed!\r\n\r\n", count_.Value());
    log::Failure(log::kAdp, count_.Result(),
                 "Read member port number of logic port %u from NVRAM failed. PHYPORTNUM: %u.", number, count_.Value());
  }

  STK_ERRCODE ReadMembers() {
    if (const STK_ERRCODE rc = cfg::ReadRow(rows_.MemPort, &members_); rc != kOk) {
      log::Debug("[ERR]        : Read member port from NVRAM failed!\r\n\r\n");
      log::Failure(log::kAdp, rc, "Read member port of logic port %u from NVRAM failed.", number_);
      return rc;
    }
    count_.FallBackOn(members_);
    return kOk;
  }

  // The count follows the list at once, so that a later failure cannot leave the two apart.
  void Remove(STK_PANEL_PORT port) {
    // The count drops only after the port was found and its deletion worked. Otherwise it is still
    // written back unlowered, which stores a count rebuilt by FallBackOn.
    if (Lists(members_, port) && cfg::EditPortRow(rows_.MemPort, kNvramDeletePorts, port) == kOk) {
      log::Debug("[INFO]       : Delete panel port [%#x] from logic port %u area for wapcore check!!!!\r\n", port,
                 number_);
      log::Failure(log::kAdp, kOk, "Delete panel port from logic port %u area for wapcore check. PANELPORT: %#x.",
                   number_, port);
      count_.Lower();
    }
    count_.Write();
  }

 private:
  u32 number_;
  cfg::LogicPortRows rows_;
  StoredCount count_;
  be32 members_[cfg::kMaxLogicPortMembers] = {};
};

STK_ERRCODE ReadStoredMembers(be32 (&members)[cfg::kMaxMemberPorts]) {
  const STK_ERRCODE rc = cfg::ReadRow(cfg::kRowMemPort, &members);
  if (rc != kOk) {
    log::Debug("[ERR]        : Read member port from NVRAM failed!\r\n\r\n");
    log::Failure(log::kAdp, rc, "Read member port from NVRAM failed.");
  }
  return rc;
}

STK_ERRCODE RemoveFromMemberArea(STK_PANEL_PORT port) {
  const bool extended = STK_IsPortExtendDevice() == 1;
  be32 stored[cfg::kMaxMemberPorts] = {};
  if (const STK_ERRCODE rc = extended ? kOk : ReadStoredMembers(stored); rc != kOk) return rc;
  const auto members = extended ? std::span<const be32>(g_auiStackModePort) : std::span<const be32>(stored);
  if (!Lists(members, port)) {
    log::Debug("[ERR]        : Panel port [%#x] does not exist in member port area.\r\n\r\n", port);
    log::Failure(log::kAdp, kFailed, "Panel port does not exist in member port area. PANELPORT: %#x.", port);
    return kFailed;
  }

  StoredCount count(cfg::kRowTotalNum);
  // Counted before the deletion: a list of three gives 3, lowered to 2 below. On extended devices
  // members is a view of g_auiStackModePort itself, so counting after the port has left that array
  // would take it off twice.
  count.FallBackOn(members);
  if (extended) {
    STK_DelPortFromLocalADP(port, g_auiStackModePort);
  } else if (const STK_ERRCODE rc = cfg::EditPortRow(cfg::kRowMemPort, kNvramDeletePorts, port); rc != kOk) {
    log::Debug("[ERR]        : Delete panel port [%#x] from member port area failed!\r\n\r\n", port);
    log::Failure(log::kAdp, rc, "Delete panel port from member port area failed. PANELPORT: %#x.", port);
    return rc;
  }
  log::Debug("[INFO]       : Delete panel port [%#x] from member port area for wapcore check!\r\n", port);
  count.Lower();
  count.Write();
  return kOk;
}

}  // namespace

bool adp::ForgetMemberPort(STK_PANEL_PORT port) {
  STK_NVRAM_CFG_S* config = STK_GetNvramCfg();
  if (config == nullptr) return false;
  const STK_PORT_CFG_CHG_S change{.PortChg = cfg::kPortLeavesStackMode, .PanelPort = port};
  STK_UpdateNvramGlobalVar(&change, config);
  return true;
}

// ports needs room for the whole source list, free entries included, because everything is copied.
STK_ERRCODE STK_ADP_ReadPortForWapcoreCheck(const STK_NVRAM_CFG_S* config, STK_PANEL_PORT* ports) {
  be32 stored[cfg::kMaxMemberPorts] = {};
  std::span<const be32> members = stored;
  if (STK_IsPortExtendDevice() == 1) {
    members = g_auiStackModePort;
  } else if (STK_GetNewTorDeviceAfterGen2() == 1) {
    members = config->MemPort;
  } else if (const STK_ERRCODE rc = ReadStoredMembers(stored); rc != kOk) {
    return rc;
  }
  std::copy(members.begin(), members.end(), ports);
  return kOk;
}

STK_ERRCODE STK_ADP_DelWapcoreErrPort(const STK_PANEL_PORT* delete_list) {
  if (delete_list == nullptr) return kFailed;
  for (STK_PANEL_PORT port : std::span(delete_list, STK_GetMaxStackPortNum())) {
    // The list is filled from the front, so the first 0 ends it.
    if (port == 0) break;
    if (STK_GetNewTorDeviceAfterGen2() == 1) {
      adp::ForgetMemberPort(port);
    } else if (const STK_ERRCODE rc = STK_DeletePortFromNvram(port); rc != kOk) {
      log::Debug("[ERR]        : Delete port from Nvram failed!\r\n\r\n");
      log::Failure(log::kAdp, rc, "Delete port from Nvram failed.");
      // Ports removed before the failure stay removed; nothing is rolled back.
      return rc;
    }
    log::Debug("[INFO]       : Delete port [%#x] succeed!\r\n\r\n", port);
  }
  return kOk;
}

STK_ERRCODE STK_DeletePortFromNvram(STK_PANEL_PORT port) {
  StoredLogicPort logic_ports[kStackPortCount] = {StoredLogicPort(1), StoredLogicPort(2)};
  // Both lists are read before anything is written, so an unreadable row ends the call with the
  // storage unchanged.
  for (StoredLogicPort& logic_port : logic_ports) {
    if (const STK_ERRCODE rc = logic_port.ReadMembers(); rc != kOk) return rc;
  }
  for (StoredLogicPort& logic_port : logic_ports) logic_port.Remove(port);
  // The port may be in neither logic port, but its absence from the member area is an error. By
  // then the logic port rows may already have been edited.
  if (const STK_ERRCODE rc = RemoveFromMemberArea(port); rc != kOk) return rc;
  return adp::ForgetMemberPort(port) ? kOk : kFailed;
}

}  // namespace swarm
