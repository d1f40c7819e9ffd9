/*
 * Declares the card table and the per-card lists of stack ports, with their sizes and the
 * functions that read and change them.
 */
#pragma once

#include "base/codes.h"
#include "base/panel_port.h"

namespace swarm {

namespace lcm {

inline constexpr u32 kCardCount = 4;  // numbered from 1
inline constexpr u32 kPortsPerCard = 64;

// Guards the card - 1 index: 1 to 4 pass, 5 fails, and so does 0, which would wrap around as a
// u32.
constexpr bool IsCardNumber(u32 card) { return card >= 1 && card <= kCardCount; }

// The values double as event codes: TakeCardEvent stores the event as the state.
enum CardState : u32 { kCardUnusable = 0, kCardUsable = 1 };

struct CardInfo {
  u32 CardId;
  u32 CardType;
  u32 Usable;
};

}  // namespace lcm

STK_API lcm::CardInfo g_astCardInfo[lcm::kCardCount];
STK_API STK_ERRCODE STK_LCM_SetCardUsable(u32 unit, u32 card, u32 usable);
STK_API STK_ERRCODE STK_LCM_GetCardUsable(u32 unit, u32 card, u32* usable);
STK_API STK_ERRCODE STK_LCM_GetCardType(u32 card, u32* type);

// The member ports that left with each card; 0 ends a row.
STK_API STK_PANEL_PORT g_uiPanelPortInCard[lcm::kCardCount][lcm::kPortsPerCard];
STK_API STK_PANEL_PORT* STK_LCM_GetPanelPortInCardPointer(u32 card);
STK_API STK_ERRCODE STK_LCM_AddPanelPortInCard(u32 card, STK_PANEL_PORT port);

}  // namespace swarm
