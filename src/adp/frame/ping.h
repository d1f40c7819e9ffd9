// Fabric pings, which the chips forward like data to the CPU of the destination.
#pragma once

#include "base/codes.h"
#include "base/panel_port.h"

namespace swarm {

STK_API STK_ERRCODE STK_SendUnicastPacket(const void* packet, u32 length);
// `payload` is what follows the ping's control block. Fails when the way leads over other ports than it asks for.
STK_API STK_ERRCODE STK_GetUnicastOutPanelPort(const void* payload, STK_PANEL_PORT* port);
// Sends twice toward a destination with two chips.
STK_API STK_ERRCODE STK_ADP_SendPingPacket(u32 source_slot, u32 dest_slot, STK_PANEL_PORT port, u32 length,
                                           const u8* frame);

}  // namespace swarm
