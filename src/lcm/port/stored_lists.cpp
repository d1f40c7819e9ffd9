#include "lcm/port/stored_lists.h"

#include <algorithm>

#include "base/log.h"
#include "base/stack_limits.h"
#include "cfg/image.h"
#include "cfg/startup/startup_check.h"
#include "lcm/member_port.h"
#include "lcm/stack_port.h"
#include "pub/board/device_type.h"
#include "pub/board/limits.h"
#include "pub/stack/nvram_layout.h"

namespace swarm {
namespace {

bool IsKnownCapacity(u32 capacity) {
  return capacity == cfg::kMaxLogicPortMembers || capacity == STK_GetMaxStackPortNum();
}

void CutTo(u8& count, u32 capacity) { count = static_cast<u8>(std::min<u32>(count, capacity)); }

// `count` when the port is not listed.
u32 IndexOf(STK_PANEL_PORT port, const be32* ports, u32 count) {
  u32 index = 0;
  while (index < count && !lcm::IsSamePort(ports[index], port)) ++index;
  return index;
}

}  // namespace

void lcm::LimitStackModePorts(STK_NVRAM_CFG_S& nvram) {
  if (nvram.TotalNum <= STK_GetMaxStackPortNum()) return;
  log::Debug("[INFO][LCM]  : Total number of HG port in local Nvram info exceed. (number = %u)\r\n\r\n",
             nvram.TotalNum);
  CutTo(nvram.TotalNum, STK_GetMaxStackPortNum());
}

STK_ERRCODE STK_AddPortToArray(STK_PANEL_PORT port, be32* ports, u8* count, u32 capacity) {
  if (ports == nullptr || count == nullptr) return kNullArgument;
  if (!IsKnownCapacity(capacity)) {
    log::Debug(
        "[ERR]        : The max number of the stack member-port is not standard 32 or 64. (max number: %d)\r\n\r\n",
        capacity);
    return kFailed;
  }
  if (STK_NVRAM_PortCheck(port) != kOk) {
    log::Debug("[ERR]        : NVRAM PortCheck failed. (Port = 0x%x)\r\n\r\n", port);
    log::FailureRecord(log::kLcm, kFailed, "Failed to check the port in NVRAM before add to array. PORT: %#x.", port);
    return kFailed;
  }

  CutTo(*count, capacity);
  if (const u32 index = IndexOf(port, ports, *count); index < *count) {
    log::Debug(
        "[INFO]       :  Port already exists at index;  do not need to add it into the Port Array. (Port = 0x%x, index = %u)\r\n\r\n",
        port, index);
    return kOk;
  }
  if (*count == capacity) return kFailed;
  ports[(*count)++] = port;
  log::Debug("[INFO]       : Port does not exist, add it into the Port Array. (Port = 0x%x, plus num = %u)\r\n", port,
             *count);
  return kOk;
}

STK_ERRCODE STK_DelPortFromArray(STK_PANEL_PORT port, be32* ports, u8* count, u32 capacity) {
  if (ports == nullptr || count == nullptr) return kFailed;
  if (!IsKnownCapacity(capacity)) {
    log::Debug("[ERR][LCM]   : The max number of the stack port is not standard 32 or 64. (max number is %d)\r\n",
               capacity);
    return kFailed;
  }
  if (*count == 0 || *count > STK_GetMaxStackPortNum()) {
    log::Debug("[ERR][LCM]   : Port Num is 0, cannot further delete port.\r\n");
    log::FailureRecord(log::kLcm, kFailed, "Port number is 0, cannot further delete port.");
    return kFailed;
  }
  CutTo(*count, capacity);
  if (STK_NVRAM_PortCheck(port) != kOk) {
    log::Debug("[ERR][LCM]   : NVRAM Port Check failed. (port = 0x%x)\r\n", port);
    log::FailureRecord(log::kLcm, kFailed,
                       "Failed to check the port in NVRAM before delete it form the array. PORT: %#x.", port);
    return kFailed;
  }

  const u32 index = IndexOf(port, ports, *count);
  if (index == *count) {
    log::Debug("[ERR][LCM]   : Not find the Port, delete it from the PortArray failed. (port = 0x%x)\r\n\r\n", port);
    return kFailed;
  }
  log::Debug(
      "[INFO][LCM]  : Find Port at index, delete it from the Port Array and compress. (Port = 0x%x, index = %u)\r\n\r\n",
      port, index);
  std::copy(ports + index + 1, ports + *count, ports + index);
  ports[--*count] = cfg::kFreePort;
  return kOk;
}

STK_ERRCODE STK_LCM_UpdateLCMPortIntoADP(STK_PANEL_PORT port, u32 logic_port, u32 change) {
  log::Debug("[INFO][LCM]  : Update port to ADP variable. (MemberPort = 0x%x, LogicPort = %u, AddOrDelFlag = %d)\r\n",
             port, logic_port, change);
  if (change == lcm::kAddPort) {
    log::Debug("[INFO][LCM]  : Add port to ADP variable.\r\n");
  } else if (change == lcm::kDeletePort) {
    log::Debug("[INFO][LCM]  : Delete port from ADP variable.\r\n\r\n");
  } else {
    log::FailureRecord(log::kLcm, kFailed, "Invalid operation flag when update LCM port information to ADP. FLAG: %d.",
                       change);
    log::Debug("[ERR][LCM]   : Wrong operation flag. (AddOrDelFlag = %d)\r\n\r\n", change);
    return kFailed;
  }
  STK_NVRAM_CFG_S* nvram = STK_GetNvramCfg();
  if (nvram == nullptr) {
    log::FailureRecord(log::kLcm, kFailed,
                       "Get NVRAM global information failed when updates LCM port information to ADP. FLAG: %d.",
                       change);
    log::Debug("[ERR][LCM]   : Pointer to global NVRAM information is NULL.\r\n\r\n");
    return kFailed;
  }

  const auto edit = change == lcm::kAddPort ? STK_AddPortToArray : STK_DelPortFromArray;
  if (IsStackPortId(logic_port)) {
    log::Debug(
        "[INFO][LCM]  : Change memberport from LCM to ADP astLogicPortInfo. (memberport = 0x%x, LogicPort = %u)\r\n\r\n",
        port, logic_port);
    STK_NVRAM_LOGIC_PORT_S& list = nvram->LogicPort(logic_port);
    edit(port, list.MemPort, &list.TotalNum, cfg::kMaxLogicPortMembers);
  } else if (logic_port == lcm::kStackModeRecord) {
    log::Debug("[INFO][LCM]  : Change memberport from LCM to ADP stPhyPortInfo. (memberport = %#x)\r\n", port);
    if (STK_IsPortExtendDevice() != 0) {
      edit(port, STK_GetLocalStackPortFor1750(), &nvram->TotalNum, STK_GetMaxStackPortNum());
    } else {
      edit(port, nvram->MemPort, &nvram->TotalNum, cfg::kMaxMemberPorts);
    }
  } else {
    log::FailureRecord(log::kLcm, kFailed,
                       "Wrong logic port, cannot update member port from LCM to ADP. STACKPORT: %u, MEMBERPORT: %#x.",
                       logic_port, port);
    log::Debug(
        "[ERR][LCM]   : Wrong logicport, can not change memberport from LCM to ADP. (logicport = %u, LogicPort = 0x%x)\r\n\r\n",
        logic_port, port);
  }
  return kOk;
}

}  // namespace swarm
