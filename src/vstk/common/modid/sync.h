#pragma once

#include "base/codes.h"

namespace swarm {

// Sends the table to the leaves and, on the master or on the stack port named, to the other members.
STK_API STK_ERRCODE VSTK_PRO_SendSynModArrageInfo(u32 stack_port);
// Sends the table to the leaves without a serial.
STK_API STK_ERRCODE VSTK_PRO_SendSynModArrageInfo2LC();

STK_API STK_ERRCODE VSTK_PRO_RecvSynModArrageInfo(void* packet, u32 length);
STK_API STK_ERRCODE VSTK_PRO_RecvSynModArrayAckProc(void* packet, u32 length);

// A member other than the master passes the table on to its leaves, and acknowledgements on to the master.
STK_API STK_ERRCODE VSTK_PRO_ForwardSynModArrageInfo(void* packet);
STK_API STK_ERRCODE VSTK_PRO_ForwardSynModAck(void* packet);

}  // namespace swarm
