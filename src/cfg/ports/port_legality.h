// Which panel ports each model may use as stack ports.
#pragma once

#include "base/codes.h"
#include "base/panel_port.h"
#include "pub/stack/nvram_layout.h"

namespace swarm {

// Drops the illegal ports from the lists of `image`.
STK_API STK_ERRCODE STK_CFG_PortCheck(STK_NVRAM_CFG_S* image);
// kOk when the device can NOT stack.
STK_API STK_ERRCODE STK_IsNotSupportStack();

// Every rule answers 1 for a legal port.
STK_API u32 STK_CFG_IsPortLegal(STK_PANEL_PORT port);
STK_API u32 STK_CFG_Is395XDevPortLegal(STK_PANEL_PORT port, u32 last_10ge_port);
STK_API u32 STK_CFG_Is3910DevPortLegal(STK_PANEL_PORT port);
STK_API u32 STK_CFG_Is1750DevPortLegal(STK_PANEL_PORT port);
STK_API u32 STK_CFG_Is2400EIDevPortLegal(STK_PANEL_PORT port);
STK_API u32 STK_CFG_Is2410LIDevPortLegal(STK_PANEL_PORT port);
STK_API u32 STK_CFG_Is2450HIDevPortLegal(STK_PANEL_PORT port);
STK_API u32 STK_CFG_Is2470EIDevPortLegal(STK_PANEL_PORT port);
STK_API u32 STK_CFG_Is2460EIDevPortLegal(STK_PANEL_PORT port);
STK_API u32 STK_CFG_Is2465EIDevPortLegal(STK_PANEL_PORT port);
STK_API u32 STK_CFG_Is2457EIDevPortLegal(STK_PANEL_PORT port);
STK_API u32 STK_CFG_Is7250EIDevPortLegal(STK_PANEL_PORT port);
STK_API u32 STK_CFG_Is274HIDevPortLegal(STK_PANEL_PORT port);
STK_API u32 STK_CFG_Is2475HIDevPortLegal(STK_PANEL_PORT port);

// On the KM1750 family the split mode of the boot environment decides which ports may be split.
STK_API STK_ERRCODE STK_Get1750PortSplitModeEnv(u32* mode);
STK_API u32 STK_Is1750PortSplit(STK_PANEL_PORT port);
STK_API u32 STK_Is1750PortSplitLegal(STK_PANEL_PORT port);
STK_API u32 STK_Is1750PortSplitMode1Legal(STK_PANEL_PORT port);
STK_API u32 STK_Is1750PortSplitMode2Legal(STK_PANEL_PORT port);
STK_API u32 STK_Is1750PortSplitMode3Legal(STK_PANEL_PORT port);
STK_API u32 STK_Is1750PortSplitMode4Legal(STK_PANEL_PORT port);
STK_API u32 STK_Is1750Dev40GEPortLegal(STK_PANEL_PORT port);

}  // namespace swarm
