#pragma once

#include "base/codes.h"
#include "base/stack_limits.h"
#include "base/types.h"

namespace swarm {

// A pack board is one whose service type differs from its board type. Its pack value is that service type; any other
// board's is 0.

namespace pub {

inline constexpr u32 kChassisPackValue = 24;  // of the packed 16-slot chassis; not a board type

}  // namespace pub

struct STK_TOR_DEVICE_TYPE_S {
  u32 StackId;
  u32 DeviceType;
};

STK_API STK_TOR_DEVICE_TYPE_S g_astTorDeviceType[kMaxMembers + 1];  // by stack ID
STK_API u32 g_bMpuBoardSet;
STK_API u32 g_uiMpuBoardPacket;
STK_API u32 g_ulStkPeerPackInfoValue[kStackPortCount];

STK_API STK_ERRCODE STK_SavePeerDeviceTypeInfo(u32 stack_id, u32 device_type);
STK_API STK_TOR_DEVICE_TYPE_S* STK_GetTorDeviceTypeInfo();

STK_API STK_ERRCODE STK_ADP_SetMpuPackBoardFlag(u32 value);
STK_API STK_ERRCODE STK_ADP_GetMpuPackBoardFlag(u32* value);
STK_API u32 STK_GetPeerPackInfoValue(u8 logic_port);
STK_API void STK_SetPeerPackInfoValue(u8 logic_port, u32 value);
STK_API u32 STK_IsTorPackType(u32 device_type, u32 pack_value);
STK_API u32 STK_IsChassisPackMType(u32 device_type, u32 pack_value);

// Replaces the device type that is reported for a pack board.
STK_API STK_ERRCODE STK_SetDeviceTypeForPack(u32* device_type, u32 board_type);

// 1 when this switch may stack with the peer seen on that logical port.
STK_API u32 STK_CompDeviceType(u32 own_type, u32 peer_type, u8 logic_port);
// 1 when the two boards may not form a fabric together.
STK_API u32 STK_IsSAndTDeviceStack(u32 own_board_type, u32 peer_board_type);

}  // namespace swarm
