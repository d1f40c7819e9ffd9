/*
 * Keeps the list of members that take part in a fabric upgrade, each with its group, MAC and
 * progress, and refuses a start whose groups cannot run one. Nodes enter g_stUpgradeInfo.GroupList
 * through STK_UPG_SetUpgGroupInfo, which also keeps MyGroupID in step when the member is the local
 * one; the progress setters change only nodes that are already listed. Lookups go by member, and
 * most progress setters also want the right group, so a report for another group changes nothing.
 * Two further lists hold what is to be sent again until it is acknowledged.
 */
#include "upg/groups/groups.h"

#include "base/fabric_limits.h"
#include "base/log.h"
#include "base/record_pool.h"
#include "pro/records.h"
#include "pub/board/limits.h"
#include "pub/os/environment.h"
#include "upg/exchange/exchange.h"
#include "upg/groups/leaf_orders.h"
#include "upg/mng/notify.h"
#include "upg/node_list.h"
#include "upg/product.h"
#include "upg/report/report.h"
#include "upg/report/report_file.h"
#include "upg/state_machine.h"
#include "upg/stored/backup.h"
#include "upg/stored/persistence.h"

namespace swarm {
namespace {

using GroupNode = STK_UPG_GROUP_NODE_S;

// The nodes of the group list come from this fixed pool, so entering a member can fail for lack of
// room. Whatever is taken here goes back through RemoveMember.
RecordPool<GroupNode, upg::kMaxListNodes> group_pool;

// Generic, as the group list and the group resend list have different node types that both carry a
// StackID. The ID is captured by value, so the predicate may outlive this call.
auto OfMember(u32 member_id) {
  return [member_id](const auto& node) { return node.StackID == member_id; };
}

auto OfSlot(u32 slot) {
  return [slot](const STK_UPG_LEAF_RSD_NODE_S& node) { return node.SlotID == slot; };
}

GroupNode* FindMember(u32 member_id) { return upg::FindNode(g_stUpgradeInfo.GroupList, OfMember(member_id)); }

// Null unless the member is listed in just this group. With member 5 in group 1, a report for (5,
// 2) finds nothing, and neither does one for (5, 0), since 0 is not a group.
GroupNode* FindInGroup(u32 member_id, u32 group_id) {
  GroupNode* node = FindMember(member_id);
  return node != nullptr && upg::IsGroup(group_id) && node->GroupID == group_id ? node : nullptr;
}

// The node leaves the list before it returns to the pool, so the list never leads to a released
// node. A member that is not listed is passed over.
void RemoveMember(u32 member_id) {
  if (GroupNode* node = upg::Unlink(g_stUpgradeInfo.GroupList, OfMember(member_id))) {
    group_pool.Release(kModulePro, node);
  }
}

// Whether the groups give this parent a group, and another group a parent.
bool GroupsRunUpgrade() {
  u32 spine = 0;
  // Unless this member itself has the old standby's role, the lookup searches the list for a
  // parent outside MyGroupID. The own group is tested first because with MyGroupID 0 any listed
  // parent would count as one of another group.
  return upg::IsGroup(g_stUpgradeInfo.MyGroupID) && STK_UPG_GetSpineIDByGroup(upg::kRoleOldStandby, &spine) == kOk;
}

}  // namespace

// On a parent that is not master the order to the leaves returns without sending, so a standby's
// refusal reaches the master and the management process but no leaf directly.
void upg::RefuseStart(bool on_master) {
  if (!on_master) {
    // Should the master have started, it ends at once.
    STK_UPG_SendProRollBack(upg::kResultMasterStateInvalid);
  }
  STK_UPG_SendMngRollBack(upg::kStageStandby);
  const pub::EnvValue running = pub::ReadEnv(pub::Env::kPersistent, upg::kKeyLastBootFile);
  const pub::EnvValue next = pub::ReadEnv(pub::Env::kPersistent, upg::kKeyNextBootFile);
  // Written only when it changes something: a running file that is unknown or empty leaves the
  // setting alone, while a next file that cannot be read counts as different and is overwritten.
  if (running && !running.IsEmpty() && !(next && next.Is(running.Text))) {
    log::Debug("[UPG]        : Set the next boot file back to %s.\r\n", running.Text);
    pub::WriteEnv(pub::Env::kPersistent, upg::kKeyNextBootFile, running.Text);
    pub::SaveEnv(pub::Env::kPersistent);
  }
  // The management process set the leaves' next boot file as well; told so, as at a roll-back, a leaf that can keeps
  // the package that its fabric runs.
  STK_UPG_SendClearUpgStateToAllLeaf();
  // Cleared before it is written, or the log would get the report of the last upgrade.
  STK_UPG_ClearLocalReportInfo();
  STK_UPG_WriteReportToLog();
}

// True means that the refusal has already been carried out, so the caller only has to stop.
bool upg::RefusesStartByGroups(bool on_master) {
  const upg::Product product;
  if (!product.IsFabricBox()) return false;
  // A parent other than the master that took no groups cannot tell.
  if (!on_master && g_stUpgradeInfo.BatchGroupOver != 1) return false;
  if (GroupsRunUpgrade()) return false;
  if (on_master) {
    log::Debug(
        "[UPG]        : The upgrade groups do not give each parent a group of its own, the master refuses the fabric "
        "upgrade.\r\n")
        .KeyEvent();
  } else {
    log::Debug(
        "[UPG]        : The upgrade groups taken from the master do not give each parent a group of its own, this "
        "parent refuses the fabric upgrade.\r\n")
        .KeyEvent();
  }
  RefuseStart(on_master);
  return true;
}

STK_ERRCODE STK_UPG_SetUpgGroupInfo(u32 member_id, u32 group_id, const Mac* mac) {
  if (mac == nullptr) return kAdpNullArgument;
  if (group_id > upg::kGroup2) return kFailed;
  if (const auto* local = pro::LocalRecord(); local != nullptr && local->StackId == member_id) {
    g_stUpgradeInfo.MyGroupID = group_id;
  }
  log::Debug(
      "[UPG]        : Set upgrade group info, Member is %d, Group is %d, Mac is %02x:%02x:%02x:%02x:%02x:%02x\r\n",
      member_id, group_id, *mac);
  if (group_id == upg::kNoGroup) {
    RemoveMember(member_id);
    return kOk;
  }

  // The link leads either to the member's node or to the empty place where a new one belongs, so a
  // member is never listed twice. A member entered again keeps its node and with it the recorded
  // port and online states; only group and MAC are replaced.
  GroupNode** link = upg::LinkTo(g_stUpgradeInfo.GroupList, OfMember(member_id));
  if (link == nullptr) return upg::NoRoomForNode();
  GroupNode* node = *link != nullptr ? *link : group_pool.Take(kModulePro);
  if (node == nullptr) return upg::NoRoomForNode();
  // Filled in before the link is set, so that a new node joins the list complete.
  node->StackID = member_id;
  node->GroupID = group_id;
  node->Mac = *mac;
  *link = node;
  return kOk;
}

STK_ERRCODE STK_UPG_ReadGroupInfo(u32 member_id, u32 group_id) {
  // Group 0 is turned away here, as STK_UPG_SetUpgGroupInfo would take it as an order to remove
  // the member.
  if (!upg::IsGroup(group_id)) return kFailed;
  const log::Text key = upg::MemberMacKey(member_id);
  const pub::EnvValue value = upg::ReadKeyOrLog(key.c_str(), upg::kMacTextSize);
  Mac mac{};
  if (!value || !upg::ParseMac(value.Text, mac)) return kFailed;
  if (!upg::IsSet(mac)) {
    log::Debug("[UPG]        : Read mac address is invalid.mac=%02x:%02x:%02x:%02x:%02x:%02x.\r\n", mac);
    return kFailed;
  }
  STK_UPG_SetUpgGroupInfo(member_id, group_id, &mac);
  return kOk;
}

STK_ERRCODE STK_UPG_ClearLocalGroupInfo() {
  g_stUpgradeInfo.MyGroupID = upg::kNoGroup;
  // With no members listed, the environment and the resend list are left as they are.
  if (g_stUpgradeInfo.GroupList == nullptr) return kOk;
  for (const GroupNode& node : upg::GroupNodes()) {
    // The MAC is handed over before the removal, because the node goes back to the pool there and
    // must not be read afterwards.
    upg::StoreMemberMac(node.StackID, node.Mac, upg::kClearMac);
    RemoveMember(node.StackID);
  }
  if (STK_UPG_SetGroupIDEnv() != kOk) log::Debug("[UPG]        : Failed to set group info to env.\r\n");
  pub::SaveEnv(pub::Env::kMemory);
  upg::ClearGroupResendList();
  return kOk;
}

// A member that is not listed gives kNoGroup, the same value that STK_UPG_SendLeafUpgLocalInfo
// then sends to a leaf without a group.
u32 STK_UPG_GetGroupIDByMemberID(u32 member_id) {
  const GroupNode* node = FindMember(member_id);
  return node != nullptr ? node->GroupID : upg::kNoGroup;
}

// Parents in the group are not counted: one parent and two leaves give 2. On failure the caller's
// count is not touched.
STK_ERRCODE STK_UPG_GetLeafNumByGroupID(u32 group_id, u32* count) {
  if (count == nullptr) return kAdpNullArgument;
  if (!upg::IsGroup(group_id)) return kFailed;
  *count = 0;
  for (const GroupNode& node : upg::GroupNodes()) {
    if (node.GroupID == group_id && vstk::IsLeafSlot(node.StackID)) ++*count;
  }
  return kOk;
}

// A member that has the role asked for answers with its own ID. Otherwise the other side is found
// by its group: with MyGroupID 1, nodes of group 1 and IDs that are not legal stack IDs are
// skipped, and the first one left in group 2 is the answer.
STK_ERRCODE STK_UPG_GetSpineIDByGroup(u32 role, u32* stack_id) {
  const auto* local = pro::LocalRecord();
  if (local == nullptr) return kFailed;
  if (stack_id == nullptr) return kProNullArgument;
  if (g_stUpgradeInfo.UpgradeRole == role) {
    *stack_id = local->StackId;
    return kOk;
  }
  for (const GroupNode& node : upg::GroupNodes()) {
    if (node.GroupID == g_stUpgradeInfo.MyGroupID || !pub::IsLegalStackId(node.StackID)) continue;
    *stack_id = node.StackID;
    return kOk;
  }
  return kFailed;
}

STK_ERRCODE STK_UPG_IsInGroupList(u32 slot, const Mac* mac, u32 group_id) {
  if (mac == nullptr || group_id > upg::kGroup2 || !vstk::IsLeafSlot(slot)) return kFailed;
  for (const GroupNode& node : upg::GroupNodes()) {
    // Slot and MAC must both match, so another device in a listed slot is not taken for the listed
    // leaf.
    if (node.StackID == slot && node.Mac == *mac && (group_id == upg::kNoGroup || node.GroupID == group_id)) return kOk;
  }
  return kFailed;
}

STK_ERRCODE STK_UPG_SetUpgOnlineState(u32 member_id, u32 state, u32 group_id) {
  GroupNode* node = FindInGroup(member_id, group_id);
  if (node == nullptr) return kFailed;
  if (node->OnlineState == state) return kOk;
  log::Debug("[UPG]        : Success to set online state. (StackID = %d, OnlineState = %d, GroupID = %d)\r\n",
             member_id, state, group_id);
  node->OnlineState = state;
  return kOk;
}

STK_ERRCODE STK_UPG_SetUpgDownPort(u32 member_id, u32 operation, u32 group_id) {
  GroupNode* node = FindInGroup(member_id, group_id);
  if (node == nullptr) return kFailed;
  // The separate code lets the caller tell a repeated answer from a first one: CountClosedLeaf
  // stops on it, so a repeat does not trigger the next step again.
  if (node->DownPort == operation) return upg::kAlreadyRecorded;
  log::Debug("[UPG]        : Success to set down port. (StackID = %d, DownPort = %d, GroupID = %d)\r\n", member_id,
             operation, group_id);
  node->DownPort = operation;
  return kOk;
}

STK_ERRCODE STK_UPG_SetUpgOpenPort(u32 member_id, u32 operation, u32 group_id) {
  GroupNode* node = FindInGroup(member_id, group_id);
  if (node == nullptr) return kFailed;
  if (node->OpenPort == operation) return kOk;
  log::Debug("[UPG]        : Success to set open port. (StackID = %d, OpenPort = %d, GroupID = %d)\r\n", member_id,
             operation, group_id);
  node->OpenPort = operation;
  return kOk;
}

STK_ERRCODE STK_UPG_SetUpgCfgState(u32 member_id, u32 state) {
  GroupNode* node = FindMember(member_id);
  if (node == nullptr) return kFailed;
  if (node->CfgRestore == state) return kOk;
  log::Debug("[UPG]        : Success to set cfg restore state. (StackID = %d, CfgState = %d)\r\n", member_id, state);
  node->CfgRestore = state;
  return kOk;
}

STK_ERRCODE STK_UPG_AddGroupRsdNode(const STK_UPG_GROUP_PAIR_S* pair, const Mac* mac) {
  if (pair == nullptr || mac == nullptr) return kAdpNullArgument;
  return upg::PutNode(g_stUpgradeInfo.GroupResendList, OfMember(pair->MemberID),
                      {pair->MemberID, pair->GroupID, *mac, nullptr});
}

// Entries are put by member alone but deleted only when group and MAC match too. A late
// acknowledgement of member 4 in group 1 thus leaves an entry for member 4 in group 2 waiting.
// Finding nothing to delete is still kOk.
STK_ERRCODE STK_UPG_DelGroupRsdNode(u32 member_id, u32 group_id, const Mac* mac) {
  if (mac == nullptr) return kAdpNullArgument;
  upg::DeleteNode(g_stUpgradeInfo.GroupResendList, [&](const STK_UPG_GROUP_RSD_NODE_S& node) {
    return node.StackID == member_id && node.GroupID == group_id && node.Mac == *mac;
  });
  return kOk;
}

STK_ERRCODE STK_UPG_AddLeafInfoRsdNode(u32 slot, const STK_UPG_LEAF_INFO_S* info) {
  if (info == nullptr) return kAdpNullArgument;
  return upg::PutNode(g_stUpgradeInfo.LeafResendList, OfSlot(slot), {slot, *info, nullptr});
}

// Deletes by slot whatever group the entry holds; STK_UPG_RecvLeafUpgInfoAck compares the group
// before it calls this.
STK_ERRCODE STK_UPG_DelLeafInfoRsdNode(u32 slot) {
  upg::DeleteNode(g_stUpgradeInfo.LeafResendList, OfSlot(slot));
  return kOk;
}

bool upg::SaveGroupEntry(u32 member_id, u32 group_id, const Mac& mac) {
  if (STK_UPG_SetUpgGroupInfo(member_id, group_id, &mac) == kOk) return true;
  log::Debug("[UPG]        : Failed to save group info, GroupID is %d, MemberID is %d.\r\n", group_id, member_id);
  return false;
}

bool upg::OwnGroupHasNoLeaves() {
  u32 leaves = 0;
  // Without a group the count fails, so the answer is false rather than a group with 0 leaves.
  return STK_UPG_GetLeafNumByGroupID(g_stUpgradeInfo.MyGroupID, &leaves) == kOk && leaves == 0;
}

void upg::ClearGroupResendList() { DeleteAllNodes(g_stUpgradeInfo.GroupResendList); }

}  // namespace swarm
