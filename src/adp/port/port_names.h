// Interface names, for the host.
#pragma once

#include "base/codes.h"
#include "base/panel_port.h"
#include "pub/stack/member_port_info.h"

namespace swarm {

// From a line-card name a/b/c/d[:s]; gives only the card, type and number.
STK_API STK_ERRCODE STK_ADP_GetPanelPortByIfName(const char* name, STK_PANEL_PORT* port);
// From the name of a sub-port of a 40GE or 100GE port.
STK_API STK_ERRCODE STK_GetSplitPortTypeByCPM(const char* name, STK_PANEL_PORT* port);
STK_API STK_ERRCODE STK_ADP_GetNameInfo(STK_PANEL_PORT port, u32 chassis_id, STK_MEMPORT_INFO_S* info);
// `name` is a buffer of cfg::kInterfaceNameSize.
STK_API STK_ERRCODE STK_ADP_GetSipShowName(STK_PANEL_PORT port, u32 chip_net, char* name, u32 stack_id);

namespace adp {

// The one or two digits after the first ":" of a name; 0 when there are none.
u32 SubPortOf(const char* name);
// The interface type of a name that can be split, 40GE or 100GE; kIfGe for any other.
u32 SplitTypeOf(const char* name);

}  // namespace adp

}  // namespace swarm
