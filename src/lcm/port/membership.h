#pragma once

#include "base/codes.h"
#include "base/panel_port.h"
#include "pub/mng/port_config_message.h"

namespace swarm {

struct STK_LCM_MEMPORT_S;
struct STK_LCM_STACKPORT_S;

namespace lcm {

inline constexpr STK_ERRCODE kAlreadyMember = 0x116;

// Lowers MemberPortNum for a port that leaves record 1, 2 or 3.
void CountMemberOut(STK_LCM_STACKPORT_S& record, u32 logic_port);

}  // namespace lcm

// In all of these the change's LogicPort, 1 to 3, names the record.
STK_API STK_ERRCODE STK_LCM_AddPortCfgChg(const STACKMNG_PORT_CFG_CHG_S* change, STK_LCM_STACKPORT_S* record);
STK_API STK_ERRCODE STK_LCM_DelPortCfgChg(const STACKMNG_PORT_CFG_CHG_S* change, STK_LCM_STACKPORT_S* record);
STK_API STK_ERRCODE STK_LCM_DelPortCheck(const STACKMNG_PORT_CFG_CHG_S* change, STK_LCM_STACKPORT_S* record,
                                         STK_LCM_MEMPORT_S** member, STK_LCM_MEMPORT_S** previous);
// Gives the number of member ports that the record may hold.
STK_API STK_ERRCODE STK_LCM_LogicPort_Check(const STACKMNG_PORT_CFG_CHG_S* change, u32* limit);

// Logs a summary of the record.
STK_API STK_ERRCODE STK_LCM_GetStackportInfo(u8 logic_port);
// Tells a management process that has just started which ports lack scheduling resources.
STK_API STK_ERRCODE STK_LCM_QosResCheck();

}  // namespace swarm
