// What kind of switch this is, and where it sits.
#pragma once

#include "base/codes.h"
#include "base/model.h"

namespace swarm {

STK_API STK_ERRCODE STK_ChgProductType(u32 board_type, u32* device_type);
// Derived from the board type on first use, and kept.
STK_API STK_ERRCODE STK_GetSelfDeviceType(u32* device_type);
// The finer device code, read from the driver on every call.
STK_API STK_ERRCODE STK_GetSelfDevType(u32* device_code);
STK_API u32 STK_Check2480DevWith3973(u32 board_type);

namespace adp {

// kDevCodeUnknown for a board that the table lacks.
u32 DeviceCodeOf(u32 board_type);

// The finer device code as packets and answers carry it: kDevCodeNone when it is not known.
inline u32 KnownDeviceCode() {
  u32 code = kDevCodeUnknown;
  STK_GetSelfDevType(&code);
  return code <= kDevCodeLast ? code : u32{kDevCodeNone};
}

}  // namespace adp

// The own stack ID, but 1 on a leaf whose parent is a chassis.
STK_API STK_ERRCODE STK_GetSelfSlotID(u32* slot);
// The own stack ID, or 0 while it is not legal.
STK_API u32 STK_GetDiaglogLocalSlotID();
// Writes `*present` only to set it to 1, for a member that is in the topology.
STK_API STK_ERRCODE STK_GetSlotPresent(u32 stack_id, u32* present);

}  // namespace swarm
