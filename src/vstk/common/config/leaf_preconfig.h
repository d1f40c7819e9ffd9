#pragma once

#include "base/codes.h"
#include "base/fabric_limits.h"
#include "base/wire.h"

namespace swarm {

// What the operator expects of the leaf in a slot. The management process sends it in this form.
struct VSTK_LEAF_CFG_INFO_S {
  be32 LeafMemID;
  char acSerialNumber[vstk::kSerialNumberLength];
  char Terminator;  // always 0 in the table
  be32 stDevType;   // STK_DEV_TYPE; 0: any
  be32 uiUpLinkMode;
};
static_assert(sizeof(VSTK_LEAF_CFG_INFO_S) == 64);

namespace vstk {

// What the saved configuration says of one leaf. A parse buffer holds kLeafSlotCount of these.
struct LeafPreCfg {
  u32 DevType;
  char SerialNumber[kSerialNumberLength];
  char Terminator;
};

struct LeafDevice {
  u32 DevType;
  char Name[32];
};
inline constexpr u32 kLeafDeviceCount = 14;

}  // namespace vstk

// By slot - 101.
STK_API VSTK_LEAF_CFG_INFO_S g_astLeafCfgInfo[vstk::kLeafSlotCount];
STK_API const vstk::LeafDevice g_astAllLeafDevice[vstk::kLeafDeviceCount];

STK_API VSTK_LEAF_CFG_INFO_S* VSTK_GetGlobalVStkLeafCfgInfo();
STK_API const vstk::LeafDevice* VSTK_ADP_GetAllLeafDevTbl();
STK_API void VSTK_ADP_UpdateLeafMemInfo(const VSTK_LEAF_CFG_INFO_S* info);
STK_API STK_ERRCODE VSTK_ADP_SetMixedLeafConfig(u32 enable);

// `text` is what follows "leaf member" in a block of the saved configuration.
STK_API STK_ERRCODE VSTK_ADP_ReadLeafPreCfg(const char* text, vstk::LeafPreCfg* leaves);
STK_API STK_ERRCODE VSTK_ADP_GetLeafPreCfgInfo(u32 slot, const char* text, vstk::LeafPreCfg* leaves);
STK_API STK_ERRCODE VSTK_ADP_GetLeafPreCfgInfoType(u32 slot, const char* text, vstk::LeafPreCfg* leaves);
STK_API void VSTK_ADP_UpdatePreCfgToVar(const vstk::LeafPreCfg* leaves);
STK_API STK_ERRCODE STK_ChangHardwareID2DevType(u32 board_type, u32* dev_type);

}  // namespace swarm
