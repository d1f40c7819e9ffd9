// The old standby's side of an upgrade with leaves.
#include <gmock/gmock.h>

#include <algorithm>

#include "base/log.h"
#include "pub/board/reboot.h"
#include "pub/fabric/packets/leaf_upgrade.h"
#include "pub/mng/channel.h"
#include "upg/dump.h"
#include "upg/exchange/exchange.h"
#include "upg/groups/leaf_orders.h"
#include "upg/mng/commands.h"
#include "upg/mng/notify.h"
#include "upg/mng/queries.h"
#include "upg/ports.h"
#include "upg/side/side.h"
#include "upg/timer.h"
#include "upg/upgrade_fixture.h"

namespace swarm {
namespace {

using PortOrder = VSTK_PRO_LEAF_OPER_PORT_PKT_S;
using ::testing::HasSubstr;

// Each test starts in STK_UPG_STATE_STANDBY_GROUP: member 2 has finished its own stage and had it
// acknowledged, while leaf 102 is neither restored nor online yet.
class UpgradeStandbyGroup : public test::UpgradeTest {
 protected:
  // Member 2 with leaf 102, back from its reboot and master of its own half, while its leaf upgrades.
  void SetUp() override {
    Be(2, kParent);
    leaf_ = &AttachLeaf(102);
    // Group 1 is the old master's half and group 2 this member's. Only leaf 102 is attached; leaf
    // 101 is known here by its group entry alone, so it later counts as a leaf that this member
    // does not hold.
    for (u32 member : {1, 101}) PutInGroup(member, 1);
    for (u32 member : {2, 102}) PutInGroup(member, 2);
    for (u32 member : OtherLeavesOfTheGroup()) PutInGroup(member, 2);
    ASSERT_EQ(STK_UPG_FsmTansfer(STK_UPG_EVENT_START), kOk);
    // The start is taken as the standby, so the role changes only after it.
    Local().LocalRole = STK_ROLE_MASTER;
    info_.PeerMemberID = 1;
    info_.OldMasterMac = test::MacOf(1);
    Restored(upg::kStageStandby, 2);
    Command(pro::kMngUpgradeOnlineState, be32(0));
    ASSERT_EQ(Sent(kProPktStandbyOver).size(), 1U);
    // The old master's acknowledgement, not the sending of the packet, moves the state on to the
    // standby group.
    Deliver(From<BarePacket>(1, kProPktStandbyOverAck));
    ASSERT_EQ(info_.FsmState, STK_UPG_STATE_STANDBY_GROUP);
  }

  virtual std::vector<u32> OtherLeavesOfTheGroup() const { return {}; }

  // A `restored` of 1 reports the stage's configuration as restored, 0 that the restore is still
  // going on.
  static void Restored(upg::Stage stage, u32 member, u32 restored = 1) {
    Command(pro::kMngUpgradeCfgRestore, STK_UPG_CFG_RESTORE_MSG_S{stage, member, restored});
  }

  // Set by SetUp to the attached leaf's own record, not a copy, so tests see what an
  // acknowledgement changes in it.
  VSTK_PRPRO_LC_INFO_S* leaf_ = nullptr;
};

TEST_F(UpgradeStandbyGroup, EachStepWaitsForEveryLeafOfItsGroup) {
  // A restored configuration alone does not complete the leaf: it must be online too, so nothing
  // is sent yet.
  Restored(upg::kStageStandbyGroup, 102);
  EXPECT_TRUE(Sent(kProPktStandbyGroupOver).empty());
  STK_UPG_RecvLeafOnlineState(102, 1, 2);
  struct GroupOver {
    BarePacket Bare;
    STK_UPG_LEAF_REPORT_TLV_S Leaf;
  };
  const GroupOver over = Sent<GroupOver>(kProPktStandbyGroupOver).at(0);
  // The total equals a bare packet and one leaf entry, so the packet carries leaf 102 and no entry
  // for member 2 itself.
  EXPECT_EQ(over.Bare.Head.Total(), sizeof over);
  EXPECT_EQ(over.Leaf.LeafID, 102U);
  EXPECT_EQ(over.Leaf.Status, upg::kStatusFinished);

  Deliver(From<BarePacket>(1, kProPktStandbyGroupOverAck));
  Deliver(From<BarePacket>(1, kProPktOpenAllPort));
  PortOrder open = AllSent<PortOrder>(kProPktLeafOperPort).at(0);
  EXPECT_EQ(open.OperType, upg::kPortOperOpen);
  // The order itself, with its AckFlag set, serves as the leaf's answer. Once it is taken, a timer
  // tick must not send the order again, so the count stays at 1.
  open.AckFlag = 1;
  STK_UPG_RecvLeafOperPortAck(&open.Ctrl);
  STK_UPG_TimerProcess();
  EXPECT_EQ(AllSent(kProPktLeafOperPort).size(), 1U);

  // The same rule holds for the other group: both members are restored and the old master is
  // ready, yet the step waits until leaf 101 is online.
  for (u32 member : {1, 101}) Restored(upg::kStageMasterGroup, member);
  Deliver(From<BarePacket>(1, kProPktOldMasterReady));
  EXPECT_TRUE(Sent(kProPktMasterGroupOver).empty());
  STK_UPG_RecvLeafOnlineState(101, 1, 1);
  ASSERT_EQ(Sent(kProPktMasterGroupOver).size(), 1U);
  Deliver(From<BarePacket>(1, kProPktMasterGroupOverAck));
  EXPECT_EQ(info_.Report.UpgradeRslt, upg::kResultSuccess);

  STK_UPG_ResendClearUpgStateToAllLeaf();
  // Index 1 is the order from the resend just above; index 0 went out before it, when the upgrade
  // ended.
  auto clear = AllSent<VSTK_PRO_LEAF_CLEAR_UPG_PKT_S>(kProPktLeafClearUpgState).at(1);
  clear.AckFlag = 1;
  STK_UPG_RecvLeafUpgStateAck(&clear.Ctrl);
  EXPECT_EQ(leaf_->ClearUpgFlag, 0);
}

class UpgradeStandbyGroupMng : public UpgradeStandbyGroup, public testing::WithParamInterface<bool> {};

// The master group's check goes to the management process once: as the ports open or, when it does not run yet
// (just after a restart), as soon as it runs.
TEST_P(UpgradeStandbyGroupMng, TheMasterGroupIsCheckedOnceTheManagementProcessRuns) {
  // Counts only the notices for the master group's stage, since checks of other stages come under
  // the same notice type.
  const auto checks = [] {
    std::vector<u32> stages;
    for (const test::Bytes& notice : test::MngMessages(upg::kNoticeGroupCheck)) {
      stages.push_back(test::As<STK_UPG_GROUP_CHECK_NOTICE_S>(notice).Stage);
    }
    return std::ranges::count(stages, upg::kStageMasterGroup);
  };
  const bool running = GetParam();
  // The process is stopped only after SetUp, so both cases reach the standby group in the same
  // way.
  if (!running) STK_ADP_SetMngRunstate(0, pub::kMngKindStack);
  Restored(upg::kStageStandbyGroup, 102);
  STK_UPG_RecvLeafOnlineState(102, 1, 2);
  Deliver(From<BarePacket>(1, kProPktStandbyGroupOverAck));
  Deliver(From<BarePacket>(1, kProPktOpenAllPort));
  ASSERT_EQ(info_.FsmState, STK_UPG_STATE_MASTER_GROUP);
  EXPECT_EQ(checks(), running ? 1 : 0);
  STK_UPG_TimerProcess();
  EXPECT_EQ(checks(), running ? 1 : 0);
  STK_ADP_SetMngRunstate(pub::kMngRunning, pub::kMngKindStack);
  // Three ticks rather than one show both that an owed check goes out and that it is not repeated;
  // in the running case the count must stay at 1.
  for (int second = 0; second < 3; ++second) STK_UPG_TimerProcess();
  EXPECT_EQ(checks(), 1);
}

INSTANTIATE_TEST_SUITE_P(Running, UpgradeStandbyGroupMng, testing::Bool());

TEST_F(UpgradeStandbyGroup, ALeafThatItHoldsButThatNeverComesOnlineSendsTheStandbyBackToTheOldPackage) {
  // The loop stops one call short of the limit: for a limit of N seconds it makes N - 1 calls and
  // the upgrade still runs. The next call is the one that fails it.
  for (u32 second = 1; second < upg::kDefaultRollbackSeconds; ++second) STK_UPG_ProcessTimeOut();
  EXPECT_TRUE(upg::IsUpgrading());
  STK_UPG_ProcessTimeOut();
  EXPECT_EQ(info_.Report.UpgradeRslt, upg::kResultStandbyGroupTimeout);
  EXPECT_EQ(standin::SavedEnv(upg::kKeyNextBootFile), "old.pkg");
  EXPECT_EQ(Reboots(), std::vector<u32>{kRebootStandbyUpgradeFailed});
  EXPECT_EQ(Sent(kProPktRollBack).size(), 1U);
}

// Leaf 103 of the standby's group is not on the standby's list: off, or back to the old master alone. The standby
// waits for it a minute once it waits for it alone, not while leaf 102 is still upgrading, and goes on without it; so
// does the new master for leaf 101 of the old master's group, once the old master is online.
class UpgradeLostLeafOfAGroup : public UpgradeStandbyGroup {
 protected:
  std::vector<u32> OtherLeavesOfTheGroup() const override { return {103}; }

  // The old master stays linked, so that the side does not count it lost.
  u32 SecondsUntilSent(u32 type, u32 at_most) const {
    // Gives the tick, counted from 1, after which a packet of the type is there, or 0 when none
    // came within `at_most`. Packets sent earlier count too, so the result means something only
    // while none of that type has gone out.
    for (u32 second = 1; second <= at_most; ++second) {
      upg::NoteLinkToOldMaster(upg::LinkToOldMaster::kOpen);
      STK_UPG_TimerProcess();
      if (!Sent(type).empty()) return second;
    }
    return 0;
  }

  static u32 StatusOf(u32 leaf) { return STK_UPG_GetReportByStackID(leaf)->Status; }
};

TEST_F(UpgradeLostLeafOfAGroup, EachStepGoesOnWithoutALostLeafAMinuteAfterItWaitsForItAlone) {
  Restored(upg::kStageStandbyGroup, 102);
  // These 30 seconds must not count towards the minute, as leaf 102 is still upgrading. If they
  // did, the wait measured below would end after 30 seconds instead of 60.
  EXPECT_EQ(SecondsUntilSent(kProPktStandbyGroupOver, 30), 0U);
  STK_UPG_RecvLeafOnlineState(102, 1, 2);
  EXPECT_TRUE(Sent(kProPktStandbyGroupOver).empty());
  EXPECT_EQ(SecondsUntilSent(kProPktStandbyGroupOver, 100), 60U);
  EXPECT_TRUE(test::Logged("The standby group has waited 60 seconds for leaves that it does not hold"));
  EXPECT_EQ(StatusOf(103), upg::kStatusFailed);
  EXPECT_EQ(StatusOf(102), upg::kStatusFinished);
  EXPECT_EQ(info_.FsmState, STK_UPG_STATE_STANDBY_GROUP);

  Deliver(From<BarePacket>(1, kProPktStandbyGroupOverAck));
  Deliver(From<BarePacket>(1, kProPktOpenAllPort));
  ASSERT_EQ(info_.FsmState, STK_UPG_STATE_MASTER_GROUP);
  for (u32 member : {1, 101}) Restored(upg::kStageMasterGroup, member);
  // Without the old master's ready packet even 100 seconds bring nothing. The minute for leaf 101
  // starts with that packet, hence 60 again below and not an immediate send.
  EXPECT_EQ(SecondsUntilSent(kProPktMasterGroupOver, 100), 0U);
  Deliver(From<BarePacket>(1, kProPktOldMasterReady));
  EXPECT_EQ(SecondsUntilSent(kProPktMasterGroupOver, 100), 60U);
  EXPECT_EQ(StatusOf(101), upg::kStatusFailed);
  Deliver(From<BarePacket>(1, kProPktMasterGroupOverAck));
  // The two leaves marked as failed do not spoil the result: the upgrade as a whole still ends as
  // a success.
  EXPECT_EQ(info_.Report.UpgradeRslt, upg::kResultSuccess);
  EXPECT_EQ(info_.FsmState, STK_UPG_STATE_IDLE);
}

// A leaf that the standby holds is waited for as long as the roll-back time allows, even beside one that is lost.
TEST_F(UpgradeLostLeafOfAGroup, ALeafThatItHoldsIsNeverPassedOver) {
  Restored(upg::kStageStandbyGroup, 102);
  // Leaf 102 is restored but never online. 300 seconds is five times the minute allowed for a lost
  // leaf, and leaf 103 is not marked failed either, because its minute has not begun.
  EXPECT_EQ(SecondsUntilSent(kProPktStandbyGroupOver, 300), 0U);
  EXPECT_EQ(info_.FsmState, STK_UPG_STATE_STANDBY_GROUP);
  EXPECT_EQ(StatusOf(103), upg::kStatusUpgrading);
}

TEST_F(UpgradeStandbyGroup, PortsTakeTheFirstStepOfOpeningWhileTheConfigurationIsRestored) {
  // For its own ports the member sets the driver directly; for the leaf's ports, below, it sends
  // an order that the leaf acknowledges.
  Restored(upg::kStageStandby, 2, 0);
  EXPECT_EQ(standin::Driver().OpenPortType, upg::kPortsOpenStepOne);

  Restored(upg::kStageStandbyGroup, 102, 0);
  STK_UPG_ResendOperPortToAllLeaf();
  // Index 0 is the order sent on the restore report, index 1 its repeat. The acknowledgement then
  // resets the leaf's pending operation to none.
  PortOrder order = AllSent<PortOrder>(kProPktLeafOperPort).at(1);
  EXPECT_EQ(order.OperType, upg::kPortOperOpenStepOne);
  order.AckFlag = 1;
  STK_UPG_RecvLeafOperPortAck(&order.Ctrl);
  EXPECT_EQ(leaf_->OperPortType, upg::kPortOperNone);
}

TEST_F(UpgradeStandbyGroup, TheGroupsAreShownInAnswersButNotInTheLog) {
  // Member 0 asks for all four entries, 2 for its own, and 5 is in no group. At 12 bytes an entry
  // after 48 fixed ones, the answers are 96, 60 and 48 bytes long.
  for (const auto& [member, entries] : {std::pair(0U, 4U), {2U, 1U}, {5U, 0U}}) {
    Command(pro::kMngQueryUpgradeGroup, upg::GroupQuery{{0, member, 0}, {sizeof(pub::RequestContext)}});
    EXPECT_EQ(test::MngMessages(upg::kNoticeGroupAnswer).back().size(), 48 + 12 * entries);
  }

  // The call gets only a pointer, so the buffer must have the full dump size beforehand.
  std::string dump(log::kDumpSize, '\0');
  STK_UPG_LocalInformation(dump.data());
  const std::string row = "    2 02:00:00:00:00:02       2          1           1        0        0\r\n";
  EXPECT_THAT(dump, HasSubstr(std::string(50, '-') + "\r\nFsmState:                   2\r\n"));
  EXPECT_THAT(dump, HasSubstr(row));
  // The log gets the table's heading but not its rows.
  STK_UPG_GetLocalInformation();
  EXPECT_TRUE(test::Logged("StackID MacAddr           GroupID CfgRestore"));
  EXPECT_FALSE(test::Logged(row));
}

}  // namespace
}  // namespace swarm
