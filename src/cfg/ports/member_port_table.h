// The tables of configured member ports and of their interface names.
#pragma once

#include "base/codes.h"
#include "base/panel_port.h"
#include "pub/stack/member_port_info.h"

namespace swarm {

enum STK_MEMPORT_CHANGE_E : u32 { kMemberPortDelete = 0, kMemberPortAdd = 1 };

// Null until the host calls STK_ADP_InitAllPortCfgVar.
STK_API STK_ALL_STACKPORT_CFG_S* g_pstAllStackPortCfg;
STK_API void STK_ADP_InitAllPortCfgVar();
STK_API STK_ALL_STACKPORT_CFG_S* STK_ADP_GetAllPortCfgVar();
STK_API STK_ERRCODE STK_ADP_UpdateAllPortCfgVar(u32 change, const STK_MEMPORT_INFO_S* record);
// Renumbers the ports of a slot whose CXP board type has changed.
STK_API void STK_ADP_RefreshAllPortCfgVar(u32 command, u32 slot);
STK_API STK_ERRCODE STK_ADP_SetNewStackIdForIfname(u32 stack_id);
STK_API void STK_ADP_PrintAllPortCfgVar();
STK_API STK_ERRCODE STK_GetPanelPortByMemPortInfo(const STK_MEMPORT_INFO_S* info, STK_PANEL_PORT* port);
STK_API STK_ERRCODE STK_GetMemPortInfoByPanelPort(STK_PANEL_PORT port, STK_MEMPORT_INFO_S* info);

STK_API STK_TOR_PORT_IFNAME_S* g_pstTorPortIfname;
STK_API void STK_ADP_InitTorPortIfnameVar();
STK_API STK_TOR_PORT_IFNAME_S* STK_ADP_GetTorPortIfnameVar();
STK_API STK_ERRCODE STK_ADP_UpdatePortIfname(u32 change, const STK_MEMPORT_INFO_S* record);
STK_API STK_ERRCODE STK_ADP_SetIfnameStackId(u32 stack_id);

// On any array of records. An add overwrites the record of a port that is already there.
STK_API STK_ERRCODE STK_ADP_AddMemPortInVar(const STK_MEMPORT_INFO_S* record, u32 count, STK_MEMPORT_INFO_S* records);
STK_API STK_ERRCODE STK_ADP_AddMemPortIfname(const STK_MEMPORT_INFO_S* record, u32 count, STK_MEMPORT_INFO_S* records);
STK_API STK_ERRCODE STK_ADP_DeleteMemPortInVar(const STK_MEMPORT_INFO_S* record, u32 count,
                                               STK_MEMPORT_INFO_S* records);
STK_API void STK_ADP_ComprsssMemPortInVar(u32 count, STK_MEMPORT_INFO_S* records);
// The used record of that member's port, or null.
STK_API STK_MEMPORT_INFO_S* STK_ADP_GetNameFromPort(STK_PANEL_PORT port, u32 chassis_id, u32 count,
                                                    STK_MEMPORT_INFO_S* records);

// 1 when the record's numbers can form a name.
STK_API u32 STK_MemberPortIfnameCheck(const STK_MEMPORT_INFO_S* record);
// 1 where sub-ports are kept out of NVRAM.
STK_API u32 STK_IsDeviceSupportNewPortInit();

}  // namespace swarm
