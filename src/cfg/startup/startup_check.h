// The checks that make the image trustworthy at start-up. What is illegal is replaced by its default.
#pragma once

#include "base/codes.h"
#include "base/panel_port.h"
#include "pub/stack/nvram_layout.h"

namespace swarm {

// On the older devices: reads NVRAM into the image and writes the checked block back.
STK_API STK_ERRCODE STK_ReadNvramCfg();
STK_API STK_ERRCODE STK_ReadNvramVersion();
STK_API STK_ERRCODE STK_ReadNvramAttrCfg();
STK_API STK_ERRCODE STK_ReadNvramAttrOther();
STK_API STK_ERRCODE STK_ReadNvramPhyportNum(STK_NVRAM_CFG_S* block, u32* count);
STK_API STK_ERRCODE STK_ReadNvramPhyportCfg(STK_NVRAM_CFG_S* block);
STK_API STK_ERRCODE STK_ReadNvramStackportCfgPre(u8 logic_port, u32* row_offset);
STK_API STK_ERRCODE STK_ReadNvramStackportCfg(STK_NVRAM_CFG_S* block, u8 logic_port);

// On the new boxes: checks the image that the saved text has filled.
STK_API STK_ERRCODE STK_CFG_Check();
STK_API STK_ERRCODE STK_StackAttrCfgCheck();
STK_API STK_ERRCODE STK_CFG_StackPhyPortCheck();
STK_API STK_ERRCODE STK_StackLogicPortCheck(u8 logic_port);

// Copy `source` to `result` as far as its first invalid port, and cut `count` there.
STK_API STK_ERRCODE STK_CFG_StackPhyPortProc(const be32* source, u32* count, be32* result);
STK_API STK_ERRCODE STK_CFG_StackLogicPortProc(const be32* source, u8 logic_port, u32* count, be32* result);
// Copies source[index] unless it sits on the wrong chip of a two-chip device.
STK_API STK_ERRCODE STK_MemberportChipCheck(u8 logic_port, be32* result, const be32* source, u32 index);

// kOk when the word could be a stack member port.
STK_API STK_ERRCODE STK_NVRAM_PortCheck(STK_PANEL_PORT port);
// kOk when the port is in the image's member list.
STK_API STK_ERRCODE STK_MemberPortCheck(STK_PANEL_PORT port);
STK_API u32 STK_IsStackPort1HaveMemPort();

}  // namespace swarm
