#include "upg/state.h"

#include "pro/election/state_machine.h"
#include "pro/member/query.h"
#include "pro/records.h"

namespace swarm {

STK_UPG_INFO_S g_stUpgradeInfo;

bool upg::IsOnMasterMember() {
  return STK_PRO_GetBoardStkRole(pro::kLocalRecord) == STK_ROLE_MASTER || STK_PRO_SlaveGetPeerRole() == STK_ROLE_MASTER;
}

bool upg::IsIsolated() {
  if (g_stUpgradeInfo.UpgradeReboot == 1) return true;
  if (!IsUpgrading()) return false;
  switch (g_stUpgradeInfo.FsmState) {
    case STK_UPG_STATE_STANDBY:
    case STK_UPG_STATE_STANDBY_GROUP:
      return STK_PRO_GetStkMemberNum() == 1;
    case STK_UPG_STATE_MASTER_GROUP:
      return IsOldMaster() && pro::IsRunningMaster();
    default:
      return false;
  }
}

}  // namespace swarm
