#include "cfg/image.h"

#include "base/fabric_limits.h"
#include "base/memory.h"
#include "base/model.h"
#include "base/record_pool.h"
#include "base/stack_limits.h"
#include "cfg/nvram/nvram_device.h"
#include "cfg/nvram/nvram_store.h"
#include "cfg/ports/port_arrays.h"
#include "cfg/ports/port_lists.h"
#include "cfg/text/block_reader.h"
#include "cfg/text/member_config.h"
#include "cfg/text/text_scan.h"
#include "pub/board/limits.h"

namespace swarm {
namespace {

RecordPool<STK_NVRAM_CFG_S> g_image_pool;
bool g_repeat_logged;

// A failed read leaves the field as it was.
template <class Stored>
void Reload(cfg::Row<Stored> row, Stored* field, const char* failure_line) {
  Stored value{};
  if (cfg::ReadRow(row, &value) == kOk) {
    std::memcpy(field, &value, sizeof(Stored));
    return;
  }
  log::Debug("%s", failure_line);
  cfg::LogNvramReadFailure(kAdpCallFailed);
}

void ReloadCount(cfg::Row<u8> row, u8* field, u8 limit, const char* failure_line) {
  u8 count = *field;
  Reload(row, &count, failure_line);
  *field = std::min(count, limit);
}

void DumpPorts(std::span<const be32> ports) {
  constexpr u32 kPortsPerLine = 8;
  for (u32 first = 0; first < ports.size(); first += kPortsPerLine) {
    char line[kPortsPerLine * sizeof(" 0xffffffff, ")];
    u32 length = 0;
    for (const u32 port : ports.subspan(first, kPortsPerLine)) {
      length += log::FormatTo(line + length, sizeof(line) - length, " %#x, ", port);
    }
    if (first == 0) {
      log::Debug("%s\r\n", line);
    } else {
      log::Untimed(log::kDebugStream, "%s\r\n", line);
    }
  }
}

// Whether the saved text configures that member: a view of an interface of its own, or one of its attributes.
bool TextNamesMember(u32 stack_id) {
  cfg::BlockReader text(cfg::BlockReader::kKeepSpaces);
  if (!text.IsOpen() || !text.HasBuffer()) return false;
  cfg::LineHead attribute;
  log::FormatTo(attribute, "stack member %u ", stack_id);
  while (const char* block = text.Next()) {
    u32 interface_seen = 0;
    STK_CFG_OffCfgExist(block, stack_id, &interface_seen);
    if (interface_seen == 1 || std::strstr(block, attribute) != nullptr) return true;
  }
  return false;
}

}  // namespace

STK_NVRAM_CFG_S* g_pstStkLocalInfo;
be32 g_auiStackModePort[cfg::kMaxStackModePorts];

STK_ERRCODE STK_NvramCfgVar() {
  if (g_pstStkLocalInfo != nullptr) {
    if (!std::exchange(g_repeat_logged, true)) {
      log::Debug("[INFO]       : The nvram configuration variable has already been initialed.\r\n");
    }
    return kOk;
  }
  STK_NVRAM_CFG_S* image = g_image_pool.Take(kModuleOther);
  if (image == nullptr) {
    log::Debug("[ERR]        : Malloc memory for stack local information failed!\r\n");
    return kNoMemory;
  }
  cfg::FreeAll(image->MemPort);
  cfg::FreeAll(image->LogicPort1.MemPort);
  cfg::FreeAll(image->LogicPort2.MemPort);
  cfg::FreeAll(g_auiStackModePort);
  std::ranges::fill(g_auiReportStackPort, cfg::kFreePort);
  g_pstStkLocalInfo = image;
  return kOk;
}

void STK_GlobalNvramFree() { g_image_pool.Release(kModuleOther, g_pstStkLocalInfo); }

STK_NVRAM_CFG_S* STK_GetNvramCfg() { return g_pstStkLocalInfo; }

u32 STK_GetAdpStackID() {
  constexpr u32 kNoStackId = 0xFFFFFFFF;
  const STK_NVRAM_CFG_S* image = g_pstStkLocalInfo;
  if (image == nullptr) return kNoStackId;
  if (image->Magic == cfg::kBlockMagic || !Model().IsNetworkProcessor()) return image->StackID;
  u32 stored = 0;
  cfg::ReadRow(cfg::kRowStackId, &stored);
  return stored;
}

STK_ERRCODE STK_SetRemStackID(u32 slot) {
  if (!vstk::IsLeafSlot(slot)) {
    log::Debug("[ERR]        : Wrong slot id: %u\r\n", slot);
    return kFailed;
  }
  STK_NVRAM_CFG_S* image = g_pstStkLocalInfo;
  if (image == nullptr) return kFailed;
  if (vstk::IsLeafSlot(image->StackID) && image->StackID != slot) {
    log::Debug("[ERR]        : My slot change, oriSlot: %u, nowSlot: %u\r\n", image->StackID, slot);
    return kFailed;
  }
  image->StackID = slot;
  return kOk;
}

STK_ERRCODE STK_CFG_GetOldStackID(u8* old_stack_id) {
  if (old_stack_id == nullptr) return kNullArgument;
  if (cfg::ReadRow(cfg::kRowOldStackId, old_stack_id) != kOk) *old_stack_id = 0;
  return kOk;
}

STK_ERRCODE STK_CFG_SetOldStackID(u8 old_stack_id) {
  cfg::WriteRow(cfg::kRowOldStackId, old_stack_id);
  log::Debug("[KEY]        : Set old stack id to %u.\r\n\r\n", old_stack_id).Key();
  if (STK_NVRAM_CFG_S* image = g_pstStkLocalInfo) image->OldStackID = old_stack_id;
  return kOk;
}

STK_ERRCODE STK_CFG_SetStackVersion() {
  log::Key(": User execute save or reset saved-configuration, write stack VERSION to NVRAM.\r\n");
  cfg::WriteRow(cfg::kRowVersion, cfg::kNvramVersionCurrent);
  if (STK_NVRAM_CFG_S* image = g_pstStkLocalInfo) image->NVRAMVersion = cfg::kNvramVersionCurrent;
  cfg::KeepOldStackIdToTheSave();
  return kOk;
}

void cfg::KeepOldStackIdToTheSave() {
  const STK_NVRAM_CFG_S* image = g_pstStkLocalInfo;
  u8 old_id = kNoOldStackId;
  u32 next_id = 0;
  if (image == nullptr || !pub::IsLegalStackId(image->StackID) || STK_CFG_GetOldStackID(&old_id) != kOk ||
      ReadRow(kRowStackId, &next_id) != kOk) {
    return;
  }
  const u32 saved_id = image->StackID;
  const u8 wanted = next_id == saved_id ? kNoOldStackId : static_cast<u8>(saved_id);
  if (old_id == wanted || (!pub::IsLegalStackId(old_id) && wanted == kNoOldStackId)) return;
  if (!TextNamesMember(saved_id)) return;
  if (wanted == kNoOldStackId) {
    log::Debug(
        "[INFO]       : The saved CFG holds the configuration of member %u, the old stack ID %u is no longer needed.\r\n",
        saved_id, old_id);
  } else {
    log::Debug("[INFO]       : The saved CFG holds the configuration of member %u, which starts as member %u next.\r\n",
               saved_id, next_id);
  }
  STK_CFG_SetOldStackID(wanted);
}

void cfg::ForgetOldStackIdThatTheTextDropped() {
  u8 old_id = kNoOldStackId;
  u32 stack_id = 0;
  if (STK_CFG_GetOldStackID(&old_id) != kOk || !pub::IsLegalStackId(old_id) || ReadRow(kRowStackId, &stack_id) != kOk ||
      !pub::IsLegalStackId(stack_id) || stack_id == old_id) {
    return;
  }
  if (TextNamesMember(old_id) || !TextNamesMember(stack_id)) return;
  log::Debug("[INFO]       : The saved CFG holds the configuration of member %u and none of the old stack ID %u.\r\n",
             stack_id, old_id);
  STK_CFG_SetOldStackID(kNoOldStackId);
}

STK_ERRCODE STK_UpdateNvramVar() {
  STK_NVRAM_CFG_S* image = g_pstStkLocalInfo;
  if (image == nullptr) {
    log::Debug("[ERR]        : Nvram global variable stack local information is NULL.\r\n");
    return kFailed;
  }
  if (STK_GetNewTorDeviceAfterGen2() == 1) return kOk;  // its port lists are never stored

  ReloadCount(cfg::kRowTotalNum, &image->TotalNum, cfg::kMaxMemberPorts,
              "[ERR]        : Failed to read member port's total number.\r\n");
  Reload(cfg::kRowMemPort, &image->MemPort, "[ERR]        : Failed to read member ports.\r\n");
  for (const u32 number : StackPortIds()) {
    const cfg::LogicPortRows rows = cfg::RowsOfLogicPort(number);
    STK_NVRAM_LOGIC_PORT_S& section = image->LogicPort(number);
    ReloadCount(rows.TotalNum, &section.TotalNum, cfg::kMaxLogicPortMembers,
                number == 1 ? "[ERR]        : Failed to read member port's total number of logic port 1.\r\n"
                            : "[ERR]        : Failed to read member port's total number of logic port 2.\r\n");
    Reload(rows.MemPort, &section.MemPort,
           number == 1 ? "[ERR]        : Failed to read logic port1's member ports.\r\n"
                       : "[ERR]        : Failed to read logic port2's member ports.\r\n");
  }
  return STK_UpdateStackPortID();
}

STK_ERRCODE STK_UpdateStackPortID() {
  STK_NVRAM_CFG_S* image = g_pstStkLocalInfo;
  if (image == nullptr) return kOk;
  constexpr cfg::LogicPortRows kFirst = cfg::RowsOfLogicPort(1);
  constexpr cfg::LogicPortRows kSecond = cfg::RowsOfLogicPort(2);
  Reload(kFirst.Magic, &image->LogicPort1.Magic, "[ERR]        : Failed to read logic port(1) magic.\r\n");
  Reload(kFirst.StackPortID, &image->LogicPort1.StackPortID, "[ERR]        : Failed to read logic port(1) portID.\r\n");
  Reload(kSecond.Magic, &image->LogicPort2.Magic, "[ERR]        : Failed to read logic port(2) magic.\r\n");
  Reload(kSecond.StackPortID, &image->LogicPort2.StackPortID,
         "[ERR]        : Failed to read logic port(2) portID.\r\n");
  return kOk;
}

be32* STK_GetLocalStackPortFor1750() { return g_auiStackModePort; }

STK_ERRCODE STK_AddPortToLocalADP(STK_PANEL_PORT port) {
  const u32 masked = port & cfg::PhysicalPortMask();
  be32* entry = std::ranges::find(g_auiStackModePort, cfg::kFreePort, &be32::Get);
  if (entry == std::end(g_auiStackModePort)) {
    log::Debug("[ERR]        : Member port number exceed max. (uiPanelPort = %#x)\r\n", masked);
  } else {
    *entry = masked;
  }
  return kOk;
}

STK_ERRCODE STK_GetNvramCfgInfoFromAdp() {
  const STK_NVRAM_CFG_S* image = g_pstStkLocalInfo;
  if (image == nullptr) return kFailed;
  log::Debug("Print nvram cfg info for adp.\r\n");
  log::Debug(
      "Attribute magic = [%#x], next stack id = [%lu], domain = [%lu], Enable = [%#x], Mode = [%#x]. Priority = [%lu].\r\n",
      image->Magic, image->StackID, image->DomainID, image->Enable, image->StackMode, image->Priority);
  log::Debug("Member port magic is [%#x] number is [%u], nvram port info :\r\n", image->MemPortMagic, image->TotalNum);
  DumpPorts(image->MemPort);
  log::Debug("Logic port 1 magic is [%#x] number is [%u], nvram port info :\r\n", image->LogicPort1.Magic,
             image->LogicPort1.TotalNum);
  DumpPorts(image->LogicPort1.MemPort);
  log::Debug("Logic port 2 magic is [%#x] number is [%u], nvram port info :\r\n", image->LogicPort2.Magic,
             image->LogicPort2.TotalNum);
  DumpPorts(image->LogicPort2.MemPort);
  return kOk;
}

}  // namespace swarm
