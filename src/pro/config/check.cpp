#include "pro/config/check.h"

#include <algorithm>

#include "cfg/image.h"
#include "cfg/ports/interface_name.h"
#include "lcm/queries.h"
#include "pro/config/exchange.h"
#include "pro/converters.h"
#include "pro/records.h"
#include "pro/send.h"
#include "pub/mng/trouble.h"
#include "pub/mng/user_log.h"

namespace swarm {
namespace {

constexpr u32 kMostPortsInStackPort = 16;

constexpr const char* kReasons[pro::kCfgRuleSlots] = {
    "The member ports of Stack-Port are shutdown on the master device configuration.",
    "The Stack-Port of the member port on the local device is different from that on the master device.",
    "but it is configured as a stack isolated port or a fabric member port on the master device.",
    "The member port type of Stack-Port configured on the local device conflicts with that of Stack-Port configured on the master device.",
    "The member port of Stack-Port has other configuration on the master device.",
    "The Port which in same chip can not join the different Stack-Port and the port which in different chip can not join the same Stack-Port.",
    "The transceiver mode of member port in Stack-Port is different from that on the master device.",
    "",
};

// What one run of the check has found so far.
struct Findings {
  STK_PRO_CONFLICT_NAMES_S Names;
  u32 Counters[pro::kCfgRuleSlots];
  u32 Lengths[pro::kCfgRuleSlots];
  u32 PortsUp;
  u32 PortsInConflict;
  u32 StackPortsUp;
};

bool IsMemberPortUp(STK_PANEL_PORT port) {
  u8 stack_port = 0;
  u32 state = 0;
  STK_GetStackportByPhyport(port, lcm::kStateOfMemberPort, &stack_port, &state);
  return state == pro::kPortProtocolUp;
}

// False when the master's ports and those that it does not know are too many for one stack port.
bool JudgeStackPort(u32 number, const STK_NVRAM_LOGIC_PORT_S& own, const STK_PRO_CFG_PKT_S& answer, Findings& found) {
  const auto ports = FirstOf(own.MemPort, own.TotalNum);
  if (ports.count < own.TotalNum) {
    log::Debug("[INFO]       : The number of member port exceed max value. PortNum: %u, Max: %u\r\n\r\n", own.TotalNum,
               ports.count);
  }
  log::Debug("[INFO]       : Stack cfg check the member port is %u in local logic port %u.\r\n", ports.count, number);
  u32 state = 0;
  STK_LCM_GetStackportProState(lcm::kLocalNet, number, &state);
  if (state == 0) {
    log::Debug("[INFO]       : The logic port protocol state is down. LgcPort: %u\r\n", number);
    return true;
  }
  log::Debug("[INFO]       : The logic port %u protocol state is up. ProState: %u\r\n", number, state);
  ++found.StackPortsUp;

  const u32 index = number - 1;
  u32 unknown_to_master = 0;
  u32 judged = 0;
  u32 conflicting = 0;
  for (const u32 port : ports) {
    STK_PRO_PortIsIsolate(&answer.Ctrl, port, index, &unknown_to_master);
    if (!IsMemberPortUp(port)) continue;
    log::Debug("[INFO]       : The panel port protocol state is up. Port:%#x\r\n", port);
    ++judged;
    if (STK_PRO_MemPortCfgCheck(port, index, &answer.Ctrl, &found.Names, found.Counters, found.Lengths) == 1) {
      ++conflicting;
    }
  }
  if (conflicting == judged && judged > 0) STK_PRO_SendLogicPortCfgConflictMsg(STK_GetAdpStackID(), index);
  found.PortsUp += judged;
  found.PortsInConflict += STK_PRO_GetLogicPortConflictFlag(index) == 1 ? judged : conflicting;
  return answer.Member.Cfg.LogicPort(number).TotalNum + unknown_to_master <= kMostPortsInStackPort;
}

void ReportTooManyPorts(u32 number, const Mac& master) {
  log::DebugAndKey("[INFO]       : The member port exceed the max.\r\n\r\n");
  STK_PRO_CfgCheckTroub();
  const log::Text text(
      "Configuration conflict in the startup stage: The sum of the numbers of Stack-Port %u/%u member ports configured on the local and master devices exceeds the upper limit (%u). (MasterMAC = %02x%02x-%02x%02x-%02x%02x)",
      STK_GetAdpStackID(), number, kMostPortsInStackPort, master);
  if (!pro::ReportCfgConflict(pub::kTroubleMemberPortLimit, text)) log::Key(": malloc failed.\r\n");
}

log::Text DescribeBrokenRule(u32 rule, const char (&ports)[pro::kPortNamesSize], const Mac& master) {
  if (rule == pro::kRuleOnlyPhysicalPort) {
    return log::Text(
        "Configuration conflict in the startup stage: The port is configured as member port of Stack-Port on the local device, %s (Port(s) = %s MasterMAC = %02x%02x-%02x%02x-%02x%02x)",
        kReasons[rule], ports, master);
  }
  if (rule == pro::kRuleWorkMode) {
    return log::Text("Configuration conflict: %s(port(s) = %s MasterMAC = %02x%02x-%02x%02x-%02x%02x)", kReasons[rule],
                     ports, master);
  }
  return log::Text(
      "Configuration conflict in the startup stage: %s (Port(s) = %s MasterMAC = %02x%02x-%02x%02x-%02x%02x)",
      kReasons[rule], ports, master);
}

void AppendName(char (&names)[pro::kPortNamesSize], u32& length, const char* name) {
  if (length + std::strlen(name) + sizeof(", ") > sizeof(names)) return;
  length += log::FormatTo(names + length, sizeof(names) - length, "%s, ", name);
}

bool WriteCfgTrouble(u32 event, const log::Text& text) {
  return pub::WriteTroubleText(kModulePro, {.Event = event, .Value2 = 1}, text.c_str());
}

}  // namespace

u32 g_aulLogicPortConflictFlag[2];
u32 g_uiTroubFlag;

bool pro::ReportCfgConflict(u32 event, const log::Text& text) {
  if (!WriteCfgTrouble(event, text)) return false;
  pub::UserLog(pub::kUserLog, pub::kLogConfigConflict, "[%s]", "Configuration conflict and the check fails.");
  return true;
}

STK_ERRCODE STK_PRO_StackCfgCheck(const STK_CTRL_WORD_S* answer) {
  const auto* packet = ViewPacket<STK_PRO_CFG_PKT_S>(answer);
  if (packet == nullptr) return kNullArgument;
  const STK_NVRAM_CFG_S* image = STK_GetNvramCfg();
  if (image == nullptr) return kOk;
  const auto found = New<Findings>(kModulePro);
  if (!found) {
    log::Debug("[ERR]        : Failed to malloc memory when check stack cfg.\r\n");
    return kFailed;
  }
  for (const u32 number : StackPortIds()) {
    if (JudgeStackPort(number, image->LogicPort(number), *packet, *found)) continue;
    ReportTooManyPorts(number, packet->Mac);
    return kFailed;
  }
  log::Debug("[KEY]        : The protocol up num is %u, Conflict num is %u.\r\n\r\n", found->PortsUp,
             found->PortsInConflict)
      .Key();

  // A member whose stack ports have all gone down since it asked has no port left to judge: that is no conflict,
  // which would keep it from stacking until it restarts. It goes on joining and meets the links' loss as any member.
  if (found->StackPortsUp == 0) {
    log::Debug("[INFO]       : No stack port protocol state is up, the cfg is not judged.\r\n");
    return kOk;
  }
  // One good port is enough to join by.
  if (found->PortsInConflict != found->PortsUp) {
    for (const u32 number : StackPortIds()) STK_PRO_SetLogicPortConflictFlag(number - 1, 0);
    return kOk;
  }
  if (STK_PRO_GetCfgClashWaitFlag() == 0) {
    STK_PRO_CfgCheckTroubShoot(found->Counters, &found->Names, answer);
    STK_PRO_CfgConflictTriggerErrorDown();
  }
  return kFailed;
}

u32 STK_PRO_MemPortCfgCheck(STK_PANEL_PORT port, u32 index, const STK_CTRL_WORD_S* answer,
                            STK_PRO_CONFLICT_NAMES_S* names, u32* counters, u32* lengths) {
  if (answer == nullptr || names == nullptr || counters == nullptr || lengths == nullptr) return kProNullArgument;
  const cfg::PortName name(port, STK_GetAdpStackID());
  const STK_ERRCODE verdicts[] = {
      STK_PRO_PortIsShutDown(port, &counters[pro::kRuleShutdown], answer),
      STK_PRO_InSameLogicPort(answer, port, index, &counters[pro::kRuleOtherStackPort]),
      STK_PRO_OnlyStackPhyPort(answer, port, &counters[pro::kRuleOnlyPhysicalPort]),
      STK_PRO_PortTypeDiff(answer, port, index, &counters[pro::kRulePortType]),
      STK_PRO_OtherCfgCheck(answer, port, &counters[pro::kRuleOtherCfg]),
      STK_PRO_DualChipDevPortCheck(answer, port, index, &counters[pro::kRuleChipPlacement]),
      STK_PRO_TrancWorkModeCheck(answer, port, index, &counters[pro::kRuleWorkMode]),
  };
  u32 conflict = 0;
  for (u32 rule = 0; rule < CountOf(verdicts); ++rule) {
    if (verdicts[rule] != kOk) continue;
    AppendName(names->Names[rule], lengths[rule], name.Text);
    conflict = 1;
  }
  STK_PRO_RecordConflictPort(port, conflict);
  return conflict;
}

STK_ERRCODE STK_PRO_RecordConflictPort(STK_PANEL_PORT port, u32 conflict) {
  constexpr STK_ERRCODE kNoList = 1;
  if (conflict != 1) return kOk;
  STK_PRO_CONFLICT_PORT_INFO_S* list = STK_PRO_GetCfgConflictPortInfo();
  if (list == nullptr) return kNoList;
  if (list->Count >= pro::kMaxConflictPorts || std::count(list->Port, list->Port + list->Count, port) != 0) return kOk;
  list->Port[list->Count++] = port;
  log::Debug("[INFO][PRO]  : There is cfg conflict port. PanelPort = %x, ConflictPortNum = %u\r\n", port, list->Count);
  return kOk;
}

STK_PRO_CONFLICT_PORT_INFO_S* STK_PRO_GetCfgConflictPortInfo() { return g_stCfgConflictPortInfo; }

STK_ERRCODE STK_PRO_CfgCheckTroubShoot(const u32* counters, const STK_PRO_CONFLICT_NAMES_S* names,
                                       const STK_CTRL_WORD_S* answer) {
  if (counters == nullptr || names == nullptr || answer == nullptr) return kProNullArgument;
  const Mac& master = ViewPacket<STK_PRO_CFG_PKT_S>(answer)->Mac;
  for (u32 rule = 0; rule < pro::kCfgRuleSlots; ++rule) {
    if (counters[rule] == 0) continue;
    STK_PRO_CfgCheckTroub();
    log::Key(": %s\r\n\r\n", kReasons[rule]);
    if (!pro::ReportCfgConflict(rule, DescribeBrokenRule(rule, names->Names[rule], master))) return kProNullArgument;
  }
  return kOk;
}

STK_ERRCODE STK_PRO_CfgCheckTroub() {
  if (g_uiTroubFlag == 1) return kOk;
  u8 old_id = 0;
  STK_CFG_GetOldStackID(&old_id);
  const u32 own_id = STK_PRO_GetLocalStackID();
  if (!pub::IsLegalStackId(old_id) || old_id == own_id) return kOk;
  const log::Text text(
      "After member ID %d is reallocated to the switch in the startup stage, the switch inherits the stack configuration of member %d.",
      own_id, old_id);
  if (!WriteCfgTrouble(pub::kTroubleIdReallocated, text)) return kProNullArgument;
  g_uiTroubFlag = 1;
  return kOk;
}

STK_ERRCODE STK_PRO_CfgConflictTriggerErrorDown() {
  STK_PRO_SWITCH_INFO_S* local = pro::LocalRecord();
  if (local == nullptr) return kFailed;
  local->SysErrordown = pro::kErrorDownCfgConflict;
  log::Debug("[INFO][PRO]  : Trigger all ports error-down when device enter in cfg conflict mode.\r\n");
  return kOk;
}

STK_ERRCODE STK_PRO_SendLogicPortCfgConflictMsg(u32 stack_id, u32 index) {
  if (index >= kStackPortCount || !pub::IsLegalStackId(stack_id)) return kFailed;
  auto notice = pro::NewProPacket<STK_PRO_LOGIC_PORT_CONFLICT_PKT_S>(kProPktLogicPortCfgConflict);
  if (!notice) return kProNoMemory;
  pro::AddressToAll(notice->Ctrl);
  notice->StackId = stack_id;
  notice->LogicPort = index;
  STK_PRO_LogicPortCfgHostToNet(&notice->Ctrl);
  const STK_ERRCODE rc = pro::Send(notice);
  if (rc == kOk) {
    log::Debug(
        "[INFO][PRO]  : Succeeded in sending logic port cfg conflict message to others devices. StackId: %u, LogicPort: %u\r\n",
        stack_id, index);
  }
  return rc;
}

STK_ERRCODE STK_PRO_RecvLogicPortCfgConflictMsg(void* packet, u32 length) {
  auto* notice = ViewPacket<STK_PRO_LOGIC_PORT_CONFLICT_PKT_S>(packet);
  if (notice == nullptr) return kProNullArgument;
  if (pro::IsMaster() || pro::IsShortPacket<STK_PRO_LOGIC_PORT_CONFLICT_PKT_S>(length, "LogicPortCfgConflict")) {
    return kOk;
  }
  STK_PRO_LogicPortCfgNetToHost(&notice->Ctrl);
  log::Debug(
      "[INFO][PRO]  : Received logic port cfg conflict message. StackId: %u, LogicPort: %u, RecvLogicPort: %u\r\n",
      notice->StackId, notice->LogicPort, notice->Ctrl.RecvStackPort);
  STK_PRO_LogicPortCfgHostToNet(&notice->Ctrl);
  pro::Relay(*notice, kProPktLogicPortCfgConflict);
  STK_PRO_SetLogicPortConflictFlag(notice->Ctrl.RecvStackPort - 1, 1);
  return kOk;
}

u32 STK_PRO_GetLogicPortConflictFlag(u32 index) {
  return index < kStackPortCount ? g_aulLogicPortConflictFlag[index] : 0;
}

STK_ERRCODE STK_PRO_SetLogicPortConflictFlag(u32 index, u32 value) {
  if (index >= kStackPortCount) return kFailed;
  if (std::exchange(g_aulLogicPortConflictFlag[index], value) != value) {
    log::Debug("[INFO][PRO]  : Succeeded in setting logic port conflict flag. LogicPort: %u, Flag: %u\r\n", index,
               value);
  }
  return kOk;
}

}  // namespace swarm
