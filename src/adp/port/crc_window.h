#pragma once

#include "base/codes.h"
#include "base/panel_port.h"

namespace swarm {

// The recent CRC errors of one member port. It sits in the link managers' member-port records.
struct STK_CRC_ERR_WINDOW_S {
  u32 CallCount;
  u8 PeerCrcState;  // as a fabric peer reports its own
  u8 CrcState;      // the sum of Window, at most 255
  u8 Reserved[2];
  u8 Window[8];  // the last eight readings, each at most 255
};

// Called on every timer check of the port; reads its counter on every second call, from the seventh on.
STK_API STK_ERRCODE STK_ADP_UpdateCrcErrPktCt(STK_PANEL_PORT port, STK_CRC_ERR_WINDOW_S* window);
STK_API STK_ERRCODE STK_ADP_UpdateCrcErrPktStat(STK_PANEL_PORT port, STK_CRC_ERR_WINDOW_S* window);

}  // namespace swarm
