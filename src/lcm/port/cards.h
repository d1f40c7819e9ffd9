#pragma once

#include "base/codes.h"
#include "base/panel_port.h"
#include "base/wire.h"

namespace swarm {

// Member ports on pluggable cards.

namespace lcm {

struct CardStateMessage {
  be32 Position;  // bits 8 to 15: the card
  be32 State;     // 0 unusable
};

}  // namespace lcm

// The port manager's card callback, and what it does in that thread.
STK_API STK_ERRCODE STK_CardUsablePro(u32 unit, u32 card, u32 event);
STK_API STK_ERRCODE STK_LCM_SaveToChangeStackPort(u32 card);
STK_API STK_ERRCODE STK_LCM_CardDownPro(u32 card);
STK_API STK_ERRCODE STK_LCM_RefreshStackPortType(u32 card);

// Every 500 ms: sets up at most three of the ports that wait to become stack ports.
STK_API STK_ERRCODE STK_LCM_BatchInitPort();

STK_API STK_ERRCODE STK_LCM_RcvCardUnavailable(void* message, u32 length);
STK_API STK_ERRCODE STK_LCM_DelPortTroubleInfo(u32 card);
// Removes the card's ports from all three stack-port records.
STK_API STK_ERRCODE STK_LCM_CardUnusablePro(u32 card);
STK_API STK_ERRCODE STK_LCM_DelPortOfUnUseCard();

}  // namespace swarm
