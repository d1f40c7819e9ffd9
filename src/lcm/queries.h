#pragma once

#include "base/codes.h"
#include "base/mac.h"
#include "base/panel_port.h"

namespace swarm {

// What other threads may ask about stack ports and member ports. None of these takes a lock.

struct STK_LCM_STACKPORT_S;

namespace lcm {

// Whose protocol state STK_GetStackportByPhyport gives.
enum StateOf : u32 { kStateOfMemberPort = 1, kStateOfStackPort = 2 };

}  // namespace lcm

STK_API STK_ERRCODE STK_GetStackportInfo(u32 net, u8 stack_port, STK_LCM_STACKPORT_S** record);
STK_API STK_ERRCODE STK_LCM_GetStackportProState(u32 net, u8 stack_port, u32* state);
STK_API STK_ERRCODE STK_GetStackportByPhyport(STK_PANEL_PORT port, u32 state_of, u8* stack_port, u32* state);
// *unreported is 1 for a port that is protocol-up but not yet reported up.
STK_API STK_ERRCODE STK_GetOnlyPortState(STK_PANEL_PORT port, u8* stack_port, u32* state, u32* unreported);
// Chip ports 28 and 29 stand for stack ports 1 and 2; any other counts as up.
STK_API STK_ERRCODE STK_LCM_GetLSWPortProState(u32 chip, u32 chip_port, u32* state);
// The protocol state of the first member of stack port index + 1.
STK_API STK_ERRCODE STK_LCM_GetAllSipState(u32 net, u32 index, u32* state);

// `ports` holds lcm::kMaxMemberPorts entries. The first two fail when they list nothing.
STK_API STK_ERRCODE STK_GetAllPhyportByStackport(u8 stack_port, STK_PANEL_PORT* ports, u32* count);
STK_API STK_ERRCODE STK_GetAllProUpPhyportByStackport(u8 stack_port, STK_PANEL_PORT* ports, u32* count);
STK_API STK_ERRCODE STK_GetAllProDownPhyportByStackport(u8 stack_port, STK_PANEL_PORT* ports, u32* count);

STK_API STK_ERRCODE STK_GetPeerMacByPhyport(STK_PANEL_PORT port, Mac* mac, u32 size);
STK_API STK_ERRCODE STK_GetPeerInfoByPhyport(STK_PANEL_PORT port, STK_PANEL_PORT* peer_port, u32* peer_stack_id);
STK_API STK_ERRCODE STK_LCM_GetPeerVersionByPort(STK_PANEL_PORT port, u32* version);
STK_API STK_ERRCODE STK_LCM_GetPeerVersionByLogPort(u8 stack_port, u32* version);
// 0 while the port's link negotiation has not finished.
STK_API STK_ERRCODE STK_CM_GetLinkNegotiationDelTrapFlag(STK_PANEL_PORT port);
// A query despite its name: 1 when the stack port drops that member's traffic.
STK_API u32 STK_LCM_SetPortBlock(u8 stack_port, u32 source_stack_id);

// Copies the local neighbour table, or its first `length` bytes.
STK_API STK_ERRCODE STK_LCM_GetNbrinfo(void* buffer, u32 length);
// The source MAC and the VLAN of stack frames.
STK_API STK_ERRCODE STK_GetMacVlanVer(Mac* mac, u32 size, u16* vlan);

}  // namespace swarm
