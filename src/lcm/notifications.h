#pragma once

#include "base/codes.h"
#include "base/packet.h"
#include "pub/stack/alone_list.h"

namespace swarm {

// To the protocol thread: these members can no longer be reached.
struct STK_LCM_DEL_ALONE_MSG_S {
  STK_MSG_HEAD_S Head;
  lcm::AloneList Alone;
  u8 Reserved[156];
};
static_assert(sizeof(STK_LCM_DEL_ALONE_MSG_S) == 296);

namespace lcm {

// To the protocol thread: hellos keep arriving at a member that should be isolated for its upgrade.
struct UpgradeFailedMessage {
  STK_MSG_HEAD_S Head;
  u8 Reserved[156];
};
static_assert(sizeof(UpgradeFailedMessage) == 172);

// To the protocol thread: a member of the old standby side heard the old master's hello as it runs the package from
// before, having rolled back.
struct OldMasterRolledBackMessage {
  STK_MSG_HEAD_S Head;
  u8 Reserved[156];
};
static_assert(sizeof(OldMasterRolledBackMessage) == 172);

// The body of the KPI report holds one of these for each stack port.
struct HelloCounts {
  be32 Sent;
  be32 Received;
};

}  // namespace lcm

STK_API STK_ERRCODE STK_LCM_NotifyProDelAlone(const lcm::AloneList* alone);
STK_API STK_ERRCODE STK_LCM_NotifyProUpgFailed();
namespace lcm {
STK_ERRCODE NotifyOldMasterRolledBack();
}  // namespace lcm
STK_API STK_ERRCODE STK_LCM_NotifyMngKpiCnt();
STK_API STK_ERRCODE STK_LCM_NotifyMngErrorDown(u32 error_down);

// The hello gate: 0 drops the received hello, kFailed lets it through. Counts the hellos heard during an upgrade.
STK_API u32 STK_GetBoardRoleAndUpgradeFlag();
namespace lcm {
// Counts a hello of the old master that an old standby heard; past the limit the upgrade fails. Gives 0.
STK_ERRCODE CountHelloWhileHeld();
}  // namespace lcm

}  // namespace swarm
