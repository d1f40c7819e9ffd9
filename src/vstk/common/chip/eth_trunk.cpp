#include "vstk/common/chip/eth_trunk.h"

#include "adp/chip/chips.h"
#include "base/log.h"
#include "base/ranges.h"
#include "platform/chip.h"
#include "platform/chip_trunks.h"

namespace swarm {
namespace {

using VSTK_ETH_TRUNK_DRV_PORTS_S = platform::EthTrunkPorts;
using PortOperation = i32 (*)(u32 unit, u32 trunk, const VSTK_ETH_TRUNK_DRV_PORTS_S* ports);

void CopyPorts(const VSTK_ETH_TRUNK_PORT_LIST_S& from, platform::ModulePorts& to, log::Format<u32, u32> line) {
  to.Count = FirstOf(from.Port, from.PortNum).count;
  for (u32 i = 0; i < to.Count; ++i) {
    to.ModIds[i] = from.ModId[i];
    to.Ports[i] = from.Port[i];
    log::Debug(line, from.ModId[i], from.Port[i]);
  }
}

// `log_success` is given the unit and the driver's code.
template <typename LogSuccess>
STK_ERRCODE OnEveryChip(PortOperation operation, u32 trunk, const VSTK_ETH_TRUNK_DRV_PORTS_S& block,
                        log::Format<u32, u32, i32> failure, LogSuccess log_success) {
  STK_ERRCODE result = kOk;
  for (u32 unit = 0; unit < STK_GetChipCount(); ++unit) {
    const i32 rc = operation(unit, trunk, &block);
    if (adp::AddOk(rc)) {
      log_success(unit, rc);
    } else {
      log::Debug(failure, unit, trunk, rc);
      result = rc;
    }
  }
  return result;
}

using Step = STK_ERRCODE (*)(const VSTK_ETH_TRUNK_PORT_INFO_S* ports, u32 trunk);

// The second step runs whatever the first gave, and its failure is the one reported.
STK_ERRCODE InTwoSteps(Step first, Step second, const VSTK_ETH_TRUNK_PORT_INFO_S* ports, u32 trunk) {
  if (ports == nullptr) return kAdpNullArgument;
  for (u32 count : {ports->LocalPortList.PortNum, ports->ChangePortList.PortNum, ports->AllUpPortList.PortNum}) {
    if (count > vstk::kMaxFabricMemberPorts) return kAdpBadParameter;
  }
  const STK_ERRCODE first_rc = first(ports, trunk);
  const STK_ERRCODE second_rc = second(ports, trunk);
  return second_rc != kOk ? second_rc : first_rc;
}

}  // namespace

STK_ERRCODE VSTK_CreateEthTrunk(u32 trunk) {
  STK_ERRCODE result = kOk;
  for (u32 unit = 0; unit < STK_GetChipCount(); ++unit) {
    if (const i32 rc = FE_XGS_TRUNK_CreateGroup(unit, trunk); adp::AddOk(rc)) {
      log::Debug("[INFO][VADP] : Create eth trunk success, Unit:%u, Trunk:%lu\r\n", unit, trunk);
    } else {
      log::Debug("[ERR][VADP]  : Create eth trunk failed, Unit:%u, TrunkId:%lu, Ret:%#x\r\n", unit, trunk, rc);
      result = rc;
    }
  }
  return result;
}

STK_ERRCODE VSTK_DeleteEthTrunk(u32 trunk) {
  STK_ERRCODE result = kOk;
  for (u32 unit = 0; unit < STK_GetChipCount(); ++unit) {
    if (const i32 rc = FE_XGS_TRUNK_DeleteGroup(unit, trunk); rc != FE_E_NONE) {
      log::Debug("[ERR]        : Delete eth trunk failed, Unit:%u, TrunkId:%lu, Ret:%#x\r\n", unit, trunk, rc);
      result = rc;
    }
  }
  return result;
}

STK_ERRCODE VSTK_AddPortToEthTrunk(const VSTK_ETH_TRUNK_PORT_INFO_S* ports, u32 trunk) {
  return InTwoSteps(VSTK_EthTrunkAddPort, VSTK_EthTrunkEnablePort, ports, trunk);
}

STK_ERRCODE VSTK_DeletePortFromEthTrunk(const VSTK_ETH_TRUNK_PORT_INFO_S* ports, u32 trunk) {
  return InTwoSteps(VSTK_EthTrunkDisablePort, VSTK_EthTrunkDeletePort, ports, trunk);
}

STK_ERRCODE VSTK_EthTrunkAddPort(const VSTK_ETH_TRUNK_PORT_INFO_S* ports, u32 trunk) {
  if (ports == nullptr) return kNullArgument;
  VSTK_ETH_TRUNK_DRV_PORTS_S block{};
  CopyPorts(ports->ChangePortList, block.Changed, "[INFO][VADP] : Change port of add trunk. Mod:%u, Port:%u\r\n");
  CopyPorts(ports->AllUpPortList, block.All, "[INFO][VADP] : All up port of add trunk. Mod:%u, Port:%u\r\n");
  return OnEveryChip(FE_XGS_TRUNK_AddPort, trunk, block,
                     "[ERR][VADP]  : Add port to eth trunk failed. Unit:%lu, Trunk:%lu, Ret:%#x\r\n",
                     [&](u32 unit, i32) {
                       log::Debug("[INFO][VADP] : Add port to eth trunk success. Unit:%lu, Trunk:%lu\r\n", unit, trunk);
                     });
}

STK_ERRCODE VSTK_EthTrunkEnablePort(const VSTK_ETH_TRUNK_PORT_INFO_S* ports, u32 trunk) {
  if (ports == nullptr) return kNullArgument;
  VSTK_ETH_TRUNK_DRV_PORTS_S block{};
  CopyPorts(ports->LocalPortList, block.New, "[INFO][VADP] : New port of enable trunk. Mod:%u, Port:%u\r\n");
  CopyPorts(ports->AllUpPortList, block.All, "[INFO][VADP] : All up port of enable trunk. Mod:%u, Port:%u\r\n");
  return OnEveryChip(FE_XGS_TRUNK_EnablePort, trunk, block,
                     "[ERR][VADP]  : Enable port with eth trunk failed. Unit:%lu, Trunk:%lu, Ret:%#x\r\n",
                     [&](u32 unit, i32 rc) {
                       log::Debug("[INFO][VADP] : Enable port with eth trunk success. Unit:%lu, Trunk:%lu, Ret:%#x\r\n",
                                  unit, trunk, rc);
                     });
}

STK_ERRCODE VSTK_EthTrunkDeletePort(const VSTK_ETH_TRUNK_PORT_INFO_S* ports, u32 trunk) {
  if (ports == nullptr) return kNullArgument;
  VSTK_ETH_TRUNK_DRV_PORTS_S block{};
  CopyPorts(ports->ChangePortList, block.Changed, "[INFO][VADP] : Change port of Del trunk. Mod:%u, Port:%u.\r\n");
  CopyPorts(ports->AllUpPortList, block.All, "[INFO][VADP] : All port of Del trunk. Mod:%u, Port:%u.\r\n");
  return OnEveryChip(FE_XGS_TRUNK_RemovePort, trunk, block,
                     "[ERR][VADP]  : Delete port from eth trunk failed. Unit:%lu, Trunk:%lu, Ret:%#x\r\n",
                     [&](u32 unit, i32 rc) {
                       log::Debug("[INFO][VADP] : Delete port from eth trunk success. Unit:%lu, Trunk:%lu, Ret:%#x\r\n",
                                  unit, trunk, rc);
                     });
}

STK_ERRCODE VSTK_EthTrunkDisablePort(const VSTK_ETH_TRUNK_PORT_INFO_S* ports, u32 trunk) {
  if (ports == nullptr) return kNullArgument;
  VSTK_ETH_TRUNK_DRV_PORTS_S block{};
  CopyPorts(ports->LocalPortList, block.New, "[INFO][VADP] : New port of disable trunk. Mod:%u, Port:%u\r\n");
  CopyPorts(ports->ChangePortList, block.Changed, "[INFO][VADP] : Change port of disable trunk. Mod:%u, Port:%u\r\n");
  CopyPorts(ports->AllUpPortList, block.All, "[INFO][VADP] : All port of disable trunk. Mod:%u, Port:%u\r\n");
  return OnEveryChip(
      FE_XGS_TRUNK_DisablePort, trunk, block,
      "[ERR][VADP]  : Disable port with eth trunk failed. Unit:%lu, Trunk:%lu, Ret:%#x\r\n", [&](u32 unit, i32 rc) {
        log::Debug("[INFO][VADP] : Disable port with eth trunk success. Unit:%lu, Trunk:%lu, Ret:%#x\r\n", unit, trunk,
                   rc);
      });
}

STK_ERRCODE VSTK_SetEthTrunkHashType(u32 trunk, u32 hash_type) {
  for (u32 unit = 0; unit < STK_GetChipCount(); ++unit) {
    if (FE_XGS_TRUNK_SetFlowDistributeMode(unit, trunk, hash_type) == FE_E_NONE) {
      log::Debug("[INFO][VADP] : Set eth trunk hash type success. Unit:%u, Trunk:%u, HashType:%u.\r\n", unit, trunk,
                 hash_type);
    } else {
      log::Debug("[ERR][VADP]  : Set eth trunk hash type failed. Unit:%u, Trunk:%u, HashType:%u\r\n", unit, trunk,
                 hash_type);
    }
  }
  return kOk;
}

}  // namespace swarm
