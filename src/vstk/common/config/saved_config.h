#pragma once

#include "base/codes.h"

namespace swarm {

struct STK_MEMPORT_INFO_S;

namespace vstk {
struct LeafPreCfg;
}

// Builds the fabric configuration from the saved configuration text.
STK_API STK_ERRCODE VSTK_ADP_ReadVstkCfg();
// 1 when the saved configuration holds "vstack enable".
STK_API u32 VSTK_ADP_ReadVstkEnableCfg();

// A block is the lines up to one that starts with '#'. Searching one may blank its description line.
STK_API STK_ERRCODE VSTK_ADP_ReadNotPortCfg(const char* block, vstk::LeafPreCfg* leaves);
STK_API STK_ERRCODE VSTK_ADP_ProcCfgStr(char* block, u32 length);
STK_API STK_ERRCODE VSTK_CFG_GetFabricPortCfg(char* block, u32* fabric_port);
STK_API STK_ERRCODE VSTK_ADP_GetTrunkByStr(char* block, u32* fabric_port);
STK_API STK_ERRCODE VSTK_CFG_GetBindSlotID(char* block, u32* slot);
STK_API STK_ERRCODE VSTK_ADP_GetBindSlotByStr(char* block, const char* command, u32* slot);
STK_API STK_ERRCODE VSTK_ADP_GetPanelPortByStr(char* block, STK_MEMPORT_INFO_S* info);

}  // namespace swarm
