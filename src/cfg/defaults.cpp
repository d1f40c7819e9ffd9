#include "cfg/defaults.h"

#include "base/log.h"
#include "base/stack_limits.h"
#include "cfg/nvram/nvram_store.h"
#include "cfg/ports/member_ports.h"
#include "cfg/ports/port_lists.h"

namespace swarm {
namespace {

void SetDefaultAttributes(STK_NVRAM_CFG_S& block, u32 enable) {
  block.Magic = cfg::kBlockMagic;
  block.DomainID = cfg::kNoDomain;
  block.Priority = cfg::kDefaultPriority;
  block.LinkType = 0;
  block.StackMode = cfg::kStackModeNormal;
  block.Enable = enable;
}

void SetDefaultIdentity(STK_NVRAM_CFG_S& block) {
  block.StackID = cfg::kDefaultStackId;
  block.NVRAMVersion = cfg::kNvramVersionCurrent;
}

template <typename Section>
void EmptyMemberPorts(Section& section, std::span<be32> list) {
  section.MemPortMagic = cfg::kSectionMagic;
  section.TotalNum = 0;
  cfg::FreeAll(list);
}

void EmptyMemberPortsOfImage() { EmptyMemberPorts(*g_pstStkLocalInfo, cfg::MemberPortList(*g_pstStkLocalInfo)); }

void DefaultBothLogicPorts() {
  for (const u32 number : StackPortIds()) STK_InitAsDefaultNVRAStackportCfg(number);
}

}  // namespace

STK_ERRCODE STK_InitAsDefaultNVRAMCfg() {
  STK_InitAsDefaultNVRAMAttrCfg();
  STK_InitAsDefaultNVRAMemportCfg();
  DefaultBothLogicPorts();
  return kOk;
}

STK_ERRCODE STK_InitAsDefaultNVRAMAttrCfg() {
  log::DebugAndKey("[INFO]       : Set the attribute cfg to default value.\r\n");
  if (STK_NvramCfgVar() != kOk) return kFailed;
  STK_NVRAM_CFG_S stored{};
  STK_ReadAttrConfig(cfg::kAttributeSectionSize, &stored);
  SetDefaultAttributes(stored, cfg::kStoredEnable);
  SetDefaultIdentity(stored);
  std::ranges::fill(stored.Vlan, 0U);
  STK_WriteAttrConfig(&stored, cfg::kAttributeSectionSize);

  SetDefaultIdentity(*g_pstStkLocalInfo);
  SetDefaultAttributes(*g_pstStkLocalInfo, cfg::kImageEnable);
  return kOk;
}

STK_ERRCODE STK_InitAsDefaultNVRAMemportCfg() {
  log::Debug("[INFO]       : Initial as default NVRAM physical port configuration:TotalNum(0), Port(0xffffffff)\r\n");
  if (STK_NvramCfgVar() != kOk) return kFailed;
  STK_NVRAM_PHY_PORT_S stored{};
  if (STK_ReadPhyPortConfig(cfg::kRowMemPortMagic, sizeof(stored), &stored) != kOk) {
    log::Debug("[ERR]        : STK Read Phy Port Config failed.\r\n");
  }
  EmptyMemberPorts(stored, stored.MemPort);
  if (STK_WritePhyPortConfig(cfg::kRowMemPortMagic, &stored, sizeof(stored)) != kOk) {
    log::Debug("[ERR]        : STK Write Phy Port Config failed.\r\n");
  }
  EmptyMemberPortsOfImage();
  DefaultBothLogicPorts();
  return kOk;
}

STK_ERRCODE STK_InitAsDefaultNVRAStackportCfg(u8 logic_port) {
  log::Debug(
      "[INFO]       : Initial as default NVRAM stack port configuration: StackportID (%u), TotalNum(0), Port(0xffffffff).\r\n",
      logic_port);
  log::Startup(
      "[STK_LOG_SWITCH_STARTUP]Initial  as default NVRAM stack port configuration:\n                                StackportID(%u), TotalNum(0), Port(0xffffffff)\r\n\r\n",
      logic_port);
  if (!IsStackPortId(logic_port)) {
    log::Debug("[ERR]        : Wrong stack port, the input stack port is %d\r\n", logic_port);
    return kFailed;
  }
  if (STK_NvramCfgVar() != kOk) {
    log::Debug("[ERR]        : STK_InitAsDefaultNVRAStackportCfg, STK_NvramCfgVar.\r\n");
    return kFailed;
  }
  const u32 row = cfg::RowsOfLogicPort(logic_port).Magic;
  STK_NVRAM_LOGIC_PORT_S section{};
  if (STK_ReadSTKPortConfig(row, sizeof(section), &section) != kOk) {
    log::Debug("[ERR]        : STK Read STK Port Config failed.\r\n");
  }
  cfg::EmptyLogicPort(section);
  if (STK_WriteSTKPortConfig(row, &section, sizeof(section)) != kOk) {
    log::Debug("[ERR]        : STK Write STK Port Config failed.\r\n");
  }
  g_pstStkLocalInfo->LogicPort(logic_port) = section;
  return kOk;
}

STK_ERRCODE STK_SetDefaultNVRAMAttrCfgOpt(STK_NVRAM_CFG_S* block) {
  if (block == nullptr || STK_NvramCfgVar() != kOk) return kFailed;
  u32 magic = 0;
  u32 version = 0;
  cfg::ReadRow(cfg::kRowMagic, &magic);
  if (cfg::ReadRow(cfg::kRowVersion, &version) == kOk && magic == cfg::kBlockMagic && version <= cfg::kNvramVersion1) {
    log::Key(
        ": The NVRAM version is 1, but the current version is 2, it is not necessary to clean the attribute configuration.\r\n");
    return kFailed;
  }
  SetDefaultAttributes(*block, cfg::kStoredEnable);
  log::Debug("[INFO]       : Set the attribute cfg to default value.\r\n");
  log::Key(": Init the attribute cfg as default.\r\n");
  return kOk;
}

STK_ERRCODE STK_InitAsDefaultNVRAMemportCfgOpt(STK_NVRAM_CFG_S* block) {
  log::Debug(
      "[INFO]       : Initial as default NVRAM physical port configuration: TotalNum set 0, Port set 0xffffffff.\r\n");
  log::Startup(
      "[STK_LOG_SWITCH_STARTUP]Initial as default NVRAM physical port configuration:TotalNum(0), Port(0xffffffff)\r\n\r\n");
  if (block == nullptr || STK_NvramCfgVar() != kOk) return kFailed;
  EmptyMemberPorts(*block, block->MemPort);
  EmptyMemberPortsOfImage();
  for (const u32 number : StackPortIds()) {
    cfg::EmptyLogicPort(block->LogicPort(number));
    cfg::EmptyLogicPort(g_pstStkLocalInfo->LogicPort(number));
  }
  return kOk;
}

}  // namespace swarm
