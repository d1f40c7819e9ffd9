#include "adp/chip/chips.h"
#include "adp/port/chip_port.h"
#include "adp/port/port_cores.h"
#include "base/board_types.h"
#include "base/model.h"
#include "base/port_codes.h"
#include "base/stack_limits.h"
#include "cfg/defaults.h"
#include "cfg/nvram/nvram_device.h"
#include "cfg/nvram/nvram_store.h"
#include "cfg/ports/member_ports.h"
#include "cfg/ports/port_lists.h"
#include "cfg/startup/startup_check.h"

namespace swarm {
namespace {

constexpr u32 kLastPortNumber = 250;

// Room for the member list of any model.
struct MemberList {
  MemberList() { cfg::FreeAll(Port); }
  explicit MemberList(std::span<const be32> ports) : Port{} { std::ranges::copy(ports, Port); }

  be32 Port[cfg::kMaxStackModePorts];
};

void InstallMemberPorts(const MemberList& checked, u32 count) {
  STK_NVRAM_CFG_S& image = *g_pstStkLocalInfo;
  const std::span<be32> list = cfg::MemberPortList(image);
  image.MemPortMagic = cfg::kSectionMagic;
  image.TotalNum = count;
  std::copy_n(checked.Port, list.size(), list.begin());
}

// Gives the section the valid leading ports of `source`, which may be its own list.
void InstallLogicPort(STK_NVRAM_LOGIC_PORT_S& section, u8 logic_port, const be32* source, u32 count) {
  be32 checked[cfg::kMaxLogicPortMembers] = {};
  count = std::min(count, cfg::kMaxLogicPortMembers);
  STK_CFG_StackLogicPortProc(source, logic_port, &count, checked);
  section.Magic = cfg::kSectionMagic;
  section.TotalNum = count;
  std::ranges::copy(checked, section.MemPort);
}

}  // namespace

STK_ERRCODE STK_NVRAM_PortCheck(STK_PANEL_PORT port) {
  const PanelPort fields(port);
  const bool valid = Numbers(kIf10Ge, kIf25Ge).Contains(fields.Type()) && fields.Card() <= adp::kMaxCards &&
                     Numbers(1, kLastPortNumber).Contains(fields.Number());
  return valid ? kOk : kFailed;
}

STK_ERRCODE STK_MemberPortCheck(STK_PANEL_PORT port) {
  STK_NVRAM_CFG_S* image = g_pstStkLocalInfo;
  if (image == nullptr) {
    log::Debug("[ERR]        : Stack local information is NULL.\r\n");
    return kNullArgument;
  }
  if (image->TotalNum == 0 || image->TotalNum > STK_GetMaxStackPortNum()) {
    log::Debug("[ERR]        : Total member port number of Stack local information is invalid: %u\r\n",
               image->TotalNum);
    return kBadParameter;
  }
  for (const u32 member : cfg::CountedMemberPorts(*image)) {
    if (adp::SameOnBoard(member, port)) return kOk;
  }
  log::Debug("[INFO]       : Not found panel port(%x) in NVRAM member port.\r\n", port);
  return adp::kPortNotFound;
}

STK_ERRCODE STK_ReadNvramPhyportNum(STK_NVRAM_CFG_S* block, u32* count) {
  if (block == nullptr || count == nullptr) return kAdpNullArgument;
  u16 magic = 0;
  STK_ERRCODE rc = cfg::ReadRow(cfg::kRowMemPortMagic, &magic);
  if (rc != kOk || magic != cfg::kSectionMagic) {
    log::DebugAndKey("[ERR]        : Read magical word(0x%x) of physical port configuration from NVRAM failed!\r\n",
                     magic);
    log::Failure(log::kAdp, rc, "Magic word read from NVRAM of physical port is invalid. MAGIC: %#x.", magic);
    STK_InitAsDefaultNVRAMemportCfg();
    return adp::kConfigConflict;
  }
  u8 total = 0;
  rc = cfg::ReadRow(cfg::kRowTotalNum, &total);
  if (rc != kOk || total > STK_GetMaxStackPortNum()) {
    log::DebugAndKey("[ERR]        : Read total member port number(%u) from NVRAM failed!\r\n", total);
    log::Failure(log::kAdp, rc, "Port total number read from NVRAM of physical port is invalid. NUM: %#x.", total);
  }
  log::Debug("[INFO]       : Success to read total physical port number %u from NVRAM.\r\n", total);
  log::Startup("[STK_LOG_SWITCH_STARTUP]Read total member port number(%u) from NVRAM\r\n\r\n", total);
  *count = std::min<u32>(total, STK_GetMaxStackPortNum());
  return kOk;
}

STK_ERRCODE STK_ReadNvramPhyportCfg(STK_NVRAM_CFG_S* block) {
  if (block == nullptr || STK_NvramCfgVar() != kOk) return kFailed;
  u32 count = 0;
  STK_ReadNvramPhyportNum(block, &count);

  be32 stored[cfg::kMaxMemberPorts] = {};
  const bool extended = STK_IsPortExtendDevice() == 1;
  if (const STK_ERRCODE rc = extended ? kOk : cfg::ReadRow(cfg::kRowMemPort, &stored); rc != kOk) {
    log::DebugAndKey("[ERR]        : Read member port from NVRAM failed!\r\n");
    cfg::LogNvramReadFailure(rc);
    STK_InitAsDefaultNVRAMemportCfg();
    return adp::kConfigConflict;
  }
  const MemberList source = extended ? MemberList(g_auiStackModePort) : MemberList(stored);
  MemberList checked;
  STK_CFG_StackPhyPortProc(source.Port, &count, checked.Port);
  block->TotalNum = count;
  std::copy_n(checked.Port, cfg::kMaxMemberPorts, block->MemPort);
  InstallMemberPorts(checked, count);
  return kOk;
}

STK_ERRCODE STK_CFG_StackPhyPortProc(const be32* source, u32* count, be32* result) {
  if (source == nullptr || count == nullptr || result == nullptr) return kNullArgument;
  const u32 limit = STK_GetMaxStackPortNum();
  u32 index = 0;
  for (; index < limit && index < *count; ++index) {
    if (STK_NVRAM_PortCheck(source[index]) != kOk) {
      log::Notice(log::kAdp, "Find first invalid member port. PANELPORT: %#x, INDEX: %d.", source[index], index);
      *count = index;
      break;
    }
    result[index] = source[index];
  }
  cfg::FreeAll({result + index, result + limit});
  if (STK_IsWorpcoreDevice() == 1) {
    STK_PANEL_PORT removed[cfg::kMaxStackModePorts] = {};
    STK_PortWapcoreCheck(removed);
  }
  return kOk;
}

STK_ERRCODE STK_CFG_StackPhyPortCheck() {
  if (STK_NvramCfgVar() != kOk) return kFailed;
  u32 count = g_pstStkLocalInfo->TotalNum;
  log::Debug("[INFO]       : Success to read total physical port number %u from CFG.\r\n", count);
  log::Startup("[STK_LOG_SWITCH_STARTUP]Read total member port number(%u) from CFG\r\n\r\n", count);
  if (count > STK_GetMaxStackPortNum()) {
    log::Debug("[ERR]        : Port total number read from CFG of physical port is invalid. NUM: %#x.\r\n", count);
    count = STK_GetMaxStackPortNum();
  }
  const MemberList source(cfg::MemberPortList(*g_pstStkLocalInfo));
  MemberList checked;
  STK_CFG_StackPhyPortProc(source.Port, &count, checked.Port);
  InstallMemberPorts(checked, count);
  return kOk;
}

STK_ERRCODE STK_ReadNvramStackportCfgPre(u8 logic_port, u32* row_offset) {
  if (!IsStackPortId(logic_port)) {
    log::Debug("[ERR]        : Wrong stack port, the input stack port is %d\r\n", logic_port);
    return kFailed;
  }
  const cfg::LogicPortRows rows = cfg::RowsOfLogicPort(logic_port);
  if (row_offset != nullptr) *row_offset = rows.Magic - cfg::RowsOfLogicPort(1).Magic;

  u16 magic = 0;
  u8 id = 0;
  if (const STK_ERRCODE rc = cfg::ReadRow(rows.Magic, &magic); rc != kOk || magic != cfg::kSectionMagic) {
    log::DebugAndKey("[ERR]        : Read magical word(0x%x) of stack port %d from NVRAM failed.\r\n", magic,
                     logic_port);
    log::Failure(log::kAdp, rc, "Magic word read from NVRAM of stack port is invalid. MAGIC: %#x, STACKPORT: %d.",
                 magic, logic_port);
  } else if (cfg::ReadRow(rows.StackPortID, &id) != kOk || id != logic_port) {
    log::Key(": Read ID(%u) of stack port (%u) from NVRAM failed, clear member port.\r\n", id, logic_port);
    log::Notice(log::kAdp, "Stack port ID read from NVRAM of stack port is invalid. READ: %d, STACKPORT: %d.", id,
                logic_port);
  } else {
    return kOk;
  }
  STK_InitAsDefaultNVRAStackportCfg(logic_port);
  return kFailed;
}

STK_ERRCODE STK_ReadNvramStackportCfg(STK_NVRAM_CFG_S* block, u8 logic_port) {
  if (block == nullptr || STK_NvramCfgVar() != kOk) return kFailed;
  STK_ERRCODE rc = STK_ReadNvramStackportCfgPre(logic_port, nullptr);
  if (rc != kOk) return rc;

  const cfg::LogicPortRows rows = cfg::RowsOfLogicPort(logic_port);
  u8 total = 0;
  rc = cfg::ReadRow(rows.TotalNum, &total);
  if (rc != kOk || total > cfg::kMaxLogicPortMembers) {
    log::DebugAndKey("[ERR]        : Read total member port number(%u) of stack port(%u) from NVRAM failed.\r\n", total,
                     logic_port);
    log::Failure(log::kAdp, rc, "Port total number read from NVRAM of stack port is invalid. NUM: %d, PORT: %d.", total,
                 logic_port);
  }
  log::Debug("[INFO]       : Read TotalPortNumber(%u) of stackport(%u) from NVRAM.\r\n", total, logic_port);

  be32 stored[cfg::kMaxLogicPortMembers] = {};
  rc = cfg::ReadRow(rows.MemPort, &stored);
  if (rc != kOk) {
    log::DebugAndKey("[ERR]        : Get member port of logical port(%u) from NVRAM failed!\r\n", logic_port);
    cfg::LogNvramReadFailure(rc);
    STK_InitAsDefaultNVRAStackportCfg(logic_port);
    return kOk;
  }
  STK_NVRAM_LOGIC_PORT_S& section = g_pstStkLocalInfo->LogicPort(logic_port);
  InstallLogicPort(section, logic_port, stored, total);
  if (cfg::ReadRow(rows.StackPortID, &section.StackPortID) != kOk) section.StackPortID = 0;
  block->LogicPort(logic_port).TotalNum = section.TotalNum;
  std::ranges::copy(section.MemPort, block->LogicPort(logic_port).MemPort);
  return kOk;
}

STK_ERRCODE STK_CFG_StackLogicPortProc(const be32* source, u8 logic_port, u32* count, be32* result) {
  if (source == nullptr || count == nullptr || result == nullptr) return kNullArgument;
  u32 index = 0;
  for (; index < cfg::kMaxLogicPortMembers && index < *count; ++index) {
    const STK_PANEL_PORT port = source[index];
    if (STK_NVRAM_PortCheck(port) != kOk || STK_MemberPortCheck(port) != kOk) {
      log::Debug("[INFO]       : Found first invalid member port(0x%x) of stack port(%u) at index(%u)\r\n", port,
                 logic_port, index);
      log::DebugAndKey("[ERR]        : Wrong port(0x%x) at index(%u) of stack port(%u)\r\n", port, index, logic_port);
      log::Notice(log::kAdp, "Find invalid member port in stack port. PANELPORT: %#x, INDEX: %d, STACKPORT: %d.", port,
                  index, logic_port);
      *count = index;
      break;
    }
    STK_MemberportChipCheck(logic_port, result, source, index);
  }
  cfg::FreeAll({result + index, result + cfg::kMaxLogicPortMembers});
  return kOk;
}

STK_ERRCODE STK_MemberportChipCheck(u8 logic_port, be32* result, const be32* source, u32 index) {
  if (result == nullptr || source == nullptr) return kFailed;
  const STK_PANEL_PORT port = source[index];
  if (!Model(STK_GetDeviceTypeVar()).IsTwoChipLeaf() || STK_GetChipCount() <= 1) {
    result[index] = port;
    return kOk;
  }
  const adp::ChipPort chip = adp::ChipPortOf(port);
  if (logic_port == 2 && g_pstStkLocalInfo != nullptr) {
    const STK_PANEL_PORT taken = g_pstStkLocalInfo->LogicPort1.MemPort[0];
    if (const adp::ChipPort other = adp::ChipPortOf(taken); other && other.Unit == chip.Unit) {
      log::Debug(
          "[INFO]       : Check the port if belong to same unit. PhyPort:%#x, StkPort:%#x, i:%u, Chip:%u, Port:%u, StkUnit:%u, StkPort:%u\r\n",
          port, taken, index, chip.Unit, chip.Port, other.Unit, other.Port);
      return kOk;
    }
  }
  const adp::ChipPort first = adp::ChipPortOf(source[0]);
  log::Debug(
      "[INFO]       : Compare the mem port. StkPort0:%#x, StkPorti:%#x, i:%u, Unit0:%u, Port0:%u, Unit1:%u, Port1:%u\r\n",
      source[0], port, index, first.Unit, first.Port, chip.Unit, chip.Port);
  if (first.Unit == chip.Unit) {
    result[index] = port;
    log::Debug("[INFO]       : The valid panel port is %#x.\r\n", port);
  }
  return kOk;
}

STK_ERRCODE STK_StackLogicPortCheck(u8 logic_port) {
  if (STK_NvramCfgVar() != kOk) return kFailed;
  STK_NVRAM_LOGIC_PORT_S& section = g_pstStkLocalInfo->LogicPort(logic_port);
  if (section.TotalNum > cfg::kMaxLogicPortMembers) {
    log::DebugAndKey("[ERR]        : Read total member port number(%u) of stack port(%u) from CFG invalid.\r\n",
                     section.TotalNum, logic_port);
    log::Failure(log::kAdp, kFailed, "Port total number read from CFG of stack port is invalid. NUM: %d, PORT: %d.",
                 section.TotalNum, logic_port);
  }
  InstallLogicPort(section, logic_port, section.MemPort, section.TotalNum);
  return kOk;
}

}  // namespace swarm
