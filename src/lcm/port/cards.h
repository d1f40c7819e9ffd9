#pragma once

#include "base/codes.h"
#include "base/packet.h"
#include "base/panel_port.h"
#include "base/wire.h"

namespace swarm {

// Member ports on pluggable cards.

namespace lcm {

struct CardStateMessage {
  be32 Position;  // bits 8 to 15: the card
  be32 State;     // 0 unusable
};

// The card event's work: the link manager's card table and stack ports, and a usable card's bitmap, which the
// protocol's thread takes from the link manager's records. On the link manager's thread, or in the start.
STK_ERRCODE TakeCardEvent(u32 unit, u32 card, u32 event);
STK_API STK_ERRCODE RecvCardEvent(void* payload);  // a CallbackEvent: the card, and kCardUsable or kCardUnusable

}  // namespace lcm

// The port manager's card callback. The records that its event changes are the link manager's and the protocol's, so
// it posts the event to the link manager's thread, which does the work (lcm::TakeCardEvent). Before that thread has
// its queue the start is still under way, and the callback does the work itself, as the start's own scan of the cards.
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
