#pragma once

#include "base/codes.h"
#include "base/model.h"
#include "base/types.h"

namespace swarm {

// The chip port of a member's CPU.
struct STK_UNIT_PORT_MAP_S {
  u8 Unit;
  u8 Port;
};

// Both are indexed by device type.
struct STK_DEVICE_NAMES_S {
  char Name[kDeviceUnknown][16];
};
struct STK_UNIT_PORT_TABLE_S {
  STK_UNIT_PORT_MAP_S Row[kDeviceUnknown];
};
STK_API const STK_DEVICE_NAMES_S g_szDeviceType;
STK_API const STK_UNIT_PORT_TABLE_S g_astUnitPortMapTable;

// The board driver's code for this board; 0 until read.
STK_API u32 g_uiBoardType;

STK_API void STK_SetDeviceVar(u32 device_type);
STK_API u32 STK_GetDeviceTypeVar();

STK_API void STK_SetBoardType();
// Asks the driver for as long as the board type is unknown.
STK_API u32 STK_GetBoardTypeVar();
STK_API u32 STK_ADP_GetOnlyBoardTypeVar();

STK_API const STK_UNIT_PORT_MAP_S* STK_GetUuitPortTbl();
STK_API STK_ERRCODE STK_GetSelfUnitPort(u8* unit, u8* port);

// kOk on a sub-trunk device, else kFailed.
STK_API STK_ERRCODE STK_ADP_IsDeviceSubtrunk();
// 1 on a port-extension device that does not run as a leaf.
STK_API u32 STK_IsPortExtendDevice();
// The chassis number, 1 to 13, or an error code.
STK_API u32 STK_ChassisSwitchName(u32 device_type);

// The model names that the operator is shown.
STK_API STK_ERRCODE STK_GetDeviveTypeName(u32 device_type, u32 pack_info, char* name, u32 size);
STK_API STK_ERRCODE STK_BoardTypeToBoardName(u32 board_type, char* name, u32 size);

}  // namespace swarm
