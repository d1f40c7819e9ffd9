#pragma once

#include "base/codes.h"
#include "base/panel_port.h"
#include "base/wire.h"

namespace swarm {

// The member-port lists of the configuration image. Ports match on their low 16 bits.

struct STK_NVRAM_CFG_S;

namespace lcm {

enum ListChange : u32 { kAddPort = 1, kDeletePort = 2 };

// Lowers the image's count of stack-mode ports to what the device can have, with a log line.
void LimitStackModePorts(STK_NVRAM_CFG_S& nvram);

}  // namespace lcm

// `capacity` is 32 or the device's number of member-port slots; neither goes beyond it.
STK_API STK_ERRCODE STK_AddPortToArray(STK_PANEL_PORT port, be32* ports, u8* count, u32 capacity);
STK_API STK_ERRCODE STK_DelPortFromArray(STK_PANEL_PORT port, be32* ports, u8* count, u32 capacity);
// Keeps the image equal to stack-port record 1, 2 or 3. NVRAM itself is not written.
STK_API STK_ERRCODE STK_LCM_UpdateLCMPortIntoADP(STK_PANEL_PORT port, u32 logic_port, u32 change);

}  // namespace swarm
