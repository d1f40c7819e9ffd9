// The configured member ports, as the port and card manager needs to know them.
#pragma once

#include "base/codes.h"
#include "base/panel_port.h"
#include "pub/stack/nvram_layout.h"

namespace swarm {

// A chip port as the host names it, and the answer to whether it is a member port.
struct STK_STACK_PORT_QUERY_S {
  u32 Tb;
  u32 Tp;
  u32 Reserved;
  u32 IsStackPort;  // only ever set to 1
};

// What the port and card manager makes of a port when it initialises it.
enum STK_PORT_INIT_TYPE_E : u32 {
  kInitAsService = 0,
  kInitAsStack = 1,
  kInitAsChassisUplink = 2,
  kInitAsNegotiated = 3,  // stands for the leaf's current negotiation type
};

// `*count` is the room in `ports`, at least cfg::kMaxStackModePorts, and comes back as the number of member ports.
STK_API STK_ERRCODE STK_ADP_GetAllStkPort(STK_NVRAM_CFG_S* config, u32* count, STK_PANEL_PORT* ports);
STK_API STK_ERRCODE STK_GetMemportNumOfLogicport(u32 logic_port, u32* count);
STK_API STK_ERRCODE STK_IsStackPort(STK_STACK_PORT_QUERY_S* query);
// `*type` is 1 for a member port, else 0.
STK_API STK_ERRCODE STK_GetUnitPortType(u32 unit, u32 port, u32* type);

STK_API STK_ERRCODE STK_NotifyOneMemPortToSDK(STK_PANEL_PORT port, u32 init_type);
STK_API STK_ERRCODE STK_NotifyMemPortToSDK(STK_NVRAM_CFG_S* config, u32 init_type);
STK_API STK_ERRCODE STK_ADP_GetFinalPortChgType(u32 init_type, u32* final_type);

// The work modes of the 25GE member ports: spread over their groups, then told to the manager.
STK_API STK_ERRCODE STK_RefreshPortWorkModeAll();
STK_API STK_ERRCODE STK_NotifyCpmStackPortWorkModeALL();
STK_API STK_ERRCODE STK_NotifyCpmStackPortWorkMode(STK_PANEL_PORT port);

// The host's pre-exit hook: shuts every member port.
STK_API void STK_ProcessPreExit();

}  // namespace swarm
