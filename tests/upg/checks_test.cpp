#include "upg/checks.h"

#include <gmock/gmock.h>

#include "base/text.h"
#include "pro/election/state_machine.h"
#include "pub/board/reboot.h"
#include "upg/mng/notify.h"
#include "upg/ports.h"
#include "upg/side/ask.h"
#include "upg/side/side.h"
#include "upg/timer.h"
#include "upg/upgrade_fixture.h"

namespace swarm {
namespace {

using ::testing::IsEmpty;
using upg::kRoleOldMaster;
using upg::kRoleOldStandby;

class UpgradeChecks : public test::UpgradeTest {
 protected:
  void Stand(upg::Role role, u8 state) {
    info_.UpgradeState = state != STK_UPG_STATE_IDLE;
    info_.UpgradeRole = role;
    info_.FsmState = state;
  }

  // Old master 1, back on the new package beside a neighbour by stack port 1, runs as master in its master group's
  // step: its restart is behind it and its upgrade's result is not yet known.
  void BeOldMasterBackBesideANeighbour() {
    around_.Neighbours = {.ExistFlag = {1, 0}};
    Be(1);
    Stand(kRoleOldMaster, STK_UPG_STATE_MASTER_GROUP);
    info_.UpgradeReboot = 0;
    info_.Report.UpgradeRslt = upg::kResultRunning;
  }
};

TEST_F(UpgradeChecks, EachSideAdmitsOnlyTheLeavesOfItsStep) {
  Be(1, kParent);
  PutInGroup(1, 1);
  PutInGroup(101, 1);
  PutInGroup(102, 2);
  const struct {
    upg::Role Role;
    u8 State;
    std::vector<u32> Admitted;
    u8 Ports;
  } kCases[] = {
      {upg::kRoleNone, 0, {101, 102, 103}, upg::kAssignPortsOpen},
      {kRoleOldMaster, 1, {101, 102}, upg::kAssignPortsOpen},
      {kRoleOldMaster, 2, {101}, upg::kAssignPortsOpen},
      {kRoleOldMaster, 3, {101, 102}, upg::kAssignPortsDown},
      {kRoleOldStandby, 1, {}, upg::kAssignPortsDown},
      {kRoleOldStandby, 2, {101}, upg::kAssignPortsDown},
      {kRoleOldStandby, 3, {101, 102}, upg::kAssignPortsOpen},
  };
  for (const auto& row : kCases) {
    SCOPED_TRACE(&row - kCases);
    Stand(row.Role, row.State);
    std::vector<u32> admitted;
    for (u32 slot : {101, 102, 103}) {
      const Mac mac = test::MacOf(slot);
      if (STK_UPG_LtfDetectCheck(&mac, slot) == kOk) admitted.push_back(slot);
    }
    EXPECT_EQ(admitted, row.Admitted);
    u8 ports = 0;
    STK_UPG_GetAssignPortState(&ports);
    EXPECT_EQ(ports, row.Ports);
  }
  // Once it has asked for its own restart it admits none: a leaf taken in then would lose its master at once.
  Stand(kRoleOldMaster, 3);
  info_.UpgradeReboot = 1;
  for (u32 slot : {101, 102}) {
    const Mac mac = test::MacOf(slot);
    EXPECT_EQ(STK_UPG_LtfDetectCheck(&mac, slot), kFailed) << slot;
  }
}

// The old standby side elects its own master, and the old master may have another of it for a neighbour.
TEST_F(UpgradeChecks, AnOldMasterJoinsItsSideByAnyNeighbourUnderAnyMasterOfIt) {
  Be(2);
  Stand(kRoleOldMaster, STK_UPG_STATE_MASTER_GROUP);
  info_.OldStandbyMac = test::MacOf(3);
  const Mac master = test::MacOf(1);
  EXPECT_EQ(STK_UPG_StackDetectCheck(&master), kOk);
  STK_UPG_OldStandbyCheck();
  EXPECT_EQ(info_.OldMasterJoinIn, 1U);
  EXPECT_TRUE(upg::IsOldMasterIn(STK_UPG_STATE_MASTER_GROUP));

  // By a master that takes no part: one of another package ends the upgrade.
  CopyText(Global().Version, "V100R001");
  EXPECT_EQ(STK_UPG_OldMasterAssignCheck(0), kOk);
  EXPECT_FALSE(upg::IsUpgrading());
}

// Back on the new package, the old master has taken the side's master for its own while electing. When that master
// falls silent, the member that took the side over sounds worse than it until the loss is counted. The old master then
// elects again and follows the master that it hears before that election ends; only an election that it ends as
// master, beside a neighbour that tells it nothing of its side, has it restart to try again.
TEST_F(UpgradeChecks, AnOldMasterWhoseMasterFallsSilentWhileItElectsFollowsTheOneThatTookOver) {
  for (const bool heard : {true, false}) {
    SCOPED_TRACE(heard ? "a master heard" : "none heard");
    around_.Neighbours = {.ExistFlag = {1, 0}};
    Start(3);
    Stand(kRoleOldMaster, STK_UPG_STATE_MASTER_GROUP);
    Info().ElectionTime = 60;
    Deliver(Spdu(1, STK_STATE_RUNNING));
    ASSERT_TRUE(pro::IsSlave());
    for (u32 step = 0; step < 51; ++step) {
      RunSteps(1);
      Deliver(Spdu(2, STK_STATE_RUNNING));
    }
    ASSERT_TRUE(pro::IsMaster());
    EXPECT_EQ(Local().State, STK_STATE_ELECTING);
    EXPECT_THAT(Reboots(), IsEmpty());
    if (heard) {
      RunSteps(10);
      Deliver(Spdu(2, STK_STATE_RUNNING));
      EXPECT_TRUE(pro::IsSlave());
      EXPECT_EQ(Global().ActiveMasterMac, test::MacOf(2));
      RunSteps(30);
      Deliver(Spdu(2, STK_STATE_RUNNING));
      EXPECT_EQ(Local().State, STK_STATE_COLLECTING);
      EXPECT_THAT(Reboots(), IsEmpty());
      EXPECT_TRUE(upg::IsOldMasterIn(STK_UPG_STATE_MASTER_GROUP));
    } else {
      RunSteps(30);
      for (u32 second = 0; second < 40 && Reboots().empty(); ++second) STK_UPG_TimerProcess();
      EXPECT_EQ(Reboots(), std::vector<u32>{kRebootUpgradeMaster});
    }
  }
}

// An old master back on the new package whose election leaves it master beside neighbours learns from their
// acknowledgements of its IDs whether its side is there. An old standby of this upgrade on its package has followed it
// from the side, which had opened its ports: the upgrade has ended whole. Members that all took no part and run its
// package are no side: it ends the upgrade well. Either way it opens its ports and sends them its report. An old
// standby on another package has it restart at once to join its side; a member on another package that takes no part
// is neither, and one that tells it nothing leaves it to restart once the members have had the time to tell. Meanwhile
// it speaks to its neighbours, and their hellos fail nothing.
TEST_F(UpgradeChecks, AnOldMasterElectedBesideNeighboursDecidesByTheirAcknowledgements) {
  enum class Told { kUpgrades, kUpgradesOnOtherPackage, kNoPart, kOtherPackage, kNothing };
  for (const Told told :
       {Told::kUpgrades, Told::kUpgradesOnOtherPackage, Told::kNoPart, Told::kOtherPackage, Told::kNothing}) {
    SCOPED_TRACE(static_cast<int>(told));
    BeOldMasterBackBesideANeighbour();
    CopyText(Local().Version, "V200R005");
    STK_UPG_ChangeToMasterCheck();
    ASSERT_THAT(Reboots(), IsEmpty());
    ASSERT_TRUE(upg::IsUpgrading());
    EXPECT_EQ(upg::KeepsApart(), upg::Apart::kNot);

    STK_PRO_SWITCH_INFO_S& member = Member(2);
    member.StackId = 2;
    member.Mac = test::MacOf(2);
    member.Assigned = 1;
    const bool other_package = told == Told::kOtherPackage || told == Told::kUpgradesOnOtherPackage;
    CopyText(member.Version, other_package ? "V200R004" : "V200R005");
    around_.Packets.clear();
    const bool upgrades = told == Told::kUpgrades || told == Told::kUpgradesOnOtherPackage;
    if (told != Told::kNothing) upg::DecideByAcknowledgement(upgrades ? 1 : 0, TextOf(member.Version));
    if (told == Told::kNoPart || told == Told::kUpgrades) {
      EXPECT_THAT(Reboots(), IsEmpty());
      EXPECT_FALSE(upg::IsUpgrading());
      EXPECT_EQ(info_.Report.UpgradeRslt, upg::kResultSuccess);
      EXPECT_EQ(standin::Driver().OpenPortType, upg::kPortsOpen);
      EXPECT_EQ(Sent(kProPktUpgBatchBackup).size(), 1U);
      continue;
    }
    for (u32 second = 0; second < 40 && Reboots().empty(); ++second) {
      EXPECT_TRUE(told != Told::kUpgradesOnOtherPackage) << "restarts only at once";
      STK_UPG_TimerProcess();
    }
    EXPECT_EQ(Reboots(), std::vector<u32>{kRebootUpgradeMaster});
    EXPECT_TRUE(upg::IsUpgrading());
  }
}

// An old master back on the new package whose election leaves it master beside a neighbour on stack port 1 goes back
// with its side when that neighbour's hellos name another package. What it heard of a neighbour that has followed its
// package since, or of one on port 2 that it has lost, no longer holds: it decides by the acknowledgements instead.
TEST_F(UpgradeChecks, AnOldMasterElectedBesideNeighboursRollsBackOnlyForOneOnAnotherPackageNow) {
  struct Hello {
    u32 Port;
    bool OtherPackage;
  };
  const struct {
    const char* Case;
    std::vector<Hello> Heard;
    bool RollsBack;
  } kCases[] = {
      {"neighbour on the same package", {{1, false}}, false},
      {"neighbour that has followed since", {{1, true}, {1, false}}, false},
      {"neighbour lost on the other port", {{2, true}}, false},
      {"neighbour on another package", {{2, false}, {1, true}}, true},
  };
  for (const auto& row : kCases) {
    SCOPED_TRACE(row.Case);
    BeOldMasterBackBesideANeighbour();
    CopyText(Local().Version, "V200R005");
    for (const u32 port : {1U, 2U}) upg::NotePackageOfNeighbour(port, false);
    for (const Hello& hello : row.Heard) upg::NotePackageOfNeighbour(hello.Port, hello.OtherPackage);
    test::Forget();
    STK_UPG_ChangeToMasterCheck();
    EXPECT_EQ(static_cast<bool>(test::Logged("The old master leads members on another package")), row.RollsBack);
    if (row.RollsBack) {
      EXPECT_EQ(Reboots(), std::vector<u32>{kRebootStandbyUpgradeFailed});
      EXPECT_EQ(info_.Report.UpgradeRslt, upg::kResultStandbyTimeout);
    } else {
      EXPECT_THAT(Reboots(), IsEmpty());
      EXPECT_TRUE(upg::IsUpgrading());
      EXPECT_TRUE(test::Logged("their acknowledgements tell whether its side is there"));
    }
  }
}

// An old master that waits for its members' acknowledgements goes back with its side as soon as its old standby's
// hellos come to name another package, as one that rolled back while it was away comes back on the package from
// before: it does not wait out its time to restart and elect once more first. Another member on that package may
// follow the stack, and leaves it waiting.
TEST_F(UpgradeChecks, AnOldMasterAwaitingAcknowledgementsRollsBackOnceItsOldStandbyRunsAnotherPackage) {
  for (const bool old_standby : {true, false}) {
    SCOPED_TRACE(old_standby ? "old standby" : "another member");
    BeOldMasterBackBesideANeighbour();
    CopyText(Local().Version, "V200R005");
    info_.OldStandbyMac = test::MacOf(2);
    around_.Neighbours.NbrMac[0] = test::MacOf(old_standby ? 2 : 3);
    for (const u32 port : {1U, 2U}) upg::NotePackageOfNeighbour(port, false);
    STK_UPG_ChangeToMasterCheck();
    ASSERT_TRUE(test::Logged("their acknowledgements tell whether its side is there"));
    upg::TendDecisionByAcknowledgements();
    ASSERT_THAT(Reboots(), IsEmpty());

    upg::NotePackageOfNeighbour(1, true);
    upg::TendDecisionByAcknowledgements();
    EXPECT_EQ(static_cast<bool>(test::Logged("The old master leads members on another package")), old_standby);
    if (old_standby) {
      EXPECT_EQ(Reboots(), std::vector<u32>{kRebootStandbyUpgradeFailed});
      EXPECT_EQ(info_.Report.UpgradeRslt, upg::kResultStandbyTimeout);
      EXPECT_FALSE(upg::DecidesByAcknowledgements());
    } else {
      EXPECT_THAT(Reboots(), IsEmpty());
      EXPECT_TRUE(upg::DecidesByAcknowledgements());
    }
  }
}

// An old master that has joined its side and is handed the stack by it leads that side: it restarts no more, however
// long its members stay silent, and ends the upgrade whole once it is ready, at once or when it gets ready, without a
// word to a side's master that it now is itself.
TEST_F(UpgradeChecks, AnOldMasterHandedTheStackOfTheSideThatItJoinedLeadsIt) {
  for (const bool ready : {true, false}) {
    SCOPED_TRACE(ready ? "ready" : "not yet ready");
    BeOldMasterBackBesideANeighbour();
    info_.OldMasterJoinIn = 1;
    info_.CfgRestore = 1;
    info_.OnlineState = ready ? 1 : 0;
    around_.Packets.clear();
    STK_UPG_ChangeToMasterCheck();
    if (!ready) {
      for (u32 second = 0; second < 60; ++second) STK_UPG_TimerProcess();
      ASSERT_TRUE(upg::IsUpgrading());
      info_.OnlineState = 1;
      upg::SayReady();
    }
    EXPECT_THAT(Reboots(), IsEmpty());
    EXPECT_FALSE(upg::IsUpgrading());
    EXPECT_EQ(info_.Report.UpgradeRslt, upg::kResultSuccess);
    EXPECT_EQ(standin::Driver().OpenPortType, upg::kPortsOpen);
    EXPECT_THAT(Sent(kProPktOldMasterReady), IsEmpty());
  }
}

// An old master back on the new package that comes to run as master with no neighbour is left alone in its half only
// where it never joined its side in this boot: it fails the master group and keeps its ports down until the host's
// dual-active detection speaks, whether its election still runs or has ended. One that joined its side as a slave has
// had its ports open since, and is so cut off before the side's master listed it: it elects on, and once its election
// ends with it as master it leads the side that it joined, carrying the traffic and ending the upgrade whole.
TEST_F(UpgradeChecks, AnOldMasterAloneAsMasterAwaitsTheDetectionOnlyWhereItNeverJoinedItsSide) {
  const struct {
    const char* Case;
    bool Joined;
    bool ElectionRunsOn;
  } kCases[] = {
      {"never joined, made master while electing", false, true},
      {"never joined, made master at the end of its election", false, false},
      {"joined, made master while electing", true, true},
  };
  for (const auto& row : kCases) {
    SCOPED_TRACE(row.Case);
    BeOldMasterBackBesideANeighbour();
    around_.Neighbours = {};
    info_.OldMasterJoinIn = row.Joined ? 1 : 0;
    info_.SetDADErrorDown = 0;
    info_.DADIsErrordown = 0;
    info_.CfgRestore = 1;
    info_.OnlineState = 1;
    Local().State = row.ElectionRunsOn ? STK_STATE_ELECTING : STK_STATE_RUNNING;
    Info().ElectionTime = row.ElectionRunsOn ? 30 : 0;
    STK_UPG_ChangeToMasterCheck();
    if (!row.Joined) {
      EXPECT_TRUE(upg::AwaitsDualActiveWord());
      EXPECT_FALSE(upg::IsUpgrading());
      continue;
    }
    ASSERT_TRUE(upg::IsUpgrading());
    EXPECT_FALSE(upg::AwaitsDualActiveWord());
    EXPECT_EQ(upg::KeepsApart(), upg::Apart::kNot);

    Info().ElectionTime = 0;
    STK_PRO_ChangeStatus(STK_STATE_RUNNING);
    EXPECT_FALSE(upg::AwaitsDualActiveWord());
    EXPECT_FALSE(upg::IsUpgrading());
    EXPECT_EQ(info_.Report.UpgradeRslt, upg::kResultSuccess);
    EXPECT_EQ(standin::Driver().OpenPortType, upg::kPortsOpen);
    const Mac peer = test::MacOf(2);
    EXPECT_EQ(STK_UPG_StackDetectCheck(&peer), kOk);
    EXPECT_THAT(Reboots(), IsEmpty());
  }

  // Made master at the end of its election, one that never joined fails as the second master at the state change too.
  BeOldMasterBackBesideANeighbour();
  around_.Neighbours = {};
  info_.OldMasterJoinIn = 0;
  info_.SetDADErrorDown = 0;
  Local().State = STK_STATE_COLLECTING;
  STK_PRO_ChangeStatus(STK_STATE_RUNNING);
  EXPECT_TRUE(test::Logged("<TEST><UPG><STK_UPG_OldStandbyCheck>"));
  EXPECT_TRUE(upg::AwaitsDualActiveWord());
  EXPECT_FALSE(upg::IsUpgrading());
}

TEST_F(UpgradeChecks, AMemberThatDoesNotUpgradeEndsTheUpgradeUnlessItsReleaseCannotTell) {
  Be(1);
  const Mac peer = test::MacOf(2);
  const struct {
    const char* BaseRelease;
    u8 PeerState;
    upg::Result Result;
  } kCases[] = {{"REL-4.3.0-b0071", 1, upg::kResultRunning},
                {"REL-4.3.0-b0070", 1, upg::kResultRunning},
                {"REL-4.3.0-b0071", 0, upg::kResultMasterStateInvalid},
                {"REL-4.3.0-b0070", 0, upg::kResultSuccess}};
  for (const auto& [release, peer_state, result] : kCases) {
    Stand(kRoleOldStandby, STK_UPG_STATE_MASTER_GROUP);
    info_.Report.UpgradeRslt = upg::kResultRunning;
    standin::SetEnv(upg::kKeyLastPackageVersion, release);
    if (STK_UPG_OldVersionStandByCheck(peer_state, &peer) != kOk) STK_UPG_OldStandByAssignCheck(peer_state);
    EXPECT_EQ(info_.Report.UpgradeRslt, result) << release;
  }

  // The old master, rebooted in its turn, goes on under a master that takes part, or that takes none but runs the
  // package that it booted (it asks that one for its report); under a master of another package it ends.
  const struct {
    u8 MasterState;
    const char* MasterVersion;
    bool GoesOn;
  } kMasters[] = {{1, "V100R001", true}, {0, "V200R005", true}, {0, "V100R001", false}};
  for (const auto& [master_state, version, goes_on] : kMasters) {
    SCOPED_TRACE(version);
    Stand(kRoleOldMaster, STK_UPG_STATE_MASTER_GROUP);
    CopyText(Global().Version, version);
    STK_UPG_OldMasterAssignCheck(master_state);
    EXPECT_EQ(upg::IsUpgrading(), goes_on);
    EXPECT_EQ(upg::AwaitsMasterReport(), master_state == 0 && goes_on);
    upg::ForgetMasterReport();
  }
}

// Outside an upgrade a member meets its master once for each package that the master runs: the bytes of the version
// field after its text come from the record or the hello that brought it, and meeting again would ask again, or boot
// the master's package a second time.
TEST_F(UpgradeChecks, AMemberMeetsItsMasterOncePerPackage) {
  Be(2);
  Boot("old.pkg", "V100R001");
  Local().State = STK_STATE_RUNNING;
  const auto asks = [this] {
    around_.Packets.clear();
    upg::TendMasterMet();
    return !around_.Packets.empty();
  };
  CopyText(Global().Version, "V100R077");
  EXPECT_TRUE(asks()) << "a master of another package";
  Global().Version[pro::kVersionSize - 4] = 1;
  EXPECT_FALSE(asks()) << "the same package, other bytes after it";
  EXPECT_FALSE(asks()) << "nothing changed";
  CopyText(Global().Version, "V100R078");
  EXPECT_TRUE(asks()) << "another package";
  // A master that assigns it while that master upgrades leaves it to the upgrade's rules: met, and not asked.
  CopyText(Global().Version, "V100R079");
  EXPECT_EQ(STK_UPG_OldMasterAssignCheck(1), kOk);
  EXPECT_FALSE(asks()) << "assigned by a master that upgrades";
  // Once that upgrade has ended, it meets its master again.
  upg::NoteEndOfMastersUpgrade();
  EXPECT_TRUE(asks()) << "the upgrade of that master has ended";
  EXPECT_FALSE(asks()) << "met";
}

TEST_F(UpgradeChecks, ARestartedOldStandbyWithCardsEnablesItsStackPortsItself) {
  Be(2, kDeviceKM7260EI);
  const STK_PANEL_PORT port = test::StackPort(0);
  for (upg::Role role : {kRoleOldMaster, kRoleOldStandby}) {
    Stand(role, STK_UPG_STATE_STANDBY);
    STK_UPG_SetStackPortEnable(port);
    EXPECT_EQ(test::StateOf(port).Enabled, role == kRoleOldStandby);
  }
}

TEST_F(UpgradeChecks, AManagementProcessThatStartsIsToldWhichStepToWatch) {
  Be(2);
  for (upg::Role role : {kRoleOldStandby, kRoleOldMaster}) {
    for (u8 state : {1, 2, 3}) {
      Stand(role, state);
      STK_UPG_SendCfgCheckStartWork(2);
    }
  }
  std::vector<u32> stages;
  for (const test::Bytes& notice : test::MngMessages(upg::kNoticeGroupCheck)) {
    stages.push_back(test::As<STK_UPG_GROUP_CHECK_NOTICE_S>(notice).Stage);
  }
  EXPECT_EQ(stages, (std::vector<u32>{upg::kStageStandby, upg::kStageMasterGroup}));
}

}  // namespace
}  // namespace swarm
