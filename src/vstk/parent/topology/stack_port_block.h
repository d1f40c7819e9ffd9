#pragma once

#include "base/codes.h"
#include "base/panel_port.h"

namespace swarm {

// Whether each local stack port carries the leaves' traffic or drops it.

namespace parent {

enum BlockListChange : u32 { kBlockListDelete = 0, kBlockListAdd = 1 };

}  // namespace parent

STK_API STK_ERRCODE VSTK_PRTOPO_InitHorTopoBlockAndBlockState();
STK_API STK_ERRCODE VSTK_PRTOPO_DumpHorFabricInfo();
STK_API STK_ERRCODE VSTK_PRTOPO_RefreshToRMForwState(u32 stack_port, i32 forward);
STK_API STK_ERRCODE VSTK_PRTOPO_RefreshToRMBlockState(u32 stack_port, i32 block, u32 source_slot);
// `slots` is a whole block list; its first position is the stack's own business.
STK_API STK_ERRCODE VSTK_PRTOPO_SetStkportBlockStateToRM(u32 stack_port, u32 block, const u32* slots);
STK_API STK_ERRCODE VSTK_PRTOPO_SetMemberportBlockStateToRM(STK_PANEL_PORT panel_port, u32 stack_port, u32 block);
STK_API STK_ERRCODE VSTK_PRTOPO_AddOrDelStkportBlockRMSlot(u32 stack_port, u32 slot, u32 change);
STK_API STK_ERRCODE VSTK_PRTOPO_RefreshStkportBlockStateTORM(u32 branch);

// The arrays are by stack port - 1.
STK_API STK_ERRCODE VSTK_PRTOPO_HorLink2RingBlockPro(const i32* stp_states, const u32* source_slots);
STK_API STK_ERRCODE VSTK_PRTOPO_HorRing2LinkBlockPro(const i32* stp_states, const u32* source_slots);

}  // namespace swarm
