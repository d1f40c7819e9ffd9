#include "cfg/ports/port_arrays.h"

#include "adp/port/chip_port.h"
#include "adp/port/stack_mask.h"
#include "base/log.h"
#include "base/port_codes.h"
#include "base/stack_limits.h"
#include "cfg/image.h"
#include "cfg/ports/member_port_table.h"
#include "cfg/ports/port_lists.h"
#include "pub/stack/member_record.h"

namespace swarm {
namespace {

constexpr STK_ERRCODE kFabricNullArgument = 0x11050021;

bool SameInChassis(STK_PANEL_PORT a, STK_PANEL_PORT b) {
  return PanelPort(a).WithChassis(0) == PanelPort(b).WithChassis(0);
}

// Takes the port out of a counted list. False when it was there although the count was 0.
bool Withdraw(STK_PANEL_PORT port, std::span<be32> list, u8& count) {
  if (STK_DeletePortFromArray(port, list.data(), list.size()) != kOk) return true;
  if (count == 0) return false;
  --count;
  return true;
}

// Enters the port in a counted list. False when it found room although the count was at its limit.
bool Enter(STK_PANEL_PORT port, std::span<be32> list, u8& count, u32 limit) {
  if (STK_AddPortInArray(port, list.data(), list.size()) != kOk) return true;
  if (count >= limit) return false;
  ++count;
  return true;
}

bool Withdraw(STK_PANEL_PORT port, STK_NVRAM_LOGIC_PORT_S& section) {
  return Withdraw(port, section.MemPort, section.TotalNum);
}

template <typename... Args>
STK_ERRCODE Inconsistent(log::Format<Args...> text, const Args&... args) {
  log::FailureRecord<Args...>(log::kFcma, kFailed, text, args...);
  return kFailed;
}

void MoveToLogicPort(const STK_PORT_CFG_CHG_S& change, STK_NVRAM_CFG_S& block) {
  if (!Withdraw(change.PanelPort, block.LogicPort(OtherStackPort(change.TrunkID)))) {
    Inconsistent("Total number of the ports is 0 while updating global variable. PORT: 0x%x, STACKPORT: %u.",
                 change.PanelPort, change.TrunkID);
  }
  STK_NVRAM_LOGIC_PORT_S& section = block.LogicPort(change.TrunkID);
  if (!Enter(change.PanelPort, section.MemPort, section.TotalNum, cfg::kMaxLogicPortMembers)) {
    Inconsistent(
        "Wrong total number of the ports while updating global variable. PORT: 0x%x, STACKPORT: %u TOTALNUMBER: %u.",
        change.PanelPort, change.TrunkID, section.TotalNum);
  }
}

}  // namespace

STK_PANEL_PORT g_auiReportStackPort[cfg::kMaxStackModePorts];
u32 g_uiReportNumber;

STK_ERRCODE STK_DeletePortFromArray(STK_PANEL_PORT port, be32* array, u32 count) {
  if (array == nullptr || count == 0) return kFailed;
  for (be32& entry : cfg::WithinDeviceLimit(array, count)) {
    if (!SameInChassis(entry, port)) continue;
    log::NoticeRecord(log::kFcma, "Find the port in the array when deleting port. PORT: 0x%x.", port)
        .Debug(log::kInfoFcma);
    *std::copy(&entry + 1, array + count, &entry) = cfg::kFreePort;
    return kOk;
  }
  return adp::kPortNotFound;
}

STK_ERRCODE STK_AddPortInArray(STK_PANEL_PORT port, be32* array, u32 count) {
  if (array == nullptr) return kFailed;
  be32* const end = array + count;
  if (std::any_of(array, end, [port](u32 held) { return SameInChassis(held, port); })) return adp::kPortExists;
  be32* entry = std::find_if_not(array, end, cfg::IsPort);
  if (entry == end) {
    return Inconsistent("LPU find that there is no more space to add the new port into the array. PORT: 0x%x", port);
  }
  log::Debug("[INFO]       : Add port %#x to position %u.\r\n", port, entry - array);
  *entry = port;
  return kOk;
}

void STK_NvramVarCheck(be32* array, u32 count) {
  if (array == nullptr) return;
  const u32 used = cfg::DropPorts(cfg::WithinDeviceLimit(array, count), [](u32 port) { return !cfg::IsPort(port); });
  cfg::FreeAll({array + used, array + count});
}

STK_ERRCODE STK_DeletePortForChgXE(STK_PANEL_PORT port, STK_NVRAM_CFG_S* block) {
  if (block == nullptr) return kFabricNullArgument;
  STK_ERRCODE rc = kOk;
  if (!Withdraw(port, block->MemPort, block->TotalNum)) {
    rc = Inconsistent("The number of stack ports is already 0 when changing port to non-stack mode. PORT: 0x%x.", port);
  }
  if (!Withdraw(port, block->LogicPort1)) {
    rc = Inconsistent(
        "The number of ports belonging to stack port 1 is already 0 when changing port to non-stack mode. PORT: 0x%x.",
        port);
  }
  if (!Withdraw(port, block->LogicPort2)) {
    rc = Inconsistent(
        "The number of ports belonging to stack port 2 is already 0 when changing port to non-stack mode. PORT: 0x%x.",
        port);
  }
  return rc;
}

STK_ERRCODE STK_DeletePortForChgSTK(STK_PANEL_PORT port, STK_NVRAM_CFG_S* block) {
  if (block == nullptr) return kFabricNullArgument;
  STK_ERRCODE rc = kOk;
  if (!Enter(port, block->MemPort, block->TotalNum, STK_GetMaxStackPortNum())) {
    rc = Inconsistent(
        "The number of stack ports is already maximum when changing port to stack mode. PORT: 0x%x, TOTALNUMBER: %u.",
        port, block->TotalNum);
  }
  if (!Withdraw(port, block->LogicPort1)) {
    rc = Inconsistent(
        "The number of ports belonging to stack port 1 is already 0 when changing port to stack mode. PORT: 0x%x.",
        port);
  }
  if (!Withdraw(port, block->LogicPort2)) {
    rc = Inconsistent(
        "The number of ports belonging to stack port 2 is already 0 when changing port to stack mode. PORT: 0x%x.",
        port);
  }
  return rc;
}

STK_ERRCODE STK_UpdateNvramPhyPortVar(const STK_PORT_CFG_CHG_S* change, STK_NVRAM_CFG_S* block) {
  if (change == nullptr || block == nullptr) return kFabricNullArgument;
  if (Enter(change->PanelPort, block->MemPort, block->TotalNum, STK_GetMaxStackPortNum())) return kOk;
  return Inconsistent(
      "Wrong total number of the ports while updating physical port variable. PORT: 0x%x, STACKPORT: %u TOTALNUMBER: %u.",
      change->PanelPort, change->TrunkID, block->TotalNum);
}

STK_ERRCODE STK_UpdateNvramGlobalVar(const STK_PORT_CFG_CHG_S* change, STK_NVRAM_CFG_S* block) {
  if (change == nullptr || block == nullptr) return kFabricNullArgument;
  STK_ERRCODE rc = kOk;
  if (change->PortChg == cfg::kPortLeavesStackMode) {
    STK_DeletePortForChgXE(change->PanelPort, block);
  } else if (change->TrunkID == 0) {
    STK_DeletePortForChgSTK(change->PanelPort, block);
    return kOk;
  } else if (!IsStackPortId(change->TrunkID)) {
    return Inconsistent("Wrong stack port while updating global variable. PORT: 0x%x, STACKPORT: %u.",
                        change->PanelPort, change->TrunkID);
  } else {
    MoveToLogicPort(*change, *block);
    rc = STK_UpdateNvramPhyPortVar(change, block);
    if (rc != kOk) log::Debug("[ERR]        : Failed to update physical port variable. ErrorCode = 0x%x\r\n", rc);
  }
  log::Debug(
      "[INFO]       : Update nvram global var return %#x, PanelPort: %#x, PortChg: %u, TrunkID: %u, StackID: %u, PortType: %u.\r\n",
      rc, change->PanelPort, change->PortChg, change->TrunkID, change->StackID, change->PortType);
  return rc;
}

STK_ERRCODE STK_SetStackPortMaskValidity(u32 stack_role) {
  if (stack_role == STK_ROLE_SLAVE) {
    STK_ConstructStackMask(1);
  } else if (stack_role == STK_ROLE_MASTER) {
    u8 old_id = 0;
    STK_CFG_GetOldStackID(&old_id);
    STK_ConstructStackMask(pub::IsLegalStackId(old_id) ? 1 : 0);
  }
  return kOk;
}

u32 STK_IsPortNeedToWirteNvram(const STK_MEMPORT_INFO_S* port) {
  if (port == nullptr || STK_IsDeviceSupportNewPortInit() != 1) return 1;
  return !Numbers(1, cfg::kMaxSplitPortId).Contains(port->SplitPortID);
}

STK_PANEL_PORT* STK_GetReportStackPort() { return g_auiReportStackPort; }

u32 STK_GetReportStackPortNum() { return g_uiReportNumber; }

STK_ERRCODE STK_AddPortToReport(STK_PANEL_PORT port) {
  if (!cfg::IsPort(port)) return kFailed;
  for (STK_PANEL_PORT& entry : g_auiReportStackPort) {
    if (adp::SameOnBoard(entry, port)) {
      log::Debug("[INFO]       : The panel port is already exist in member port, PanelPort:%#x\r\n", port);
      break;
    }
    if (!cfg::IsPort(entry)) {
      entry = port;
      log::Debug("[INFO]       : Add member port %#x to the report port, now port num is %u.\r\n", port,
                 ++g_uiReportNumber);
      break;
    }
  }
  return kOk;
}

STK_ERRCODE STK_DelPortToReport(STK_PANEL_PORT port) {
  if (g_uiReportNumber == 0) return kFailed;
  const auto used = FirstOf(g_auiReportStackPort, g_uiReportNumber);
  for (STK_PANEL_PORT& entry : used) {
    if (!adp::SameOnBoard(entry, port)) continue;
    log::Debug("[INFO]       : Find the port in the report array when deleting port. PORT: 0x%x.\r\n", port);
    *std::copy(&entry + 1, used.end(), &entry) = cfg::kFreePort;
    --g_uiReportNumber;
    return kOk;
  }
  return adp::kPortNotFound;
}

}  // namespace swarm
