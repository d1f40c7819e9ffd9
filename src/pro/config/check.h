#pragma once

#include "base/codes.h"
#include "base/format.h"
#include "base/packet.h"
#include "base/panel_port.h"
#include "pro/config/rules.h"

namespace swarm {

namespace pro {

inline constexpr u32 kMaxConflictPorts = 20;
inline constexpr u32 kPortNamesSize = 832;

// A troubleshooting record and the operator's log line. False when there was no memory for the record.
bool ReportCfgConflict(u32 event, const log::Text& text);

}  // namespace pro

// The ports whose conflict has been logged.
struct STK_PRO_CONFLICT_PORT_INFO_S {
  u32 Count;
  STK_PANEL_PORT Port[pro::kMaxConflictPorts];
};

// For each rule, the names of the ports that break it.
struct STK_PRO_CONFLICT_NAMES_S {
  char Names[pro::kCfgRuleSlots][pro::kPortNamesSize];
};

STK_API STK_PRO_CONFLICT_PORT_INFO_S* g_stCfgConflictPortInfo;
STK_API u32 g_aulLogicPortConflictFlag[2];
STK_API u32 g_uiTroubFlag;  // the record of a reallocated member ID has been written

// kOk when the local stack ports agree with the master's answer.
STK_API STK_ERRCODE STK_PRO_StackCfgCheck(const STK_CTRL_WORD_S* answer);
// 1 when the port breaks a rule. counters and lengths have pro::kCfgRuleSlots entries.
STK_API u32 STK_PRO_MemPortCfgCheck(STK_PANEL_PORT port, u32 index, const STK_CTRL_WORD_S* answer,
                                    STK_PRO_CONFLICT_NAMES_S* names, u32* counters, u32* lengths);
STK_API STK_ERRCODE STK_PRO_RecordConflictPort(STK_PANEL_PORT port, u32 conflict);
STK_API STK_PRO_CONFLICT_PORT_INFO_S* STK_PRO_GetCfgConflictPortInfo();

STK_API STK_ERRCODE STK_PRO_CfgCheckTroubShoot(const u32* counters, const STK_PRO_CONFLICT_NAMES_S* names,
                                               const STK_CTRL_WORD_S* answer);
STK_API STK_ERRCODE STK_PRO_CfgCheckTroub();
STK_API STK_ERRCODE STK_PRO_CfgConflictTriggerErrorDown();

STK_API STK_ERRCODE STK_PRO_SendLogicPortCfgConflictMsg(u32 stack_id, u32 index);
STK_API STK_ERRCODE STK_PRO_RecvLogicPortCfgConflictMsg(void* packet, u32 length);
STK_API u32 STK_PRO_GetLogicPortConflictFlag(u32 index);
STK_API STK_ERRCODE STK_PRO_SetLogicPortConflictFlag(u32 index, u32 value);

}  // namespace swarm
