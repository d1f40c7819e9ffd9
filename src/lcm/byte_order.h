#pragma once

#include "base/types.h"

namespace swarm {

// Packets are kept in wire order in memory, so none of these has anything to do. Each takes a packet's body.
STK_API void STK_LCM_DetectHostToNet(void* body);
STK_API void STK_LCM_DetectNetToHost(void* body);
STK_API void STK_LCM_HelloNetToHost(void* body);
STK_API void STK_LCM_NbrHostToNet(void* body);
STK_API void STK_LCM_NbrNetToHost(void* body);
STK_API void STK_LCM_TopoHostToNet(void* body);
STK_API void STK_LCM_TopoNetToHost(void* body);
STK_API void STK_LCM_LinkNegoPktHostToNet(void* body);
STK_API void STK_LCM_LinkNegoPktNetToHost(void* body);
STK_API void STK_LCM_PortStatePktHostToNet(void* body);
STK_API void STK_LCM_PortStatePktNetToHost(void* body);
STK_API void STK_LCM_SipPortStateHostToNet(void* body);
STK_API void STK_LCM_SipPortStateNetToHost(void* body);
STK_API void STK_LCM_PortSyncInfoHostToNet(void* body);
STK_API void STK_LCM_PortSyncInfoNetToHost(void* body);

}  // namespace swarm
