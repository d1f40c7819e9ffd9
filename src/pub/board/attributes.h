#pragma once

#include "base/codes.h"
#include "base/types.h"

namespace swarm {

namespace pub {

enum ProductType : u32 { kProductBox = 1, kProductChassis = 2 };
enum BoardStatus : u32 { kBoardStatusMaster = 0, kBoardStatusOther = 1 };
enum SlotState : u32 { kSlotAbsent = 0, kSlotPresent = 1 };

// The counters of the two internal Ethernet links.
enum EthCounter : u32 {
  kEth1StackSent,
  kEth2StackSent,
  kEth1StackReceived,
  kEth2StackReceived,
  kEth1TipcSent,
  kEth2TipcSent,
  kEth1TipcReceived,
  kEth2TipcReceived,
  kEthCounterCount,
};

// In the leaf modes in which the parent, not this switch, speaks for the board's role and the slots.
bool RunsAsLineCard();

}  // namespace pub

// These leave 0xFFFFFFFF when they fail. STK_GetDeviceType gives the board type, from which the device type follows.
STK_API STK_ERRCODE STK_GetDeviceType(u32* board_type);
STK_API STK_ERRCODE STK_GetBoardSlotID(u32* slot);
STK_API STK_ERRCODE STK_GetBoardStartMode(u32* mode);
STK_API STK_ERRCODE STK_GetBoardStatus(u32* status);
STK_API STK_ERRCODE STK_GetBoardRole(u32* role);

// Fills kEthCounterCount counters.
STK_API STK_ERRCODE STK_GetEthStatInfo(u32* counters);
STK_API void STK_RecordEthStat();

// Writes nothing on a leaf.
STK_API STK_ERRCODE STK_SetBoardStatus(u32 status);
STK_API STK_ERRCODE STK_SetBoardSlot(u32 slot);

STK_API STK_ERRCODE STK_GetProductType(u32* product_type);
STK_API STK_ERRCODE STK_GetProductChassisSubType(u32* sub_type);

STK_API STK_ERRCODE STK_SetSlotPresentState(u8 slot, u32 state);
// Marks the members of the link manager's topology present and all other slots absent.
STK_API STK_ERRCODE STK_SetSlotPresent();

// A board whose role cannot be read is neither.
STK_API u32 STK_IsBoardMaster();
STK_API u32 STK_IsBoardSlave();

}  // namespace swarm
