// The two ways to block a port: its STP state, and dropping what enters it from a given source module.
#pragma once

#include "base/codes.h"
#include "base/panel_port.h"
#include "platform/ports.h"

namespace swarm {

namespace adp {

inline constexpr u32 kUnblock = 0;
inline constexpr u32 kBlock = 1;
inline constexpr u32 kBlockUnknown = 2;  // what a failed read-back gives

inline constexpr u32 kAllCards = 0xFFFFFFFF;

}  // namespace adp

STK_API STK_ERRCODE STK_SetPhyPortSTPBlock(STK_PANEL_PORT port, u32 block);
STK_API STK_ERRCODE STK_XGS_SetPhyPortSTPBlock(STK_PANEL_PORT port, u32 block);
// Blocks every member of a stack port, but unblocks only those that are protocol-up.
STK_API STK_ERRCODE STK_SetLogPortSTPBlock(u32 logic_port, u32 block);
// Those members, into a list of 32.
STK_API STK_ERRCODE STK_GetSetPort(u32 logic_port, u32 block, STK_PANEL_PORT* ports, u32* count);
STK_API STK_ERRCODE STK_GetPhyPortSTPBlockState(STK_PANEL_PORT port, u32* state);
STK_API STK_ERRCODE STK_XGS_GetPhyPortSTPBlockState(STK_PANEL_PORT port, u32* state);

// On the protocol-up members of a stack port: every module ID of a member or a leaf, or one module ID.
STK_API STK_ERRCODE STK_SetBlock(u32 logic_port, u32 source_slot, u32 block);
STK_API STK_ERRCODE STK_CheckForSettingBlock(u32 logic_port, u32 source_slot);
STK_API STK_ERRCODE STK_SetModeByStackPort(u32 logic_port, u32 source_mod, u32 block);
// The same on one port. `stack_port` is not used.
STK_API STK_ERRCODE STK_SetPhyPortBlock(STK_PANEL_PORT port, u32 stack_port, u32 source_slot, u32 block);
STK_API STK_ERRCODE STK_XGS_SetModeByStackPort(STK_PANEL_PORT port, u32 source_mod, u32 block);
STK_API STK_ERRCODE STK_XGS_SetPhyPortBlock(STK_PANEL_PORT port, u32 source_mod, u32 block);
STK_API STK_ERRCODE STK_ADP_SetPhyPortBlock(const platform::PortName* name, u32 source_mod, u32 block);
// `*count` is the room in `mod_ids`, at least 16, and comes back as the number that are blocked.
STK_API STK_ERRCODE STK_GetPhyPortSrcmodBlockState(STK_PANEL_PORT port, u32* state, u32* mod_ids, u32* count);

// Both blocks at once, for every module ID of the stack.
STK_API STK_ERRCODE STK_SetPhyPortTwoDirBlock(STK_PANEL_PORT port);
// Blocks the module IDs beyond the stack's on every port of a card, or of adp::kAllCards, except GE ports.
STK_API void STK_ADP_BlockAllPanelPort(u32 card);

}  // namespace swarm
