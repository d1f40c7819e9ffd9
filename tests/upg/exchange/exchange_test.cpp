#include "upg/exchange/exchange.h"

#include "base/text.h"
#include "pro/election/dad.h"
#include "pub/board/flags.h"
#include "pub/board/reboot.h"
#include "pub/resend.h"
#include "upg/checks.h"
#include "upg/ports.h"
#include "upg/report/report_file.h"
#include "upg/side/ask.h"
#include "upg/side/side.h"
#include "upg/state.h"
#include "upg/timer.h"
#include "upg/upgrade_fixture.h"

namespace swarm {
namespace {

struct UpgradeExchange : test::UpgradeTest {
  // The side's master, restored and online, tells the old master that its half is over.
  void WordTheOldMaster() {
    BeUpgrading(2);
    info_.OldMasterMac = test::MacOf(1);
    Local().LocalRole = STK_ROLE_MASTER;
    info_.CfgRestore = info_.OnlineState = 1;
    STK_UPG_TimerProcess();
    ASSERT_EQ(Sent(kProPktStandbyOver).size(), 1U);
  }
};

struct WithPayload {
  STK_PKT_HEAD_S Head;
  STK_CTRL_WORD_S Ctrl;
  be32 Words[10];
};

struct Payload {
  const char* What;
  std::vector<u32> Words;
  u32 Claimed;
  u32 Arrived;
  bool Taken;

  // Whatever lies beyond the bytes that arrived is still in the buffer.
  STK_ERRCODE HandTo(STK_ERRCODE (*handler)(void*, u32)) const {
    WithPayload packet{};
    packet.Ctrl.SrcMac = test::MacOf(2);
    packet.Ctrl.RecvStackPort = 1;
    packet.Ctrl.BodyLength = sizeof(packet.Ctrl) + Claimed;
    std::copy(Words.begin(), Words.end(), packet.Words);
    return handler(&packet.Ctrl, kFullLength<BarePacket> + Arrived);
  }
};

TEST_F(UpgradeExchange, ARollBackIsReadOnlyAsFarAsItArrived) {
  BeUpgrading(1);
  const Payload cases[] = {
      {"whole", {2, 32, 9}, 40, 40, true},
      {"behind an unknown entry", {7, 4, 0, 2, 4, 9}, 24, 24, true},
      {"claimed but not received", {2, 32, 9}, 40, 8, false},
      {"a length that wraps", {2, 0xFFFFFFF8, 9}, 40, 40, false},
      {"too short for its type", {2, 0, 9}, 12, 12, false},
  };
  for (const Payload& payload : cases) {
    info_.FsmState = STK_UPG_STATE_STANDBY;
    info_.Report.UpgradeRslt = upg::kResultRunning;
    EXPECT_EQ(payload.HandTo(STK_UPG_RecvProRollBack), kOk);
    EXPECT_EQ(info_.Report.UpgradeRslt, payload.Taken ? 9U : 3U) << payload.What;
  }
  EXPECT_EQ((Payload{"too long", {2, 32, 9}, 41, 40}.HandTo(STK_UPG_RecvProRollBack)), kFailed);
  EXPECT_EQ(Sent(kProPktRollBackAck).size(), std::size(cases));
}

TEST_F(UpgradeExchange, LeafReportsAreReadOnlyAsFarAsTheyArrived) {
  Be(1);
  const Payload cases[] = {
      {"whole", {1, 16, 101, 1, 86400, 3}, 24, 24, true},
      {"claimed but not received", {1, 16, 101, 1, 86400, 3}, 24, 20, false},
      {"a body length below the control block's", {1, 16, 101, 1, 86400, 3}, 0xFFFFFFFC, 0, false},
      {"too short for its type", {1, 12, 101, 1, 86400, 3}, 24, 24, false},
  };
  for (const Payload& payload : cases) {
    STK_UPG_ClearLocalReportInfo();
    upg::AddMemberReport(101, 1, upg::kStatusUpgrading);
    payload.HandTo(STK_UPG_RecvStandByGrpOver);
    EXPECT_EQ(STK_UPG_GetReportByStackID(101)->Status, payload.Taken ? 3U : 1U) << payload.What;
    EXPECT_EQ(STK_UPG_GetReportByStackID(101)->EndTime.Day, payload.Taken ? 2 : 0) << payload.What;
  }
}

TEST_F(UpgradeExchange, ALateRollBackIsAcknowledgedAndChangesNothing) {
  Be(1);
  info_.Report.UpgradeRslt = upg::kResultSuccess;
  Payload{"", {2, 32, 4}, 40, 40}.HandTo(STK_UPG_RecvProRollBack);
  EXPECT_EQ(info_.Report.UpgradeRslt, upg::kResultSuccess);
  EXPECT_EQ(Sent(kProPktRollBackAck).size(), 1U);
  EXPECT_TRUE(test::Logged("type is invalid. TYPE: 13."));
}

TEST_F(UpgradeExchange, HellosHeardWhileIsolatedFailOnlyAnUpgradeThatRuns) {
  BeUpgrading(1);
  info_.Report.UpgradeRslt = upg::kResultRunning;
  STK_UPG_RecvUpgradeFailed(nullptr, 0);
  EXPECT_EQ(info_.FsmState, STK_UPG_STATE_IDLE);
  EXPECT_EQ(info_.Report.UpgradeRslt, upg::kResultHeardWhileIsolated);

  // Rolled back and waiting for its reboot, it keeps its ports shut and counts on.
  info_.Report.UpgradeRslt = upg::kResultStandbyTimeout;
  info_.UpgradeReboot = 1;
  STK_UPG_RecvUpgradeFailed(nullptr, 0);
  EXPECT_EQ(info_.Report.UpgradeRslt, upg::kResultStandbyTimeout);
}

TEST_F(UpgradeExchange, ARollBackDuringTheRebootDelayLetsTheOldMasterHearAgain) {
  BeUpgrading(1);
  Deliver(From<BarePacket>(2, kProPktStandbyOver));
  Deliver(From<BarePacket>(2, kProPktOpenAllPortAck));
  ASSERT_EQ(STK_GetBlockHelloProcFlag(), 1U);
  ASSERT_FALSE(standin::Driver().ManagementEthernetOpen[0]);

  Payload{"", {2, 32, 3}, 40, 40}.HandTo(STK_UPG_RecvProRollBack);
  for (u32 second = 0; second < upg::kRebootDelaySeconds; ++second) STK_UPG_TimerProcess();
  EXPECT_EQ(STK_GetBlockHelloProcFlag(), 0U);
  EXPECT_TRUE(standin::Driver().ManagementEthernetOpen[0]);
  EXPECT_TRUE(test::MngMessages(37).empty());
  EXPECT_EQ(standin::SavedEnv(upg::kKeyNextBootFile), "old.pkg");
}

TEST_F(UpgradeExchange, AnOldMasterThatStartsTooEarlySendsTheStandbyBack) {
  BeUpgrading(2);
  Deliver(From<BarePacket>(1, kProPktMasterStartUpg));
  EXPECT_EQ(Sent(kProPktMasterStartUpgAck).size(), 1U);
  EXPECT_EQ(Sent<WithPayload>(kProPktRollBack).at(0).Words[2], upg::kResultMasterStateInvalid);
  EXPECT_EQ(Reboots(), std::vector<u32>{kRebootStandbyUpgradeFailed});
  EXPECT_EQ(standin::SavedEnv(upg::kKeyNextBootFile), "old.pkg");
}

// An old master that restarts comes back on the new package, in the second half. Its report tells whether its own
// half reset it, when its old standbys' roll-back leaves it on the new package as it leaves them, or whether it
// restarted while they were still in theirs, when it goes back to the package before with them.
void RestartAsOldMaster(STK_UPG_INFO_S& info, u32 reported_state) {
  info.Report.ReportFsmState = reported_state;
  ASSERT_EQ(STK_UPG_WriteReportToLog(), kOk);
  STK_UPG_ClearLocalReportInfo();  // the restart leaves no report in memory
  ASSERT_EQ(STK_UPG_InitUpgInfo(), kOk);
  STK_UPG_ReadUpgradeInfo();
  ASSERT_TRUE(upg::IsOldMasterIn(STK_UPG_STATE_MASTER_GROUP));
}

void RestartAsOldMasterAndTakeRollBack(STK_UPG_INFO_S& info, u32 reported_state) {
  ASSERT_NO_FATAL_FAILURE(RestartAsOldMaster(info, reported_state));
  Payload{"", {2, 32, upg::kResultMasterStateInvalid}, 40, 40}.HandTo(STK_UPG_RecvProRollBack);
  EXPECT_FALSE(upg::IsUpgrading());
  EXPECT_EQ(info.Report.UpgradeRslt, upg::kResultMasterStateInvalid);
}

TEST_F(UpgradeExchange, AnOldMasterResetByItsHalfKeepsTheNewPackageOnTheRollBack) {
  BeUpgrading(1);
  RestartAsOldMasterAndTakeRollBack(info_, STK_UPG_STATE_MASTER_GROUP);
  EXPECT_EQ(standin::SavedEnv(upg::kKeyNextBootFile), "new.pkg");
  EXPECT_TRUE(Reboots().empty());
}

TEST_F(UpgradeExchange, AnOldMasterRestartedBeforeItsHalfRollsBackWithItsOldStandbys) {
  BeUpgrading(1);
  RestartAsOldMasterAndTakeRollBack(info_, STK_UPG_STATE_STANDBY);
  EXPECT_EQ(standin::SavedEnv(upg::kKeyNextBootFile), "old.pkg");
  EXPECT_EQ(Reboots(), std::vector<u32>{kRebootStandbyUpgradeFailed});
  EXPECT_EQ(Sent<WithPayload>(kProPktRollBack).at(0).Words[2], upg::kResultMasterStateInvalid);
}

// An old master that its half reset has booted the new package. A master that takes no part and runs another package
// has rolled back while it was away, and the old master goes back with the stack that it joins.
TEST_F(UpgradeExchange, AnOldMasterOnTheNewPackageGoesBackWithTheMasterOfAnotherPackage) {
  BeUpgrading(1);
  ASSERT_NO_FATAL_FAILURE(RestartAsOldMaster(info_, STK_UPG_STATE_MASTER_GROUP));
  around_.Packets.clear();
  EXPECT_FALSE(upg::RollsBackWithMember(0, "V200R005", true));   // the package that it booted
  EXPECT_FALSE(upg::RollsBackWithMember(1, "V200R004", true));   // a master that upgrades
  EXPECT_FALSE(upg::RollsBackWithMember(0, "V200R004", false));  // a member that joins it
  EXPECT_TRUE(upg::IsUpgrading());
  EXPECT_TRUE(Reboots().empty());

  EXPECT_TRUE(upg::RollsBackWithMember(0, "V200R004", true));
  EXPECT_FALSE(upg::IsUpgrading());
  EXPECT_EQ(standin::SavedEnv(upg::kKeyNextBootFile), "old.pkg");
  EXPECT_EQ(Reboots(), std::vector<u32>{kRebootStandbyUpgradeFailed});
  EXPECT_EQ(info_.Report.UpgradeRslt, upg::kResultStandbyTimeout);
}

// A master that takes no part and assigns the old master that restarted before its half has either rolled back, on
// the package from before, or runs the new one, which the old master booted: it goes back only with the first. With
// the second no old standby leads the stack, and the stack runs the new package whole: the old master ends the upgrade
// well, opens its ports and sends the master its report, which stands for the master's own.
TEST_F(UpgradeExchange, AnOldMasterRestartedBeforeItsHalfGoesBackOnlyWithAMasterOnThePackageBefore) {
  BeUpgrading(1);
  ASSERT_NO_FATAL_FAILURE(RestartAsOldMaster(info_, STK_UPG_STATE_STANDBY));
  CopyText(Global().Version, "V200R004");
  around_.Packets.clear();
  EXPECT_EQ(STK_UPG_OldMasterAssignCheck(0), kOk);
  EXPECT_FALSE(upg::IsUpgrading());
  EXPECT_EQ(standin::SavedEnv(upg::kKeyNextBootFile), "old.pkg");
  EXPECT_EQ(Reboots(), std::vector<u32>{kRebootStandbyUpgradeFailed});
  EXPECT_EQ(info_.Report.UpgradeRslt, upg::kResultStandbyTimeout);
  EXPECT_EQ(Sent<WithPayload>(kProPktRollBack).at(0).Words[2], upg::kResultStandbyTimeout);

  BeUpgrading(1);
  ASSERT_NO_FATAL_FAILURE(RestartAsOldMaster(info_, STK_UPG_STATE_STANDBY));
  CopyText(Global().Version, "V200R005");
  around_.Packets.clear();
  const u32 reboots = Reboots().size();
  EXPECT_EQ(STK_UPG_OldMasterAssignCheck(0), kOk);
  EXPECT_FALSE(upg::IsUpgrading());
  EXPECT_EQ(info_.Report.UpgradeRslt, upg::kResultSuccess);
  EXPECT_EQ(standin::Driver().OpenPortType, upg::kPortsOpen);
  EXPECT_EQ(standin::SavedEnv(upg::kKeyNextBootFile), "new.pkg");
  EXPECT_EQ(Reboots().size(), reboots);
  EXPECT_TRUE(Sent(kProPktRollBack).empty());
  STK_UPG_REPORT_S stored{};
  ASSERT_TRUE(upg::ReadStoredReport(stored));
  EXPECT_EQ(stored.UpgradeRslt, upg::kResultSuccess);
}

// An old master that comes up as master on the new package restarts to join its old standbys while it has a
// neighbour that tells it nothing of its side, three times at most; with none, it gives up at once. Either way it then
// stacks again with a member that comes back once the host's dual-active detection has shut the board down, so that it
// yields to any other master, or has found no other master active.
TEST_F(UpgradeExchange, AnOldMasterThatComesUpAsMasterGivesUpWithItsPortsShut) {
  const struct {
    STK_LCM_NBR_INFO_S Neighbours;
    u32 Reboots;
  } kCases[] = {{{.ExistFlag = {1, 0}}, 3}, {{.ExistFlag = {0, 0}}, 0}};
  for (const auto& row : kCases) {
    SCOPED_TRACE(row.Reboots);
    BeUpgrading(1);
    info_.FsmState = STK_UPG_STATE_MASTER_GROUP;
    around_.Neighbours = row.Neighbours;
    for (u32 boot = 0; boot < 4; ++boot) {
      STK_UPG_ChangeToMasterCheck();
      for (u32 second = 0; second < 40 && upg::IsUpgrading(); ++second) STK_UPG_TimerProcess();
    }
    EXPECT_EQ(Reboots(), std::vector<u32>(row.Reboots, kRebootUpgradeMaster));
    EXPECT_EQ(info_.Report.UpgradeRslt, upg::kResultMasterTimeout);
    EXPECT_FALSE(upg::IsUpgrading());
    EXPECT_EQ(standin::Driver().OpenPortType, upg::kPortsKeptShut);
  }
  const Mac neighbour = test::MacOf(2);
  EXPECT_EQ(STK_UPG_StackDetectCheck(&neighbour), kFailed);

  STK_PRO_SetBoardDadEnhancedStat(1);
  STK_PRO_SetBoardErrorDownStat(1);
  EXPECT_EQ(STK_UPG_StackDetectCheck(&neighbour), kOk);
  STK_PRO_SetBoardErrorDownStat(0);
  EXPECT_EQ(STK_UPG_StackDetectCheck(&neighbour), kFailed);
  EXPECT_EQ(standin::Driver().OpenPortType, upg::kPortsKeptShut);

  Command(pro::kMngDadOver, be32(0));
  EXPECT_EQ(standin::Driver().OpenPortType, upg::kPortsOpen);
  EXPECT_EQ(STK_UPG_StackDetectCheck(&neighbour), kOk);
}

// An old master that ended its upgrade alone joins its side later, opened on the package that it runs, and the side's
// master says that the master group is over: the upgrade has ended whole, and its report, in memory and in the file,
// says so. The word counts only from the master that it joined, on its package, whichever member of the side leads it.
TEST_F(UpgradeExchange, AnOldMasterThatEndedAloneEndsWholeWhenItsSideSaysTheGroupIsOver) {
  const struct {
    const char* What;
    u32 Sender;
    u32 Master;
    const char* MasterVersion;
    upg::Result Result;
  } kCases[] = {
      {"the side's master", 2, 2, "V200R005", upg::kResultSuccess},
      {"a master that took the side over, not in its report", 3, 3, "V200R005", upg::kResultSuccess},
      {"another member", 3, 2, "V200R005", upg::kResultMasterTimeout},
      {"a master on another package", 2, 2, "V200R004", upg::kResultMasterTimeout},
  };
  for (const auto& row : kCases) {
    SCOPED_TRACE(row.What);
    BeUpgrading(1);
    ASSERT_NO_FATAL_FAILURE(RestartAsOldMaster(info_, STK_UPG_STATE_MASTER_GROUP));
    around_.Neighbours = {};
    STK_UPG_ChangeToMasterCheck();
    ASSERT_FALSE(upg::IsUpgrading());
    ASSERT_EQ(info_.Report.UpgradeRslt, upg::kResultMasterTimeout);

    Local().LocalRole = STK_ROLE_SLAVE;
    Global().ActiveMasterMac = test::MacOf(row.Master);
    Global().ActiveMasterStackId = row.Master;
    CopyText(Global().Version, row.MasterVersion);
    Deliver(From<BarePacket>(row.Sender, kProPktMasterGroupOver));
    EXPECT_EQ(Sent(kProPktMasterGroupOverAck).size(), 1U);
    EXPECT_EQ(info_.Report.UpgradeRslt, row.Result);
    STK_UPG_REPORT_S stored{};
    ASSERT_TRUE(upg::ReadStoredReport(stored));
    EXPECT_EQ(stored.UpgradeRslt, row.Result);
    for (const auto& [member, next] : upg::ReportNodes()) {
      EXPECT_EQ(member.Status == upg::kStatusFinished, row.Result == upg::kResultSuccess) << member.StackID;
    }
  }
}

// An old standby that comes up late registers in the second half too; one that takes no part is turned away when it
// acknowledges its assignment.
TEST_F(UpgradeExchange, OnlyAMemberThatTakesNoPartEndsTheSecondHalf) {
  BeUpgrading(2);
  Deliver(From<BarePacket>(1, kProPktOpenAllPort));
  info_.OldMasterMac = test::MacOf(1);
  const Mac late = test::MacOf(3);
  STK_UPG_OldMasterCheck(&info_.OldMasterMac, 1);
  STK_UPG_OldMasterCheck(&late, 3);
  STK_UPG_OldStandByAssignCheck(1);
  EXPECT_EQ(info_.FsmState, STK_UPG_STATE_MASTER_GROUP);
  EXPECT_EQ(info_.Report.UpgradeRslt, upg::kResultRunning);

  STK_UPG_OldStandByAssignCheck(0);
  EXPECT_EQ(info_.FsmState, STK_UPG_STATE_IDLE);
  EXPECT_EQ(info_.Report.UpgradeRslt, upg::kResultMasterStateInvalid);
  EXPECT_EQ(standin::SavedEnv(upg::kKeyNextBootFile), "new.pkg");
}

// A member of the old standby side that does not lead it passes the exchange on out of its other stack port, and
// takes of it only what is for every member; what is for the side's master alone it neither takes nor answers.
TEST_F(UpgradeExchange, AnOldStandbyPassesTheExchangeOnAndTakesOnlyWhatIsForItsSide) {
  BeUpgrading(2);
  info_.OldMasterMac = test::MacOf(1);
  const struct {
    u32 Sender;
    u32 Type;
    u32 Answer;    // sent back on the port of arrival, 0 for none
    u32 PassedOn;  // copies out of the other port
    u8 StateAfter;
  } kSteps[] = {
      {3, kProPktStandbyOver, 0, 1, STK_UPG_STATE_STANDBY},     // the side's master to the old master
      {1, kProPktStandbyOverAck, 0, 1, STK_UPG_STATE_STANDBY},  // and back
      {1, kProPktOpenAllPort, kProPktOpenAllPortAck, 2, STK_UPG_STATE_MASTER_GROUP},  // and as its own
      {3, kProPktOpenAllPortAck, 0, 0, STK_UPG_STATE_MASTER_GROUP},                   // arms no reboot delay here
      {1, kProPktOldMasterReady, 0, 1, STK_UPG_STATE_MASTER_GROUP},     // answered by the side's master alone
      {3, kProPktOldMasterReadyAck, 0, 1, STK_UPG_STATE_MASTER_GROUP},  // whose answer it passes on
      {3, kProPktMasterGroupOver, 0, 1, STK_UPG_STATE_MASTER_GROUP},
      {1, kProPktMasterGroupOverAck, 0, 1, STK_UPG_STATE_IDLE},  // the side ends with its master
  };
  for (const auto& step : kSteps) {
    SCOPED_TRACE(step.Type);
    around_.Packets.clear();
    Deliver(From<BarePacket>(step.Sender, step.Type));
    EXPECT_EQ(Sent(step.Type, 2).size(), step.PassedOn);
    if (step.Answer != 0) {
      EXPECT_EQ(Sent(step.Answer, 1).size(), 1U);
    }
    EXPECT_EQ(info_.FsmState, step.StateAfter);
    EXPECT_EQ(info_.RebootDelay, 0);
    EXPECT_TRUE(Sent(kProPktMasterGroupOver, 1).empty());
    EXPECT_TRUE(Sent(kProPktStandbyOverAck, 1).empty());
  }
  EXPECT_EQ(info_.Report.UpgradeRslt, upg::kResultSuccess);

  around_.Packets.clear();
  Deliver(From<BarePacket>(2, kProPktRollBack));  // its own, come round
  EXPECT_TRUE(around_.Packets.empty());
}

// A member of the old standby side answers the old master's roll-back and sends it on out of both ports, but takes
// it, and resets, only once the neighbour beyond has it: by its answer on that port, or by a roll-back that comes in
// there; with neither, once that port is down, as when the neighbour is switched off, or once the resend there has
// used its times, however long that is. The old master's own answer, on the port that it came by, takes nothing.
struct UpgradeExchangeRollBack : UpgradeExchange {
  // A roll-back of the standby's half from `sender`, as it arrives on `port`.
  static WithPayload RollBack(u32 sender, u32 port) {
    auto packet = From<WithPayload>(sender, kProPktRollBack);
    packet.Ctrl.RecvStackPort = port;
    packet.Ctrl.BodyLength = sizeof(packet.Ctrl) + sizeof(STK_UPG_ROLLBACK_TLV_S);
    packet.Words[0] = upg::kEntryRollBack;
    packet.Words[1] = sizeof(STK_UPG_ROLLBACK_TLV_S) - sizeof(STK_TLV_HEAD_S);
    packet.Words[2] = upg::kResultStandbyTimeout;
    return packet;
  }
};

TEST_F(UpgradeExchangeRollBack, AMemberOfTheSideTakesItOnlyOnceTheNeighbourBeyondHasIt) {
  enum class Beyond { kAnswers, kSendsItsOwn, kGoes, kIsSilentForAllResends, kIsSilentAsThisMemberMustReset };
  for (const Beyond beyond : {Beyond::kAnswers, Beyond::kSendsItsOwn, Beyond::kGoes, Beyond::kIsSilentForAllResends,
                              Beyond::kIsSilentAsThisMemberMustReset}) {
    SCOPED_TRACE(static_cast<int>(beyond));
    around_.PortUp[1] = true;
    BeUpgrading(2);
    info_.OldMasterMac = test::MacOf(1);
    // Back on the new package, in a side of this member and the one beyond.
    info_.UpgradeReboot = 0;
    Global().StackSwitchNum = 2;
    standin::Reboots().Clear();
    Deliver(RollBack(1, 1));
    EXPECT_EQ(Sent(kProPktRollBackAck, 1).size(), 1U);
    EXPECT_EQ(Sent(kProPktRollBack, 1).size(), 1U);  // its own
    EXPECT_EQ(Sent(kProPktRollBack, 2).size(), 2U);  // the old master's passed on, and its own
    Deliver(From<BarePacket>(1, kProPktRollBackAck));
    EXPECT_EQ(info_.FsmState, STK_UPG_STATE_STANDBY);
    EXPECT_TRUE(Reboots().empty());
    EXPECT_TRUE(upg::HoldsRollBackPassedOn());  // its side carries the upgrade no further meanwhile

    switch (beyond) {
      case Beyond::kAnswers: {
        auto answer = From<BarePacket>(3, kProPktRollBackAck);
        answer.Ctrl.RecvStackPort = 2;
        Deliver(answer);
        break;
      }
      case Beyond::kSendsItsOwn:
        Deliver(RollBack(3, 2));
        break;
      case Beyond::kGoes:
        for (u32 second = 0; second < 60; ++second) STK_UPG_TimerProcess();
        EXPECT_TRUE(Reboots().empty());
        around_.PortUp[1] = false;
        STK_UPG_TimerProcess();
        break;
      case Beyond::kIsSilentForAllResends: {
        // The resend pass runs every 500 ms and sends again every fourth pass.
        const size_t before = Sent(kProPktRollBack, 2).size();
        for (u32 pass = 0; pass < 2000 * 4 - 4; ++pass) STK_ResendMessage(kModulePro);
        STK_UPG_TimerProcess();
        EXPECT_TRUE(Reboots().empty());
        for (u32 pass = 0; pass < 8; ++pass) STK_ResendMessage(kModulePro);
        EXPECT_EQ(Sent(kProPktRollBack, 2).size() - before, 2000U);
        STK_UPG_TimerProcess();
        break;
      }
      case Beyond::kIsSilentAsThisMemberMustReset:
        EXPECT_TRUE(upg::TakeRollBackPassedOnInstead());
        break;
    }
    EXPECT_EQ(info_.FsmState, STK_UPG_STATE_IDLE);
    EXPECT_EQ(info_.Report.UpgradeRslt, upg::kResultStandbyTimeout);
    EXPECT_EQ(Reboots(), std::vector<u32>{kRebootStandbyUpgradeFailed});
    EXPECT_EQ(standin::SavedEnv(upg::kKeyNextBootFile), "old.pkg");
    EXPECT_FALSE(upg::TakeRollBackPassedOnInstead());  // nothing left to take: the other reset goes ahead
    EXPECT_FALSE(upg::HoldsRollBackPassedOn());
    around_.Packets.clear();
  }
}

// The side's master says that its half is over once it is restored and online; a side that then hears nothing of the
// old master for the wait of a standby carries the traffic, and opens the rest of the side with it.
TEST_F(UpgradeExchange, TheSideCountsAnOldMasterLostThatItDoesNotHearFrom) {
  BeUpgrading(2);
  info_.OldMasterMac = test::MacOf(1);
  Local().LocalRole = STK_ROLE_MASTER;
  STK_UPG_TimerProcess();
  EXPECT_TRUE(Sent(kProPktStandbyOver).empty());  // not yet restored and online

  info_.CfgRestore = info_.OnlineState = 1;
  STK_UPG_TimerProcess();
  EXPECT_EQ(Sent(kProPktStandbyOver).size(), 1U);
  for (u32 second = 1; second < upg::kOldMasterLossSeconds; ++second) STK_UPG_TimerProcess();
  Deliver(From<BarePacket>(1, kProPktStandbyOverAck));  // the old master is there after all
  for (u32 second = 0; second < upg::kOldMasterLossSeconds; ++second) STK_UPG_TimerProcess();
  EXPECT_EQ(info_.FsmState, STK_UPG_STATE_STANDBY);
  EXPECT_TRUE(Sent(kProPktOpenAllPort).empty());

  STK_UPG_TimerProcess();
  EXPECT_EQ(info_.FsmState, STK_UPG_STATE_MASTER_GROUP);
  EXPECT_EQ(standin::Driver().OpenPortType, upg::kPortsOpen);
  EXPECT_EQ(Sent(kProPktOpenAllPort).size(), 1U);
  EXPECT_EQ(upg::KeepsApart(),
            upg::Apart::kFromOldMaster);  // until the old master is heard from again, on the new release

  Deliver(From<BarePacket>(1, kProPktMasterStartUpg));
  EXPECT_EQ(upg::KeepsApart(), upg::Apart::kNot);
  EXPECT_EQ(info_.FsmState, STK_UPG_STATE_MASTER_GROUP);
}

// A member that takes no part in the upgrade answers the side's word as any member outside an upgrade does: the side
// passes that answer on but takes only the old master's.
TEST_F(UpgradeExchange, TheSideTakesTheAnswerToItsWordOnlyFromTheOldMaster) {
  ASSERT_NO_FATAL_FAILURE(WordTheOldMaster());
  const auto told_again = [this] {
    around_.Packets.clear();
    for (u32 tick = 0; tick < 10; ++tick) STK_ResendMessage(kModulePro);
    return !Sent(kProPktStandbyOver).empty();
  };
  Deliver(From<BarePacket>(3, kProPktStandbyOverAck));
  EXPECT_TRUE(test::Logged("which is not the old master"));
  EXPECT_TRUE(told_again());
  Deliver(From<BarePacket>(1, kProPktStandbyOverAck));
  EXPECT_FALSE(told_again());
  EXPECT_EQ(info_.FsmState, STK_UPG_STATE_STANDBY);
}

// The old master says that it is ready only after its reboot. A side's master that has it still in the standby's half,
// as one that missed the OpenAllPort and took a restarted old master's answer to its word, leaves it unanswered, opens
// as on the old master's restart, and answers the copy that the old master sends again.
TEST_F(UpgradeExchange, AnOldMasterReadyInTheStandbysHalfOpensTheSideBeforeItIsAnswered) {
  ASSERT_NO_FATAL_FAILURE(WordTheOldMaster());
  Deliver(From<BarePacket>(1, kProPktStandbyOverAck));
  ASSERT_EQ(upg::CurrentSideState(), upg::SideState::kAnswered);

  around_.Packets.clear();
  Deliver(From<BarePacket>(1, kProPktOldMasterReady));
  EXPECT_TRUE(Sent(kProPktOldMasterReadyAck).empty());
  EXPECT_EQ(info_.FsmState, STK_UPG_STATE_STANDBY);

  STK_UPG_TimerProcess();
  EXPECT_EQ(info_.FsmState, STK_UPG_STATE_MASTER_GROUP);
  EXPECT_EQ(Sent(kProPktOpenAllPort).size(), 1U);
  EXPECT_EQ(upg::CurrentSideState(), upg::SideState::kOpenAlone);

  around_.Packets.clear();
  Deliver(From<BarePacket>(1, kProPktOldMasterReady));
  EXPECT_EQ(Sent(kProPktOldMasterReadyAck).size(), 1U);
  EXPECT_EQ(info_.PeerOnlineState, 1);
}

// A side opened by another of its members counts the old master lost: it holds back from it until the link thread
// hears it again, which ends the count at once, and through a restart, which resumes the side's state while the
// upgrade runs.
TEST_F(UpgradeExchange, ASideOpenedWithoutTheOldMasterHoldsBackFromItUntilItIsHeard) {
  BeUpgrading(2);
  info_.OldMasterMac = test::MacOf(1);
  Deliver(From<BarePacket>(3, kProPktOpenAllPort));
  ASSERT_EQ(info_.FsmState, STK_UPG_STATE_MASTER_GROUP);
  EXPECT_EQ(upg::CurrentSideState(), upg::SideState::kOpenAlone);
  EXPECT_EQ(upg::KeepsApart(), upg::Apart::kFromOldMaster);

  upg::ResumeSide();  // as after a restart
  EXPECT_EQ(upg::CurrentSideState(), upg::SideState::kOpenAlone);
  EXPECT_EQ(upg::KeepsApart(), upg::Apart::kFromOldMaster);

  upg::NoteOldMasterHeardAgain();  // the link thread's note
  EXPECT_EQ(upg::TowardOldMaster(), upg::Toward::kAll);
  EXPECT_EQ(upg::KeepsApart(), upg::Apart::kNot);
  STK_UPG_TimerProcess();
  EXPECT_EQ(upg::CurrentSideState(), upg::SideState::kOldMasterBack);
  upg::ResumeSide();
  EXPECT_EQ(upg::KeepsApart(), upg::Apart::kNot);

  // A member that loses power as its upgrade ends, before the row that ends it is saved, resumes nothing.
  info_.UpgradeState = 0;
  upg::ResumeSide();
  EXPECT_EQ(upg::CurrentSideState(), upg::SideState::kApart);
}

// The old master's own OpenAllPort opens the side as the upgrade means it to: nothing is held back from it.
TEST_F(UpgradeExchange, ASideOpenedByTheOldMasterHoldsNothingBackFromIt) {
  BeUpgrading(2);
  info_.OldMasterMac = test::MacOf(1);
  Deliver(From<BarePacket>(1, kProPktOpenAllPort));
  EXPECT_EQ(upg::CurrentSideState(), upg::SideState::kOpen);
  EXPECT_EQ(upg::KeepsApart(), upg::Apart::kNot);
}

// A request goes out of every stack port until it is answered, not only out of those that were up as it was sent: a
// port that was down takes it once it is up again, and resends it from then on as the others do. A request sent before
// the member has run in a stack, as at its start, is for nobody yet and goes nowhere later.
TEST_F(UpgradeExchange, ARequestSentWhileItsPortsWereDownGoesOutOnceTheyAreUp) {
  struct Case {
    const char* What;
    bool Runs;
    bool AnsweredMeanwhile;
    size_t SentOnceUp;
  } const cases[] = {
      {"running, unanswered", true, false, 1},
      {"running, answered the other way", true, true, 0},
      {"before its election has run", false, false, 0},
  };
  const auto resends = [] {
    STK_RESEND_MSG_INFO_S query{};
    query.ModuleId = kModulePro;
    query.MessageType = query.MessageQueryKey = kProPktOldMasterReady;
    u32 keys[pub::kMaxResendKeys] = {};
    u32 count = 0;
    STK_QueryAllResendKey(&query, pub::kMaxResendKeys, keys, &count);
    return count;
  };
  for (const Case& each : cases) {
    SCOPED_TRACE(each.What);
    BeUpgrading(1);
    around_.PortUp[0] = around_.PortUp[1] = false;
    if (!each.Runs) Local().State = STK_STATE_ELECTING;
    STK_UPG_SendOldMasterReady();
    STK_UPG_TimerProcess();
    EXPECT_TRUE(Sent(kProPktOldMasterReady, 1).empty());
    EXPECT_TRUE(Sent(kProPktOldMasterReady, 2).empty());
    EXPECT_EQ(resends(), 0U);

    if (each.AnsweredMeanwhile) Deliver(From<BarePacket>(2, kProPktOldMasterReadyAck));
    around_.PortUp[1] = true;
    STK_UPG_TimerProcess();
    STK_UPG_TimerProcess();
    EXPECT_EQ(Sent(kProPktOldMasterReady, 2).size(), each.SentOnceUp);
    EXPECT_TRUE(Sent(kProPktOldMasterReady, 1).empty());
    EXPECT_EQ(resends(), each.SentOnceUp);

    around_.PortUp[0] = true;
    STK_UPG_TimerProcess();
    EXPECT_EQ(Sent(kProPktOldMasterReady, 1).size(), each.SentOnceUp);
    EXPECT_EQ(resends(), 2 * each.SentOnceUp);
    STK_UPG_ClearUpgVar();  // drops it with the upgrade
    STK_UPG_TimerProcess();
    EXPECT_EQ(resends(), 0U);
    around_.Packets.clear();
  }
}

}  // namespace
}  // namespace swarm
