#pragma once

#include "base/codes.h"
#include "base/mac.h"

namespace swarm {

namespace lcm {
struct AloneList;
}

namespace parent {

inline constexpr u32 kMaxDeferredLeaves = 30;

// Deletes the lost parent and the leaves that went with it, and ends the split.
void ConcludeSplit(u32 lost_stack_id);

}  // namespace parent

// The leaves left alone during a split, to be deleted at its end.
struct VSTK_PRPRO_DEL_REMOTE_INFO_S {
  u32 Count;
  u32 Slot[parent::kMaxDeferredLeaves];
};

STK_API VSTK_PRPRO_DEL_REMOTE_INFO_S g_stDelRemoteInfo;

// 1 when the units may be deleted now; 0 when a split has been started or the leaves deferred.
STK_API u32 VSTK_PRPRO_DeleteUnitCheck(const lcm::AloneList* units);
// kOk when units may be deleted without further checks.
STK_API STK_ERRCODE VSTK_PRPRO_DeleteUnitCheckPro();
// Deletes one unit by force. Re-enters VSTK_PRPRO_DeleteUnitCheck through the stack protocol.
STK_API STK_ERRCODE VSTK_PRPRO_DeleteUnitFurtherPro(u32 unit_id);

STK_API STK_ERRCODE VSTK_PRPRO_StartSplitProcess(u32 appointed_id, const Mac* appointed_mac);
STK_API STK_ERRCODE VSTK_PRPRO_FinishSplitProcess();
// Repeats the split notice until every leaf has answered or the serial runs out, then ends the split.
STK_API STK_ERRCODE VSTK_PRPRO_SplitNotifyACKCheck();

STK_API STK_ERRCODE VSTK_PRPRO_SaveDelRemote(u32 slot);
STK_API STK_ERRCODE VSTK_PRPRO_DelRemoteInfo();
STK_API STK_ERRCODE VSTK_PRPRO_ClearDelRemote();

// The weight that a standby adds in dual-active detection. The counts are leaves by the parents they are linked to.
STK_API STK_ERRCODE VSTK_PRPRO_CalculateVirtualLCNum(u32* number, u32 master_only, u32 standby_only, u32 both);

}  // namespace swarm
