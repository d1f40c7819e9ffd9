#pragma once

#include "base/ranges.h"
#include "base/types.h"

namespace swarm {

// The board type codes that the board driver reports. Where a model has several boards, they are numbered.
enum STK_BOARD_TYPE : u32 {
  kBoardUnknown = 0,
  kBoard2300EI = 0x10000A05,
  kBoardRI3950RIv1 = 0x12000605,
  kBoardRI3950RIv2 = 0x12000602,
  kBoardKM2450EIv1 = 0x12000604,
  kBoardKM2450EIv2 = 0x12000606,
  kBoardKM2450EIv3 = 0x12000601,
  kBoardKM2450EIv4 = 0x12000603,
  kBoardZE3910DOv1 = 0x12000608,
  kBoardZE3910DOv2 = 0x12000609,
  kBoardDU3950DA = 0x1200060A,
  kBoardDA2410ZOv1 = 0x1200060C,
  kBoardDA2410ZOv2 = 0x1200060D,
  kBoardKM1750EI = 0x1200060B,
  kBoardZA2410DOv1 = 0x12000610,
  kBoardZA2410DOv2 = 0x12000611,
  kBoardZA2410DOv3 = 0x12000613,
  kBoardZA2410DOv4 = 0x12000619,
  kBoardZA2450VIv1 = 0x1200060E,
  kBoardZA2450VIv2 = 0x1200060F,
  kBoardZA2450VIv3 = 0x12000612,
  kBoardZA2450VIv4 = 0x12000618,
  kBoardKM3910HI = 0x12000617,
  kBoardZI3955DOv1 = 0x1200061A,
  kBoardZI3955DOv2 = 0x1200061B,
  kBoardZU2451RI = 0x1200061C,
  kBoardKM7260EI = 0x12000615,
  kBoardKM2455HIv1 = 0x1200061D,
  kBoardKM2455HIv2 = 0x1200061F,
  kBoardKM2470EIv1 = 0x12000625,
  kBoardKM2470EIv2 = 0x12000616,
  kBoardKM2460EIv1 = 0x12000628,
  kBoardKM2460EIv2 = 0x12000629,
  kBoardKM2460EIv3 = 0x12000627,
  kBoardKM1755EI = 0x1200061E,
  kBoardKM7250EIv1 = 0x12000626,
  kBoardKM2480EIv1 = 0x12000620,
  kBoardKM2480EIv2 = 0x12000621,
  kBoardKM2480EIv3 = 0x12000622,
  kBoardKM2480EIv4 = 0x12000623,
  kBoardKM2480EIv5 = 0x12000624,
  kBoardKM2470EIv3 = 0x1200062B,
  kBoardVB274HI = 0x1200062D,
  kBoardKM2456HIv1 = 0x12000630,
  kBoardKM2456HIv2 = 0x1200062F,
  kBoardKM2475EI = 0x1200062E,
  kBoardKM2465EI = 0x12000632,
  kBoardKM7250EIv2 = 0x12000633,
  kBoardKM2475HI = 0x12000631,
  kBoardKM7261EI = 0x12000634,
  kBoardKM2457EI = 0x12000636,
  kBoardVB283HI = 0x12000637,
  kBoardKM5160EI = 0x1200063B,
  kBoardKM2463 = 0x1200063D,
  kBoardKM2481 = 0x1200063E,
  kBoardKM2465X = 0x1200063F,
  kBoardKM2420 = 0x12000700,
  kBoardKM2465SI = 0x12000642,
};

// The service types of the pack boards, named for the board that is packed.
enum STK_PACK_BOARD_TYPE : u32 {
  kPackKM2480EI = 0x12010622,
  kPackKM2465EI = 0x12010632,
  kPackKM7261EIv1 = 0x12010634,
  kPackKM7261EIv2 = 0x12020634,
  kPackKM2457EI = 0x12010636,
  kPackKM2463v1 = 0x1201063D,
  kPackKM2463v2 = 0x1202063D,
  kPackKM2481 = 0x1201063E,
};

// The pluggable cards, named for the model that takes them.
enum STK_CARD_TYPE : u32 {
  kCardUnknown = 0,
  kCard7260With25Ge = 0x18000001,  // 25GE ports beside its 100GE ports
  kCard7260With10Ge = 0x18000002,  // 10GE ports beside its 100GE ports
  kCard7260All40Ge = 0x18000003,
  kCard7260All100Ge = 0x18000004,
  kCard7260With25GeV2 = 0x1800000E,
  kCard274v1 = 0x18000010,
  kCard274v2 = 0x18000011,
  kCard274v3 = 0x18000012,
  kCard274v4 = 0x18000013,
  kCard274v5 = 0x18000014,
  kCard274v6 = 0x18000015,
  kCardWithoutStackPorts = 0x18000016,
  kCard283v1 = 0x18000030,
  kCard283v2 = 0x18000031,
  kCard283v3 = 0x18000032,
  kCard283v4 = 0x18000033,
};

namespace adp {

inline constexpr u32 kMaxCards = 4;  // card 0 stands for the fixed ports

constexpr Numbers CardIds() { return {1, kMaxCards}; }

}  // namespace adp

}  // namespace swarm
