// Turning the interface views of the saved text into the port lists of the image.
#pragma once

#include "base/codes.h"
#include "base/panel_port.h"
#include "pub/stack/member_port_info.h"

namespace swarm {

STK_API STK_ERRCODE STK_CFG_ProcCfgStrOpt(STK_NVRAM_CFG_S* image, char* block, u32 block_length);
STK_API STK_ERRCODE STK_CFG_ProcCfgStrOptForStackPort(char* block, STK_NVRAM_CFG_S* image, STK_MEMPORT_INFO_S* port);
// kOk when the saved text has a view of that logical stack port.
STK_API STK_ERRCODE STK_CFG_ProcCfgStrOptForInterfaceStackPort(u32 stack_id, u32 logic_port);
STK_API void STK_CFG_PortCfgProc(STK_NVRAM_CFG_S* image, STK_MEMPORT_INFO_S* port, char* block);
STK_API STK_ERRCODE STK_CFG_AddMemPortToAdp(STK_NVRAM_CFG_S* image, STK_PANEL_PORT port);
// kOk when this board may stack over a 4x10GE port.
STK_API STK_ERRCODE STK_Adp_DevSupportComPort_4_10GE();

}  // namespace swarm
