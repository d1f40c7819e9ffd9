#pragma once

#include "base/codes.h"
#include "base/mac.h"

namespace swarm {

// What the host's dual-active detection learns of this member.
struct STK_PRO_DAD_INFO_S {
  u32 MasterStackId;
  u32 DomainId;
  u32 Enable;
  Mac MasterMac;
  u8 RemoteNum;
  u32 State;
  u32 Priority;
  u8 ChassisStkRole;
  u8 ErrorDownType;
  u8 DeviceType;
};

STK_API u32 g_bRealTimeBackupOverFlag;

STK_API STK_ERRCODE STK_PRO_GetDADInfo(STK_PRO_DAD_INFO_S* info);

// No error-down type is kept: these check the ID and log.
STK_API STK_ERRCODE STK_PRO_GetErrorDownType(u32 stack_id, u8* type);
STK_API STK_ERRCODE STK_PRO_SetErrorDownType(u32 stack_id, u32 type);
STK_API STK_ERRCODE STK_PRO_ClearErrorDownType(u32 stack_id, u32 type);

// Before the records exist the getters give 0xFF; then, and for a bad value, the setters give pro::kNoValue.
STK_API u32 STK_PRO_GetBoardDadEnhancedStat();
STK_API u32 STK_PRO_SetBoardDadEnhancedStat(u32 value);
STK_API u32 STK_PRO_GetBoardUplinkPortStat();
STK_API u32 STK_PRO_SetBoardUplinkPortStat(u8 value);
STK_API u32 STK_PRO_GetBoardErrorDownStat();
STK_API u32 STK_PRO_SetBoardErrorDownStat(u32 value);

STK_API u32 STK_PRO_GetRealTimeBackupOverFlag();
STK_API void STK_PRO_StainRealTimeBackupOverFlag();
STK_API void STK_PRO_ClearRealTimeBackupOverFlag();

}  // namespace swarm
