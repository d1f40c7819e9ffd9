#include "cfg/ports/member_port_table.h"

#include "adp/board/identity.h"
#include "base/board_types.h"
#include "base/log.h"
#include "base/model.h"
#include "base/port_codes.h"
#include "base/record_pool.h"
#include "cfg/ports/port_arrays.h"
#include "cfg/ports/port_lists.h"
#include "cfg/ports/split_types.h"
#include "cfg/text/attributes.h"

namespace swarm {
namespace {

using Record = STK_MEMPORT_INFO_S;

RecordPool<STK_ALL_STACKPORT_CFG_S> g_port_table_pool;
RecordPool<STK_TOR_PORT_IFNAME_S> g_name_table_pool;

bool IsUsed(const Record& record) { return record.ExistPort == 1; }

bool BothHavePorts(const Record& a, const Record& b) { return cfg::IsPort(a.PanelPort) && cfg::IsPort(b.PanelPort); }

// A sub-port that is kept out of NVRAM has no lasting number, so it is known by its name.
bool IsKnownByPort(const Record& held, const Record& given) {
  return STK_IsPortNeedToWirteNvram(&held) == 1 && BothHavePorts(held, given);
}

void Store(Record& place, const Record& record) {
  place = record;
  place.ExistPort = 1;
}

template <typename Predicate>
Record* FindUsed(std::span<Record> records, Predicate matches) {
  const auto found = std::ranges::find_if(records, [&](const Record& held) { return IsUsed(held) && matches(held); });
  return found == records.end() ? nullptr : &*found;
}

// `replaces` says whether a used record stands for the same port.
template <typename Predicate>
STK_ERRCODE Add(const Record& record, std::span<Record> records, Predicate replaces) {
  if (Record* held = FindUsed(records, replaces)) {
    Store(*held, record);
    return adp::kPortExists;
  }
  const auto place = std::ranges::find_if_not(records, IsUsed);
  if (place == records.end()) {
    log::Debug(
        "[ERR]        : Failed add member port, ChassisID: %u, SlotID: %u, CardID: %u, OriPortID: %u, OriPortID: %u, SplitPort: %u, StackPort: %u, PanelPort: 0x%x\r\n",
        record.ChassisID, record.SlotID, record.CardID, record.OriPortID, record.OriPortID, record.SplitPortID,
        record.StackPort, record.PanelPort);
    return kFailed;
  }
  Store(*place, record);
  return kOk;
}

bool MatchesByName(const Record& held, const Record& given) {
  if (!cfg::HaveSameName(held, given)) return false;
  log::Debug(
      "[INFO]       : Port ifname, ChssisID: %u, SlotID: %u, CardID: %u, PortType: %u, OriPortID: %u, OriPortID: %u, SplitPort: %u\r\n",
      given.ChassisID, given.SlotID, given.CardID, given.PortType, given.OriPortID, given.OriPortID, given.SplitPortID);
  return true;
}

bool IsToBeDeleted(const Record& held, const Record& given) {
  if (IsKnownByPort(held, given)) {
    if (!cfg::IsSamePhysicalPort(held.PanelPort, given.PanelPort)) return false;
    log::Debug(
        "[INFO]       : Delete port info, ChssisID: %u, SlotID: %u, CardID: %u, OriPortID: %u, OriPortID: %u, SplitPort: %u, StackPort: %u, PanelPort: 0x%x\r\n",
        given.ChassisID, given.SlotID, given.CardID, given.OriPortID, given.OriPortID, given.SplitPortID,
        given.StackPort, given.PanelPort);
    return true;
  }
  if (given.SlotID == 0 || !cfg::HaveSameName(held, given)) return false;
  log::Debug(
      "[INFO]       : Delete port by ifname, ChssisID: %u, SlotID: %u, CardID: %u, PortType: %u, OriPortID: %u, OriPortID: %u, SplitPort: %u\r\n",
      given.ChassisID, given.SlotID, given.CardID, given.PortType, given.OriPortID, given.OriPortID, given.SplitPortID);
  return true;
}

STK_ERRCODE UnknownChange(u32 change) {
  log::Debug("[ERR]        : Invalid member port config change mode, ChgMode: %u\r\n", change);
  return kFailed;
}

STK_ERRCODE BadPortCount() {
  log::Debug("[ERR]        : Invalid member port count.\r\n");
  return kFailed;
}

// Null, with a log line, when the device type is not known.
const model::Row* OwnModel() {
  u32 type = kDeviceInvalid;
  const STK_ERRCODE rc = STK_GetSelfDeviceType(&type);
  if (rc == kOk && Model(type).IsValid()) return &Model(type);
  log::Debug("[KEY]        : Get device failed, DeviceType: %u, Ret: %#x.\r\n\r\n", type, rc).Key();
  return nullptr;
}

}  // namespace

STK_ALL_STACKPORT_CFG_S* g_pstAllStackPortCfg;
STK_TOR_PORT_IFNAME_S* g_pstTorPortIfname;

void STK_ADP_InitAllPortCfgVar() {
  if (g_pstAllStackPortCfg != nullptr) {
    log::Debug("[ERR]        : AllStackPortCfg is not NULL.\r\n");
    return;
  }
  g_pstAllStackPortCfg = g_port_table_pool.Take(kModuleOther);
  if (g_pstAllStackPortCfg == nullptr) log::Debug("[ERR]        : Failed to memory for all port config.\r\n");
}

void STK_ADP_InitTorPortIfnameVar() {
  if (g_pstTorPortIfname != nullptr) {
    log::Debug("[ERR]        : AllTorPortIfname(%p) is not NULL.\r\n", g_pstTorPortIfname);
    return;
  }
  g_pstTorPortIfname = g_name_table_pool.Take(kModuleOther);
  if (g_pstTorPortIfname == nullptr) {
    log::Debug("[ERR]        : Failed to memory for all tor stackport ifname config.\r\n");
  }
}

STK_ALL_STACKPORT_CFG_S* STK_ADP_GetAllPortCfgVar() { return g_pstAllStackPortCfg; }

STK_TOR_PORT_IFNAME_S* STK_ADP_GetTorPortIfnameVar() { return g_pstTorPortIfname; }

STK_ERRCODE STK_ADP_AddMemPortInVar(const STK_MEMPORT_INFO_S* record, u32 count, STK_MEMPORT_INFO_S* records) {
  if (record == nullptr || records == nullptr) return kNullArgument;
  return Add(*record, {records, count}, [&given = *record](const Record& held) {
    if (IsKnownByPort(held, given)) return cfg::IsSamePhysicalPort(held.PanelPort, given.PanelPort);
    if (!MatchesByName(held, given)) return false;
    log::Debug("[INFO]       : Old and new port config info, StackPort: %u -> %u, PanelPort: %#x -> %#x.\r\n",
               held.StackPort, given.StackPort, held.PanelPort, given.PanelPort);
    return true;
  });
}

STK_ERRCODE STK_ADP_AddMemPortIfname(const STK_MEMPORT_INFO_S* record, u32 count, STK_MEMPORT_INFO_S* records) {
  if (record == nullptr || records == nullptr) return kNullArgument;
  return Add(*record, {records, count}, [&given = *record](const Record& held) {
    if (!BothHavePorts(held, given)) {
      if (!MatchesByName(held, given)) return false;
      log::Debug("[INFO]       : Old and new port config info, StackPort: %u -> %u, PanelPort: 0x%x ->: 0x%x\r\n",
                 held.StackPort, given.StackPort, held.PanelPort, given.PanelPort);
      return true;
    }
    if (!cfg::IsSamePhysicalPort(held.PanelPort, given.PanelPort)) return false;
    log::Debug(
        "[INFO]       : New port info, ChssisID: %u, SlotID: %u, CardID: %u, OriPortID: %u, OriPortType: %u, SplitPort: %u, StackPort: %u, PanelPort: 0x%x\r\n",
        given.ChassisID, given.SlotID, given.CardID, given.OriPortID, given.PortType, given.SplitPortID,
        given.StackPort, given.PanelPort);
    log::Debug(
        "[INFO]       : Old port info, ChassisID: %u, SlotID: %u, CardID: %u, OriPortID: %u, OriPortType: %u, SplitPort: %u, StackPort: %u\r\n",
        held.ChassisID, held.SlotID, held.CardID, held.OriPortID, held.PortType, held.SplitPortID, held.StackPort);
    return true;
  });
}

STK_ERRCODE STK_ADP_DeleteMemPortInVar(const STK_MEMPORT_INFO_S* record, u32 count, STK_MEMPORT_INFO_S* records) {
  if (record == nullptr || records == nullptr) return kAdpNullArgument;
  const Record given = *record;  // it may be one of the records
  bool deleted = false;
  for (Record& held : std::span(records, count)) {
    if (!IsUsed(held) || !IsToBeDeleted(held, given)) continue;
    if (std::exchange(deleted, true)) {
      log::Debug(
          "[INFO]       : Repeat delete port, SlotID: %u, CardID: %u, OriPortID: %u, SplitPort: %u, StackPort: %u, PanelPort: 0x%x\r\n",
          held.SlotID, held.CardID, held.OriPortID, held.SplitPortID, held.StackPort, held.PanelPort);
    }
    held = {};
  }
  if (!deleted) {
    log::Debug(
        "[ERR]        : Failed to delete member port, ChassisID: %u, SlotID: %u, CardID: %u, OriPortID: %u, OriPortID: %u, SplitPort: %u, StackPort: %u, PanelPort: 0x%x\r\n",
        given.ChassisID, given.SlotID, given.CardID, given.OriPortID, given.OriPortID, given.SplitPortID,
        given.StackPort, given.PanelPort);
    return kFailed;
  }
  STK_ADP_ComprsssMemPortInVar(count, records);
  return kOk;
}

void STK_ADP_ComprsssMemPortInVar(u32 count, STK_MEMPORT_INFO_S* records) {
  if (records == nullptr) return;
  Record* const end = records + count;
  std::fill(std::remove_if(records, end, [](const Record& record) { return !IsUsed(record); }), end, Record{});
}

STK_ERRCODE STK_ADP_UpdateAllPortCfgVar(u32 change, const STK_MEMPORT_INFO_S* record) {
  STK_ALL_STACKPORT_CFG_S* table = g_pstAllStackPortCfg;
  if (table == nullptr) return kOk;
  if (change == kMemberPortDelete) {
    if (STK_ADP_DeleteMemPortInVar(record, cfg::kMaxMemberPorts, table->MemPort) != kOk) return kOk;
    log::Debug("[INFO]       : MemPortCnt is %u when delete member port.\r\n", table->MemPortCnt);
    if (table->MemPortCnt == 0) return BadPortCount();
    --table->MemPortCnt;
    return kOk;
  }
  if (change != kMemberPortAdd) return UnknownChange(change);
  if (STK_ADP_AddMemPortInVar(record, cfg::kMaxMemberPorts, table->MemPort) != kOk) return kOk;
  if (table->MemPortCnt >= cfg::kMaxMemberPorts) return BadPortCount();
  log::Debug("[INFO]       : Add member port to the all port var success, now port num is %u.\r\n",
             ++table->MemPortCnt);
  return kOk;
}

STK_ERRCODE STK_ADP_UpdatePortIfname(u32 change, const STK_MEMPORT_INFO_S* record) {
  const model::Row* own = OwnModel();
  if (own == nullptr) return kFailed;
  STK_TOR_PORT_IFNAME_S* table = g_pstTorPortIfname;
  if (own->IsChassis() || table == nullptr || change == kMemberPortDelete) return kOk;
  if (change != kMemberPortAdd) return UnknownChange(change);
  const STK_ERRCODE rc = STK_ADP_AddMemPortIfname(record, cfg::kMaxStackModePorts, table->MemPort);
  if (rc != kOk) return rc == adp::kPortExists ? kOk : rc;
  log::Debug("[INFO]       : MemPortCnt is %u when add port ifname.\r\n", table->Count);
  if (table->Count >= cfg::kMaxStackModePorts) {
    log::Debug("[ERR]        : Invalid port count.\r\n");
    return kFailed;
  }
  ++table->Count;
  return kOk;
}

STK_ERRCODE STK_ADP_SetIfnameStackId(u32 stack_id) {
  if (g_pstTorPortIfname == nullptr) return kAdpNullArgument;
  for (Record& record : g_pstTorPortIfname->MemPort) {
    if (IsUsed(record)) record.ChassisID = record.SlotID = stack_id;
  }
  return kOk;
}

STK_ERRCODE STK_ADP_SetNewStackIdForIfname(u32 stack_id) {
  if (!pub::IsLegalStackId(stack_id)) {
    log::Debug("[INFO]       : Stack id %u is invalid when set new stack id for adp ifname.\r\n", stack_id);
    return kBadParameter;
  }
  if (g_pstAllStackPortCfg == nullptr) return kFailed;
  for (Record& record : g_pstAllStackPortCfg->MemPort) {
    if (!IsUsed(record)) continue;
    const STK_PANEL_PORT port = PanelPort(record.PanelPort).WithChassis(stack_id);
    log::Debug(
        "[INFO]       : Update mem port %u %u/%u/%u/%u:%u chassis id from %u to %u, StackPort: %u, VSNum: %u, PanelPort: %#x.\r\n",
        record.PortType, record.ChassisID, record.SlotID, record.CardID, record.OriPortID, record.SplitPortID,
        record.ChassisID, stack_id, record.StackPort, record.VSNum, port);
    record.PanelPort = port;
    record.ChassisID = stack_id;
  }
  return kOk;
}

void STK_ADP_RefreshAllPortCfgVar(u32 command, u32 slot) {
  STK_ALL_STACKPORT_CFG_S* table = g_pstAllStackPortCfg;
  if (table == nullptr) return;
  if (table->MemPortCnt > cfg::kMaxMemberPorts) {
    log::Debug("[ERR]        : Too many member port, MemPortCnt: %u\r\n", table->MemPortCnt);
    table->MemPortCnt = cfg::kMaxMemberPorts;
  }
  for (Record& record : FirstOf(table->MemPort, table->MemPortCnt)) {
    STK_PANEL_PORT port = kInvalidPort;
    if (!IsUsed(record) || record.SlotID != slot ||
        STK_CalculatePanelPortByNewCxpType(command, record.PanelPort, &port) != kOk) {
      continue;
    }
    log::Debug("[INFO]       : Success to refress port, OldPanelPort: 0x%x, NewPort: 0x%x, Loop: %u\r\n",
               record.PanelPort, port, &record - table->MemPort);
    record.PanelPort = port;
  }
}

void STK_ADP_PrintAllPortCfgVar() {
  STK_ALL_STACKPORT_CFG_S* table = g_pstAllStackPortCfg;
  if (table == nullptr) return;
  log::Debug("[INFO]       : Begin to print all stack port config, MemPortCnt: %u\r\n", table->MemPortCnt);
  table->MemPortCnt = std::min(table->MemPortCnt, cfg::kMaxMemberPorts);
  for (const Record& record : FirstOf(table->MemPort, table->MemPortCnt)) {
    log::Debug("[INFO]       : Begin to print the %u member port\r\n", &record - table->MemPort);
    log::Debug(
        "[INFO]       : ExistPort: %u, VSNum: %u, ChassisID: %u, SlotID: %u, CardID: %u, OriPortID: %u, PortType %u, SplitPortID: %u, StackPort: %u, PanelPort: 0x%x\r\n",
        record.ExistPort, record.VSNum, record.ChassisID, record.SlotID, record.CardID, record.OriPortID,
        record.PortType, record.SplitPortID, record.StackPort, record.PanelPort);
  }
}

STK_ERRCODE STK_GetPanelPortByMemPortInfo(const STK_MEMPORT_INFO_S* info, STK_PANEL_PORT* port) {
  if (info == nullptr || port == nullptr) return kNullArgument;
  if (g_pstAllStackPortCfg == nullptr) return kFailed;
  const Record* found =
      FindUsed(g_pstAllStackPortCfg->MemPort, [info](const Record& held) { return cfg::HaveSameName(held, *info); });
  if (found == nullptr) return kFailed;
  *port = found->PanelPort;
  return kOk;
}

STK_ERRCODE STK_GetMemPortInfoByPanelPort(STK_PANEL_PORT port, STK_MEMPORT_INFO_S* info) {
  if (info == nullptr) return kNullArgument;
  if (g_pstAllStackPortCfg == nullptr) return kFailed;
  const Record* found = FindUsed(g_pstAllStackPortCfg->MemPort,
                                 [port](const Record& held) { return cfg::IsSamePhysicalPort(held.PanelPort, port); });
  if (found == nullptr) return kFailed;
  *info = *found;
  return kOk;
}

STK_MEMPORT_INFO_S* STK_ADP_GetNameFromPort(STK_PANEL_PORT port, u32 chassis_id, u32 count,
                                            STK_MEMPORT_INFO_S* records) {
  if (records == nullptr) return nullptr;
  return FindUsed({records, count}, [=](const Record& held) {
    return held.ChassisID == chassis_id && cfg::IsSamePhysicalPort(held.PanelPort, port);
  });
}

u32 STK_MemberPortIfnameCheck(const STK_MEMPORT_INFO_S* record) {
  constexpr u32 kLastNamedPort = 64;
  return record != nullptr && record->CardID <= adp::kMaxCards && record->PortType <= kIf25Ge &&
         record->OriPortID <= kLastNamedPort;
}

u32 STK_IsDeviceSupportNewPortInit() {
  const model::Row* own = OwnModel();
  return own != nullptr && own->IsChassis() && STK_CFG_IsStackEnable() == 1;
}

}  // namespace swarm
