#pragma once

#include "base/codes.h"
#include "base/ranges.h"
#include "upg/state.h"

namespace swarm {

// What STK_UPG_RealBackupGrpInfo and the resend list take; also the start of the management process's message.
struct STK_UPG_GROUP_PAIR_S {
  be32 GroupID;
  be32 MemberID;
};

// Group 0 takes the member out.
STK_API STK_ERRCODE STK_UPG_SetUpgGroupInfo(u32 member_id, u32 group_id, const Mac* mac);
// Enters a member with the MAC that the boot environment holds for it.
STK_API STK_ERRCODE STK_UPG_ReadGroupInfo(u32 member_id, u32 group_id);
STK_API STK_ERRCODE STK_UPG_ClearLocalGroupInfo();

STK_API u32 STK_UPG_GetGroupIDByMemberID(u32 member_id);
STK_API STK_ERRCODE STK_UPG_GetLeafNumByGroupID(u32 group_id, u32* count);
// The parent switch of the side with that upg::Role.
STK_API STK_ERRCODE STK_UPG_GetSpineIDByGroup(u32 role, u32* stack_id);
// kOk when the leaf is listed with that MAC. Group 0 matches any group. The link thread calls this too.
STK_API STK_ERRCODE STK_UPG_IsInGroupList(u32 slot, const Mac* mac, u32 group_id);

STK_API STK_ERRCODE STK_UPG_SetUpgOnlineState(u32 member_id, u32 state, u32 group_id);
// upg::kAlreadyRecorded when the node holds that value.
STK_API STK_ERRCODE STK_UPG_SetUpgDownPort(u32 member_id, u32 operation, u32 group_id);
STK_API STK_ERRCODE STK_UPG_SetUpgOpenPort(u32 member_id, u32 operation, u32 group_id);
STK_API STK_ERRCODE STK_UPG_SetUpgCfgState(u32 member_id, u32 state);

STK_API STK_ERRCODE STK_UPG_AddGroupRsdNode(const STK_UPG_GROUP_PAIR_S* pair, const Mac* mac);
STK_API STK_ERRCODE STK_UPG_DelGroupRsdNode(u32 member_id, u32 group_id, const Mac* mac);
STK_API STK_ERRCODE STK_UPG_AddLeafInfoRsdNode(u32 slot, const STK_UPG_LEAF_INFO_S* info);
STK_API STK_ERRCODE STK_UPG_DelLeafInfoRsdNode(u32 slot);

namespace upg {

inline constexpr STK_ERRCODE kAlreadyRecorded = 0x61;
inline constexpr u32 kMaxListNodes = 256;  // a list has at most one node for each slot

constexpr bool IsGroup(u32 group_id) { return group_id == kGroup1 || group_id == kGroup2; }

inline auto GroupNodes() { return Linked(g_stUpgradeInfo.GroupList, &STK_UPG_GROUP_NODE_S::Next, kMaxListNodes); }
inline auto GroupResendNodes() {
  return Linked(g_stUpgradeInfo.GroupResendList, &STK_UPG_GROUP_RSD_NODE_S::Next, kMaxListNodes);
}
inline auto LeafResendNodes() {
  return Linked(g_stUpgradeInfo.LeafResendList, &STK_UPG_LEAF_RSD_NODE_S::Next, kMaxListNodes);
}

u32 CountNodes(const auto& nodes) {
  u32 count = 0;
  for ([[maybe_unused]] const auto& node : nodes) ++count;
  return count;
}

// STK_UPG_SetUpgGroupInfo, with a log line when it fails.
bool SaveGroupEntry(u32 member_id, u32 group_id, const Mac& mac);

// A fabric upgrade runs by its groups: the old master upgrades last with its own group, the other parent first with the
// other. Groups that give a parent none (none were given, or a parent was renumbered since they were) leave a half
// without its parent, which could never end: the start is refused, with a log that says why, by each parent that can
// tell. The master tells by its groups, and the standby by those that it took from the master; a parent that took none,
// as one not yet designated, asks its old master for them once the upgrade has rebooted it. A refused start tells the
// management process that the upgrade is rolled back, points the next boot file back at the package that runs, and
// leaves a report of no upgrade, not that of the last one; the standby's also rolls back a master that started.
bool RefusesStartByGroups(bool on_master);
// The refusal, with no line of why: the caller gives that.
void RefuseStart(bool on_master);

// True when this member has a group and no leaf is in it.
bool OwnGroupHasNoLeaves();
void ClearGroupResendList();

}  // namespace upg

}  // namespace swarm
