// Four 10GE ports joined into one 40GE port, which the operator names "4x10GE".
#pragma once

#include "base/codes.h"
#include "base/panel_port.h"
#include "pub/stack/member_port_info.h"

namespace swarm {

struct STK_PORT_NAME_INFO_S {
  u32 Type;
  u32 Card;
  u32 Port;
};

// From the name's numbers to the real port, in place. The first applies only the board's rule.
STK_API STK_ERRCODE STK_GetCombPortInfo(STK_MEMPORT_INFO_S* info);
STK_API STK_ERRCODE STK_GetCombPortInfobyIFName(STK_MEMPORT_INFO_S* info);

// From the real port to the name's numbers. `*width` is written only for a combined port.
STK_API STK_ERRCODE STK_GetCombPortIFNameInfo(STK_PANEL_PORT port, u32* width, STK_PORT_NAME_INFO_S* name,
                                              u32 stack_id);
// 1 when that member's port has a combined name.
STK_API u32 STK_GetNameByCombPortInfo(u32 stack_id, const STK_PORT_NAME_INFO_S* port, STK_PORT_NAME_INFO_S* name);

}  // namespace swarm
