#include "adp/chip/blocks.h"

#include "adp/chip/chips.h"
#include "adp/port/chip_port.h"
#include "base/log.h"
#include "base/port_codes.h"
#include "base/stack_limits.h"
#include "cfg/startup/startup_check.h"
#include "lcm/member_port.h"
#include "lcm/queries.h"
#include "pub/debug_log.h"
#include "vstk/parent/link/port/lookup.h"

namespace swarm {
namespace {

// What the link manager answers for a logical port that is not one of its stack ports.
constexpr STK_ERRCODE kNotAStackPort = LcmError(0x214);

void LogBadCount(u32 count, u32 logic_port, u32 block) {
  log::Debug("[ERR]        : Port count exception, PhyPortCnt: %lu; LogicPort: %lu, Block: %d\r\n\r\n", count,
             logic_port, block);
}

STK_ERRCODE ListPortsToBlock(u32 logic_port, STK_PANEL_PORT* ports, u32* count) {
  if (const STK_ERRCODE rc = STK_GetAllPhyportByStackport(logic_port, ports, count); rc != kOk) return rc;
  for (u32 i = 0; i < *count && i < lcm::kMaxMemberPorts; ++i) {
    log::Debug("[INFO]       : Member port %#x of stack port %u protocol down, PortCnt: %u, AllPhyPortCnt: %u.\r\n",
               ports[i], logic_port, i + 1, *count);
  }
  return kOk;
}

STK_ERRCODE ListPortsToUnblock(u32 logic_port, u32 block, STK_PANEL_PORT* ports, u32* count) {
  STK_ERRCODE rc = STK_GetAllProUpPhyportByStackport(logic_port, ports, count);
  if (rc == kNotAStackPort) {
    rc = VSTK_PRLCM_GetAllPortByProType(logic_port, ports, count, lcm::kPortUp);
    if (rc != kOk) {
      log::Debug(
          "[ERR]        : failed to query pro up physical port info, ulRet: %lu; ucLogicPort: %lu, bBlock: %d\r\n\r\n",
          rc, logic_port, block);
      return rc;
    }
  } else if (rc != kOk) {
    log::Debug(
        "[ERR]        : Failed to query protocol up physical port information, Ret: %#x; LogicPort: %lu, "
        "Block: %d.\r\n",
        rc, logic_port, block);
    return rc;
  }
  log::Debug("[INFO]       : Protocol up member port of stack port %d:\r\n\r\n", logic_port);
  for (u32 i = 0; i < *count && i < lcm::kMaxMemberPorts; ++i) {
    log::Debug("[INFO]       : [%d]%x\r\n\r\n", i + 1, ports[i]);
  }
  return kOk;
}

}  // namespace

STK_ERRCODE STK_SetPhyPortSTPBlock(STK_PANEL_PORT port, u32 block) {
  if (PanelPort(port).Type() == kIfGe) {
    log::Debug("[ERR]        : The physical port speed is 1gbps, PanelPort: %x.\r\n\r\n", port);
    return kFailed;
  }
  const u32 flag = adp::OnlyOne(block);
  if (const STK_ERRCODE rc = STK_XGS_SetPhyPortSTPBlock(port, flag); rc != kOk) {
    log::Debug(
        "[ERR]        : Stack set physical port STP block:Set (%x) STP state as %d (1:Block, 0:Forward) failed. "
        "LogCnt :%d.\r\n\r\n",
        port, flag, STK_GetLogCnt());
    log::Failure(log::kAdp, rc, "Stack set physical port STP block. PORT: %x, BLOCK: %d.", port, flag);
    return rc;
  }
  log::Debug(
      "[INFO]       : Set port's STP block state succeeded. Panelport: 0x%x, BlockState: %d(1:Block, 0:Forward). "
      "LogCnt :%d.\r\n",
      port, flag, STK_GetLogCnt());
  return kOk;
}

STK_ERRCODE STK_XGS_SetPhyPortSTPBlock(STK_PANEL_PORT port, u32 block) {
  const adp::ChipPort chip = adp::ChipPortOf(port);
  if (!chip) {
    log::Debug("[ERR]        : Failed to get unit and port, Unit: %u, Port: %u, ChipPort: %d\r\n\r\n", chip.Unit,
               chip.Port, port);
    return kFailed;
  }
  const STK_ERRCODE rc = FE_XGS_STK_SetSTPBlock(chip.Unit, chip.Port, block);
  if (rc != kOk) {
    log::Debug("[ERR]        : Stack set STP block:Set (%d,%d) STP state as %d (1:Block, 0:Forward) failed\r\n\r\n",
               chip.Unit, chip.Port, block);
    log::Failure(log::kAdp, rc, "Set STP block failed. UNIT: %u, PORT: %u, BLOCK: %u.", chip.Unit, chip.Port, block);
  }
  return rc;
}

STK_ERRCODE STK_GetSetPort(u32 logic_port, u32 block, STK_PANEL_PORT* ports, u32* count) {
  const STK_ERRCODE rc = block == adp::kBlock ? ListPortsToBlock(logic_port, ports, count)
                                              : ListPortsToUnblock(logic_port, block, ports, count);
  if (rc != kOk || *count <= lcm::kMaxMemberPorts) return rc;
  LogBadCount(*count, logic_port, block);
  return kFailed;
}

STK_ERRCODE STK_SetLogPortSTPBlock(u32 logic_port, u32 block) {
  if (!IsStackPortId(logic_port)) {
    log::Debug("[ERR]        : Wrong stack port input of function \r\n\r\n");
    return kFailed;
  }
  STK_PANEL_PORT ports[lcm::kMaxMemberPorts] = {};
  u32 count = 0;
  if (STK_GetSetPort(logic_port, block, ports, &count) != kOk) {
    LogBadCount(count, logic_port, block);
    return kFailed;
  }

  u32 failures = 0;
  for (STK_PANEL_PORT port : FirstOf(ports, count)) {
    if (const STK_ERRCODE rc = STK_SetPhyPortSTPBlock(port, block); rc != kOk) {
      ++failures;
      log::Debug("[ERR]        : Stack set STP block:Set (%x) STP state as %d (1:Block, 0:Forward) failed\r\n\r\n",
                 port, block);
      log::Failure(log::kAdp, rc, "Set STP block failed. PORT: %x, BLOCK: %u.", port, block);
    }
    log::Debug("[INFO]       : Set STP block state as %u, PanelPort: 0x%#x  LogCnt :%d.\r\n\r\n", block, port,
               STK_GetLogCnt());
  }
  if (failures == 0) return kOk;
  log::Debug(
      "[ERR]        : Failed to set block; SetFailedCnt: %lu, GetFailedCnt: %lu, PhyPortCnt: %lu, Block: %d\r\n\r\n",
      failures, 0, count, block);
  return adp::kSomePortsFailed;
}

STK_ERRCODE STK_GetPhyPortSTPBlockState(STK_PANEL_PORT port, u32* state) {
  if (state == nullptr) return kFailed;
  *state = adp::kBlockUnknown;
  if (const STK_ERRCODE rc = STK_NVRAM_PortCheck(port); rc != kOk) {
    log::Debug("[ERR][LCM]   : Wrong panel port(%x), ulRet: 0x%x\r\n\r\n", port, rc);
    return kFailed;
  }
  const STK_ERRCODE rc = STK_XGS_GetPhyPortSTPBlockState(port, state);
  if (rc == kOk) return kOk;
  log::Debug("[ERR]        : Failed to get STP block, PORT: %u, ERRCODE: %x\r\n\r\n", port, rc);
  log::Failure(log::kAdp, rc, "Get STP block state failed. PORT: %u.", port);
  return kFailed;
}

STK_ERRCODE STK_XGS_GetPhyPortSTPBlockState(STK_PANEL_PORT port, u32* state) {
  if (state == nullptr) return kFailed;
  *state = adp::kBlockUnknown;
  const adp::ChipPort chip = adp::ChipPortOf(port);
  if (!chip) {
    log::Debug("[ERR]        : Get unit and port from panel port(%x) failed, Retcode: 0x%x\r\n\r\n", port, chip.Result);
    return kFailed;
  }
  u32 blocked = adp::kBlockUnknown;
  if (const i32 rc = FE_XGS_STK_GET_STP_STATE(chip.Unit, chip.Port, &blocked); rc != FE_E_NONE) {
    log::Debug("[ERR]        : Failed to get STP block, UNIT: %u, PORT: %u, ERRCODE: %x\r\n\r\n", chip.Unit, chip.Port,
               rc);
    log::Failure(log::kAdp, rc, "Get STP block state failed. UNIT: %u, PORT: %u.", chip.Unit, chip.Port);
    return kFailed;
  }
  *state = blocked;
  return kOk;
}

}  // namespace swarm
