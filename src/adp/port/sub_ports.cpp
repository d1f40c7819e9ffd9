/*
 * Translates between sub-ports and the ports they were split from. From a name,
 * STK_GetSplitPortTypeFor7260 asks the port and card manager about an own port and otherwise falls
 * back on the arithmetic of STK_CalPanelRealPort. From a port, STK_GetPortSplitAttribute asks the
 * manager about this member and sends any other to STK_GetOtherPortSplitAttribute, which picks a
 * rule by device type: by card type for models with card rules, by port number for the rest.
 * Several paths return kOk without writing every output, so callers must preset them.
 */
#include "adp/port/sub_ports.h"

#include "adp/board/member_boards.h"
#include "adp/port/chip_port.h"
#include "adp/port/manager.h"
#include "adp/port/port_names.h"
#include "base/device_set.h"
#include "base/log.h"
#include "base/model.h"
#include "cfg/image.h"
#include "cfg/ports/interface_name.h"
#include "cfg/ports/split_ports.h"
#include "lcm/port/card_table.h"
#include "platform/ports.h"
#include "pro/member/present_bitmap.h"
#include "pub/board/compatibility.h"
#include "pub/board/limits.h"
#include "pub/board/port_facts.h"
#include "pub/debug_log.h"

namespace swarm {
namespace {

constexpr u32 kLanes = 4;
// The step between the sub-port numbers of neighbouring 40GE ports on these models, where other
// rules step by kLanes.
constexpr u32 kLanesOf7260At40Ge = 2;
constexpr u32 kNoRealPort = 0xFFFFFFFF;

// A mixed card has 24 ports of one low speed; the sub-ports of that speed are numbered after them.
constexpr u32 kNativePortsOfMixedCard = 24;

// On these models a 10GE port is not taken for a sub-port, however high its number.
constexpr DeviceSet kModelsWithout40GeSplit{kDeviceKM2470EI, kDeviceKM7250EI, kDeviceKM2475EI, kDeviceKM2475HI};

struct NameNumbers {
  // The member initialisers run before this body, so a number that the parser does not write stays
  // 0. STK_CalPanelRealPort relies on that when it refuses port 0.
  explicit NameNumbers(const char* name) { STK_CFG_GetInterfaceParaFromCfg(name, &Member, &Slot, &Card, &Port); }

  u32 Member = 0;
  u32 Slot = 0;
  u32 Card = 0;
  u32 Port = 0;
};

// The outputs of the split-attribute functions.
struct SplitAttributes {
  // All four pointers have the same type and are filled by position in braces, so the compiler
  // would not notice a change in the order of the fields.
  bool HasNull() const { return IsSplit == nullptr || SplitType == nullptr || Group == nullptr || Position == nullptr; }

  u32* IsSplit;
  u32* SplitType;
  u32* Group;
  u32* Position;
};

using CardSplitType = STK_ERRCODE (*)(u32 card_type, u32* split_type);
using CardSplitRadix = STK_ERRCODE (*)(u32 card_type, STK_PANEL_PORT port, u32* group, u32* position);

constexpr bool Is7260(u32 device_type) { return device_type == kDeviceKM7260EI || device_type == kDeviceKM7261EI; }

// The interface type of a mixed card's own low-speed ports; kIfGe for any other card.
constexpr u32 NativeTypeOf(u32 card_type) {
  if (card_type == kCard7260With25Ge || card_type == kCard7260With25GeV2) return kIf25Ge;
  return card_type == kCard7260With10Ge ? kIf10Ge : kIfGe;
}

constexpr bool IsLowSpeed(u32 type) { return type == kIf10Ge || type == kIf25Ge; }

// Counts four sub-ports per 100GE port, after the 24 native ports if the sub-ports have the same
// speed as those. Port 2 with index 3 gives 3 + 4 * 1 = 7 on an all-100GE card, and 31 for 25GE
// sub-ports on a card with native 25GE ports.
STK_ERRCODE RealPortOf7260At100Ge(const NameNumbers& name, u32 index, u32 sub_type, u32* real_port) {
  u32 card_type = kCardUnknown;
  if (name.Member == STK_GetAdpStackID()) {
    STK_GetCardType(name.Card, &card_type);
  } else {
    STK_GetTorCardType(name.Member, name.Card, &card_type);
  }
  u32 offset = 0;
  if (card_type != kCard7260All100Ge) {
    if (NativeTypeOf(card_type) == kIfGe) return kFailed;
    // On a card with native 10GE ports this returns kOk with `*real_port` untouched, so the
    // caller's 0xFFFFFFFF remains as the sign that there is no rule.
    if (!IsLowSpeed(sub_type)) return card_type == kCard7260With10Ge ? kOk : kFailed;
    if (sub_type == NativeTypeOf(card_type)) offset = kNativePortsOfMixedCard;
  }
  *real_port = offset + index + kLanes * (name.Port - 1);
  return kOk;
}

// Of a port that is not of its card's splittable type.
bool IsSubPort(u32 card_type, PanelPort port) {
  const u32 native_type = NativeTypeOf(card_type);
  if (native_type == kIfGe) return true;
  // On a card with native 25GE ports, 25GE port 24 is native and 25GE port 25 is a sub-port. A
  // 10GE port 5 there is a sub-port as well, since the card has no 10GE ports of its own.
  return IsLowSpeed(port.Type()) && (port.Type() != native_type || port.Number() > kNativePortsOfMixedCard);
}

// Common path for the models with card rules. The two function pointers supply what differs: which
// type the card can split, and how a port number maps to group and position.
STK_ERRCODE DescribeCardPort(CardSplitType split_type_of, CardSplitRadix place_of, STK_PANEL_PORT port, u32 stack_id,
                             const SplitAttributes& out) {
  const PanelPort fields(port);
  u32 card_type = kCardUnknown;
  STK_GetTorCardType(stack_id, fields.Card(), &card_type);
  u32 split_type = kIfGe;
  if (split_type_of(card_type, &split_type) != kOk) return kFailed;
  // A port of the splittable type is itself whole, and a native port was never split. Both give
  // kOk with no output written.
  if (fields.Type() == split_type || !IsSubPort(card_type, fields)) return kOk;
  *out.IsSplit = platform::kPortSplit;
  *out.SplitType = split_type;
  return place_of(card_type, port, out.Group, out.Position) == kOk ? kOk : kFailed;
}

bool CheckCard(STK_PANEL_PORT port) {
  const u32 card = PanelPort(port).Card();
  if (!adp::CardIds().Contains(card)) log::Debug("[ERR]        : Invalid card number, CARD:%d.\r\n", card);
  return adp::CardIds().Contains(card);
}

// Rule for models without card rules: numbers up to the radix belong to ordinary ports, and those
// above it are sub-ports in groups of four.
STK_ERRCODE DescribeBoxPort(u32 device_type, PanelPort port, u32 stack_id, const SplitAttributes& out) {
  u32 radix = 0;
  if (STK_GetPortSplitRadix(device_type, &radix, stack_id) != kOk) return kFailed;
  const bool can_be_sub_port =
      port.Type() == kIf25Ge || (port.Type() == kIf10Ge && !kModelsWithout40GeSplit.Contains(device_type));
  if (!can_be_sub_port || port.Number() <= radix) return kOk;

  // With a radix of 48, 10GE port 54 has index 5, which gives group 5 / 4 + 1 = 2 and position 5 %
  // 4 + 1 = 2 of a 40GE port.
  const u32 index = port.Number() - radix - 1;
  *out.IsSplit = platform::kPortSplit;
  *out.SplitType = port.Type() == kIf10Ge ? kIf40Ge : kIf100Ge;
  *out.Group = index / kLanes + 1;
  *out.Position = index % kLanes + 1;
  return kOk;
}

// Finds the place of an own sub-port once its group is known. Without typed cards this reverses
// the numbering of DescribeBoxPort: port 54 with radix 48 and group 2 gives 54 - 48 - 4 = 2.
STK_ERRCODE FindOwnPosition(STK_PANEL_PORT port, u32 stack_id, u32 group, u32* position) {
  if (!Model().HasTypedCards()) {
    u32 radix = 0;
    STK_GetPortSplitRadix(g_enDeviceType, &radix, stack_id);
    *position = PanelPort(port).Number() - radix - kLanes * (group - 1);
    return kOk;
  }
  CardSplitRadix place_of = STK_GetPortCardSplitRadix;
  if (g_enDeviceType == kDeviceVB274HI) place_of = STK_GetPortCardSplitRadixFor274HI;
  if (g_enDeviceType == kDeviceVB283HI) place_of = STK_GetPortCardSplitRadixFor283HI;
  u32 card_type = kCardUnknown;
  STK_LCM_GetCardType(PanelPort(port).Card(), &card_type);
  // The card rule also yields a group, which is dropped here because the caller already has the
  // group from the manager.
  u32 group_by_rule = 0;
  return place_of(card_type, port, &group_by_rule, position) == kOk ? kOk : kFailed;
}

// The null test comes first, so a null output is reported as such even for an unknown card. An
// unknown card leaves `*split_type` unchanged.
STK_ERRCODE SplitTypeIf(bool known, u32 type, u32* split_type) {
  if (split_type == nullptr) return kAdpNullArgument;
  if (!known) return kFailed;
  *split_type = type;
  return kOk;
}

}  // namespace

STK_ERRCODE STK_GetSplitPortTypeFor7260(const char* name, STK_MEMPORT_INFO_S* info) {
  // kIfGe stands for a name without a split type. It is refused before `info` is changed.
  const u32 split_type = adp::SplitTypeOf(name);
  if (split_type == kIfGe) return kFailed;
  info->PortType = split_type;
  const u32 index = adp::SubPortOf(name);
  if (index != 0) info->SplitPortID = index;

  const NameNumbers numbers(name);
  u32 type = 0;
  u32 number = 0;
  // The manager is asked only about this member's ports. A port of another member, or one the
  // manager cannot resolve, is worked out by rule instead.
  if (numbers.Member != STK_GetAdpStackID() ||
      CPM_Cpmi_GetTypePortByIfNameInfo(split_type, numbers.Card, numbers.Port, index, &type, &number) != 0) {
    return STK_GetSplitPanelPortByStr(name, split_type, index, info);
  }
  // Only type and number are replaced, so `info->PanelPort` must already hold the other fields
  // when this function is called.
  info->PanelPort = STK_PANEL_PORT{PanelPort(info->PanelPort).WithType(type).WithNumber(number)};
  return kOk;
}

STK_ERRCODE STK_GetSplitPanelPortByStr(const char* name, u32 split_type, u32 index, STK_MEMPORT_INFO_S* info) {
  if (const STK_ERRCODE rc = STK_CFG_CheckSplitPortType(name, info); rc != kOk) return rc;
  const PanelPort port(info->PanelPort);
  u32 number = kNoRealPort;
  // The type already in PanelPort is passed as the sub-port's speed and is kept; only the number
  // changes, and only when the calculation returns kOk.
  if (const STK_ERRCODE rc = STK_CalPanelRealPort(name, split_type, index, port.Type(), &number); rc != kOk) return rc;
  info->PanelPort = STK_PANEL_PORT{port.WithNumber(number)};
  return kOk;
}

STK_ERRCODE STK_CalPanelRealPort(const char* name, u32 split_type, u32 index, u32 sub_type, u32* real_port) {
  *real_port = kNoRealPort;
  const NameNumbers numbers(name);
  // Must come before the subtraction, which would wrap around for port 0.
  if (numbers.Port == 0) return kFailed;
  const u32 ports_before = numbers.Port - 1;

  if (Is7260(g_enDeviceType)) {
    if (split_type == kIf100Ge) return RealPortOf7260At100Ge(numbers, index, sub_type, real_port);
    // Port 3 with index 1 gives 1 + 2 * 2 = 5. A split type other than 40GE or 100GE leaves
    // 0xFFFFFFFF in place with kOk.
    if (split_type == kIf40Ge) *real_port = index + kLanesOf7260At40Ge * ports_before;
  } else if (g_enDeviceType == kDeviceVB274HI && split_type != kIf40Ge) {
    log::Debug("[INFO]       : Cannot construct the VB274 port!!!\r\n");
  } else if (g_enDeviceType == kDeviceVB283HI && split_type != kIf100Ge) {
    log::Debug("[INFO]       : Cannot construct the VB283 port!!!\r\n");
  } else if (Model().HasTypedCards()) {
    *real_port = index + kLanes * ports_before;
  }
  return kOk;
}

STK_ERRCODE STK_GetPortSplitAttribute(STK_PANEL_PORT port, u32 stack_id, u32* is_split, u32* split_type, u32* group,
                                      u32* position) {
  if (SplitAttributes{is_split, split_type, group, position}.HasNull()) return kAdpNullArgument;
  if (stack_id != STK_GetAdpStackID()) {
    return STK_GetOtherPortSplitAttribute(port, stack_id, is_split, split_type, group, position);
  }

  const adp::ChipPort chip = adp::ChipPortOf(port);
  if (!chip) {
    log::Debug("[INFO]       : Failed to get unit and port. Port:%#x, LogParam:%u.\r\n", port, STK_GetLogCnt());
    return kFailed;
  }
  if (const STK_ERRCODE rc = STK_CPM_GetPortIsDivide(chip.Unit, chip.Port, is_split); rc != kOk) {
    log::Debug("[ERR]        : Call function judge port is divide failed, ret: %u.\r\n", rc);
    return kFailed;
  }
  // For a whole or combined port the answer ends here, and type, group and position are not
  // written.
  if (*is_split == platform::kPortWhole || *is_split == platform::kPortCombined) return kOk;

  u32 card = 0;
  // This fills `*group` with the number of the split port. It has to precede FindOwnPosition,
  // which subtracts the groups before it.
  if (const STK_ERRCODE rc = STK_ADP_UnitPort2TypePort(chip.Unit, chip.Port, split_type, &card, group); rc != kOk) {
    log::Debug("[ERR]        : Failed to transfer unit port to type port, ret: %u.\r\n", rc);
    return kFailed;
  }
  return FindOwnPosition(port, stack_id, *group, position);
}

STK_ERRCODE STK_GetOtherPortSplitAttribute(STK_PANEL_PORT port, u32 stack_id, u32* is_split, u32* split_type,
                                           u32* group, u32* position) {
  const SplitAttributes out{is_split, split_type, group, position};
  if (out.HasNull()) return kAdpNullArgument;
  // An illegal id gives kOk with no output written. The test also has to precede the shift below,
  // whose count would wrap for id 0.
  if (!pub::IsLegalStackId(stack_id)) return kOk;

  // A member of this stack is taken to be of this model.
  u32 device_type = g_enDeviceType;
  // Member 1 is bit 0, so member 3 is tested with the mask 4. The device table, in contrast, is
  // indexed by the id itself. It is consulted only for members that are not present.
  if ((STK_PRO_GetPresentDevBitmap() & (1U << (stack_id - 1))) == 0) {
    const STK_TOR_DEVICE_TYPE_S* members = STK_GetTorDeviceTypeInfo();
    if (members == nullptr) return kFailed;
    device_type = members[stack_id].DeviceType;
  }
  switch (device_type) {
    case kDeviceKM7260EI:
      return STK_GetTorCardOtherPortSplitAttribute(port, stack_id, is_split, split_type, group, position);
    case kDeviceKM7261EI:
      return STK_GetTorCardOtherPortSplitAttributeFor7261(port, stack_id, is_split, split_type, group, position);
    case kDeviceVB274HI:
      return STK_GetTorCardOtherPortSplitAttributeFor274HI(port, stack_id, is_split, split_type, group, position);
    case kDeviceVB283HI:
      return STK_GetTorCardOtherPortSplitAttributeFor283HI(port, stack_id, is_split, split_type, group, position);
    default:
      return Model(device_type).IsValid() ? DescribeBoxPort(device_type, PanelPort(port), stack_id, out) : kFailed;
  }
}

STK_ERRCODE STK_GetTorCardOtherPortSplitAttribute(STK_PANEL_PORT port, u32 stack_id, u32* is_split, u32* split_type,
                                                  u32* group, u32* position) {
  if (!CheckCard(port)) return kFailed;
  return DescribeCardPort(STK_GetCardSplitType, STK_GetPortCardSplitRadix, port, stack_id,
                          {is_split, split_type, group, position});
}

STK_ERRCODE STK_GetTorCardOtherPortSplitAttributeFor7261(STK_PANEL_PORT port, u32 stack_id, u32* is_split,
                                                         u32* split_type, u32* group, u32* position) {
  // The 7261 shares the card rules of the 7260.
  return STK_GetTorCardOtherPortSplitAttribute(port, stack_id, is_split, split_type, group, position);
}

STK_ERRCODE STK_GetTorCardOtherPortSplitAttributeFor274HI(STK_PANEL_PORT port, u32 stack_id, u32* is_split,
                                                          u32* split_type, u32* group, u32* position) {
  if (!CheckCard(port)) return kFailed;
  return DescribeCardPort(STK_GetCardSplitTypeFor274HI, STK_GetPortCardSplitRadixFor274HI, port, stack_id,
                          {is_split, split_type, group, position});
}

STK_ERRCODE STK_GetTorCardOtherPortSplitAttributeFor283HI(STK_PANEL_PORT port, u32 stack_id, u32* is_split,
                                                          u32* split_type, u32* group, u32* position) {
  if (const u32 card = PanelPort(port).Card(); !adp::CardIds().Contains(card)) {
    log::Debug("[ERR]        : Illegal card number, CARD:%d.\r\n", card);
    return kFailed;
  }
  return DescribeCardPort(STK_GetCardSplitTypeFor283HI, STK_GetPortCardSplitRadixFor283HI, port, stack_id,
                          {is_split, split_type, group, position});
}

// Mixed cards count as 100GE here, because their native low-speed ports are not the ones that can
// be split. A card that is neither mixed nor all 40GE or all 100GE gives kFailed.
STK_ERRCODE STK_GetCardSplitType(u32 card_type, u32* split_type) {
  if (card_type == kCard7260All40Ge) return SplitTypeIf(true, kIf40Ge, split_type);
  return SplitTypeIf(card_type == kCard7260All100Ge || NativeTypeOf(card_type) != kIfGe, kIf100Ge, split_type);
}

// Just two card types of this model can be split, both at 40GE; any other gives kFailed, which
// makes DescribeCardPort fail too.
STK_ERRCODE STK_GetCardSplitTypeFor274HI(u32 card_type, u32* split_type) {
  return SplitTypeIf(card_type == kCard274v3 || card_type == kCard274v5, kIf40Ge, split_type);
}

STK_ERRCODE STK_GetCardSplitTypeFor283HI(u32 card_type, u32* split_type) {
  return SplitTypeIf(card_type == kCard283v2 || card_type == kCard283v3, kIf100Ge, split_type);
}

}  // namespace swarm
