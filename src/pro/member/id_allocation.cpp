#include "pro/member/id_allocation.h"

#include "base/fabric_limits.h"
#include "base/log.h"
#include "pro/election/state_machine.h"
#include "pro/member/assign.h"
#include "pro/member/info_report.h"
#include "pro/member/query.h"
#include "pro/records.h"
#include "pub/board/compatibility.h"
#include "pub/board/device_type.h"
#include "pub/board/limits.h"
#include "pub/fabric/enable_mode.h"
#include "pub/mng/user_log.h"
#include "vstk/common/modid/arrangement.h"

namespace swarm {
namespace {

// The lowest ID of this model, other than the master's own, that `fits`; 0 when there is none.
u32 FindId(u32 own_id, const auto& fits) {
  for (u32 id = 1; id <= STK_GetMemberNumMax(); ++id) {
    if (id != own_id && fits(id)) return id;
  }
  return 0;
}

// A member that this master counts holds its ID whatever the table kept for it: given to a switch of another MAC too,
// the ID would name two members, and the one that held it, once it found its ID given away, would report itself again
// and be renumbered.
bool IsHeldByAnother(const STK_PRO_SWITCH_INFO_S& member, const Mac& mac) {
  return pro::IsInUse(member) && member.Mac != mac;
}

// A fabric's parents need the low IDs, so a higher one that was kept for the switch is given up.
bool IsKeptFor(STK_PRO_STACKID_PREALLOC_S& entry, u32 id, const Mac& mac) {
  if (entry.AssignFlag != 1 || entry.Mac != mac) return false;
  if (vstk::IsParentSlot(id) || !vstk::IsFabricEnabled()) return true;
  entry = {};
  return false;
}

STK_ERRCODE Refuse(u32 refusal_id, const Mac& mac) {
  return STK_PRO_SendAssign(refusal_id, &mac) == kOk ? kOk : kProSendFailed;
}

}  // namespace

pro::ModuleIds pro::ArrangeModuleIds(u32 stack_id) {
  static_assert(kModIdsPerRecord >= vstk::kMaxModsPerSlot);
  ModuleIds modules{.Count = STK_GetModMumByType()};
  modules.Result = VSTK_PRO_PrGetModIdbySlot(stack_id, &modules.Count, modules.Id);
  return modules;
}

u32 STK_PRO_GetNewStackId(const Mac* mac) {
  if (mac == nullptr) return kProNullArgument;
  const u32 own_id = STK_PRO_GetLocalStackID();
  if (!pub::IsLegalStackId(own_id)) {
    log::NoticeRecord(log::kPro, "Master's stack ID is illegal. STACKID: %d.", own_id);
    log::Key(": Master's LocalStackID(%u) is illegal, can not get new StackID for slave\r\n\r\n", own_id);
    return 0;
  }
  const pro::Records records;
  if (!records) return kFailed;

  const auto is_free = [&](u32 id) { return !IsHeldByAnother(records.members[id], *mac); };
  u32 found = FindId(own_id, [&](u32 id) { return is_free(id) && IsKeptFor(records.kept_ids[id], id, *mac); });
  if (found == 0) found = FindId(own_id, [&](u32 id) { return is_free(id) && records.kept_ids[id].AssignFlag == 0; });
  if (found == 0) found = FindId(own_id, [&](u32 id) { return !pro::IsInUse(records.members[id]); });
  if (found == 0) {
    log::NoticeRecord(log::kPro, "Master cannot allocate new stack ID for another one.");
    pub::UserLog(pub::kUserLog, pub::kLogDeviceNumberExceeded, "[%lu]", STK_GetMemberNumMax());
    return 0;
  }
  records.kept_ids[found] = {*mac, 1};
  log::Debug("[INFO][PRO]  : Allocate stack ID %u to %02x:%02x:%02x:%02x:%02x:%02x.\r\n", found, *mac);
  return found;
}

STK_ERRCODE STK_PRO_ExceedSpecCheck(const STK_CTRL_WORD_S* report) {
  const auto* joiner = ViewPacket<STK_PRO_STK_INFO_PKT_S>(report);
  if (joiner == nullptr) return kProNullArgument;
  if (!vstk::IsFabricEnabled()) return pro::kNoObjection;
  log::Debug("[INFO][PRO]  : PRO Receive Info Proc: vstack mode.\r\n");
  const u32 parents = STK_PRO_GetStkMemberNum();
  if (parents < vstk::kMaxParents || STK_PRO_IsExistMemberMac(&joiner->Mac) == 1) return pro::kNoObjection;
  log::Debug(
      "[INFO][PRO]  : The stack id(%u) conflict, exceed max device number, the num of current parent switch is %u.\r\n",
      joiner->StackId, parents);
  return Refuse(pro::kRefusedNoRoom, joiner->Mac);
}

STK_ERRCODE STK_PRO_DevTypeCheck(const STK_CTRL_WORD_S* report) {
  const auto* joiner = ViewPacket<STK_PRO_STK_INFO_PKT_S>(report);
  if (joiner == nullptr) return kProNullArgument;
  if (!vstk::IsFabricEnabled()) return pro::kNoObjection;
  log::Debug("[INFO][PRO]  : PRO Receive Info Proc(Dev Type Check), uiEableFlag: %u.\r\n", 1);
  const u32 own_board_type = STK_GetBoardTypeVar();
  if (STK_IsSAndTDeviceStack(own_board_type, joiner->BoardType) != 1) return pro::kNoObjection;
  log::Debug("[INFO][PRO]  : The board type %x cannot join in the LTF system.\r\n", own_board_type);
  return Refuse(pro::kRefusedNoParentModel, joiner->Mac);
}

}  // namespace swarm
