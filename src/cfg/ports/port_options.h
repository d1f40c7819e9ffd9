// The options of each stack port: shutdown, copper mode and work mode.
#pragma once

#include "base/codes.h"
#include "base/panel_port.h"
#include "pub/stack/member_port_info.h"

namespace swarm {

enum STK_PORT_ATTRIBUTE_E : u32 { kPortAttrShutdown = 1, kPortAttrCopperMode = 2, kPortAttrWorkMode = 7 };

namespace cfg {

inline constexpr u8 kCopperModeSr4 = 1;
inline constexpr u8 kCopperModeCr4 = 2;
inline constexpr u8 kWorkModeCopper = 1;

}  // namespace cfg

struct STK_STKPORT_PREPARSE_ENTRY_S {
  STK_PANEL_PORT PanelPort;
  u8 Shutdown;
  u8 CopperMode;  // 40GE ports only
  u8 Spare;
  u8 WorkMode;              // 25GE ports only
  STK_MEMPORT_INFO_S Info;  // its ExistPort marks the entry as used
};

struct STK_STKPORT_PREPARSE_S {
  u8 Reserved[16];
  STK_STKPORT_PREPARSE_ENTRY_S Entry[cfg::kMaxStackModePorts];
};

STK_API STK_STKPORT_PREPARSE_S g_stStkportPreparse;
STK_API STK_STKPORT_PREPARSE_S* STK_GetStkportPreparseVar();

STK_API STK_ERRCODE STK_CFG_SetPortAttri(const STK_MEMPORT_INFO_S* port, u32 attribute, u32 value);
STK_API STK_ERRCODE STK_CFG_SetMemPortAttriValue(const STK_MEMPORT_INFO_S* port, u32 attribute, u32 entry_index,
                                                 u32 value, u32 port_type);
// These two compare the low 16 bits of the port. An unknown port has every attribute 0.
STK_API STK_ERRCODE STK_CFG_GetPortAttri(STK_PANEL_PORT port, u32 attribute, u8* value);
STK_API u32 STK_CFG_PortInPreparsePortList(STK_PANEL_PORT port);
// A work mode of 1 spreads to the port's group of four.
STK_API void STK_CFG_RefreshStkPortWorkMode(u32 work_mode, STK_PANEL_PORT port);
STK_API STK_ERRCODE STK_CFG_ClearPortAttri();

}  // namespace swarm
