// What the master holds of one member's configuration. These records travel in the configuration packets.
#pragma once

#include "pub/stack/nvram_layout.h"

namespace swarm {

struct STK_PRO_PORT_ATTR_S {
  be32 PanelPort;  // cfg::kFreePort when unused
  u8 Shutdown;
  u8 OtherCfg;  // this and the next two come only from the management process
  u8 WorkMode;
  u8 PortKind;
};
static_assert(sizeof(STK_PRO_PORT_ATTR_S) == 8);

struct STK_PRO_LOGIC_PORT_ATTR_S {
  u8 Reserved[2];
  u8 StackPortID;
  u8 TotalNum;
  STK_PRO_PORT_ATTR_S Port[cfg::kMaxLogicPortMembers];  // in the order of the section's MemPort
};
static_assert(sizeof(STK_PRO_LOGIC_PORT_ATTR_S) == 260);

// An entry of a shutdown list, which has cfg::kMaxMemberPorts of them.
struct STK_PRO_PORT_SHUTDOWN_S {
  be32 PanelPort;  // cfg::kFreePort when unused
  u8 Shutdown;
  u8 Reserved[3];
};
static_assert(sizeof(STK_PRO_PORT_SHUTDOWN_S) == 8);

struct STK_CFG_MEMBER_CFG_S {
  STK_NVRAM_CFG_S Cfg;
  STK_PRO_LOGIC_PORT_ATTR_S Attr[2];  // of logical stack ports 1 and 2
};
static_assert(sizeof(STK_CFG_MEMBER_CFG_S) == 1264);

}  // namespace swarm
