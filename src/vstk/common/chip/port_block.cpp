#include "vstk/common/chip/port_block.h"

#include <algorithm>

#include "adp/chip/chips.h"
#include "adp/chip/isolation.h"
#include "adp/port/chip_port.h"
#include "base/fabric_limits.h"
#include "base/log.h"
#include "base/ranges.h"
#include "cfg/forward_model.h"
#include "cfg/uplink_port.h"
#include "platform/chip.h"
#include "platform/chip_acl.h"
#include "pub/board/limits.h"
#include "pub/fabric/board_model.h"
#include "pub/os/environment.h"
#include "vstk/common/chip/port_list.h"
#include "vstk/common/config/fabric_config.h"
#include "vstk/common/config/records.h"
#include "vstk/common/mode/boot_keys.h"
#include "vstk/common/mode/forward_model.h"
#include "vstk/common/modid/arrangement.h"
#include "vstk/leaf/lcm/nego/records.h"
#include "vstk/leaf/lcm/records.h"

namespace swarm {
namespace {

constexpr u8 kCountUnset = 0xFF;
constexpr u32 kIsolateByKind = 0;  // broadcasts and unknown destinations, unlike adp::kIsolateEveryFlood
constexpr STK_ERRCODE kBadEnableFlag = 0x214;

constexpr bool IsPort(STK_PANEL_PORT port) { return port != 0 && port != kInvalidPort; }

Numbers SourceMods() { return {STK_ADP_GetMinModNo(), STK_GetMaxModNum() - 1}; }

// A chassis parent's line card has no use for source-module blocks.
Numbers BlockableMods() { return VSTK_RMLCM_IsChassisLTF() == 1 ? Numbers(1, 0) : SourceMods(); }

void SetStp(STK_PANEL_PORT port, u32 state) {
  if (const STK_ERRCODE rc = STK_SetPhyPortSTPBlock(port, state); rc != kOk) {
    log::Key(": Failed to set stp block state, PanelPort:0x%08x, BlockState:%d, Ret: %x\r\n\r\n", port, state, rc);
  }
}

const VSTK_LOGIC_PORT_CFG_S* OwnLogicPort(u32 logic_port) {
  if (!vstk::IsFabricLogicPort(logic_port)) {
    log::Debug("[ERR]        : Invalid ingress logic port, port: %u\r\n\r\n", logic_port);
    return nullptr;
  }
  const VSTK_SPINE_CFG_S* spine = VSTK_ADP_GetVstkCfg(vstk::kOwnStackId);
  return spine != nullptr ? &spine->LogicPort[logic_port - vstk::kFirstFabricLogicPort] : nullptr;
}

bool CheckMemberCount(u32 count) {
  if (Numbers(1, vstk::kMaxFabricMemberPorts).Contains(count)) return true;
  log::Debug("[ERR]        : Port number is invalid, PhyPortNum: %u\r\n\r\n", count);
  return false;
}

void SetStaticMove(STK_PANEL_PORT port, u32 mode) {
  const auto [converted, unit, chip_port] = adp::ChipPortOf(port);
  if (converted != kOk) {
    log::Debug("[ERR][LCM]   : Get unit and port according to panel port %x failed\r\n\r\n", port);
  } else if (const i32 rc = FE_XGS_MAC_SetPortStaticMove(unit, chip_port, mode); rc != FE_E_NONE) {
    log::Debug("[ERR][LCM]   : Failed to set port static mode, Ret: %x, Unit: %u, Port: %u, Type: %u\r\n", rc, unit,
               chip_port, mode);
    log::Failure(log::kAdp, rc, "Set port static MAC move failed. UNIT: %u, PORT: %u.", unit, chip_port);
  }
}

}  // namespace

STK_ERRCODE VSTK_ADP_SetPhyPortBlock(STK_PANEL_PORT port, u32 src_mod, u32 block) {
  if (src_mod >= STK_GetMaxModNum()) {
    log::Debug("[ERR]        : Invalid SrcMod: %u\r\n\r\n", src_mod);
    return kFailed;
  }
  u8 unit = 0;
  u8 chip_port = 0;
  if (STK_GetUintAndPort(port, &unit, &chip_port) != kOk) {
    log::Debug("[ERR]        : Failed to get unit and port, ucUnit: %u, ucPort: %u, aulChipPort: %d\r\n\r\n", unit,
               chip_port, port);
    return kFailed;
  }
  const u32 state = block == vstk::kBlock ? vstk::kBlock : vstk::kUnblock;
  if (const STK_ERRCODE rc = STK_XGS_SetModeByStackPort(port, src_mod, state); rc != kOk) {
    log::Debug(
        "[ERR]        : Failed to Set block, Ret:%x, Unit: %u, Port: %u, SrcMod: %u, Block: %d(0: NotBlock, 1: Block)\r\n\r\n",
        rc, unit, chip_port, src_mod, state);
    log::Failure(log::kAdp, rc, "Set block failed. UNIT: %u, Port: %u, SRCMOD: %u, BLOCK: %d.(0: NOT-Block, 1: Block)",
                 unit, chip_port, src_mod, state);
  }
  return kOk;
}

STK_ERRCODE VSTK_ADP_SetPhyPortSTPBlock(STK_PANEL_PORT port, u32 state) {
  // The port does not forward while its source modules change.
  if (state == vstk::kBlock) SetStp(port, state);
  for (u32 mod : BlockableMods()) {
    if (const STK_ERRCODE rc = VSTK_ADP_SetPhyPortBlock(port, mod, state); rc != kOk) {
      log::Key(": Failed to set in src mod block state, PanelPort:0x%08x, Mod:%u, BlockState:%d, Ret: %x\r\n\r\n", port,
               mod, state, rc);
    }
  }
  if (state == vstk::kUnblock) SetStp(port, state);
  return kOk;
}

STK_ERRCODE VSTK_ADP_SetPhyPortInitBlock(STK_PANEL_PORT port) {
  STK_SetPhyPortSTPBlock(port, vstk::kBlock);
  for (u32 mod : SourceMods()) {
    if (const STK_ERRCODE rc = VSTK_ADP_SetPhyPortBlock(port, mod, vstk::kUnblock); rc != kOk) {
      log::Debug("[ERR]        : Failed to set stp block, PanelPort: %d, Mod: %u, Ret: %x\r\n\r\n", port, mod, rc);
    }
  }
  return kOk;
}

STK_ERRCODE VSTK_ADP_CancelPortSTPBlock(STK_PANEL_PORT port, u32 src_slot) {
  u32 count = 0;
  u32 own[vstk::kMaxModsPerSlot] = {};
  if (const STK_ERRCODE rc = VSTK_PRO_RequireModIdbySlot(src_slot, &count, own); rc != kOk) {
    log::Debug("[ERR]        : Failed to get source mod when cancel block. SrcSlot: %u, Ret: 0x%x.\r\n\r\n", src_slot,
               rc);
    return kFailed;
  }
  const bool distributed = STK_ADP_GetForwardModel() == kForwardDistributed;
  for (u32 mod : BlockableMods()) {
    if (distributed && (mod == own[0] || mod == own[1])) continue;
    if (const STK_ERRCODE rc = VSTK_ADP_SetPhyPortBlock(port, mod, vstk::kUnblock); rc != kOk) {
      log::DebugAndKey(
          "[ERR]        : Failed to cancel in src mod block state, PanelPort:0x%08x, Mod:%u, Ret: %x\r\n\r\n", port,
          mod, rc);
    }
  }
  if (const STK_ERRCODE rc = STK_SetPhyPortSTPBlock(port, vstk::kUnblock); rc != kOk) {
    log::DebugAndKey("[ERR]        : Failed to set stp block state, PanelPort:0x%08x, BlockState:%d, Ret: %x\r\n\r\n",
                     port, vstk::kUnblock, rc);
  }
  log::DebugAndKey(
      "[INFO][VADP] : Succeeded to cancel port's two direction block state (not including local MODID). Port: 0x%x, SlotID: %u, MODID: %u, %u.\r\n",
      port, src_slot, own[0], own[1]);
  return kOk;
}

STK_ERRCODE VSTK_ADP_SetLogPortSTPBlock(u32 logic_port, u32 state) {
  const VSTK_LOGIC_PORT_CFG_S* entry = OwnLogicPort(logic_port);
  if (entry == nullptr || !CheckMemberCount(entry->PhyPortNum)) return kFailed;
  STK_ERRCODE result = kOk;
  for (u32 i = 0; i < entry->MemberCount(); ++i) {
    if (STK_SetPhyPortSTPBlock(entry->MemberPort[i], state) == kOk) continue;
    log::Debug("[ERR]        : Failed to set port block state, PanelPort: %x, PortCnt: %x\r\n\r\n",
               entry->MemberPort[i], i);
    result = kFailed;
  }
  return result;
}

STK_ERRCODE VSTK_ADP_SetPortBlockBySrcMod(STK_PANEL_PORT /*port*/, u32 /*logic_port*/, u32 /*src_mod*/, u32 /*block*/) {
  return kOk;
}

STK_ERRCODE VSTK_ADP_GetInPortAndExPort(u8 logic_port, STK_PANEL_PORT* egress, STK_PANEL_PORT* ingress,
                                        u32* ingress_count) {
  if (egress == nullptr || ingress == nullptr || ingress_count == nullptr) return kNullArgument;
  const VSTK_LOGIC_PORT_CFG_S* entry = OwnLogicPort(logic_port);
  if (entry == nullptr) return kFailed;
  const u8 count = entry->PhyPortNum;
  if (count == 0 || count == kCountUnset) {
    log::Debug("[INFO]       : The logic port have no port\r\n\r\n");
    return kOk;
  }
  if (!CheckMemberCount(count)) return kFailed;
  std::copy_n(entry->MemberPort, count, ingress);
  *ingress_count = count;
  return kOk;
}

STK_ERRCODE VSTK_ADP_MemPortFloodIsolate(STK_PANEL_PORT member_port, u32 logic_port, u32 state) {
  STK_PANEL_PORT ports[vstk::kMaxEgressPorts];
  std::copy_n(VSTK_ADP_GetAllPortInfo(), vstk::kMaxEgressPorts, ports);
  STK_PANEL_PORT members[vstk::kMaxFabricMemberPorts] = {};
  u32 member_count = 0;
  if (VSTK_ADP_GetInPortAndExPort(logic_port, ports, members, &member_count) != kOk) {
    log::Debug(
        "[ERR]        : Failed to get all ingress port and egress port, PanelPort: 0x%x, LogPort: %u, IsolateState: %d.\r\n\r\n",
        member_port, logic_port, state);
    return kFailed;
  }
  log::Debug("[INFO][VADP] : ADP set member port's flood state. Memberport: 0x%x, Logicport: %u, BlockState: %d.\r\n",
             member_port, logic_port, state);
  for (STK_PANEL_PORT port : ports) {
    if (!IsPort(port)) continue;
    if (const STK_ERRCODE rc = VSTK_ADP_PhyPortFloodIsolate(port, member_port, state, kIsolateByKind); rc != kOk) {
      log::Debug(
          "[ERR]        : ADP failed to set port flood block. InPanelPort: 0x%x, ExPanelPort: 0x%x, BlockFlag: %d, Ret: 0x%x.\r\n\r\n",
          port, member_port, state, rc);
    }
  }
  VSTK_ADP_SetInternalPortIsolateState(member_port, state);
  return kOk;
}

u32 VSTK_ADP_IsNeedSetPortFloodBlock() {
  if (VSTK_ADP_IsDeviceNeedPortNego() != 1) return 1;
  const pub::EnvValue value = vstk::ReadBootKey(vstk::kUplinkTypeKey);
  const u32 mode = vstk::UplinkModeOf(value);
  if (mode == kUplink8x10GE || mode == kUplink4x40GE || mode == kUplink4x10GE) return 1;
  const u32 negotiated = VSTK_RMLCM_GetPortNegoRst();
  if (negotiated == VSTK_PORT_NEGO_RST_10GE || negotiated == VSTK_PORT_NEGO_RST_40GE) return 1;
  log::Debug(
      "[INFO][VADP] : Port type is negotiation and has no negotiation result, need not port block.(LeatIntEnable: %s)\r\n",
      value.Text);
  return 0;
}

STK_ERRCODE VSTK_ADP_SetPortFloodBlock(u32 enable) {
  if (VSTK_ADP_IsNeedSetPortFloodBlock() != 1) return kFailed;
  if (enable > 1) {
    log::Debug("[ERR]        : invalid enable flag, Enable: %u\r\n", enable);
    return kBadEnableFlag;
  }
  const auto uplinks = FirstOf(g_stGlobalPort.PanelPort, g_stGlobalPort.PortCnt);
  STK_ERRCODE result = kOk;
  for (STK_PANEL_PORT in : uplinks) {
    if (!IsPort(in)) continue;
    for (STK_PANEL_PORT out : uplinks) {
      const STK_ERRCODE rc = VSTK_ADP_PhyPortFloodIsolate(in, out, enable, adp::kIsolateEveryFlood);
      if (rc == kOk) continue;
      log::Debug("[ERR][VADP]  : Failed to set Flood Block, Ret: %#x, IngPort: 0x%x, EgrPort: 0x%x, Enable: %u.\r\n",
                 rc, in, out, enable);
      result = rc;
    }
  }
  return result;
}

STK_ERRCODE VSTK_ADP_SetCPUOutIsolate() {
  // A chassis parent's line card reads as distributed too.
  if (VSTK_ADP_GetRemoteForward() == kForwardDistributed) return kOk;
  log::Debug("[INFO][VADP] : begin to set cpu to port engress isolate.\r\n");
  for (u32 unit = 0; unit < STK_GetChipCount(); ++unit) {
    if (const i32 rc = xgs_acl_egressmask_from_cpu(unit); rc != FE_E_NONE) {
      log::Debug("[ERR][VADP]  : set cpu to port engress isolate failed, Ret:%u, Unit: %d.\r\n\r\n", rc, unit);
    } else {
      log::Debug("[INFO][VADP] : set cpu to port engress isolate success, Unit: %d. \r\n\r\n", unit);
    }
  }
  return kOk;
}

STK_ERRCODE VSTK_SetUplinkPortMacMove(u32 mode) {
  const VSTK_GLOBAL_PORT_S& uplinks = g_stGlobalPort;
  const u32 count = std::min(uplinks.PortCnt, vstk::kMaxUplinkPorts);
  u32 walked = 0;
  for (; walked < count && uplinks.PanelPort[walked] != kInvalidPort; ++walked)
    SetStaticMove(uplinks.PanelPort[walked], mode);
  log::Debug("[INFO][LCM]  : Set port mac static move success. PortCnt:%u, GlobalPort:%u, Type:%u.\r\n", walked,
             uplinks.PortCnt, mode);
  return kOk;
}

}  // namespace swarm
