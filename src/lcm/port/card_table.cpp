/*
 * Keeps two tables by card number: one with each card's type and usable state, one with the stack
 * ports recorded for it. Both are global arrays indexed by card number minus one, so the functions
 * check the number before they touch an entry, and a bad one is logged and refused. Nothing here
 * locks the tables, so callers must not change them from several threads at once.
 */
#include "lcm/port/card_table.h"

#include "adp/board/member_boards.h"
#include "adp/chip/chips.h"
#include "base/log.h"

namespace swarm {

using namespace lcm;

CardInfo g_astCardInfo[kCardCount];
STK_PANEL_PORT g_uiPanelPortInCard[kCardCount][kPortsPerCard];

namespace {

CardInfo* CardOf(u32 card) {
  if (IsCardNumber(card)) return &g_astCardInfo[card - 1];
  log::Debug("[ERR]        : invalid card number, CARD:%d.\r\n", card);
  return nullptr;
}

// The unit is checked against the chip count but selects no entry: the table is indexed by the
// card alone.
CardInfo* CardOf(u32 unit, u32 card) {
  if (unit < STK_GetChipCount()) return CardOf(card);
  log::Debug("[ERR]        : invalid unit number, UNIT:%d.\r\n", unit);
  return nullptr;
}

}  // namespace

STK_ERRCODE STK_LCM_SetCardUsable(u32 unit, u32 card, u32 usable) {
  CardInfo* info = CardOf(unit, card);
  if (info == nullptr) return kFailed;
  u32 type = 0;
  // The type is looked up for a usable card only. With another state it is stored as 0, which
  // replaces the type known before.
  if (usable == kCardUsable) STK_GetCardType(card, &type);
  *info = {card, type, usable};
  log::Debug("[INFO][LCM]  : success to set card %d(type 0x%x) usable state %d.\r\n", card, type, usable);
  return kOk;
}

STK_ERRCODE STK_LCM_GetCardUsable(u32 unit, u32 card, u32* usable) {
  const CardInfo* info = CardOf(unit, card);
  if (info == nullptr || usable == nullptr) return kFailed;
  *usable = info->Usable;
  return kOk;
}

STK_ERRCODE STK_LCM_GetCardType(u32 card, u32* type) {
  const CardInfo* info = CardOf(card);
  if (info == nullptr || type == nullptr) return kFailed;
  *type = info->CardType;
  return kOk;
}

// Gives the row itself, not a copy: kPortsPerCard entries that the caller may change, as
// STK_LCM_RefreshStackPortType does.
STK_PANEL_PORT* STK_LCM_GetPanelPortInCardPointer(u32 card) {
  if (IsCardNumber(card)) return g_uiPanelPortInCard[card - 1];
  log::Debug("[ERR][LCM]   : Card number is invailid when get panelport, CardNum: %u.\r\n", card);
  return nullptr;
}

STK_ERRCODE STK_LCM_AddPanelPortInCard(u32 card, STK_PANEL_PORT port) {
  if (!IsCardNumber(card)) {
    log::Debug("[ERR][LCM]   : Card number is invailid when set panelport, CardNum: %u.\r\n", card);
    return kFailed;
  }
  // Takes the first 0 entry for a new port. A port met before that entry is already recorded and
  // gives kOk without a second entry. With 64 other ports in the row the loop runs out and the
  // call fails.
  for (STK_PANEL_PORT& entry : g_uiPanelPortInCard[card - 1]) {
    if (entry == port) {
      log::Debug("[INFO][LCM]  : This stack port is already in the card info, CardNum: %u, PanelPort: 0x%x.\r\n", card,
                 port);
      return kOk;
    }
    if (entry == 0) {
      entry = port;
      log::Debug("[INFO][LCM]  : Set panelport into card stack port info, CardNum: %u, PanelPort: 0x%x.\r\n", card,
                 port);
      return kOk;
    }
  }
  log::Debug(
      "[ERR][LCM]   : Port number in card stack port info is exceed max value, CardNum: %u, PanelPort: 0x%x.\r\n", card,
      port);
  return kFailed;
}

}  // namespace swarm
