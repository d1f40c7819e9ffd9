// Each model's rules for the sub-ports of a split port.
#pragma once

#include "base/codes.h"
#include "base/panel_port.h"
#include "pub/stack/member_port_info.h"

namespace swarm {

// Fills PortType, SplitPortID and the type and number of PanelPort from a name such as 40GE1/0/2:3.
STK_API STK_ERRCODE STK_GetSplitPortTypeFor7260(const char* name, STK_MEMPORT_INFO_S* info);
// The same by the model's rule, where the port and card manager cannot be asked.
STK_API STK_ERRCODE STK_GetSplitPanelPortByStr(const char* name, u32 split_type, u32 index, STK_MEMPORT_INFO_S* info);
// `*real_port` stays 0xFFFFFFFF where the model has no rule.
STK_API STK_ERRCODE STK_CalPanelRealPort(const char* name, u32 split_type, u32 index, u32 sub_type, u32* real_port);

// For a sub-port of any member: the type and number (`group`) of the port it was split from, and its place in it.
// `*is_split` is platform::kPortWhole or kPortCombined for any other port, if it is written at all.
STK_API STK_ERRCODE STK_GetPortSplitAttribute(STK_PANEL_PORT port, u32 stack_id, u32* is_split, u32* split_type,
                                              u32* group, u32* position);
STK_API STK_ERRCODE STK_GetOtherPortSplitAttribute(STK_PANEL_PORT port, u32 stack_id, u32* is_split, u32* split_type,
                                                   u32* group, u32* position);
STK_API STK_ERRCODE STK_GetTorCardOtherPortSplitAttribute(STK_PANEL_PORT port, u32 stack_id, u32* is_split,
                                                          u32* split_type, u32* group, u32* position);
STK_API STK_ERRCODE STK_GetTorCardOtherPortSplitAttributeFor7261(STK_PANEL_PORT port, u32 stack_id, u32* is_split,
                                                                 u32* split_type, u32* group, u32* position);
STK_API STK_ERRCODE STK_GetTorCardOtherPortSplitAttributeFor274HI(STK_PANEL_PORT port, u32 stack_id, u32* is_split,
                                                                  u32* split_type, u32* group, u32* position);
STK_API STK_ERRCODE STK_GetTorCardOtherPortSplitAttributeFor283HI(STK_PANEL_PORT port, u32 stack_id, u32* is_split,
                                                                  u32* split_type, u32* group, u32* position);

// The interface type of the ports of a card that can be split.
STK_API STK_ERRCODE STK_GetCardSplitType(u32 card_type, u32* split_type);
STK_API STK_ERRCODE STK_GetCardSplitTypeFor274HI(u32 card_type, u32* split_type);
STK_API STK_ERRCODE STK_GetCardSplitTypeFor283HI(u32 card_type, u32* split_type);

}  // namespace swarm
