/*
 * Builds one text row per card, in which each port has a fixed position, and passes the rows to
 * the port and card manager. STK_ConstructStackMask first resets all rows, then marks the member
 * ports from the interface-name table, and hands the result over last. The mask lives on its
 * stack, so each call starts afresh.
 */
#include "adp/port/stack_mask.h"

#include <algorithm>

#include "adp/port/manager.h"
#include "base/log.h"
#include "base/model.h"
#include "base/text.h"
#include "cfg/image.h"
#include "cfg/ports/combined_ports.h"
#include "cfg/ports/member_port_table.h"

namespace swarm {
namespace {

constexpr char kStackPortMark = 'a';

// Where each kind of port begins in a row. The low and the high port numbers have stretches of their own.
constexpr u32 kLastLowPort = 32;
constexpr u32 kLastHighPort = 63;
// A port sits at its offset plus its number: 40GE port 5 at 5, 100GE port 5 at 37, combined port 5
// at 69, 40GE port 40 at 136, 100GE port 40 at 196. The stretches 1-32, 33-64, 65-128, 129-159 and
// 189-219 must not overlap and must stay below kStackMaskSize.
constexpr u32 kLow40GeOffset = 0;
constexpr u32 kLow100GeOffset = 32;
constexpr u32 kHigh40GeOffset = 96;
constexpr u32 kHigh100GeOffset = 156;
constexpr u32 kCombinedOffset = 64;
constexpr u32 kLastCombinedPort = 64;

void Mark(const STK_MEMPORT_INFO_S& port, STK_STACK_MASK_S& mask) {
  // There is no port 0; its place holds the validity.
  if (port.CardID > adp::kMaxCards || !Numbers(1, kLastHighPort).Contains(port.OriPortID)) return;
  const bool low = port.OriPortID <= kLastLowPort;
  char* row = mask.Card[port.CardID];
  if (port.PortType == kIf40Ge) row[port.OriPortID + (low ? kLow40GeOffset : kHigh40GeOffset)] = kStackPortMark;
  if (port.PortType == kIf100Ge) row[port.OriPortID + (low ? kLow100GeOffset : kHigh100GeOffset)] = kStackPortMark;
}

}  // namespace

STK_ERRCODE STK_ConstructStackMask(u32 validity) {
  const STK_TOR_PORT_IFNAME_S* names = STK_ADP_GetTorPortIfnameVar();
  if (names == nullptr) return kAdpNullArgument;

  STK_STACK_MASK_S mask;
  STK_InitialStackMask(validity, &mask);
  for (const STK_MEMPORT_INFO_S& port : names->MemPort) {
    // Combined ports go into row 0 whatever the card, while Mark uses the row of the port's own
    // card.
    if (port.PanelPort != 0 && port.PanelPort != kInvalidPort) STK_FillCombPortMask(port.PanelPort, mask.Card[0]);
    Mark(port, mask);
  }
  STK_SetStackMaskToCpm(&mask);
  return kOk;
}

void STK_InitialStackMask(u32 validity, STK_STACK_MASK_S* mask) {
  for (auto& row : mask->Card) {
    std::fill(std::begin(row), std::end(row), '0');
    Terminate(row);
    if (validity == 1) row[0] = '1';
  }
}

STK_ERRCODE STK_FillCombPortMask(STK_PANEL_PORT port, char* row) {
  if (row == nullptr) return kAdpNullArgument;
  u32 width = 0;
  STK_PORT_NAME_INFO_S name{};
  STK_GetCombPortIFNameInfo(port, &width, &name, STK_GetAdpStackID());
  for (u32 i = 0; i < width; ++i) {
    // The port is tested alone first because the sum could wrap for a huge number. Port 63 with
    // width 2 marks positions 127 and 128; port 64 with width 2 marks 128 and then fails, keeping
    // that mark.
    if (name.Port > kLastCombinedPort || name.Port + i > kLastCombinedPort) {
      log::Debug("[ERR]        : The comb port is invalid. Port:%u\r\n", name.Port);
      return kFailed;
    }
    row[kCombinedOffset + name.Port + i] = kStackPortMark;
  }
  return kOk;
}

void STK_SetStackMaskToCpm(const STK_STACK_MASK_S* mask) {
  // A model without cards has its whole mask in row 0, so that row alone is sent.
  if (!Model().HasCards()) {
    log::Debug("[INFO]       : Stack port mask value %s(a: VALID) to CPM.\r\n", mask->Card[0]);
    STK_CPM_SetStackMaskAttr(0, mask->Card[0]);
    return;
  }
  for (u32 card : adp::CardIds()) {
    if (!adp::IsCardUsable(card)) continue;
    log::Debug("[INFO]       : Stack port mask value %s(a: VALID) to CPM, Card: %u.\r\n", mask->Card[card], card);
    STK_CPM_SetStackMaskAttr(card, mask->Card[card]);
  }
}

}  // namespace swarm
