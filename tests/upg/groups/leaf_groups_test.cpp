#include <algorithm>
#include <utility>
#include <vector>

#include "pub/fabric/packets/leaf_upgrade.h"
#include "upg/checks.h"
#include "upg/groups/leaf_orders.h"
#include "upg/mng/commands.h"
#include "upg/mng/notify.h"
#include "upg/timer.h"
#include "upg/upgrade_fixture.h"
#include "vstk/parent/protocol/lost_leaf.h"
#include "vstk/parent/protocol/task.h"

namespace swarm {
namespace {

using PortOrder = VSTK_PRO_LEAF_OPER_PORT_PKT_S;

class UpgradeLeafGroups : public test::UpgradeTest {
 protected:
  // Member 1, the master, and leaf 101 make group 1, member 2 group 2; the upgrade starts and the standby's half is
  // over.
  void StartAsOldMasterOfLeaf101() {
    PutInGroup(1, 1);
    PutInGroup(101, 1);
    PutInGroup(2, 2);
    STK_UPG_FsmTansfer(STK_UPG_EVENT_START);
    STK_UPG_TimerProcess();
    Deliver(From<BarePacket>(2, kProPktStandbyOver));
  }
};

void Acknowledge(PortOrder order) {
  order.AckFlag = 1;
  STK_UPG_RecvLeafOperPortAck(&order.Ctrl);
}

TEST_F(UpgradeLeafGroups, TheOldMasterGoesOnOnlyWhenItsLeavesHaveClosedTheirPorts) {
  Be(1, kParent);
  const VSTK_PRPRO_LC_INFO_S& leaf = AttachLeaf(101);
  StartAsOldMasterOfLeaf101();
  ASSERT_EQ(info_.FsmState, STK_UPG_STATE_STANDBY_GROUP);
  EXPECT_EQ(info_.LeafGrpTimerOut, 3599U);
  EXPECT_EQ(STK_UPG_LtfDetectCheck(&leaf.MAC, 101), kOk);
  EXPECT_EQ(STK_UPG_LtfDetectCheck(&leaf.MAC, 102), kFailed);

  Deliver(From<BarePacket>(2, kProPktStandbyGroupOver));
  STK_UPG_TimerProcess();
  ASSERT_EQ(AllSent(kProPktLeafOperPort).size(), 2U);
  EXPECT_TRUE(Sent(kProPktOpenAllPort).empty());
  Acknowledge(AllSent<PortOrder>(kProPktLeafOperPort).back());
  EXPECT_EQ(Sent(kProPktOpenAllPort).size(), 1U);

  Deliver(From<BarePacket>(2, kProPktOpenAllPortAck));
  for (u32 second = 0; second < upg::kRebootDelaySeconds; ++second) STK_UPG_TimerProcess();
  const PortOrder last = AllSent<PortOrder>(kProPktLeafOperPort).back();
  EXPECT_EQ(last.OperType, upg::kPortOperClosePanel);
  EXPECT_EQ(info_.FsmState, STK_UPG_STATE_STANDBY_GROUP);
  Acknowledge(last);
  EXPECT_EQ(test::As<STK_UPG_RESET_NOTICE_S>(test::MngMessages(37).back()).ResetType, upg::kResetOldMaster);
}

// A leaf of the old master's group that is lost before it closes its panel ports has none left to close: the old
// master restarts without its acknowledgement, once, whenever in the step the leaf goes.
enum class Lost { kDuringTheRebootDelay, kBeforeItsAcknowledgement };

class UpgradeLostLeaf : public UpgradeLeafGroups, public testing::WithParamInterface<Lost> {};

TEST_P(UpgradeLostLeaf, TheOldMasterGoesOnWithoutALeafThatItHasLost) {
  Be(1, kParent);
  g_stVstkCfg.EnableFlag = 1;
  ASSERT_EQ(VSTK_PRPRO_Init(), kOk);
  const VSTK_PRPRO_LC_INFO_S record{.Slot = 101, .MAC = test::MacOf(101), .Assigned = 1};
  ASSERT_EQ(VSTK_PRPRO_AddLCInfobyLCNode(&record), kOk);
  StartAsOldMasterOfLeaf101();
  Deliver(From<BarePacket>(2, kProPktStandbyGroupOver));
  Acknowledge(AllSent<PortOrder>(kProPktLeafOperPort).back());
  Deliver(From<BarePacket>(2, kProPktOpenAllPortAck));
  ASSERT_EQ(info_.FsmState, STK_UPG_STATE_STANDBY_GROUP);

  const auto resets = [] {
    return std::ranges::count_if(test::MngMessages(37), [](const auto& message) {
      return test::As<STK_UPG_RESET_NOTICE_S>(message).ResetType == upg::kResetOldMaster;
    });
  };
  if (GetParam() == Lost::kDuringTheRebootDelay) {
    STK_UPG_TimerProcess();
    ASSERT_EQ(VSTK_PRPRO_NbrLostDelAloneLC(101), kOk);
    for (u32 second = 1; second < upg::kRebootDelaySeconds; ++second) STK_UPG_TimerProcess();
  } else {
    for (u32 second = 0; second < upg::kRebootDelaySeconds; ++second) STK_UPG_TimerProcess();
    const PortOrder order = AllSent<PortOrder>(kProPktLeafOperPort).back();
    ASSERT_EQ(order.OperType, upg::kPortOperClosePanel);
    ASSERT_EQ(resets(), 0);
    ASSERT_EQ(VSTK_PRPRO_NbrLostDelAloneLC(101), kOk);
    ASSERT_EQ(resets(), 1);
    Acknowledge(order);
  }
  STK_UPG_TimerProcess();
  EXPECT_EQ(resets(), 1);
}

INSTANTIATE_TEST_SUITE_P(Steps, UpgradeLostLeaf,
                         testing::Values(Lost::kDuringTheRebootDelay, Lost::kBeforeItsAcknowledgement));

// The leaves of an old master that ended its upgrade alone open their ports with it, once the host's dual-active
// detection has found no other master active, and not before; they then clear their upgrade state.
// A fabric upgrade runs by groups that give each parent one. The master refuses a start whose groups do not, and the
// standby one whose groups, taken from the master, give it none; a parent that took no groups cannot tell and starts.
// A refused start tells the management process that it is rolled back, points the next boot file back at the package
// that runs, and leaves a report of no upgrade; the master's tells its leaves that no upgrade runs, and the standby's
// rolls back a master that started all the same.
TEST_F(UpgradeLeafGroups, AFabricStartIsRefusedWhereTheGroupsGiveAParentNone) {
  using Groups = std::vector<std::pair<u32, u32>>;
  const Groups whole = {{1, 1}, {101, 1}, {2, 2}, {103, 2}};
  const Groups renumbered = {{1, 1}, {101, 1}, {103, 2}};
  const Groups master_renumbered = {{101, 1}, {2, 2}, {103, 2}};
  const struct {
    u32 Own;
    Groups Given;
    bool Batch;
    bool Refused;
  } kCases[] = {{1, whole, true, false},
                {1, renumbered, true, true},
                {1, master_renumbered, true, true},
                {1, {}, true, true},
                {2, whole, true, false},
                {2, renumbered, true, true},
                {2, master_renumbered, true, true},
                {2, {}, true, true},
                {2, renumbered, false, false},
                {2, {}, false, false}};
  for (const auto& [own, given, batch, refused] : kCases) {
    SCOPED_TRACE(testing::Message() << "member " << own << " with " << given.size() << " group nodes, batch " << batch);
    STK_UPG_ClearLocalGroupInfo();
    STK_UPG_ClearLocalReportInfo();
    info_ = {};
    Be(own, kParent);
    AttachLeaf(101);
    for (const auto& [member, group] : given) PutInGroup(member, group);
    info_.BatchGroupOver = batch ? 1 : 0;
    info_.Report.UpgradeRslt = upg::kResultSuccess;  // of the last upgrade
    around_.Packets.clear();
    test::Forget();
    const std::size_t clears_before = AllSent(kProPktLeafClearUpgState).size();
    STK_UPG_FsmTansfer(STK_UPG_EVENT_START);
    EXPECT_EQ(info_.UpgradeState, refused ? 0U : 1U);
    EXPECT_EQ(test::MngMessages(6).size(), refused ? 1U : 0U);
    EXPECT_EQ(standin::SavedEnv(upg::kKeyNextBootFile), refused ? "old.pkg" : "new.pkg");
    EXPECT_EQ(info_.Report.UpgradeRslt, refused ? upg::kResultNone : upg::kResultRunning);
    EXPECT_EQ(Sent(kProPktRollBack).empty(), !refused || own == 1);
    // The master tells its leaves, whose next boot file the management process set too, that no upgrade runs.
    EXPECT_EQ(AllSent(kProPktLeafClearUpgState).size() - clears_before, refused && own == 1 ? 1U : 0U);
  }
}

TEST_F(UpgradeLeafGroups, ALoneOldMastersLeavesOpenOnceNoOtherMasterIsActive) {
  Be(1, kParent);
  AttachLeaf(101);
  info_.SetDADErrorDown = 1;
  EXPECT_EQ(STK_UPG_SendOperPortToAllLeaf(upg::kPortOperOpen), kOk);
  EXPECT_TRUE(AllSent(kProPktLeafOperPort).empty());

  Command(pro::kMngDadOver, be32(0));
  const auto orders = AllSent<PortOrder>(kProPktLeafOperPort);
  ASSERT_EQ(orders.size(), 1U);
  EXPECT_EQ(orders[0].OperType, upg::kPortOperOpen);
  EXPECT_EQ(AllSent(kProPktLeafClearUpgState).size(), 1U);
}

// An old master that rolls the fabric back in its own half assigns its leaves again, so that they learn that no
// upgrade runs and follow it to the package from before; the end of a dual-active detection, which can come in the
// middle of an upgrade, only clears their upgrade state.
enum class Ends { kRolledBack, kDualActiveDetectionOver };

class UpgradeLeavesAtTheEnd : public UpgradeLeafGroups, public testing::WithParamInterface<Ends> {};

TEST_P(UpgradeLeavesAtTheEnd, OnlyARollBackAssignsTheLeavesAgain) {
  Be(1, kParent);
  const VSTK_PRPRO_LC_INFO_S& leaf = AttachLeaf(101);
  StartAsOldMasterOfLeaf101();
  ASSERT_EQ(info_.FsmState, STK_UPG_STATE_STANDBY_GROUP);
  const bool rolls_back = GetParam() == Ends::kRolledBack;
  if (rolls_back) {
    STK_UPG_FsmTansfer(STK_UPG_EVENT_STANDBY_GROUP_ERROR);
    EXPECT_EQ(info_.FsmState, STK_UPG_STATE_IDLE);
  } else {
    Command(pro::kMngDadOver, be32(0));
    EXPECT_EQ(info_.FsmState, STK_UPG_STATE_STANDBY_GROUP);
  }
  EXPECT_FALSE(AllSent(kProPktLeafClearUpgState).empty());
  EXPECT_EQ(leaf.Assigned, rolls_back ? 0U : 1U);
}

INSTANTIATE_TEST_SUITE_P(Ends, UpgradeLeavesAtTheEnd,
                         testing::Values(Ends::kRolledBack, Ends::kDualActiveDetectionOver));

// An order to clear a leaf's upgrade state goes out again every two seconds until the leaf acknowledges it, but not
// once another upgrade has started: that upgrade's end orders the leaf again.
TEST_F(UpgradeLeafGroups, AnUnacknowledgedClearOrderWaitsWhileAnotherUpgradeRuns) {
  Be(1, kParent);
  AttachLeaf(101);
  const auto clears = [this] { return AllSent(kProPktLeafClearUpgState).size(); };
  STK_UPG_SendClearUpgStateToAllLeaf();
  for (int second = 0; second < 2; ++second) STK_UPG_TimerProcess();
  EXPECT_EQ(clears(), 2U);

  StartAsOldMasterOfLeaf101();
  ASSERT_EQ(info_.FsmState, STK_UPG_STATE_STANDBY_GROUP);
  for (int second = 0; second < 4; ++second) STK_UPG_TimerProcess();
  EXPECT_EQ(clears(), 2U);

  STK_UPG_FsmTansfer(STK_UPG_EVENT_STANDBY_GROUP_ERROR);
  EXPECT_EQ(clears(), 3U);
  for (int second = 0; second < 2; ++second) STK_UPG_TimerProcess();
  EXPECT_EQ(clears(), 4U);
}

TEST_F(UpgradeLeafGroups, ALeafIsToldItsGroupUntilItAcknowledgesThatGroup) {
  Be(1, kParent);
  AttachLeaf(101);
  Command(pro::kMngUpgradeGroup, STK_UPG_GROUP_MSG_S{{2, 101}});
  auto ack = AllSent<VSTK_PRO_LEAF_UPG_INFO_PKT_S>(kProPktLeafUpgInfo).at(0);
  EXPECT_EQ(ack.GroupID, 2U);
  ack.AckFlag = 1;
  for (u32 group : {1, 2}) {
    ack.GroupID = group;
    STK_UPG_RecvLeafUpgInfoAck(&ack.Ctrl);
    STK_UPG_ResendLeafUpgLocalInfo();
    EXPECT_EQ(AllSent(kProPktLeafUpgInfo).size(), 2U);
  }
}

// The sanitizer build shows the fault: the link thread may stand on a node at the moment it is taken out.
TEST_F(UpgradeLeafGroups, ARemovedGroupNodeStaysReadable) {
  Be(1, kParent);
  PutInGroup(101, 1);
  PutInGroup(102, 1);
  const STK_UPG_GROUP_NODE_S* held = info_.GroupList;
  STK_UPG_ClearLocalGroupInfo();
  PutInGroup(103, 2);
  EXPECT_EQ(held->StackID, 101U);
  EXPECT_EQ(held->Next->StackID, 102U);
}

}  // namespace
}  // namespace swarm
