#pragma once

#include "base/codes.h"
#include "base/fabric_limits.h"
#include "base/mac.h"

namespace swarm {

namespace parent {

// A split runs while its serial is at least the first; it is given up at the last.
inline constexpr u32 kFirstSplitSerial = 100;
inline constexpr u32 kLastSplitSerial = 120;
inline constexpr u32 kReceivedSerialCount = 10;

// The late split counts seconds from the first to the last; 0 is off.
inline constexpr u32 kLateSplitStart = 1;
inline constexpr u32 kLateSplitLast = 10;

enum DeleteMode : u32 { kDeleteNormal = 1, kDeleteForced = 2 };

inline constexpr u32 kWinningVirtualLcNum = 128;

}  // namespace parent

// What the parent protocol remembers about the LC-INFO sync and a running split.
struct VSTK_PRPRO_SYNC_VAR_S {
  u32 LCInfoSyncSeriNum[vstk::kLastMemberSlot];  // by stack ID - 1
  u32 LCInfoSyncResendIndex;
  u32 SendCheckMasterAliveSeriNum;  // the split serial
  u32 RecvCheckMasterAliveSeriNum[parent::kReceivedSerialCount];
  u32 RecvCheckMasterAliveCnt;
  u32 ResendAppointMasterIndex;
  u32 ForceDeleteUnitFlag;  // parent::DeleteMode
  u32 AppointedMasterID;
  Mac AppointedMasterMAC;
  u32 LateSplitState;
  u32 VirtualLCNum;
};

STK_API VSTK_PRPRO_SYNC_VAR_S g_stVstkPRPROSyncVar;
// 1 once this standby main board has been given the list.
STK_API u32 g_ulVstkStandbyReqLcInfo;

STK_API STK_ERRCODE VSTK_PRPRO_GetLCInfoSyncSeriNum(u32 stack_id, u32* serial);
STK_API STK_ERRCODE VSTK_PRPRO_SetLCInfoSyncSeriNum(u32 stack_id, u32 serial);
STK_API STK_ERRCODE VSTK_PRPRO_GetLocalLCInfoSyncSeriNum(u32* serial);
// Both advance the local serial, so that the list is synchronised again.
STK_API STK_ERRCODE VSTK_PRPRO_PlusLocalLCInfoSyncSeriNum();
STK_API STK_ERRCODE VSTK_PRPRO_RefreshSynLCInfoSeriNum();
STK_API u32 VSTK_PRPRO_GetCurrLCInfoSyncResendIndex();
STK_API STK_ERRCODE VSTK_PRPRO_SetCurrLCInfoSyncResendIndex(u32 index);
// Sends the list again while any member lags.
STK_API STK_ERRCODE VSTK_PRPRO_CheckSynLCInfoOver();

STK_API u32 VSTK_PRPRO_GetSendCheckMasterAliveSeriNum();
STK_API STK_ERRCODE VSTK_PRPRO_SetSendCheckMasterAliveSeriNum(u32 serial);
STK_API u32 VSTK_PRPRO_CheckIfInSplitState();
STK_API STK_ERRCODE VSTK_PRPRO_SetRecvCheckMasterAliveSeriNum(u32 serial);
STK_API u32 VSTK_PRPRO_CheckIfCheckMasterAliveSeriNumIsRecved(u32 serial);
STK_API STK_ERRCODE VSTK_PRPRO_ClearRecvCheckMasterAliveSeriNum();
STK_API u32 VSTK_PRPRO_GetRecvCheckMasterAliveCnt();
STK_API STK_ERRCODE VSTK_PRPRO_SetRecvCheckMasterAliveCnt(u32 count);
STK_API u32 VSTK_PRPRO_GetResendAppointMasterIndex();
STK_API STK_ERRCODE VSTK_PRPRO_SetResendAppointMasterIndex(u32 index);
STK_API u32 VSTK_PRPRO_GetForceDeleteUnitFlag();
STK_API STK_ERRCODE VSTK_PRPRO_SetForceDeleteUnitFlag(u32 mode);
STK_API STK_ERRCODE VSTK_PRPRO_SetAppointedMaster(u32 stack_id, const Mac* mac);
STK_API STK_ERRCODE VSTK_PRPRO_GetAppointedMaster(u32* stack_id, Mac* mac);
STK_API u32 VSTK_PRPRO_GetLateSplitState();
// Only a standby can start a late split.
STK_API STK_ERRCODE VSTK_PRPRO_SetLateSplitState(u32 state);
STK_API u32 VSTK_PRPRO_CheckIfInLateSplitState();
STK_API u32 VSTK_PRPRO_GetVirtualLCNum();
STK_API STK_ERRCODE VSTK_PRPRO_SetVirtualLCNum(u32 number);
STK_API u32 VSTK_PRPRO_GetStandbyReqLcInfo();
STK_API void VSTK_PRPRO_SetStandbyReqLcInfo();

// The split flags in the leaves' records. Both checks answer 1 for an empty list.
STK_API STK_ERRCODE VSTK_PRPRO_SetRMReachOldMasterState(u32 slot, u32 state);
STK_API STK_ERRCODE VSTK_PRPRO_ClearAllRMReachOldMasterState();
STK_API u32 VSTK_PRPRO_CheckIfAllRMCannotReachOldMaster();
STK_API STK_ERRCODE VSTK_PRPRO_SetRMAppointNewMasterACKFlag(u32 slot, u32 flag);
STK_API STK_ERRCODE VSTK_PRPRO_ClearAllRMAppointNewMasterACKFlag();
STK_API u32 VSTK_PRPRO_CheckIfAllRMAppointNewMasterIsACKed();

STK_API void VSTK_PRPRO_DiagLogDumpSyncInfo(char* buffer);
// Writes the same lines to the debug log.
STK_API void VSTK_PRPRO_GetDiagLogDumpSyncInfo();

}  // namespace swarm
