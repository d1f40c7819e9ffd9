// The SIP ports of a chassis, as the saved text names them.
#pragma once

#include "base/codes.h"
#include "base/panel_port.h"

namespace swarm {

namespace cfg {

inline constexpr u32 kSipPortCount = 4;

// The port of a SIP view. False, with a log line, when the view is another member's.
bool ReadSipPortOf(u32 stack_id, const char* block, STK_PANEL_PORT* port);
}  // namespace cfg

STK_API u32 g_sipPortShutDownFlag[cfg::kSipPortCount];
STK_API u32* STK_GetSipPortShutDownCfgFlag();

STK_API STK_ERRCODE STK_CFG_ParseInnerCfgSipPort(char* block, u32 block_length);
// These two add the number that they read to `*stack_id`.
STK_API STK_ERRCODE STK_CFG_GetStackCfgFromSip(const char* text, u32* stack_id, STK_PANEL_PORT* port, u32 lsw_mapping);
STK_API void STK_CFG_GetStackIDFromSipStr(const char* slash, u32* stack_id);
STK_API STK_ERRCODE STK_CFG_Get128LswPort(u32* port_number);
STK_API STK_ERRCODE STK_GetSipPortNumByPanelPort(STK_PANEL_PORT port, u32* sip_port);

}  // namespace swarm
