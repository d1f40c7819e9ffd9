// How the saved text and the host have split the 100GE ports, and which slots hold CXP boards.
#pragma once

#include "base/codes.h"
#include "base/panel_port.h"

namespace swarm {

enum STK_SPLIT_COMMAND_E : u32 { kSplitAddSubPort = 0x6F, kSplitWholePort = 0xDE };

namespace cfg {

// Table sizes; slots, cards and ports index them directly.
inline constexpr u32 kSplitSlots = 17;
inline constexpr u32 kSplitCards = 5;
inline constexpr u32 kSplitBoxPorts = 65;
inline constexpr u32 kSplitChassisPorts = 36;

constexpr bool IsSubPortType(u32 type) { return type == kIf10Ge || type == kIf40Ge || type == kIf25Ge; }

// How many sub-ports of such a type one 100GE port has.
constexpr u32 SubPortsOf100Ge(u32 type, bool on_cxp_board) {
  if (type == kIf10Ge) return on_cxp_board ? 12 : 10;
  if (type == kIf40Ge) return on_cxp_board ? 3 : 2;
  return 4;
}

}  // namespace cfg

STK_API u32 g_uiTorSplitType[cfg::kSplitSlots][cfg::kSplitCards][cfg::kSplitBoxPorts];
STK_API u32 g_uiPortSplitType[cfg::kSplitSlots][cfg::kSplitChassisPorts];
STK_API u32 g_auiPeerChassisPortSplitType[cfg::kSplitSlots][cfg::kSplitChassisPorts];
STK_API u32 g_uiCxpBoardType[cfg::kSplitSlots][cfg::kSplitSlots];

STK_API u32* STK_Get100GEPortSplitTypeVar();
STK_API u32* STK_GetPeerChassis100GEPortSplitTypeVar();
STK_API u32* STK_GetCxpBoardTypeVar();

// The interface type of the sub-ports, or kFailed.
STK_API u32 STK_Get100GEPortSplitType(u32 stack_id, u32 slot, u32 card, u32 port);
STK_API STK_ERRCODE STK_Set100GEPortSplitType(u32 stack_id, u32 slot, u32 card, u32 port, u32 split_type, u32 bitmap,
                                              u32 command);
STK_API STK_ERRCODE STK_Set100GETorPortSplitTypeProcess(u32 slot, u32 card, u32 port, u32 split_type, u32 bitmap,
                                                        u32 command);
// `table` is one of the two chassis tables.
STK_API STK_ERRCODE STK_Set100GEPortSplitTypeProcess(u32 slot, u32 port, u32 split_type, u32 bitmap, u32 command,
                                                     u32* table);

STK_API STK_ERRCODE STK_SetCxpBoardType(u32 stack_id, u32 slot, u32 type);
STK_API STK_ERRCODE STK_GetCxpBoardType(u32 stack_id, u32 slot, u32* type);
// `command` is 1 when the slot becomes a CXP slot and 0 when it stops being one.
STK_API STK_ERRCODE STK_CalculatePanelPortByNewCxpType(u32 command, STK_PANEL_PORT old_port, STK_PANEL_PORT* new_port);

// The "port split dimension interface" lines of a block.
STK_API STK_ERRCODE STK_CFG_ProcSplitCfgStrOpt(char* block);
STK_API STK_ERRCODE STK_Adp_ProcPortSplitType(const char* line, u32* cxp_flag, u32* split_count, u32* split_type);
STK_API void STK_CFG_AnalysisSplitTypeNum(const char* text, u32* split_count);
// Expands a range "first to last".
STK_API STK_ERRCODE STK_CFG_CheckContinuousSplitPort(const char* line, u32 slot, u32 card, u32 port, u32 split_type,
                                                     u32 bitmap);

}  // namespace swarm
