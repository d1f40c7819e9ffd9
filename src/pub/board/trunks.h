#pragma once

#include "base/codes.h"
#include "base/types.h"

namespace swarm {

namespace pub {

// What to do with a logical port's trunk. Only cell-fabric devices tell these apart.
enum TrunkOp : u32 { kTrunkGet = 1, kTrunkApply = 2, kTrunkRelease = 3, kTrunkQuery = 4 };

// The hash type of a stack or fabric trunk that none has been configured for.
inline constexpr u32 kDefaultHashType = 6;

}  // namespace pub

// A row for each of the chip's two stack trunks: the logical ports that use it, 0 for none.
STK_API u8 g_aucTrunkInfo[2][2];

STK_API void STK_InitTrunkResTbl();
STK_API STK_ERRCODE STK_GetTrunkByPort(u32 logic_port, u32 op, u32* trunk);
STK_API STK_ERRCODE STK_Sort2470TrunkRes(u8 logic_port, u32 op, u32* trunk);
STK_API STK_ERRCODE STK_Apply2470TrunkRes(u8 logic_port, u32* trunk);
STK_API STK_ERRCODE STK_ApplyForceTrunkRes(u8 logic_port, u32 trunk);
STK_API STK_ERRCODE STK_GetHashTypeByPort(u8 logic_port, u32* hash_type);

// A chip driver's result as a return code.
STK_API STK_ERRCODE STK_ChgFEErrCode(i32 driver_code);

}  // namespace swarm
