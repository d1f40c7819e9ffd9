#pragma once

#include "base/codes.h"
#include "base/panel_port.h"
#include "base/types.h"

namespace swarm {

// Writes the leaf's slot into every uplink port and member. `source` is a leaf::SlotSource.
STK_API STK_ERRCODE VSTK_RMLCM_SetPannelPortInfo(u32 slot, u32 source);
// A tor leaf's ID goes into the port's slot byte; a chassis leaf's into the chassis byte, with slot 1.
STK_API STK_ERRCODE VSTK_RMLCM_SetSlotidAndChassisidForPort(STK_PANEL_PORT* panel_port, u32 id);
// Puts every uplink on the fabric QoS schedule.
STK_API STK_ERRCODE VSTK_RMLCM_SetUplinkPortSche();
// Clears every source-module block of every uplink.
STK_API STK_ERRCODE VSTK_RMLCM_CancelPortIngressModBlock();
STK_API STK_ERRCODE VSTK_RMLCM_SetPortTypeby_Medium(STK_PANEL_PORT panel_port);

namespace leaf {

// The negotiation writes the slot only until it has finished; a port coming up always does.
enum SlotSource : u32 { kSlotFromNegotiation = 1, kSlotFromPortUp = 2 };

}  // namespace leaf

}  // namespace swarm
