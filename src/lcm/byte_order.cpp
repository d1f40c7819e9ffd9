#include "lcm/byte_order.h"

namespace swarm {

void STK_LCM_DetectHostToNet(void* /*body*/) {}
void STK_LCM_DetectNetToHost(void* /*body*/) {}
void STK_LCM_HelloNetToHost(void* /*body*/) {}
void STK_LCM_NbrHostToNet(void* /*body*/) {}
void STK_LCM_NbrNetToHost(void* /*body*/) {}
void STK_LCM_TopoHostToNet(void* /*body*/) {}
void STK_LCM_TopoNetToHost(void* /*body*/) {}
void STK_LCM_LinkNegoPktHostToNet(void* /*body*/) {}
void STK_LCM_LinkNegoPktNetToHost(void* /*body*/) {}
void STK_LCM_PortStatePktHostToNet(void* /*body*/) {}
void STK_LCM_PortStatePktNetToHost(void* /*body*/) {}
void STK_LCM_SipPortStateHostToNet(void* /*body*/) {}
void STK_LCM_SipPortStateNetToHost(void* /*body*/) {}
void STK_LCM_PortSyncInfoHostToNet(void* /*body*/) {}
void STK_LCM_PortSyncInfoNetToHost(void* /*body*/) {}

}  // namespace swarm
