#include "pro/election/dad.h"

#include "adp/board/identity.h"
#include "base/device_set.h"
#include "base/log.h"
#include "pro/election/spdu.h"
#include "pro/member/query.h"
#include "pro/records.h"
#include "pub/fabric/enable_mode.h"
#include "pub/stack/nvram_layout.h"
#include "vstk/common/front/protocol_front.h"

namespace swarm {
namespace {

using Flag = u8 STK_PRO_SWITCH_INFO_S::*;

constexpr u32 kUnknownFlag = 0xFF;
constexpr Numbers kOffOrOn(0, 1);
constexpr Numbers kUplinkPortTypes(1, 2);

u32 g_split_queries;

u32 LeafCount() {
  constexpr u32 kQueriesPerLogLine = 50;
  const u32 actual = pro::QueryOrZero(STK_PRO_GetRemoteNum);
  if (!vstk::IsFabricEnabled() || VSTK_PRO_CheckIfInLateSplitState() != 1) return actual;
  const u32 announced = VSTK_PRO_GetVirtualLCNum();
  if (g_split_queries++ % kQueriesPerLogLine == 0) {
    log::DebugAndKey(
        "[INFO][PRO]  : Get the virtual LC number while in LTF split state. VirtualLCNum: %u, ActualLCNum: %u.\r\n\r\n",
        announced, actual);
  }
  return announced;
}

// Dual-active detection tells two boards from the others of their models by a shifted type.
u8 AnnouncedDeviceType() {
  constexpr DeviceSet kShiftedCodes = {24, 51};
  constexpr u32 kShift = 56;
  u32 type = 0;
  if (STK_GetSelfDeviceType(&type) != kOk) type = 0;
  return static_cast<u8>(kShiftedCodes.Contains(pro::QueryOrZero(STK_GetSelfDevType)) ? type - kShift : type);
}

u32 GetFlag(Flag flag) {
  const STK_PRO_SWITCH_INFO_S* local = pro::LocalRecord();
  return local == nullptr ? kUnknownFlag : local->*flag;
}

u32 SetFlag(Flag flag, u32 value, Numbers legal) {
  STK_PRO_SWITCH_INFO_S* local = pro::LocalRecord();
  if (local == nullptr || !legal.Contains(value)) return pro::kNoValue;
  local->*flag = static_cast<u8>(value);
  return kOk;
}

}  // namespace

u32 g_bRealTimeBackupOverFlag;

STK_ERRCODE STK_PRO_GetDADInfo(STK_PRO_DAD_INFO_S* info) {
  const STK_PRO_SWITCH_INFO_S* local = pro::LocalRecord();
  if (info == nullptr || local == nullptr) return kProNullArgument;
  if (local->DomainId == cfg::kNoDomain) return kFailed;
  info->MasterStackId = STK_PRO_GetMasterStackId();
  info->DomainId = local->DomainId;
  info->Enable = local->Enable == cfg::kStoredEnable ? cfg::kImageEnable : local->Enable.Get();
  if (const Mac* master = STK_PRO_GetMasterMac()) {
    if (master->IsBroadcast()) return kFailed;
    info->MasterMac = *master;
  }
  info->State = local->State;
  info->Priority = local->Priority;
  info->ChassisStkRole = static_cast<u8>(STK_PRO_GetChassisStkRole(pro::kLocalRecord));
  info->RemoteNum = static_cast<u8>(LeafCount());
  info->DeviceType = AnnouncedDeviceType();
  info->ErrorDownType = 0;
  STK_PRO_GetErrorDownType(local->StackId, &info->ErrorDownType);
  return kOk;
}

STK_ERRCODE STK_PRO_GetErrorDownType(u32 stack_id, u8* type) {
  if (type == nullptr) return kFailed;
  if (!IsMemberId(stack_id)) {
    log::Debug("[ERR]        : The slot id is illegal when get error-down type. SlotId: %u\r\n", stack_id);
    return kFailed;
  }
  *type = 0;
  return kOk;
}

STK_ERRCODE STK_PRO_SetErrorDownType(u32 stack_id, u32 type) {
  if (!IsMemberId(stack_id)) {
    log::Debug("[ERR]        : The slot id is illegal when set error-down type. SlotId: %u\r\n", stack_id);
    return kFailed;
  }
  log::Debug("[INFO]       : Set error-down type succeed! SlotId = %d, ErrorDownType = %d\r\n", stack_id, type);
  return kOk;
}

STK_ERRCODE STK_PRO_ClearErrorDownType(u32 stack_id, u32 type) {
  if (!IsMemberId(stack_id)) {
    log::Debug("[ERR]        : The slot id is illegal when unset error-down type. SlotId: %u\r\n", stack_id);
    return kFailed;
  }
  log::Debug("[INFO]       : UnSet error-down type succeed! SlotId = %d, ErrorDownType = %d\r\n", stack_id, type);
  return kOk;
}

u32 STK_PRO_GetBoardDadEnhancedStat() { return GetFlag(&STK_PRO_SWITCH_INFO_S::DadEnhancedFlag); }

u32 STK_PRO_SetBoardDadEnhancedStat(u32 value) {
  return SetFlag(&STK_PRO_SWITCH_INFO_S::DadEnhancedFlag, value, kOffOrOn);
}

u32 STK_PRO_GetBoardUplinkPortStat() { return GetFlag(&STK_PRO_SWITCH_INFO_S::UplinkPortTypeFlag); }

u32 STK_PRO_SetBoardUplinkPortStat(u8 value) {
  if (kUplinkPortTypes.Contains(value) && STK_PRO_GetBoardUplinkPortStat() == value) return kFailed;
  return SetFlag(&STK_PRO_SWITCH_INFO_S::UplinkPortTypeFlag, value, kUplinkPortTypes);
}

u32 STK_PRO_GetBoardErrorDownStat() { return GetFlag(&STK_PRO_SWITCH_INFO_S::ErrordownFlag); }

u32 STK_PRO_SetBoardErrorDownStat(u32 value) { return SetFlag(&STK_PRO_SWITCH_INFO_S::ErrordownFlag, value, kOffOrOn); }

u32 STK_PRO_GetRealTimeBackupOverFlag() { return g_bRealTimeBackupOverFlag; }

void STK_PRO_StainRealTimeBackupOverFlag() { g_bRealTimeBackupOverFlag = 1; }

void STK_PRO_ClearRealTimeBackupOverFlag() { g_bRealTimeBackupOverFlag = 0; }

}  // namespace swarm
