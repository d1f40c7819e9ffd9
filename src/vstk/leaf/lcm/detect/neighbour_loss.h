#pragma once

#include "base/codes.h"
#include "base/types.h"

namespace swarm {

// Forgets the logic port's neighbour and parent, and resets the leaf when that was the last.
STK_API STK_ERRCODE VSTK_RMLCM_LostNbrProc(u32 logic_port);
// From the protocol thread: blocks every member toward that parent and has the link thread take them down.
STK_API STK_ERRCODE VSTK_RMLCM_BlockLogicportByPRSTKID(u32 parent_stack_id);
// *state is a leaf::Reach.
STK_API STK_ERRCODE VSTK_RMLCM_GetReachPRState(u32 parent_stack_id, u32* state);
// 1 when a member is cabled to that line card of the parent.
STK_API u32 VSTK_RMLCM_LeafConnectCertainLPU(u32 slot);
// A parent's line card changed state: the members toward it go down.
STK_API STK_ERRCODE VSTK_RMLCM_RecvLpuStateChgReq(void* packet, u32 length);
// Lifts the block of every protocol-up member.
STK_API STK_ERRCODE VSTK_RMLCM_CancelAllPortBlock();

namespace leaf {

enum Reach : u32 { kReachUnknown = 0, kParentUnreachable = 1, kParentReachable = 2 };

}  // namespace leaf

}  // namespace swarm
