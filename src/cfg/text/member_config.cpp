#include "cfg/text/member_config.h"

#include <cerrno>

#include "base/port_codes.h"
#include "base/stack_limits.h"
#include "cfg/ports/port_lists.h"
#include "cfg/text/attributes.h"
#include "cfg/text/block_reader.h"
#include "cfg/text/command_words.h"
#include "cfg/text/sip_ports.h"
#include "cfg/text/text_scan.h"
#include "pub/debug_log.h"

namespace swarm {
namespace {

void ResetPorts(STK_CFG_MEMBER_CFG_S& record) {
  for (const u32 number : StackPortIds()) {
    log::Debug("[INFO]       : Reset the structure of NVRAM attr. LogCnt:%u\r\n", STK_GetLogCnt());
    STK_NVRAM_LOGIC_PORT_S& section = record.Cfg.LogicPort(number);
    section.Magic = cfg::kSectionMagic;
    section.TotalNum = 0;
    cfg::FreeAll(section.MemPort);
    record.Attr[number - 1].TotalNum = 0;
    for (STK_PRO_PORT_ATTR_S& port : record.Attr[number - 1].Port) {
      port.PanelPort = cfg::kFreePort;
      port.Shutdown = 0;
    }
  }
  record.Cfg.TotalNum = 0;
  cfg::FreeAll(record.Cfg.MemPort);
}

// The port's new entry in the logical port, or null when that is full.
STK_PRO_PORT_ATTR_S* Bind(STK_CFG_MEMBER_CFG_S& record, u32 number, STK_PANEL_PORT port) {
  STK_NVRAM_LOGIC_PORT_S& section = record.Cfg.LogicPort(number);
  STK_PRO_LOGIC_PORT_ATTR_S& attributes = record.Attr[number - 1];
  be32* entry = std::ranges::find(section.MemPort, cfg::kFreePort, &be32::Get);
  if (entry == std::end(section.MemPort)) return nullptr;
  *entry = port;
  ++section.TotalNum;
  ++attributes.TotalNum;
  STK_PRO_PORT_ATTR_S& bound = attributes.Port[entry - section.MemPort];
  bound.PanelPort = port;
  return &bound;
}

STK_ERRCODE BindAsTheViewSays(STK_CFG_MEMBER_CFG_S& record, char* block, u32 stack_id, STK_PANEL_PORT port,
                              u32* number) {
  log::Key(": The cfg string is: %s.\r\n", block);
  u32 member = 0;
  if (const STK_ERRCODE rc = STK_CFG_GetLgcPortByStr(block, "stack-port", number, &member); rc != kOk) {
    log::Notice(log::kAdp, "Can not get logic port by string.");
    return rc;
  }
  if (member != stack_id) return AdpError(adp::kConfigConflict);
  if (!IsStackPortId(*number)) {
    log::Debug("[ERR]        : The logic port is invalid when parse config. LogicPort: %u\r\n", *number);
    return kFailed;
  }
  STK_PRO_PORT_ATTR_S* bound = Bind(record, *number, port);
  if (bound == nullptr) return kOk;
  record.Cfg.LogicPort(*number).StackPortID = *number;
  record.Attr[*number - 1].StackPortID = *number;
  if (cfg::IsShutDown(block)) {
    log::Debug("[INFO]       : CfgReq: Have shutdown under member port %#x\r\n", port);
    bound->Shutdown = 1;
  }
  return kOk;
}

}  // namespace

STK_ERRCODE STK_CFG_ProcReadCfgByStackID(STK_CFG_MEMBER_CFG_S* record, STK_PRO_PORT_SHUTDOWN_S* shutdowns, u32 stack_id,
                                         u32* interface_seen) {
  if (record == nullptr) return kFailed;
  ResetPorts(*record);
  cfg::BlockReader text(cfg::BlockReader::kKeepSpaces);
  if (!text.IsOpen()) {
    if (text.OpenError() == ENOENT) {
      log::Notice(log::kAdp, "The saved CFG file does not exist.").Key();
    } else {
      text.LogOpenFailure();
    }
    return kFailed;
  }
  log::Debug("[KEY]        : CfgRequest: open the saved CFG file success. StackID:%u, LogCnt:%d.\r\n\r\n", stack_id,
             STK_GetLogCnt());
  if (!text.HasBuffer()) {
    log::Debug("[ERR]        : Malloc memory for read stackID cfg failed!\r\n");
    return kFailed;
  }
  while (char* block = text.Next()) {
    STK_CFG_ParseCfgStr(record, shutdowns, block, text.Length(), stack_id, interface_seen);
  }
  for (const u32 number : StackPortIds()) {
    log::Debug(
        "[INFO]       : CfgReq: The member port number is %u in logic port %u, physical port number is %u. LogCnt:%u\r\n",
        record->Cfg.LogicPort(number).TotalNum, number, record->Cfg.TotalNum, STK_GetLogCnt());
  }
  return text.ReadFailed() ? kFailed : kOk;
}

STK_ERRCODE STK_CFG_ParseCfgStr(STK_CFG_MEMBER_CFG_S* record, STK_PRO_PORT_SHUTDOWN_S* shutdowns, char* block,
                                u32 block_length, u32 stack_id, u32* interface_seen) {
  if (record == nullptr || block == nullptr) return kAdpNullArgument;
  if (cfg::UsesSipPorts()) {
    STK_CFG_ParseSipPortCfg(record, block, block_length, stack_id, interface_seen);
    return kOk;
  }
  if (const STK_ERRCODE rc = STK_CFG_ParseAttributeCfg(record, block, block_length, stack_id); rc != kOk) return rc;
  STK_CFG_OffCfgExist(block, stack_id, interface_seen);
  if (STK_Adp_PortCfgStrStr(block, "port mode stack") == nullptr) return kOk;

  STK_MEMPORT_INFO_S port{};
  if (const STK_ERRCODE rc = STK_CFG_GetPanelPortByStr(block, block_length, &port); rc != kOk) {
    log::Notice(log::kAdp, "Can not get panel port by string.");
    return rc;
  }
  if (port.ChassisID != stack_id) return kOk;
  if (be32* entry = std::ranges::find(record->Cfg.MemPort, cfg::kFreePort, &be32::Get);
      entry != std::end(record->Cfg.MemPort)) {
    *entry = port.PanelPort;
    ++record->Cfg.TotalNum;
  }

  u32 number = 0;
  if (STK_Adp_PortCfgStrStr(block, "stack-port") != nullptr) {
    if (const STK_ERRCODE rc = BindAsTheViewSays(*record, block, stack_id, port.PanelPort, &number); rc != kOk) {
      return rc;
    }
  }
  STK_CFG_AllStackPortShutdownCheck(shutdowns, block, port.PanelPort);
  log::Key(": CfgReq: Read member port from CFG file. PANELPORT: %#x, STACKID: %lu, LOGICPORT: %lu.\r\n",
           port.PanelPort, number == 0 ? 0 : stack_id, number);
  return kOk;
}

STK_ERRCODE STK_CFG_ParseSipPortCfg(STK_CFG_MEMBER_CFG_S* record, char* block, u32 /*block_length*/, u32 stack_id,
                                    u32* interface_seen) {
  if (record == nullptr || block == nullptr) return kNullArgument;
  if (!cfg::Contains(block, "interface Sip")) return kOk;
  STK_PANEL_PORT port = 0;
  if (!cfg::ReadSipPortOf(stack_id, block, &port)) return kFailed;
  if (interface_seen != nullptr) *interface_seen = 1;
  STK_PRO_PORT_ATTR_S* bound = Bind(*record, 1, port);
  if (bound != nullptr && cfg::IsShutDown(block)) {
    log::Debug("[INFO]       : CfgReq: Have shutdown under sip port %#x. LogCnt:%u\r\n", port, STK_GetLogCnt());
    bound->Shutdown = 1;
  }
  return kOk;
}

void STK_CFG_AllStackPortShutdownCheck(STK_PRO_PORT_SHUTDOWN_S* shutdowns, char* block, STK_PANEL_PORT port) {
  if (shutdowns == nullptr || !cfg::IsShutDown(block)) return;
  log::Debug("[INFO]       : CfgReq: Member port has shutdown under member port %#x\r\n", port);
  for (STK_PRO_PORT_SHUTDOWN_S& entry : std::span(shutdowns, cfg::kMaxMemberPorts)) {
    if (entry.PanelPort != cfg::kFreePort) continue;
    entry.PanelPort = port;
    entry.Shutdown = 1;
    return;
  }
}

STK_ERRCODE STK_CFG_OffCfgExist(const char* block, u32 stack_id, u32* interface_seen) {
  if (block == nullptr || interface_seen == nullptr) return kAdpNullArgument;
  const char* slash = std::strchr(block, '/');
  if (slash == nullptr || cfg::NumberBefore(block, slash, 3) != stack_id) return kOk;
  for (const char* type : {"GE", "10GE", "25GE", "40GE", "100GE", "Sip"}) {
    cfg::LineHead view;
    log::FormatTo(view, "interface %s%u/", type, stack_id);
    if (cfg::Contains(block, view)) *interface_seen = 1;
  }
  return kOk;
}

}  // namespace swarm
