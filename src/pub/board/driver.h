#pragma once

#include "base/codes.h"
#include "base/types.h"
#include "platform/board_driver.h"

namespace swarm {

namespace pub {

inline constexpr u32 kSlotNodeCount = 18;
using SlotNodeName = char[16];

struct SetOutcome {
  i32 IoctlResult;
  STK_BOARD_ATTR_RSP_S Reply;

  // Whether the ioctl went through and the driver's reply says success.
  bool Accepted() const;
};

// Sets one attribute on a node that the caller has opened with platform::kOpenForSet.
SetOutcome SetAttributeOn(i32 descriptor, u32 type, u32 value);

}  // namespace pub

// Row 0 is "/dev/slot1".
STK_API const pub::SlotNodeName g_apcSlotName[pub::kSlotNodeCount];
STK_API const pub::SlotNodeName* STK_GetAllSlotDeviceName();

STK_API i32 STK_IOControl(i32 descriptor, u32 command, const void* in, u32 in_length, u32 out_length, void* out,
                          u32* bytes_returned);
STK_API STK_ERRCODE STK_DrvRetCheck(u32 outer_type, const STK_BOARD_ATTR_RSP_S* reply);

// The value is copied as the driver gives it, so numbers are big-endian.
STK_API STK_ERRCODE STK_GetBoardAttribute(u32 type, u32 capacity, void* buffer, u32* length);
// Mind the order: the value comes first.
STK_API STK_ERRCODE STK_SetBoardAttribute(u32 value, u32 type);

}  // namespace swarm
