// Reading from the saved text what it says about one member.
#pragma once

#include "base/codes.h"
#include "base/panel_port.h"
#include "cfg/text/member_config_layout.h"

namespace swarm {

// `shutdowns` has cfg::kMaxMemberPorts entries, handed over free. `*interface_seen` is only ever set to 1.
STK_API STK_ERRCODE STK_CFG_ProcReadCfgByStackID(STK_CFG_MEMBER_CFG_S* record, STK_PRO_PORT_SHUTDOWN_S* shutdowns,
                                                 u32 stack_id, u32* interface_seen);
STK_API STK_ERRCODE STK_CFG_ParseCfgStr(STK_CFG_MEMBER_CFG_S* record, STK_PRO_PORT_SHUTDOWN_S* shutdowns, char* block,
                                        u32 block_length, u32 stack_id, u32* interface_seen);
STK_API STK_ERRCODE STK_CFG_ParseSipPortCfg(STK_CFG_MEMBER_CFG_S* record, char* block, u32 block_length, u32 stack_id,
                                            u32* interface_seen);
STK_API void STK_CFG_AllStackPortShutdownCheck(STK_PRO_PORT_SHUTDOWN_S* shutdowns, char* block, STK_PANEL_PORT port);
STK_API STK_ERRCODE STK_CFG_OffCfgExist(const char* block, u32 stack_id, u32* interface_seen);

}  // namespace swarm
