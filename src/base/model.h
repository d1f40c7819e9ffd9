#pragma once

#include "base/types.h"

namespace swarm {

// The switch models. The numbers travel in packets.
enum STK_DEVICE_TYPE : u32 {
  kDeviceInvalid = 0,
  kDevice2300EI = 1,
  kDeviceRI3950RI = 2,
  kDeviceKM2450EI = 3,
  kDeviceKM41704 = 4,
  kDeviceKM41708 = 5,
  kDeviceKM41712 = 6,
  kDeviceKM41716 = 7,
  kDeviceZE3910DO = 8,
  kDeviceDU3950DA = 9,
  kDeviceDA2410ZO = 10,
  kDeviceKM1750EI = 11,
  kDeviceZA2410DO = 12,
  kDeviceZA2450VI = 13,
  kDeviceKM41704S = 14,
  kDeviceKM41708S = 15,
  kDeviceKM3910HI = 16,
  kDeviceZI3955DO = 17,
  kDeviceZU2451RI = 18,
  kDeviceKM7260EI = 19,
  kDeviceKM2455HI = 20,
  kDeviceKM2470EI = 21,
  kDeviceKM2460EI = 22,
  kDeviceKM1755EI = 23,
  kDeviceKM7250EI = 24,
  kDeviceKM2480EI = 25,
  kDeviceKM41704E = 26,
  kDeviceKM41708E = 27,
  kDeviceKM41712E = 28,
  kDeviceKM41716E = 29,
  kDeviceVB274HI = 30,
  kDeviceKM2456HI = 31,
  kDeviceKM2475EI = 32,
  kDeviceKM2465EI = 33,
  kDeviceKM2475HI = 34,
  kDeviceKM7261EI = 35,
  kDeviceKM2457EI = 36,
  kDeviceVB283HI = 37,
  kDeviceKM5160EI = 38,
  kDeviceKM93504 = 39,
  kDeviceKM93508 = 40,
  kDeviceKM93516 = 41,
  kDeviceKM2463 = 42,
  kDeviceKM2481 = 43,
  kDeviceKM2465X = 44,
  kDeviceKM2420 = 45,
  kDeviceKM2465SI = 46,
  kDeviceUnknown = 47,  // not read yet, or a board that no row describes
};

// The finer device code tells apart the boards of one device type. The board table assigns it.
enum STK_DEV_TYPE : u32 {
  kDevCodeNone = 0,
  kDevCodeFirst = 1,
  kDevCodeLast = 70,
  kDevCodeUnknown = 71,
};

// This switch's device type.
STK_API u32 g_enDeviceType;

namespace model {

// The chassis values are the sub-types that STK_GetProductChassisSubType reports.
enum Family : u8 { kBox = 0, kChassis41700 = 1, kChassis41700S = 2, kChassis41700E = 3, kChassis93500 = 4, kNone = 5 };

enum Trait : u32 {
  kCellFabric = 1 << 0,
  kNetworkProcessor = 1 << 1,
  kSubTrunk = 1 << 2,
  kExtended = 1 << 3,
  kCards = 1 << 4,
  kCardTyped = 1 << 5,
  kNoWapCore = 1 << 6,
  kAutoProvision = 1 << 7,
  kPack = 1 << 8,
  kTwoChips = 1 << 9,
  kTwoModIdChip = 1 << 10,
  kLeaf2400 = 1 << 11,
};

struct Row {
  const char* Name;
  model::Family Family;
  u32 MaxMembers;
  u32 MaxStackPorts;  // panel ports that can be stack member ports
  u32 ModIdsPerMember;
  u32 ModIdEnd;  // one past the stack's last module ID
  u32 Traits;

  // Device types 1 to 46.
  constexpr bool IsValid() const { return Family != kNone; }
  constexpr bool IsBox() const { return Family == kBox; }
  constexpr bool IsChassis() const { return IsValid() && !IsBox(); }
  // 21, 32, 34: the chips switch cells and take the other packet path.
  constexpr bool IsCellFabric() const { return Has(kCellFabric); }
  // 25, 42, 43, 45: a network processor in place of the usual switching chip.
  constexpr bool IsNetworkProcessor() const { return Has(kNetworkProcessor); }
  // 21, 25, 32, 34, 42, 43, 45.
  constexpr bool IsCellFabricOrNetworkProcessor() const { return Has(kCellFabric | kNetworkProcessor); }
  // 25-29, 39-43, 45: the network-processor boxes, and the chassis whose line cards are built like them.
  constexpr bool HasNetworkProcessorPorts() const {
    return IsNetworkProcessor() || Family == kChassis41700E || Family == kChassis93500;
  }
  // 2, 10, 12, 13, 17, 18: as a leaf it builds sub-trunks toward its parents.
  constexpr bool HasSubTrunks() const { return Has(kSubTrunk); }
  // 11, 13, 18-25, 30-38, 42-44, 46: keeps its stack ports in the 254-entry table.
  constexpr bool IsPortExtended() const { return Has(kExtended); }
  // 19, 30, 35, 37, 38.
  constexpr bool HasCards() const { return Has(kCards); }
  // 19, 30, 35, 37: the card's type is announced to and checked by the neighbours.
  constexpr bool HasTypedCards() const { return Has(kCardTyped); }
  // All but 13, 18, 20, 31.
  constexpr bool HasWapCores() const { return !Has(kNoWapCore); }
  // 10, 13, 18: a leaf model that may leave the fabric for auto-provisioning.
  constexpr bool CanAutoProvision() const { return Has(kAutoProvision); }
  // 7, 25, 33, 35, 36, 39-43: also sold as a pack board.
  constexpr bool CanBePacked() const { return Has(kPack); }
  // 8, 17, 42, 43: two switching chips with a module ID each.
  constexpr bool HasTwoChips() const { return Has(kTwoChips); }
  // 8, 17: the leaf models among them.
  constexpr bool IsTwoChipLeaf() const { return HasTwoChips() && !IsNetworkProcessor(); }
  // 13, 18: as a leaf, one chip with two module IDs.
  constexpr bool HasTwoModIdsOnOneChip() const { return Has(kTwoModIdChip); }
  // 10, 12, 13, 18: the 2400 leaves, which build their remote ports alike.
  constexpr bool IsLeaf2400() const { return Has(kLeaf2400); }

  constexpr u32 FirstModId() const { return IsNetworkProcessor() ? 0 : 1; }

 private:
  constexpr bool Has(u32 traits) const { return (Traits & traits) != 0; }
};

// Indexed by device type.
inline constexpr Row kRows[kDeviceUnknown + 1] = {
    // name, family, members, stack ports, module IDs a member, end of module IDs, traits
    {"invalid", kNone, 16, 64, 1, 68, 0},
    {"2300EI", kBox, 16, 64, 1, 68, 0},
    {"RI3950RI", kBox, 16, 64, 1, 68, kSubTrunk},
    {"KM2450EI", kBox, 16, 64, 1, 68, 0},
    {"KM41704", kChassis41700, 16, 64, 1, 68, 0},
    {"KM41708", kChassis41700, 16, 64, 1, 68, 0},
    {"KM41712", kChassis41700, 16, 64, 1, 68, 0},
    {"KM41716", kChassis41700, 16, 64, 1, 68, kPack},
    {"ZE3910DO", kBox, 16, 64, 2, 64, kTwoChips},
    {"DU3950DA", kBox, 16, 64, 1, 68, 0},
    {"DA2410ZO", kBox, 16, 64, 1, 68, kSubTrunk | kAutoProvision | kLeaf2400},
    {"KM1750EI", kBox, 16, 254, 2, 68, kExtended},
    {"ZA2410DO", kBox, 16, 64, 1, 68, kSubTrunk | kLeaf2400},
    {"ZA2450VI", kBox, 16, 254, 2, 68, kSubTrunk | kExtended | kNoWapCore | kAutoProvision | kTwoModIdChip | kLeaf2400},
    {"KM41704S", kChassis41700S, 16, 64, 1, 68, 0},
    {"KM41708S", kChassis41700S, 16, 64, 1, 68, 0},
    {"KM3910HI", kBox, 16, 64, 1, 68, 0},
    {"ZI3955DO", kBox, 16, 64, 2, 68, kSubTrunk | kTwoChips},
    {"ZU2451RI", kBox, 16, 254, 2, 68, kSubTrunk | kExtended | kNoWapCore | kAutoProvision | kTwoModIdChip | kLeaf2400},
    {"KM7260EI", kBox, 9, 254, 2, 68, kExtended | kCards | kCardTyped},
    {"KM2455HI", kBox, 16, 254, 2, 68, kExtended | kNoWapCore},
    {"KM2470EI", kBox, 16, 254, 1, 68, kCellFabric | kExtended},
    {"KM2460EI", kBox, 16, 254, 2, 68, kExtended},
    {"KM1755EI", kBox, 16, 254, 2, 68, kExtended},
    {"KM7250EI", kBox, 16, 254, 2, 68, kExtended},
    {"KM2480EI", kBox, 16, 254, 1, 128, kNetworkProcessor | kExtended | kPack},
    {"KM41704E", kChassis41700E, 16, 64, 1, 68, 0},
    {"KM41708E", kChassis41700E, 16, 64, 1, 68, 0},
    {"KM41712E", kChassis41700E, 16, 64, 1, 68, 0},
    {"KM41716E", kChassis41700E, 16, 64, 1, 68, 0},
    {"VB274HI", kBox, 4, 254, 2, 68, kExtended | kCards | kCardTyped},
    {"KM2456HI", kBox, 16, 64, 2, 68, kExtended | kNoWapCore},
    {"KM2475EI", kBox, 16, 254, 1, 68, kCellFabric | kExtended},
    {"KM2465EI", kBox, 16, 254, 1, 68, kExtended | kPack},
    {"KM2475HI", kBox, 16, 254, 1, 68, kCellFabric | kExtended},
    {"KM7261EI", kBox, 9, 254, 1, 68, kExtended | kCards | kCardTyped | kPack},
    {"KM2457EI", kBox, 16, 254, 1, 68, kExtended | kPack},
    {"VB283HI", kBox, 4, 254, 1, 68, kExtended | kCards | kCardTyped},
    {"KM5160EI", kBox, 16, 254, 1, 68, kExtended | kCards},
    {"KM93504", kChassis93500, 16, 64, 1, 68, kPack},
    {"KM93508", kChassis93500, 16, 64, 1, 68, kPack},
    {"KM93516", kChassis93500, 16, 64, 1, 68, kPack},
    {"KM2463", kBox, 16, 254, 2, 128, kNetworkProcessor | kExtended | kPack | kTwoChips},
    {"KM2481", kBox, 16, 254, 2, 128, kNetworkProcessor | kExtended | kPack | kTwoChips},
    {"KM2465X", kBox, 16, 254, 1, 68, kExtended},
    {"KM2420", kBox, 16, 64, 1, 128, kNetworkProcessor},
    {"KM2465SI", kBox, 16, 254, 1, 68, kExtended},
    {"unknown", kNone, 16, 64, 1, 68, 0},
};

}  // namespace model

// The facts of a device type, which may be outside input: any unknown number gets the last row.
constexpr const model::Row& Model(u32 device_type) {
  return model::kRows[device_type < kDeviceUnknown ? device_type : u32{kDeviceUnknown}];
}

// The facts of this switch.
inline const model::Row& Model() { return Model(g_enDeviceType); }

}  // namespace swarm
