// The default values of the store and the image.
#pragma once

#include "base/codes.h"
#include "pub/stack/nvram_layout.h"

namespace swarm {

// These four write NVRAM as well as the image.
STK_API STK_ERRCODE STK_InitAsDefaultNVRAMCfg();
STK_API STK_ERRCODE STK_InitAsDefaultNVRAMAttrCfg();
STK_API STK_ERRCODE STK_InitAsDefaultNVRAMemportCfg();
STK_API STK_ERRCODE STK_InitAsDefaultNVRAStackportCfg(u8 logic_port);

// Fails, leaving `block` alone, when the store is of version 1 and so keeps its attributes.
STK_API STK_ERRCODE STK_SetDefaultNVRAMAttrCfgOpt(STK_NVRAM_CFG_S* block);
// Empties the port lists of `block` and of the image.
STK_API STK_ERRCODE STK_InitAsDefaultNVRAMemportCfgOpt(STK_NVRAM_CFG_S* block);

}  // namespace swarm
