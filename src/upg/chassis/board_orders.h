#pragma once

#include "base/codes.h"
#include "base/packet.h"

namespace swarm {

// Opens or closes the ports of the second main board; the packet type says which.
using STK_UPG_SMB_OPER_PORT_PKT_S = BarePacket;

STK_API STK_ERRCODE STK_UPG_SendSMBOperPort(u32 type);
STK_API STK_ERRCODE STK_UPG_SendSMBOperPortACK(u32 type, u32 resend_key);
STK_API STK_ERRCODE STK_UPG_RecvSMBOpenPort(void* packet, u32 length);
STK_API STK_ERRCODE STK_UPG_RecvSMBClosePort(void* packet, u32 length);
STK_API STK_ERRCODE STK_UPG_RecvSMBOpenPortACK(void* packet, u32 length);
STK_API STK_ERRCODE STK_UPG_RecvSMBClosePortACK(void* packet, u32 length);

namespace upg {

// Has the line cards and the second main board open their ports.
void OpenChassisPorts();

}  // namespace upg
}  // namespace swarm
