#pragma once

#include "base/panel_port.h"
#include "cfg/conflict.h"
#include "cfg/image.h"
#include "pro/election/state_machine.h"
#include "pro/member/query.h"
#include "pro/records.h"
#include "pub/stack/member_record.h"
#include "upg/state.h"
#include "vstk/common/config/shutdown_table.h"

// What the link manager asks of the election and the configuration before it acts.
namespace swarm::parent {

inline bool IsActiveMaster() { return STK_PRO_IsActiveMaster() == 1; }
inline u32 ElectionState() { return STK_PRO_GetStkStatus(pro::kLocalRecord); }
inline bool HasConfigConflict() { return STK_GetCfgConflictFlag() == 1; }

// A member that its stack refused, or whose configuration conflicts with its master's, is in error-down until it is
// restarted or its host lifts it: its stack links stay down, and none of its fabric links comes up either. Were it to
// answer the leaves that are cabled to it, one whose parents were away, as during an upgrade, would take it for the
// fabric's master, follow its package and leave its own stack.
inline bool IsErrorDown() {
  if (HasConfigConflict()) return true;
  const STK_PRO_SWITCH_INFO_S* local = pro::LocalRecord();
  return local != nullptr && local->SysErrordown != pro::kErrorDownNone;
}
inline bool IsOwnPort(STK_PANEL_PORT port) { return PanelPort(port).Slot() == STK_GetAdpStackID(); }

// The master of the old standby side once the standby's half of an upgrade is over: the old master and its leaves
// reboot into their half, and a leaf that still follows the old master, as one that restarted in the standby's half
// and missed the reset of the standby's group, would lose every parent with it. This parent takes such a leaf's links
// and names the old master in its requests, so that the leaf keeps a parent and follows it once the old master goes.
// Once the old master has joined this side its half is over: a leaf that follows it then follows a master of the side,
// handed the stack or leading it alone in a split, and this parent takes none of its leaves.
// Null otherwise.
inline const Mac* OldMasterTakenOverFrom() {
  if (!pro::IsMaster() || !upg::IsUpgrading() || !upg::IsOldStandbyIn(STK_UPG_STATE_MASTER_GROUP) ||
      upg::OldMasterJoinedSide()) {
    return nullptr;
  }
  return &g_stUpgradeInfo.OldMasterMac;
}

inline bool IsShutDown(STK_PANEL_PORT port) {
  u8 shutdown = 0;
  VSTK_ADP_GetShutdownParse(port, &shutdown);
  return shutdown == 1;
}

}  // namespace swarm::parent
