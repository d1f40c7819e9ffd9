// The panel-port numbers of the sub-ports of a split port.
#pragma once

#include "base/codes.h"
#include "base/panel_port.h"
#include "pub/stack/member_port_info.h"

namespace swarm {

// 1 makes display names of sub-ports take the ":n" form.
STK_API u32 g_uiSplitPortNameFlag;
STK_API void STK_SetSplitPortNameFlag(u32 flag);
STK_API u32 STK_GetSplitPortNameFlag();

// The radix is the number after which a member's sub-ports are numbered.
STK_API STK_ERRCODE STK_GetPortSplitRadix(u32 device_type, u32* radix, u32 stack_id);
STK_API STK_ERRCODE STK_GetTorPortSplitRadix(u32 device_type, u32 stack_id, u32* radix);

// The port that a card's sub-port was split from, and its place among that port's sub-ports; both count from 1.
STK_API STK_ERRCODE STK_GetPortCardSplitRadix(u32 card_type, STK_PANEL_PORT port, u32* group, u32* position);
STK_API STK_ERRCODE STK_GetPortCardSplitRadixFor274HI(u32 card_type, STK_PANEL_PORT port, u32* group, u32* position);
STK_API STK_ERRCODE STK_GetPortCardSplitRadixFor283HI(u32 card_type, STK_PANEL_PORT port, u32* group, u32* position);

STK_API STK_ERRCODE STK_CFG_CheckSplitPortType(const char* text, STK_MEMPORT_INFO_S* info);
// The sub-port's number, or kFailed.
STK_API u32 STK_CFG_GetPortNumFromSplitPort(const char* text, u32 stack_id, u32 slot, u32 sub_type, u32 base_port,
                                            u32 radix, u32 sub_port);
STK_API STK_ERRCODE STK_CFG_ConstructSplitPortByCfgStr(const char* text, STK_MEMPORT_INFO_S* info);
STK_API STK_ERRCODE STK_CFG_ConstructSplitPortByCPM(const char* text, STK_MEMPORT_INFO_S* info);
STK_API STK_ERRCODE STK_ConstructSplitPort(const char* name, STK_MEMPORT_INFO_S* info);
// Fills the record from its own PanelPort, and refines it from a split name.
STK_API STK_ERRCODE STK_ADP_GetPanelInfoByIfName(const char* name, STK_MEMPORT_INFO_S* info);

}  // namespace swarm
