#pragma once

#include "base/types.h"

namespace swarm {

// A port as the front panel names it, in the form that is stored, sent and passed across the C interface.
using STK_PANEL_PORT = u32;

inline constexpr STK_PANEL_PORT kInvalidPort = 0xFFFFFFFF;

enum InterfaceType : u32 { kIfGe = 0, kIf10Ge = 1, kIf40Ge = 2, kIf100Ge = 3, kIf25Ge = 5 };

// Reads and builds the fields of a STK_PANEL_PORT. A value too wide for its field is cut to fit.
class PanelPort {
 public:
  constexpr explicit PanelPort(STK_PANEL_PORT bits = 0) : bits_(bits) {}
  static constexpr PanelPort Of(u32 slot, u32 card, u32 type, u32 number) {
    return PanelPort().WithSlot(slot).WithCard(card).WithType(type).WithNumber(number);
  }
  constexpr operator STK_PANEL_PORT() const { return bits_; }

  constexpr u32 Number() const { return Get(kNumber); }
  constexpr u32 Type() const { return Get(kType); }
  constexpr u32 Card() const { return Get(kCard); }
  constexpr u32 Slot() const { return Get(kSlot); }        // the member ID on a box
  constexpr u32 Chassis() const { return Get(kChassis); }  // the member ID on a chassis

  constexpr PanelPort WithNumber(u32 number) const { return With(kNumber, number); }
  constexpr PanelPort WithType(u32 type) const { return With(kType, type); }
  constexpr PanelPort WithCard(u32 card) const { return With(kCard, card); }
  constexpr PanelPort WithSlot(u32 slot) const { return With(kSlot, slot); }
  constexpr PanelPort WithChassis(u32 chassis) const { return With(kChassis, chassis); }

  // Card, type and number alone: the port within its own board.
  constexpr PanelPort OnBoard() const { return WithSlot(0).WithChassis(0); }

 private:
  struct Field {
    u32 shift;
    u32 mask;
  };
  static constexpr Field kNumber{0, 0xFF};
  static constexpr Field kType{8, 0x1F};
  static constexpr Field kCard{13, 0x7};
  static constexpr Field kSlot{16, 0xFF};
  static constexpr Field kChassis{24, 0xFF};

  constexpr u32 Get(Field field) const { return (bits_ >> field.shift) & field.mask; }
  constexpr PanelPort With(Field field, u32 value) const {
    return PanelPort((bits_ & ~(field.mask << field.shift)) | ((value & field.mask) << field.shift));
  }

  STK_PANEL_PORT bits_;
};

}  // namespace swarm
