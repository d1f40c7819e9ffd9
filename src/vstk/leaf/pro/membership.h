#pragma once

#include "base/codes.h"
#include "base/types.h"

namespace swarm {

struct VSTK_RM_LC_INFO_PKT_S;

// Announces the leaf to the master on every logic port.
STK_API STK_ERRCODE VSTK_RMPRO_SendStkInfo();
STK_API STK_ERRCODE VSTK_RMPRO_FillStkInfoPacket(VSTK_RM_LC_INFO_PKT_S* packet);
// Announces it again unless it is assigned.
STK_API STK_ERRCODE VSTK_RMPRO_CheckLCInfoAvailable();
// Forgets the assignment and announces the leaf at once.
STK_API STK_ERRCODE VSTK_RMPRO_ClearAndSendLCInfo();
STK_API void VSTK_RMPRO_DumpInfoPacket(const VSTK_RM_LC_INFO_PKT_S* packet);
// Does nothing.
STK_API void VSTK_RMPRO_DumpInfoNbrInfo(const VSTK_RM_LC_INFO_PKT_S* packet);

// Takes the slot and module IDs from the master, acknowledges them and asks for the configuration check.
STK_API STK_ERRCODE VSTK_RMPRO_RecvAssignProc(void* packet, u32 length);
STK_API STK_ERRCODE VSTK_RMPRO_SendAssignAck();
// Acknowledges a module-ID arrangement. A chassis leaf sends nothing.
STK_API STK_ERRCODE VSTK_RMPRO_SendSynModArrageAck(u32 packet_index);

STK_API void VSTK_RMPRO_DumpBaseCfg2Console();
STK_API void VSTK_RMPRO_DumpLeafMemberID2Console();

}  // namespace swarm
