#include "cfg/ports/port_options.h"

#include <algorithm>

#include "adp/port/chip_port.h"
#include "base/log.h"
#include "base/ranges.h"

namespace swarm {
namespace {

using Entry = STK_STKPORT_PREPARSE_ENTRY_S;

template <typename Predicate>
Entry* FindEntry(Predicate matches) {
  Entry* entry = std::ranges::find_if(g_stStkportPreparse.Entry, matches);
  return entry == std::end(g_stStkportPreparse.Entry) ? nullptr : entry;
}

Entry* EntryOf(STK_PANEL_PORT port) {
  return FindEntry([port](const Entry& entry) { return adp::SameOnBoard(entry.PanelPort, port); });
}

Entry* NewEntry(const STK_MEMPORT_INFO_S& port) {
  Entry* entry = FindEntry([](const Entry& candidate) { return candidate.Info.ExistPort != 1; });
  if (entry == nullptr) return nullptr;
  entry->PanelPort = port.PanelPort;
  entry->Info = port;
  if (port.ExistPort != 1) {
    log::Debug("[INFO]       : The port exist port flag is false, set true. PanelPort: %#x.\r\n", port.PanelPort);
    entry->Info.ExistPort = 1;
  }
  return entry;
}

}  // namespace

STK_STKPORT_PREPARSE_S g_stStkportPreparse;

STK_STKPORT_PREPARSE_S* STK_GetStkportPreparseVar() { return &g_stStkportPreparse; }

STK_ERRCODE STK_CFG_SetPortAttri(const STK_MEMPORT_INFO_S* port, u32 attribute, u32 value) {
  constexpr u8 kNoPortNumber = 0xFF;
  if (port == nullptr) return kNullArgument;
  if (port->PortType == kIfGe || port->OriPortID == kNoPortNumber) return kFailed;
  const Entry* known = FindEntry(
      [port](const Entry& entry) { return entry.Info.ExistPort == 1 && cfg::HaveSameName(entry.Info, *port); });
  const Entry* entry = known != nullptr ? known : NewEntry(*port);
  if (entry == nullptr) return kOk;
  const auto index = static_cast<u32>(entry - g_stStkportPreparse.Entry);
  if (STK_CFG_SetMemPortAttriValue(port, attribute, index, value, port->PortType) != kOk) return kFailed;
  log::Debug(
      "[INFO]       : Set stackport shutdown or online or sr4 result, %s.Port: %#x(Ifname: %u %u/%u/%u/%u:%u), Attibute:%u, State:%u.\r\n",
      known != nullptr ? "find port and modify" : "save to construct", port->PanelPort, port->PortType, port->ChassisID,
      port->SlotID, port->CardID, port->OriPortID, port->SplitPortID, attribute, value);
  return kOk;
}

STK_ERRCODE STK_CFG_SetMemPortAttriValue(const STK_MEMPORT_INFO_S* port, u32 attribute, u32 entry_index, u32 value,
                                         u32 port_type) {
  if (port == nullptr) return kNullArgument;
  if (entry_index >= cfg::kMaxStackModePorts) return kFailed;
  Entry& entry = g_stStkportPreparse.Entry[entry_index];
  if (attribute == kPortAttrShutdown) {
    entry.Shutdown = value;
  } else if (attribute == kPortAttrCopperMode) {
    if (port_type != kIf40Ge) return kFailed;
    entry.CopperMode = value;
  } else if (attribute == kPortAttrWorkMode && PanelPort(port->PanelPort).Type() == kIf25Ge) {
    log::Debug("[INFO]       : Panelport 0x%x set port work mode attribute is %u\r\n", port->PanelPort, value);
    entry.WorkMode = value;
  }
  return kOk;
}

STK_ERRCODE STK_CFG_GetPortAttri(STK_PANEL_PORT port, u32 attribute, u8* value) {
  if (value == nullptr) return kFailed;
  *value = 0;
  const Entry* entry =
      FindEntry([port](const Entry& candidate) { return adp::SameOnBoard(candidate.Info.PanelPort, port); });
  if (entry == nullptr) return kOk;
  if (attribute == kPortAttrShutdown) *value = entry->Shutdown == 1;
  if (attribute == kPortAttrCopperMode && entry->CopperMode <= cfg::kCopperModeCr4) *value = entry->CopperMode;
  if (attribute == kPortAttrWorkMode) *value = entry->WorkMode;
  return kOk;
}

u32 STK_CFG_PortInPreparsePortList(STK_PANEL_PORT port) { return EntryOf(port) != nullptr; }

void STK_CFG_RefreshStkPortWorkMode(u32 work_mode, STK_PANEL_PORT port) {
  constexpr u32 kGroupSize = 4;
  constexpr Numbers kGroupedPorts(1, 24);
  const PanelPort fields(port);
  if (work_mode != cfg::kWorkModeCopper || !kGroupedPorts.Contains(fields.Number())) return;
  const u32 before_group = (fields.Number() - 1) / kGroupSize * kGroupSize;
  for (const u32 place : Numbers(1, kGroupSize)) {
    if (Entry* entry = EntryOf(fields.WithNumber(before_group + place))) entry->WorkMode = cfg::kWorkModeCopper;
  }
}

STK_ERRCODE STK_CFG_ClearPortAttri() {
  g_stStkportPreparse = {};
  return kOk;
}

}  // namespace swarm
