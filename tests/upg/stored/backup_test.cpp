#include "upg/stored/backup.h"

#include <gmock/gmock.h>

#include <optional>
#include <string>

#include "base/text.h"
#include "pro/election/degrade.h"
#include "pro/member/assign.h"
#include "pro/records.h"
#include "pub/board/reboot.h"
#include "upg/checks.h"
#include "upg/exchange/exchange.h"
#include "upg/groups/groups.h"
#include "upg/held_start.h"
#include "upg/mng/commands.h"
#include "upg/mng/notify.h"
#include "upg/report/report_file.h"
#include "upg/report/report_time.h"
#include "upg/side/ask.h"
#include "upg/side/side.h"
#include "upg/stored/boot_files.h"
#include "upg/timer.h"
#include "upg/upgrade_fixture.h"

namespace swarm {
namespace {

using UpgradeBackup = test::UpgradeTest;

struct BatchOfOne : STK_UPG_GROUP_REQUEST_PKT_S {
  STK_UPG_GROUP_ENTRY_S Entry;
  STK_UPG_BACKUP_REPORT_S Image;
};

struct ReportAlone : STK_UPG_GROUP_REQUEST_PKT_S {
  STK_UPG_BACKUP_REPORT_S Image;
};

struct GroupChange : STK_UPG_INFO_REAL_BACKUP_PKT_S {
  STK_UPG_GROUP_BACKUP_S Data;
};

TEST_F(UpgradeBackup, TheStandbyStoresOfABatchWhatArrivedWhole) {
  BeUpgrading(1);
  PutInGroup(101, 2);
  Deliver(From<STK_UPG_GROUP_REQUEST_PKT_S>(2, kProPktUpgBatchBackup, test::MacOf(1)));
  BatchOfOne reply = Sent<BatchOfOne>(kProPktUpgBatchBackup).at(0);
  ASSERT_EQ(reply.Head.Total(), 3896U + 56);
  reply.Ctrl.BodyLength = reply.Head.BodyLength;
  reply.RollTime = 60;
  std::memset(reply.Image.Report.BasePacket, 'x', sizeof(reply.Image.Report.BasePacket));

  Local().Mac = test::MacOf(2);
  // The last is not the master's: an old standby's ask, sent to the master that it has lost, reaching this member.
  const struct {
    u32 Count;
    u32 Missing;
    u32 From;
    bool Entries;
    bool Image;
  } cases[] = {{1, 0, 1, true, true},
               {1, 1, 1, true, false},
               {1, 3669, 1, false, false},
               {0x24924925, 0, 1, false, false},
               {1, 0, 3, false, false}};
  for (const auto& [count, missing, from, entries, image] : cases) {
    SCOPED_TRACE(testing::Message() << count << " entries from " << from << ", " << missing << " bytes missing");
    STK_UPG_ClearLocalGroupInfo();
    STK_UPG_ClearLocalReportInfo();
    info_.BatchGroupOver = info_.ConfigTimerCnt = 0;
    reply.Count = count;
    reply.Ctrl.SrcMac = test::MacOf(from);
    STK_UPG_RcvBatchBackupUpgInfo(&reply.Ctrl, kFullLength<BatchOfOne> - missing);
    EXPECT_EQ(info_.BatchGroupOver, entries ? 1U : 0U);
    EXPECT_EQ(info_.ConfigTimerCnt, entries ? 60U : 0U);
    EXPECT_EQ(STK_UPG_GetGroupIDByMemberID(101), entries ? 2U : 0U);
    EXPECT_EQ(upg::CountNodes(upg::ReportNodes()), image ? 2U : 0U);
    EXPECT_EQ(std::strlen(info_.Report.BasePacket), image ? 255U : 0U);
  }
}

// A standby that was neither the old master nor the old standby, as a member of a larger old standby side, keeps the
// report of its own part in that upgrade, but not one of an earlier upgrade, which it would show for this one once it
// took over; one of the two takes the master's, but for a master group's failure where its own part of the same
// upgrade ended otherwise, which its own result tells.
TEST_F(UpgradeBackup, OnlyTheOldMasterAndStandbyTakeTheMastersReport) {
  Be(2);
  STK_UPG_BACKUP_REPORT_S image{};
  STK_UPG_SendBackupReport(&image);
  image.Report.OldMasterMAC = test::MacOf(1);
  image.Report.OldStandByMAC = test::MacOf(2);
  CopyText(image.Report.UpgradePackeage, "new.pkg");
  image.Report.UpgradeRslt = upg::kResultMasterTimeout;
  const struct {
    u32 Own;
    const char* OwnUpgradeTo;
    upg::Result OwnResult;
    upg::Result Shown;
  } kCases[] = {{1, "new.pkg", upg::kResultRunning, upg::kResultMasterTimeout},
                {1, "new.pkg", upg::kResultSuccess, upg::kResultSuccess},
                {1, "new.pkg", upg::kResultHeardWhileIsolated, upg::kResultHeardWhileIsolated},
                {2, "older.pkg", upg::kResultSuccess, upg::kResultMasterTimeout},
                {3, "new.pkg", upg::kResultSuccess, upg::kResultSuccess},
                {3, "older.pkg", upg::kResultSuccess, upg::kResultNone}};
  for (const auto& [own, own_upgrade_to, own_result, shown] : kCases) {
    SCOPED_TRACE(testing::Message() << own << " upgraded to " << own_upgrade_to << " with " << own_result);
    Local().Mac = test::MacOf(own);
    STK_UPG_ClearLocalReportInfo();
    info_.Report.OldMasterMAC = test::MacOf(1);
    CopyText(info_.Report.UpgradePackeage, own_upgrade_to);
    info_.Report.UpgradeRslt = own_result;
    const bool keeps_own =
        own == 3 || (own_result != upg::kResultRunning && own_upgrade_to == std::string_view("new.pkg"));
    EXPECT_EQ(STK_UPG_RecvBackupReport(&image), keeps_own ? kFailed : kOk);
    EXPECT_EQ(info_.Report.UpgradeRslt, shown);
  }
}

// A master's report that names no upgrade, as that of an old master that joined its old standbys' side, stands for
// none: a standby that took part keeps its own success.
TEST_F(UpgradeBackup, AMastersReportOfNoUpgradeLeavesTheStandbysOwn) {
  Be(2);
  STK_UPG_BACKUP_REPORT_S image{};
  STK_UPG_SendBackupReport(&image);
  image.Report.UpgradeRslt = upg::kResultSuccess;
  Local().Mac = test::MacOf(3);
  info_.Report.OldMasterMAC = test::MacOf(1);
  CopyText(info_.Report.UpgradePackeage, "new.pkg");
  info_.Report.UpgradeRslt = upg::kResultSuccess;
  EXPECT_EQ(STK_UPG_RecvBackupReport(&image), kFailed);
  EXPECT_EQ(info_.Report.UpgradeRslt, upg::kResultSuccess);
  EXPECT_EQ(info_.Report.OldMasterMAC, test::MacOf(1));
}

// A standby that kept no package from before, as on its first boot of this release, and boots the package of an
// upgrade that ended badly under a master of another package goes back to the upgrade's base, whether it was that
// upgrade's old standby or neither it nor its old master, and takes the master's report; under a master of its own
// package, or after a success, it stays.
TEST_F(UpgradeBackup, AStandbyThatKeptNoPackageFromBeforeGoesBackToTheBaseOfAFailedUpgrade) {
  for (const u32 old_standby : {2U, 3U}) {
    SCOPED_TRACE(testing::Message() << "old standby " << old_standby);
    Be(2);
    ForgetBootedPackages();
    Boot("new.pkg", "V200R005");
    STK_UPG_BACKUP_REPORT_S image{};
    STK_UPG_SendBackupReport(&image);
    image.Report.OldMasterMAC = test::MacOf(1);
    image.Report.OldStandByMAC = test::MacOf(old_standby);
    CopyText(image.Report.BasePacket, "old.pkg");
    CopyText(image.Report.UpgradePackeage, "new.pkg");
    const struct {
      const char* MasterVersion;
      upg::Result Result;
      const char* NextBoot;
    } kCases[] = {{"V200R005", upg::kResultHeardWhileIsolated, "new.pkg"},
                  {"V100R001", upg::kResultSuccess, "new.pkg"},
                  {"V100R001", upg::kResultHeardWhileIsolated, "old.pkg"}};
    const std::size_t reboots = Reboots().size();
    for (const auto& [version, result, next_boot] : kCases) {
      SCOPED_TRACE(version);
      CopyText(Global().Version, version);
      STK_UPG_ClearLocalReportInfo();
      image.Report.UpgradeRslt = result;
      STK_UPG_RecvBackupReport(&image);
      EXPECT_EQ(standin::SavedEnv(upg::kKeyNextBootFile), next_boot);
    }
    EXPECT_EQ(info_.Report.UpgradeRslt, upg::kResultHeardWhileIsolated);
    EXPECT_EQ(Reboots().size(), reboots + 1);
    EXPECT_EQ(Reboots().back(), kRebootStandbyUpgradeFailed);
    standin::SetEnv(upg::kKeyNextBootFile, "new.pkg");
  }
}

TEST_F(UpgradeBackup, AChangeWithABadLengthUsesUpNoSequenceNumber) {
  Be(2);
  const struct {
    u32 DataType;
    u32 Claimed;
    u32 Arrived;
    bool Taken;
  } cases[] = {{1, 96, 95, false}, {1, 0xFFFFFF20, 96, false}, {1, 13, 96, false},
               {2, 7, 96, false},  {1, 14, 14, true},          {2, 8, 8, true}};
  for (const auto& [type, claimed, arrived, taken] : cases) {
    SCOPED_TRACE(testing::Message() << "type " << type << ", length " << claimed);
    around_.Packets.clear();
    info_.SeqNum = 4;
    auto change = From<GroupChange>(1, kProPktUpgRealBackup, test::MacOf(2));
    change.DataType = type;
    change.SeqNum = 5;
    change.DataLength = claimed;
    change.Data = {101, 1, test::MacOf(101)};
    STK_UPG_RcvRealBackupUpgInfo(&change.Ctrl, kFullLength<STK_UPG_INFO_REAL_BACKUP_PKT_S> + arrived);
    EXPECT_EQ(info_.SeqNum, taken ? 5U : 4U);
    EXPECT_EQ(Sent(kProPktUpgRealBackup).size(), taken ? 1U : 0U);
  }
}

TEST_F(UpgradeBackup, AGroupResetIsResentMemberByMemberUntilAcknowledged) {
  Be(1);
  info_.BatchGroupOver = 1;
  for (u32 slot : Numbers(101, 104)) PutInGroup(slot, slot == 102 ? 2 : 1);
  Command(pro::kMngUpgradeGroupReset, be32(1));
  std::vector<GroupChange> changes = Sent<GroupChange>(kProPktUpgRealBackup);
  std::vector<u32> members;
  members.reserve(changes.size());
  for (const GroupChange& change : changes) members.push_back(change.Data.MemberID);
  ASSERT_EQ(members, (std::vector<u32>{101, 103, 104}));
  EXPECT_EQ(upg::CountNodes(upg::GroupNodes()), 1U);

  changes[1].BackupOrAck = upg::kRealBackupAck;
  changes[1].Ctrl.DestMac = test::MacOf(1);
  STK_UPG_RcvRealBackupUpgInfo(&changes[1].Ctrl, kFullLength<GroupChange>);
  around_.Packets.clear();
  STK_UPG_ResendUpgGroup();
  changes = Sent<GroupChange>(kProPktUpgRealBackup);
  ASSERT_EQ(changes.size(), 2U);
  EXPECT_EQ(changes[1].Data.MemberID, 104U);
  EXPECT_EQ(changes[1].SeqNum, 5U);
}

// The new master of a hand-over sends its standby no change before it has sent it a batch. It sends the old master,
// standby now, the batch unasked as it takes over, as a parent of the release before asks for none then; one of this
// release asks all the same, and has the same batch again.
TEST_F(UpgradeBackup, AfterAHandOverTheGroupsThatTheNewMasterIsGivenReachTheOldMaster) {
  Be(1);
  PutInGroup(101, 1);
  info_.BatchGroupOver = 1;
  Tell(kProSourceHighAvailability, pro::kHaMasterDegrade, be32{});
  ASSERT_TRUE(pro::IsStandby());
  EXPECT_EQ(info_.BatchGroupOver, 0U);
  EXPECT_EQ(STK_UPG_GetGroupIDByMemberID(101), 0U) << "until the new master's batch brings it";
  const auto degrade = Sent<STK_PRO_MASTER_DEGRADE_PKT_S>(kProPktMasterDegrade).at(0);
  const auto request = Sent<STK_UPG_GROUP_REQUEST_PKT_S>(kProPktUpgBatchBackup).at(0);
  EXPECT_EQ(request.RequestOrReply, upg::kBatchRequest);
  EXPECT_EQ(request.Ctrl.DestMac, test::MacOf(2));

  Be(2);
  PutInGroup(101, 1);
  info_.BatchGroupOver = 1;  // the old master's batch, taken as standby
  Deliver(degrade);
  ASSERT_TRUE(pro::IsMaster());
  EXPECT_EQ(info_.BatchGroupOver, 1U);
  const BatchOfOne unasked = Sent<BatchOfOne>(kProPktUpgBatchBackup).at(0);
  EXPECT_EQ(unasked.RequestOrReply, upg::kBatchReply);
  EXPECT_EQ(unasked.Ctrl.DestMac, test::MacOf(1));
  EXPECT_EQ(unasked.Count, 1U);
  EXPECT_EQ(unasked.Entry.StackID, 101U);
  Command(pro::kMngUpgradeGroup, STK_UPG_GROUP_MSG_S{{2, 1}});
  const auto changes = Sent<GroupChange>(kProPktUpgRealBackup);
  ASSERT_EQ(changes.size(), 1U);
  EXPECT_EQ(changes[0].Ctrl.DestMac, test::MacOf(1));
  EXPECT_EQ(changes[0].Data.MemberID, 1U);
  EXPECT_EQ(changes[0].Data.GroupID, 2U);

  Deliver(request);
  const auto replies = Sent<BatchOfOne>(kProPktUpgBatchBackup);
  ASSERT_EQ(replies.size(), 2U);
  EXPECT_EQ(replies[1].Ctrl.DestMac, test::MacOf(1));
  EXPECT_EQ(replies[1].Count, 2U);
}

// The new master of a hand-over that comes as an upgrade starts sends no batch: the old master's report is its own.
TEST_F(UpgradeBackup, TheNewMasterOfAHandOverDuringAnUpgradeSendsNoBatch) {
  Be(1);
  Tell(kProSourceHighAvailability, pro::kHaMasterDegrade, be32{});
  const auto degrade = Sent<STK_PRO_MASTER_DEGRADE_PKT_S>(kProPktMasterDegrade).at(0);
  BeUpgrading(2);
  Deliver(degrade);
  ASSERT_TRUE(pro::IsMaster());
  EXPECT_THAT(Sent(kProPktUpgBatchBackup), ::testing::IsEmpty());
}

// During an upgrade the groups stay as they are: they are what the halves upgrade by.
TEST_F(UpgradeBackup, AHandOverDuringAnUpgradeKeepsTheGroups) {
  BeUpgrading(1);
  PutInGroup(101, 1);
  Tell(kProSourceHighAvailability, pro::kHaMasterDegrade, be32{});
  EXPECT_EQ(STK_UPG_GetGroupIDByMemberID(101), 1U);
  EXPECT_THAT(Sent(kProPktUpgBatchBackup), ::testing::IsEmpty());
}

// A parent whose upgrade started before it was named standby holds no groups. As old standby it asks its old master for
// them once a second, and takes the old master's batch whichever member it names, as one of the release before names
// its standby; the old master answers the member that asked, and sends it no change, for only its standby took a batch.
TEST_F(UpgradeBackup, AnOldStandbyParentWithoutGroupsAsksItsOldMasterUntilItHasThem) {
  BeUpgrading(1, kParent);
  g_stVstkCfg.EnableFlag = 1;
  for (const auto& [member, group] : {std::pair{1U, 1U}, {101U, 1U}, {2U, 2U}, {103U, 2U}}) PutInGroup(member, group);
  info_.ConfigTimerCnt = 120;  // as the operator set it on the master
  Deliver(From<STK_UPG_GROUP_REQUEST_PKT_S>(3, kProPktUpgBatchBackup, test::MacOf(1)));
  const auto answers = Sent<STK_UPG_GROUP_REQUEST_PKT_S>(kProPktUpgBatchBackup);
  ASSERT_EQ(answers.size(), 1U);
  EXPECT_EQ(answers[0].Ctrl.DestMac, test::MacOf(3));
  EXPECT_EQ(answers[0].RequestOrReply, upg::kBatchReply);
  EXPECT_EQ(answers[0].Count, 4U);
  EXPECT_EQ(info_.BatchGroupOver, 0U);
  struct BatchOfFour : STK_UPG_GROUP_REQUEST_PKT_S {
    STK_UPG_GROUP_ENTRY_S Entries[4];
    STK_UPG_BACKUP_REPORT_S Image;
  };
  BatchOfFour batch = Sent<BatchOfFour>(kProPktUpgBatchBackup).at(0);
  batch.Ctrl.DestMac = test::MacOf(4);  // another member than the asker

  STK_UPG_ClearLocalGroupInfo();
  STK_UPG_ClearLocalReportInfo();
  info_ = {};
  BeUpgrading(2, kParent);
  g_stVstkCfg.EnableFlag = 1;
  info_.OldMasterMac = test::MacOf(1);
  info_.PeerMemberID = 1;
  // Never the standby, it runs its half on the time that it has of its own.
  info_.ConfigTimerCnt = upg::kDefaultRollbackSeconds;
  info_.Report.Rolltime = upg::kDefaultRollbackSeconds;
  STK_UPG_StartOrStopTimer(upg::kStandbyTimer, upg::kStartTimer);
  info_.StandbyTimerCnt = 200;
  STK_UPG_TimerProcess();
  const auto asks = Sent<STK_UPG_GROUP_REQUEST_PKT_S>(kProPktUpgBatchBackup);
  ASSERT_EQ(asks.size(), 1U);
  EXPECT_EQ(asks[0].RequestOrReply, upg::kBatchRequest);
  EXPECT_EQ(asks[0].Ctrl.DestMac, test::MacOf(1));

  batch.Ctrl.SrcMac = test::MacOf(3);
  Deliver(batch);
  EXPECT_EQ(info_.MyGroupID, 0U) << "only the old master's groups are taken";
  batch.Ctrl.SrcMac = test::MacOf(1);
  info_.CfgRestore = info_.OnlineState = 1;  // reported before the groups came
  Deliver(batch);
  EXPECT_EQ(info_.MyGroupID, 2U);
  for (const auto& node : upg::GroupNodes()) {
    if (node.StackID != 2) continue;
    EXPECT_EQ(node.CfgRestore, 1U);
    EXPECT_EQ(node.OnlineState, 1U);
  }
  EXPECT_EQ(STK_UPG_GetGroupIDByMemberID(101), 1U);
  EXPECT_EQ(info_.Report.UpgradeRslt, upg::kResultRunning) << "its own report stands";
  // The old master's roll-back time bounds its half from now on: past it already, the half fails at the next second.
  EXPECT_EQ(info_.ConfigTimerCnt, 120U);
  EXPECT_EQ(info_.Report.Rolltime, 120U);
  EXPECT_EQ(info_.StandbyTimerOut, info_.StandbyTimerCnt + 1);
  EXPECT_EQ(standin::SavedEnv(upg::kKeyRollTime), "120");
  EXPECT_EQ(standin::SavedEnv(upg::kKeyGroupId), "2");
  EXPECT_EQ(standin::SavedEnv("groupidstr2"), "2;103");
  around_.Packets.clear();
  STK_UPG_TimerProcess();
  EXPECT_THAT(Sent(kProPktUpgBatchBackup), ::testing::IsEmpty());
}

struct BatchOfFour : STK_UPG_GROUP_REQUEST_PKT_S {
  STK_UPG_GROUP_ENTRY_S Entries[4];
  STK_UPG_BACKUP_REPORT_S Image;
};

// A standby parent started while the master still takes the groups holds its start: it asks its master for them once
// a second and starts with the batch of a master whose upgrade runs, taken whole; with none within the bound it
// refuses the start and rolls back a master that started.
TEST_F(UpgradeBackup, AStandbyParentStartsWithTheWholeGroupsOfAMasterWhoseUpgradeRuns) {
  Be(1, kParent);
  g_stVstkCfg.EnableFlag = 1;
  for (const auto& [member, group] : {std::pair{1U, 1U}, {101U, 1U}, {2U, 2U}, {102U, 2U}}) PutInGroup(member, group);
  const auto ask = From<STK_UPG_GROUP_REQUEST_PKT_S>(2, kProPktUpgBatchBackup, test::MacOf(1));
  Deliver(ask);
  Command(pro::kMngUpgradeStart, be32{});
  ASSERT_EQ(info_.UpgradeRole, upg::kRoleOldMaster);
  Deliver(ask);
  const auto answers = Sent<BatchOfFour>(kProPktUpgBatchBackup);
  ASSERT_EQ(answers.size(), 2U);
  const BatchOfFour before_start = answers[0];
  const BatchOfFour running = answers[1];
  ASSERT_EQ(running.Image.Report.UpgradeRslt, upg::kResultRunning);

  const auto be_standby = [&] {
    STK_UPG_ClearLocalGroupInfo();
    STK_UPG_ClearLocalReportInfo();
    info_ = {};
    Be(2, kParent);
    g_stVstkCfg.EnableFlag = 1;
    // What the backups of the entries have brought so far: this parent's own entry is still to come.
    PutInGroup(1, 1);
    PutInGroup(101, 1);
    info_.BatchGroupOver = 1;
    around_.Packets.clear();
    Command(pro::kMngUpgradeStart, be32{});
  };
  const auto asks = [&] {
    u32 count = 0;
    for (const auto& sent : Sent<STK_UPG_GROUP_REQUEST_PKT_S>(kProPktUpgBatchBackup)) {
      if (sent.RequestOrReply == upg::kBatchRequest && sent.Ctrl.DestMac == test::MacOf(1)) ++count;
    }
    return count;
  };

  be_standby();
  EXPECT_FALSE(upg::IsUpgrading()) << "held, not refused";
  EXPECT_EQ(asks(), 1U);
  Deliver(before_start);
  STK_UPG_TimerProcess();
  EXPECT_FALSE(upg::IsUpgrading()) << "the master takes groups until its upgrade runs";
  EXPECT_EQ(asks(), 2U);
  Deliver(running);
  ASSERT_TRUE(upg::IsUpgrading());
  EXPECT_EQ(info_.UpgradeRole, upg::kRoleOldStandby);
  EXPECT_EQ(info_.MyGroupID, 2U);
  EXPECT_EQ(STK_UPG_GetGroupIDByMemberID(102), 2U);
  EXPECT_EQ(standin::Env("groupidstr2"), "2;102");

  be_standby();
  for (u32 second = 1; second < upg::kHeldStartSeconds; ++second) STK_UPG_TimerProcess();
  EXPECT_EQ(asks(), upg::kHeldStartSeconds);
  EXPECT_THAT(Sent(kProPktRollBack), ::testing::IsEmpty());
  STK_UPG_TimerProcess();
  EXPECT_THAT(Sent(kProPktRollBack), ::testing::SizeIs(1)) << "the start is refused, a master that started rolls back";
  Deliver(running);
  EXPECT_FALSE(upg::IsUpgrading());
}

// A standby parent whose start waits for its master's groups and to which that master hands the stack over meanwhile,
// as in a hand-over in the same moment as the start, has no master to send them: at the next look it takes the start as
// the master, by the groups that it holds. One that leads the stack because its master was lost waits on: that master
// may run the upgrade as the old master in a half of its own, and a second old master would keep the halves apart.
TEST_F(UpgradeBackup, AStandbyParentThatTakesTheStackOverWhileItsStartWaitsTakesItAsTheMasterOnlyWhenHandedIt) {
  struct Case {
    const char* name;
    bool with_groups;
    bool handed_over;
  };
  for (const Case& c :
       {Case{"handed over, groups that give each parent one", true, true}, Case{"handed over, no groups", false, true},
        Case{"master lost, groups that give each parent one", true, false}}) {
    SCOPED_TRACE(c.name);
    STK_UPG_ClearLocalGroupInfo();
    STK_UPG_ClearLocalReportInfo();
    info_ = {};
    Be(2, kParent);
    g_stVstkCfg.EnableFlag = 1;
    if (c.with_groups) {
      for (const auto& [member, group] : {std::pair{1U, 1U}, {101U, 1U}, {2U, 2U}, {102U, 2U}})
        PutInGroup(member, group);
    }
    info_.BatchGroupOver = 1;
    Command(pro::kMngUpgradeStart, be32{});
    ASSERT_TRUE(upg::IsStartHeldForGroups());
    STK_UPG_TimerProcess();
    ASSERT_FALSE(upg::IsUpgrading()) << "held while it is the standby";

    Local().LocalRole = Member(2).LocalRole = STK_ROLE_MASTER;
    pro::DescribeSelfAsMaster(Global(), Member(2));
    if (c.handed_over) {
      Member(1).LocalRole = STK_ROLE_STANDBY;
      pro::RecordStandby(Global(), 1, 0, test::MacOf(1));
    } else {
      pro::RecordStandby(Global(), 0, 0, Mac::Broadcast());
    }
    around_.Packets.clear();
    const size_t roll_backs_before = test::MngMessages(upg::kNoticeRollBack).size();
    STK_UPG_TimerProcess();
    if (!c.handed_over) {
      EXPECT_TRUE(upg::IsStartHeldForGroups()) << "its master may run the upgrade apart";
      EXPECT_FALSE(upg::IsUpgrading());
      for (u32 look = 2; look < upg::kHeldStartSeconds; ++look) STK_UPG_TimerProcess();
      EXPECT_FALSE(upg::IsStartHeldForGroups());
      EXPECT_FALSE(upg::IsUpgrading()) << "no second old master";
      EXPECT_EQ(test::MngMessages(upg::kNoticeRollBack).size(), roll_backs_before + 1) << "the refusal is told";
      EXPECT_EQ(info_.Report.UpgradeRslt, upg::kResultNone);
      continue;
    }
    EXPECT_FALSE(upg::IsStartHeldForGroups());
    EXPECT_THAT(Sent(kProPktRollBack), ::testing::IsEmpty()) << "it has no master to roll back";
    if (c.with_groups) {
      EXPECT_TRUE(upg::IsUpgrading());
      EXPECT_EQ(info_.UpgradeRole, upg::kRoleOldMaster);
      EXPECT_EQ(test::MngMessages(upg::kNoticeRollBack).size(), roll_backs_before);
    } else {
      EXPECT_FALSE(upg::IsUpgrading());
      EXPECT_TRUE(test::Logged("the master refuses the fabric upgrade"));
      EXPECT_EQ(test::MngMessages(upg::kNoticeRollBack).size(), roll_backs_before + 1) << "the refusal is told";
      EXPECT_EQ(info_.Report.UpgradeRslt, upg::kResultNone);
    }
  }
}

// The report of an upgrade to new.pkg that old master 5 started, as its side knows it in the standby's half.
STK_UPG_REPORT_S SideReport() { return test::SideReportOf(upg::kResultRunning, STK_UPG_STATE_STANDBY); }

// A report made from another by changing what a case needs.
class ReportLike {
 public:
  explicit ReportLike(const STK_UPG_REPORT_S& report) : report_(report) {}
  ReportLike& Result(upg::Result result) {
    report_.UpgradeRslt = result;
    return *this;
  }
  ReportLike& Base(const char* package) {
    CopyText(report_.BasePacket, package);
    return *this;
  }
  ReportLike& Planned(const char* package) {
    CopyText(report_.UpgradePackeage, package);
    return *this;
  }
  ReportLike& Started(u32 seconds) {
    report_.StartTime = upg::TimeFromSeconds(seconds);
    return *this;
  }
  operator STK_UPG_REPORT_S() const { return report_; }

 private:
  STK_UPG_REPORT_S report_;
};

class UpgradeReports : public test::UpgradeTest {
 protected:
  static constexpr u32 kSidesRollTime = 77;

  static ReportAlone ReportFrom(u32 sender, u32 addressee, const STK_UPG_REPORT_S& report,
                                upg::BatchDirection direction = upg::kBatchReply) {
    auto packet = From<ReportAlone>(sender, kProPktUpgBatchBackup, test::MacOf(addressee));
    packet.RequestOrReply = direction;
    packet.RollTime = kSidesRollTime;
    STK_UPG_SendBackupReport(&packet.Image);
    packet.Image.Report = report;
    return packet;
  }

  // The one report sent since the last look, the side's of an upgrade that still runs, to this member.
  void ExpectSideReportSentTo(u32 member) {
    const auto sent = Sent<ReportAlone>(kProPktUpgBatchBackup);
    ASSERT_EQ(sent.size(), 1U);
    EXPECT_EQ(sent[0].Ctrl.DestMac, test::MacOf(member));
    EXPECT_EQ(sent[0].Image.Report.OldMasterMAC, test::MacOf(5));
    EXPECT_EQ(sent[0].Image.Report.UpgradeRslt, upg::kResultRunning);
    around_.Packets.clear();
  }

  // Assigned by a master, with `own` as its report and no upgrade's reboot behind it; what was sent before is
  // forgotten.
  void AssignedWith(const STK_UPG_REPORT_S& own) {
    info_.Report = own;
    info_.UpgradeReboot = 0;
    around_.Packets.clear();
    EXPECT_EQ(STK_UPG_OldMasterAssignCheck(0), kOk);
  }
};

// An old standby that a master of no upgrade takes in sends the master the side's report until the master's answer
// says that it ended this upgrade or leads the side; with answers that say neither it ends its upgrade in the end,
// and with no answer at all it asks on.
TEST_F(UpgradeReports, AnOldStandbyTakenInByAMasterOfNoUpgradeAsksUntilTheMastersReportSettlesIt) {
  const STK_UPG_REPORT_S ended = ReportLike(SideReport()).Result(upg::kResultSuccess);
  const STK_UPG_REPORT_S earlier = ReportLike(ended).Planned("older.pkg");
  const struct {
    const char* Name;
    std::optional<STK_UPG_REPORT_S> Answer;
    bool UpgradesAfterAnswer;
    bool AsksAgain;
    bool UpgradesAfterTime;
  } kCases[] = {{"ended this upgrade", ended, false, false, false},
                {"ended another upgrade", earlier, true, true, false},
                {"took no part", STK_UPG_REPORT_S{}, true, true, false},
                {"leads the side", SideReport(), true, false, true},
                {"no answer", std::nullopt, true, true, true}};
  for (const auto& row : kCases) {
    SCOPED_TRACE(row.Name);
    BeUpgrading(2);
    info_.OldMasterMac = test::MacOf(5);
    info_.Report = SideReport();
    EXPECT_EQ(STK_UPG_OldMasterAssignCheck(0), kOk);
    ASSERT_TRUE(upg::IsUpgrading());
    ExpectSideReportSentTo(1);

    if (row.Answer) Deliver(ReportFrom(1, 2, *row.Answer));
    EXPECT_EQ(upg::IsUpgrading(), row.UpgradesAfterAnswer);
    for (u32 second = 0; second < upg::kMasterAskSeconds; ++second) upg::TendSide();
    EXPECT_EQ(Sent(kProPktUpgBatchBackup).empty(), !row.AsksAgain);
    for (u32 second = upg::kMasterAskSeconds; second < upg::kMasterReportSeconds; ++second) upg::TendSide();
    EXPECT_EQ(upg::IsUpgrading(), row.UpgradesAfterTime);
    STK_UPG_ClearUpgVar();
  }
}

// A master of this member's package answers every ask: while none comes back the asks or the answers are lost, and the
// member asks on, however long that lasts, and ends its upgrade with the answer that comes in the end.
TEST_F(UpgradeReports, AnOldStandbyAsksOnWhileItsAsksGoUnanswered) {
  BeUpgrading(2);
  info_.OldMasterMac = test::MacOf(5);
  info_.Report = SideReport();
  EXPECT_EQ(STK_UPG_OldMasterAssignCheck(0), kOk);
  for (u32 second = 0; second < 3 * upg::kMasterReportSeconds; ++second) upg::TendSide();
  ASSERT_TRUE(upg::IsUpgrading());
  EXPECT_EQ(Sent(kProPktUpgBatchBackup).size(), 1 + 3 * upg::kMasterReportSeconds / upg::kMasterAskSeconds);

  const STK_UPG_REPORT_S ended = ReportLike(SideReport()).Result(upg::kResultSuccess);
  Deliver(ReportFrom(1, 2, ended));
  EXPECT_FALSE(upg::IsUpgrading());
  EXPECT_EQ(info_.Report.UpgradeRslt, upg::kResultSuccess);
}

// The old master, which takes no part as an old standby, ends the upgrade of an old standby that it takes in. On the
// package from before it may answer no ask: the member ends at once and sends it nothing. On the member's package it
// answers, and its report says how it ended: a member of the opened side that missed its roll-back ends as that
// roll-back would have it.
TEST_F(UpgradeReports, AnOldStandbyTakenInByTheOldMasterEndsAsTheOldMasterDid) {
  const struct {
    const char* Name;
    const char* MasterVersion;
    std::optional<upg::Result> Answer;
    upg::Result Result;
  } kCases[] = {{"package from before", "V100R001", std::nullopt, upg::kResultSuccess},
                {"ended well", "V200R005", upg::kResultSuccess, upg::kResultSuccess},
                {"its half failed", "V200R005", upg::kResultMasterTimeout, upg::kResultMasterTimeout}};
  for (const auto& row : kCases) {
    SCOPED_TRACE(row.Name);
    BeUpgrading(2);
    ASSERT_EQ(STK_UPG_FsmTansfer(STK_UPG_EVENT_OPEN_PORT), kOk);
    ASSERT_TRUE(upg::IsOldStandbyIn(STK_UPG_STATE_MASTER_GROUP));
    CopyText(Local().Version, "V200R005");
    CopyText(Global().Version, row.MasterVersion);
    info_.OldMasterMac = test::MacOf(1);
    info_.Report = SideReport();
    info_.Report.OldMasterID = 1;
    info_.Report.OldMasterMAC = test::MacOf(1);
    around_.Packets.clear();
    EXPECT_EQ(STK_UPG_OldMasterAssignCheck(0), kOk);
    if (row.Answer) {
      const auto sent = Sent<ReportAlone>(kProPktUpgBatchBackup);
      ASSERT_EQ(sent.size(), 1U);
      EXPECT_EQ(sent[0].Ctrl.DestMac, test::MacOf(1));
      EXPECT_TRUE(upg::IsUpgrading());
      STK_UPG_REPORT_S ended = info_.Report;
      ended.UpgradeRslt = *row.Answer;
      Deliver(ReportFrom(1, 2, ended));
    } else {
      EXPECT_THAT(Sent(kProPktUpgBatchBackup), ::testing::IsEmpty());
    }
    EXPECT_FALSE(upg::IsUpgrading());
    EXPECT_EQ(info_.Report.UpgradeRslt, row.Result);
    STK_UPG_ClearUpgVar();
    around_.Packets.clear();
  }
}

// A master that took no part leads the side from the side's report, with the side's roll-back time, and answers each
// report with its own; one that ended this same upgrade stays out of it and says so.
TEST_F(UpgradeReports, AMasterOfNoUpgradeLeadsTheSideFromItsReport) {
  Be(1);
  Deliver(ReportFrom(2, 1, SideReport()));
  ASSERT_TRUE(upg::IsOldStandbyIn(STK_UPG_STATE_STANDBY));
  EXPECT_TRUE(upg::IsUpgrading());
  EXPECT_EQ(info_.OldMasterMac, test::MacOf(5));
  EXPECT_EQ(info_.PeerMemberID, 5U);
  EXPECT_EQ(info_.ConfigTimerCnt, kSidesRollTime);
  // Its half is bounded by the side's roll-back time, also until a restart takes that time up again.
  EXPECT_EQ(info_.StandbyTimerOut, kSidesRollTime);
  EXPECT_EQ(standin::SavedEnv(upg::kKeyRollTime), std::to_string(kSidesRollTime));
  EXPECT_EQ(standin::Env(upg::kKeyBasePackage), "old.pkg");
  for (int ask = 0; ask < 2; ++ask) {
    ExpectSideReportSentTo(2);
    Deliver(ReportFrom(2, 1, SideReport()));
  }
  STK_UPG_ClearUpgVar();

  const STK_UPG_REPORT_S ended = ReportLike(SideReport()).Result(upg::kResultSuccess);
  info_.Report = ended;
  around_.Packets.clear();
  Deliver(ReportFrom(2, 1, SideReport()));
  EXPECT_FALSE(upg::IsUpgrading());
  EXPECT_EQ(info_.ConfigTimerCnt, upg::kDefaultRollbackSeconds);
  const auto answers = Sent<ReportAlone>(kProPktUpgBatchBackup);
  ASSERT_EQ(answers.size(), 1U);
  EXPECT_EQ(answers[0].Image.Report.UpgradeRslt, upg::kResultSuccess);
}

// A master of no upgrade takes part from an old standby's report only where its own last change of package was the
// side's, from its base to its planned package: one that has run its package since before takes none.
TEST_F(UpgradeReports, AMasterOfNoUpgradeTakesPartOnlyWhereItBootedTheSidesPackageFromItsBase) {
  const struct {
    const char* FirstBoot;
    bool TakesPart;
  } kCases[] = {{"old.pkg", true}, {"new.pkg", false}, {"older.pkg", false}};
  for (const auto& [first_boot, takes_part] : kCases) {
    SCOPED_TRACE(first_boot);
    Be(1);
    standin::SetEnv(upg::kKeyLastBootFile, first_boot);
    upg::KeepBootedPackage();
    standin::SetEnv(upg::kKeyLastBootFile, "new.pkg");
    upg::KeepBootedPackage();
    Deliver(ReportFrom(2, 1, SideReport()));
    EXPECT_EQ(upg::IsUpgrading(), takes_part);
    STK_UPG_ClearUpgVar();
    ForgetBootedPackages();
  }
}

// A master that took no part, with the old master among its members, takes part from the report of an old standby
// whose side has opened: it ends the side with that old master when the old master told last that it upgrades no
// more, by its acknowledgement or by its roll-back since, and runs the side's package. An old master that still
// upgrades says that it is ready itself, and one that went back to another package ends nothing here.
TEST_F(UpgradeReports, AMasterThatTakesPartBesideAnOldMasterThatHasEndedEndsTheSideWithIt) {
  struct RollBack {
    STK_PKT_HEAD_S Head;
    STK_CTRL_WORD_S Ctrl;
    STK_UPG_ROLLBACK_TLV_S Entry;
  };
  const struct {
    const char* Name;
    std::optional<u8> Acknowledged;  // the upgrade state of the old master's acknowledgement
    bool RolledBack;                 // and its roll-back since
    const char* Runs;                // the old master's package
    bool Ends;
  } kCases[] = {{"told nothing", std::nullopt, false, "V200R005", false},
                {"acknowledged as upgrading", 1, false, "V200R005", false},
                {"acknowledged as upgrading, then rolled back", 1, true, "V200R005", true},
                {"acknowledged as no longer upgrading", 0, false, "V200R005", true},
                {"rolled back to another package", 1, true, "V100R001", false}};
  for (const auto& row : kCases) {
    SCOPED_TRACE(row.Name);
    Be(1);
    Join(1, 5, 1);
    CopyText(Local().Version, "V200R005");
    CopyText(Global().Version, "V200R005");
    CopyText(Member(5).Version, row.Runs);
    Member(5).StkInfoSyncAckFlag = 1;
    if (row.Acknowledged) {
      auto ack = From<STK_PRO_ASSIGN_PKT_S>(5, kProPktAssign, Local().Mac);
      ack.AssignType = pro::kAssignAck;
      ack.StackId = 5;
      ack.Mac = test::MacOf(5);
      ack.UpgradeState = *row.Acknowledged;
      Deliver(ack);
    }
    if (row.RolledBack) {
      auto roll_back = From<RollBack>(5, kProPktRollBack);
      roll_back.Entry.Type = upg::kEntryRollBack;
      roll_back.Entry.Length = sizeof(roll_back.Entry) - 8;
      roll_back.Entry.RollType = upg::kResultMasterTimeout;
      Deliver(roll_back);
    }
    ASSERT_FALSE(upg::IsUpgrading());

    STK_UPG_REPORT_S opened = SideReport();
    opened.ReportFsmState = STK_UPG_STATE_MASTER_GROUP;
    Deliver(ReportFrom(2, 1, opened));
    ASSERT_TRUE(upg::IsOldStandbyIn(STK_UPG_STATE_MASTER_GROUP));
    around_.Packets.clear();
    STK_UPG_TimerProcess();
    EXPECT_EQ(AllSent(kProPktMasterGroupOver).empty(), !row.Ends);
    EXPECT_TRUE(upg::IsUpgrading());
    STK_UPG_ClearUpgVar();
    info_.Report = {};  // of no upgrade that it ended, for the next
  }
}

// The side's master sends its report to a member that it takes in until that member asks for the master's in turn, and
// no longer once the member has left; the member asks as it takes part.
TEST_F(UpgradeReports, TheSidesMasterSendsItsReportToAMemberTakenInUntilThatMemberAsks) {
  Be(1);
  Deliver(ReportFrom(2, 1, SideReport()));
  ASSERT_TRUE(upg::SpeaksForSide());
  const std::string version(TextOf(Local().Version));
  for (const bool asks : {true, false}) {
    SCOPED_TRACE(asks ? "asks" : "leaves");
    around_.Packets.clear();
    ASSERT_TRUE(upg::TakesInMemberOnSidePackage(0, version, 2, test::MacOf(2)));
    ExpectSideReportSentTo(2);
    for (u32 second = 0; second < 2 * upg::kMasterAskSeconds; ++second) upg::TendSide();
    EXPECT_EQ(Sent(kProPktUpgBatchBackup).size(), 2U);
    around_.Packets.clear();

    if (asks) {
      Deliver(ReportFrom(2, 1, SideReport()));
      ExpectSideReportSentTo(2);  // the answer
    } else {
      Member(2).StackId = 0;
    }
    for (u32 second = 0; second < 2 * upg::kMasterAskSeconds; ++second) upg::TendSide();
    EXPECT_THAT(Sent(kProPktUpgBatchBackup), ::testing::IsEmpty());
  }
}

TEST_F(UpgradeReports, AMemberThatTakesPartFromItsMastersReportAsksForItInTurn) {
  Be(2);
  STK_UPG_BACKUP_REPORT_S image{};
  STK_UPG_SendBackupReport(&image);
  image.Report = SideReport();
  image.Report.ReportFsmState = STK_UPG_STATE_MASTER_GROUP;
  ASSERT_EQ(STK_UPG_RecvBackupReport(&image), kOk);
  ASSERT_TRUE(upg::IsOldStandbyIn(STK_UPG_STATE_MASTER_GROUP));
  ExpectSideReportSentTo(1);
  // Its asks go on until the master answers.
  for (u32 second = 0; second < upg::kMasterAskSeconds; ++second) upg::TendSide();
  ExpectSideReportSentTo(1);
  Deliver(ReportFrom(1, 2, SideReport()));
  for (u32 second = 0; second < 2 * upg::kMasterAskSeconds; ++second) upg::TendSide();
  EXPECT_THAT(Sent(kProPktUpgBatchBackup), ::testing::IsEmpty());
  EXPECT_TRUE(upg::IsUpgrading());
}

// A member that booted the side's package without taking part joins the side from its master's report, but not one
// that ended this same upgrade itself, well or by a roll-back that took it back to the package before. One that
// failed it on the side's package joins again.
TEST_F(UpgradeReports, OnlyAMemberThatHasNotEndedThisUpgradeJoinsTheSideFromTheMastersReport) {
  const struct {
    upg::Result Own;
    const char* Boots;
    bool Joins;
  } kCases[] = {{upg::kResultNone, "new.pkg", true},
                {upg::kResultSuccess, "new.pkg", false},
                {upg::kResultStandbyTimeout, "old.pkg", false},
                {upg::kResultUnknownException, "new.pkg", true}};
  for (const auto& [own, boots, joins] : kCases) {
    SCOPED_TRACE(own);
    Be(2);
    standin::SetEnv(upg::kKeyNextBootFile, boots);
    STK_UPG_ClearUpgVar();
    info_.Report = SideReport();
    info_.Report.UpgradeRslt = own;
    STK_UPG_BACKUP_REPORT_S image{};
    STK_UPG_SendBackupReport(&image);
    image.Report = SideReport();
    STK_UPG_RecvBackupReport(&image);
    EXPECT_EQ(upg::IsUpgrading(), joins);
  }
}

// A member that ended the upgrade well on the package that it boots tells a master on another package so, with its
// report, every kMasterAskSeconds while the master runs another package; a member whose upgrade failed goes back to its
// base instead, and one whose upgrade ended on another package asks for the master's report.
TEST_F(UpgradeReports, AMemberThatEndedTheUpgradeWellTellsAMasterOnAnotherPackage) {
  const struct {
    const char* Name;
    upg::Result Result;
    const char* Planned;
    bool Sends;
    upg::Result Says;
    bool GoesBack;
  } kCases[] = {{"ended well", upg::kResultSuccess, "new.pkg", true, upg::kResultSuccess, false},
                {"failed", upg::kResultMasterTimeout, "new.pkg", false, upg::kResultNone, true},
                {"another package", upg::kResultSuccess, "older.pkg", true, upg::kResultNone, false}};
  for (const auto& row : kCases) {
    SCOPED_TRACE(row.Name);
    Be(2);
    standin::SetEnv(upg::kKeyLastBootFile, "new.pkg");
    CopyText(Local().Version, "V200R005");
    CopyText(Global().Version, "V100R001");
    AssignedWith(ReportLike(SideReport()).Result(row.Result).Planned(row.Planned));
    EXPECT_EQ(Reboots().empty(), !row.GoesBack);
    for (u32 second = 0; second < upg::kMasterAskSeconds; ++second) upg::TendWordToMaster();
    const auto sent = Sent<ReportAlone>(kProPktUpgBatchBackup);
    ASSERT_EQ(sent.size(), row.Sends ? 2U : 0U);
    // Neither a request nor a reply: a master of the release before would take a reply as its backup and lose its
    // own report and roll-back time to it.
    for (const auto& word : sent) {
      EXPECT_EQ(word.Ctrl.DestMac, test::MacOf(1));
      EXPECT_EQ(word.RequestOrReply, upg::kBatchWordToMaster);
      EXPECT_EQ(word.Image.Report.UpgradeRslt, row.Says);
    }
    // Once the master runs this member's package, the word has gone home.
    CopyText(Global().Version, "V200R005");
    around_.Packets.clear();
    for (u32 second = 0; second < upg::kMasterReportSeconds; ++second) upg::TendWordToMaster();
    EXPECT_THAT(Sent(kProPktUpgBatchBackup), ::testing::IsEmpty());
  }
}

// A member on the upgrade's base under a master on another package asks for the master's report, and follows it to the
// planned package when that upgrade is the newest that it knows to have ended: it took part in none that has ended, or
// in this one, which it ended otherwise. It takes the master's report, but for a failed one of the upgrade that it
// ended otherwise itself, and keeps no package from before. A report of an upgrade from another package, or one that
// started before its own, moves it not.
TEST_F(UpgradeReports, AMemberOnTheBaseFollowsTheMastersEndOfTheNewestUpgrade) {
  const STK_UPG_REPORT_S ended = ReportLike(SideReport()).Result(upg::kResultSuccess).Started(2000000000);
  const STK_UPG_REPORT_S kept_there = ReportLike(ended).Result(upg::kResultMasterTimeout);
  const STK_UPG_REPORT_S elsewhere = ReportLike(ended).Base("older.pkg");
  const STK_UPG_REPORT_S rolled_back = ReportLike(ended).Result(upg::kResultHeardWhileIsolated);
  const STK_UPG_REPORT_S newer = ReportLike(rolled_back).Planned("newer.pkg").Started(2000001000);
  const struct {
    const char* Name;
    STK_UPG_REPORT_S Own;
    STK_UPG_REPORT_S Masters;
    bool Follows;
    std::optional<upg::Result> Result;
  } kCases[] = {{"took no part", STK_UPG_REPORT_S{}, ended, true, upg::kResultSuccess},
                {"rolled back alone", rolled_back, ended, true, upg::kResultSuccess},
                {"side kept the package", rolled_back, kept_there, true, upg::kResultHeardWhileIsolated},
                {"from another package", STK_UPG_REPORT_S{}, elsewhere, false, upg::kResultNone},
                {"own upgrade rolled back later", newer, ended, false, std::nullopt}};
  for (const auto& row : kCases) {
    SCOPED_TRACE(row.Name);
    Be(2);
    standin::SetEnv(upg::kKeyLastBootFile, "old.pkg");
    standin::SetEnv(upg::kKeyNextBootFile, "old.pkg");
    CopyText(Local().Version, "V100R001");
    CopyText(Global().Version, "V200R005");
    upg::KeepBootedPackage();
    AssignedWith(row.Own);
    const auto sent = Sent<ReportAlone>(kProPktUpgBatchBackup);
    ASSERT_EQ(sent.size(), 1U);
    EXPECT_EQ(sent[0].RequestOrReply, upg::kBatchWordToMaster);
    EXPECT_EQ(sent[0].Image.Report.UpgradeRslt, upg::kResultNone);
    Deliver(ReportFrom(1, 2, row.Masters));
    EXPECT_EQ(standin::SavedEnv(upg::kKeyNextBootFile), row.Follows ? "new.pkg" : "old.pkg");
    EXPECT_EQ(Reboots().size(), row.Follows ? 1U : 0U);
    if (row.Result) {
      EXPECT_EQ(info_.Report.UpgradeRslt, *row.Result);
    }
    if (row.Follows) {
      EXPECT_EQ(Reboots().back(), kRebootStandbyUpgradeFailed);
      EXPECT_EQ(standin::SavedEnv("upgrade_booted_file"), "new.pkg");
      EXPECT_EQ(standin::SavedEnv("upgrade_file_before"), "");
    }
    for (const char* key : {"upgrade_booted_file", "upgrade_file_before"}) standin::SetEnv(key, "");
  }
}

// A member on the upgrade's planned package that knew no package from before, as one switched off just after the start
// on its first boot of this release, asks a master on another package for its report, and follows a report of that
// upgrade that ended otherwise than well back to its base, taking the report and keeping no package from before. One
// whose own report ended that upgrade well there stays, for the master follows it; so does one under a master whose
// report ended it well, or whose own upgrade ended later.
TEST_F(UpgradeReports, AMemberOnThePlannedPackageFollowsTheMastersRollBackOfTheNewestUpgrade) {
  const STK_UPG_REPORT_S rolled_back =
      ReportLike(SideReport()).Result(upg::kResultHeardWhileIsolated).Started(2000000000);
  const STK_UPG_REPORT_S ended = ReportLike(rolled_back).Result(upg::kResultSuccess);
  const STK_UPG_REPORT_S newer = ReportLike(rolled_back).Base("new.pkg").Planned("newer.pkg").Started(2000001000);
  const struct {
    const char* Name;
    STK_UPG_REPORT_S Own;
    STK_UPG_REPORT_S Masters;
    bool Follows;
  } kCases[] = {{"took no part", STK_UPG_REPORT_S{}, rolled_back, true},
                {"ended it well itself", ended, rolled_back, false},
                {"master ended it well", STK_UPG_REPORT_S{}, ended, false},
                {"own upgrade ended later", newer, rolled_back, false}};
  for (const auto& row : kCases) {
    SCOPED_TRACE(row.Name);
    Be(2);
    ForgetBootedPackages();
    standin::SetEnv(upg::kKeyNextBootFile, "new.pkg");
    Boot("new.pkg", "V200R005");
    CopyText(Global().Version, "V100R001");
    AssignedWith(row.Own);
    EXPECT_THAT(Reboots(), ::testing::IsEmpty());
    Deliver(ReportFrom(1, 2, row.Masters));
    EXPECT_EQ(standin::SavedEnv(upg::kKeyNextBootFile), row.Follows ? "old.pkg" : "new.pkg");
    EXPECT_EQ(Reboots().size(), row.Follows ? 1U : 0U);
    if (row.Follows) {
      EXPECT_EQ(Reboots().back(), kRebootStandbyUpgradeFailed);
      EXPECT_EQ(info_.Report.UpgradeRslt, upg::kResultHeardWhileIsolated);
      EXPECT_EQ(standin::SavedEnv("upgrade_booted_file"), "old.pkg");
      EXPECT_EQ(standin::SavedEnv("upgrade_file_before"), "");
    }
  }
}

// Unanswered, as while the master's reports are lost on the way, the ask goes on: every kMasterAskSeconds at first,
// then every kMasterReportSeconds, for as long as the master runs another package. Past the first kMasterReportSeconds
// a report of the master ends it, also one that it does not follow; one that it follows ends it at once.
TEST_F(UpgradeReports, AMemberAsksOnUntilTheMastersReportComes) {
  const STK_UPG_REPORT_S rolled_back =
      ReportLike(SideReport()).Result(upg::kResultHeardWhileIsolated).Started(2000000000);
  const STK_UPG_REPORT_S ended = ReportLike(rolled_back).Result(upg::kResultSuccess);
  Be(2);
  ForgetBootedPackages();
  standin::SetEnv(upg::kKeyNextBootFile, "new.pkg");
  Boot("new.pkg", "V200R005");
  CopyText(Global().Version, "V100R001");
  AssignedWith(STK_UPG_REPORT_S{});
  const auto asks = [this](u32 seconds) {
    around_.Packets.clear();
    for (u32 second = 0; second < seconds; ++second) upg::TendWordToMaster();
    return Sent<ReportAlone>(kProPktUpgBatchBackup).size();
  };
  EXPECT_EQ(asks(upg::kMasterReportSeconds), upg::kMasterReportSeconds / upg::kMasterAskSeconds);
  EXPECT_EQ(asks(10 * upg::kMasterReportSeconds), 10U);

  Deliver(ReportFrom(1, 2, ended));
  EXPECT_THAT(Reboots(), ::testing::IsEmpty());
  EXPECT_EQ(asks(3 * upg::kMasterReportSeconds), 0U);

  // Met again, it asks again, and follows the report that comes then.
  AssignedWith(STK_UPG_REPORT_S{});
  EXPECT_EQ(asks(3 * upg::kMasterReportSeconds), upg::kMasterReportSeconds / upg::kMasterAskSeconds + 2);
  Deliver(ReportFrom(1, 2, rolled_back));
  ASSERT_EQ(Reboots().size(), 1U);
  EXPECT_EQ(standin::SavedEnv(upg::kKeyNextBootFile), "old.pkg");
  EXPECT_EQ(asks(3 * upg::kMasterReportSeconds), 0U);
}

// The standby takes any reply of its master for the batch that it asks for. A master answers its standby's word with
// the whole batch, and counts it sent; any other member has the report alone. A report alone would stand for the
// master's groups at the standby, which would ask for them no more, and the master would back no change up to it.
TEST_F(UpgradeReports, AMasterAnswersItsStandbysWordWithTheWholeBatch) {
  for (const u32 asker : {2U, 3U}) {
    SCOPED_TRACE(testing::Message() << "member " << asker << " asks");
    Join(1, 3, 1, 2, kBox);
    info_.Report = ReportLike(SideReport()).Result(upg::kResultSuccess);
    info_.BatchGroupOver = 0;
    PutInGroup(101, 2);
    around_.Packets.clear();
    Deliver(ReportFrom(asker, 1, STK_UPG_REPORT_S{}, upg::kBatchWordToMaster));
    const auto answers = Sent<BatchOfOne>(kProPktUpgBatchBackup);
    ASSERT_EQ(answers.size(), 1U);
    EXPECT_EQ(answers[0].RequestOrReply, upg::kBatchReply);
    EXPECT_EQ(answers[0].Ctrl.DestMac, test::MacOf(asker));
    const bool batch = asker == 2;
    EXPECT_EQ(answers[0].Head.Total(), batch ? 3896U + 56 : 3896U);
    EXPECT_EQ(answers[0].Count, batch ? 1U : 0U);
    if (batch) {
      EXPECT_EQ(answers[0].Entry.StackID, 101U);
      EXPECT_EQ(answers[0].Entry.GroupID, 2U);
    }
    EXPECT_EQ(info_.BatchGroupOver, batch ? 1U : 0U);
    STK_UPG_ClearLocalGroupInfo();
  }
}

// A master on the package from before is told by a member on another package that the upgrade from the master's
// package ended well: when the master rolled back alone, or took part in no upgrade that has ended, it takes the
// member's report and boots the upgrade's planned package once its standby holds its backup, and keeps that report on
// the boot that follows, with no package from before to go back to. A failed end, an upgrade that started no later
// than its own, or a member on the master's own package moves it not.
TEST_F(UpgradeReports, AMasterFollowsAMemberThatEndedTheNewestUpgradeWellOnceItsStandbyHoldsTheBackup) {
  const STK_UPG_REPORT_S ended = ReportLike(SideReport()).Result(upg::kResultSuccess);
  const STK_UPG_REPORT_S failed = ReportLike(ended).Result(upg::kResultMasterTimeout);
  const STK_UPG_REPORT_S earlier = ReportLike(ended).Planned("older.pkg");
  const struct {
    const char* Name;
    STK_UPG_REPORT_S Word;
    const char* MemberVersion;
    upg::Result Own;
    bool Follows;
  } kCases[] = {{"failed", failed, "V200R005", upg::kResultStandbyTimeout, false},
                {"another upgrade", earlier, "V200R005", upg::kResultStandbyTimeout, false},
                {"member on the master's package", ended, "V100R001", upg::kResultStandbyTimeout, false},
                {"rolled back alone", ended, "V200R005", upg::kResultStandbyTimeout, true},
                {"took no part", ended, "V200R005", upg::kResultNone, true}};
  for (const auto& row : kCases) {
    SCOPED_TRACE(row.Name);
    Be(1);
    Boot("new.pkg", "V200R005");
    standin::SetEnv(upg::kKeyNextBootFile, "old.pkg");
    Boot("old.pkg", "V100R001");
    info_.Report = SideReport();
    info_.Report.UpgradeRslt = row.Own;
    CopyText(Member(2).Version, row.MemberVersion);
    info_.BatchGroupOver = 0;
    Deliver(ReportFrom(2, 1, row.Word, upg::kBatchWordToMaster));
    EXPECT_EQ(info_.Report.UpgradeRslt, row.Follows ? upg::kResultSuccess : row.Own);
    // Not before its standby holds the backup.
    for (int second = 0; second < 60; ++second) upg::TendFollowMembersPackage();
    EXPECT_TRUE(Reboots().empty());
    info_.BatchGroupOver = 1;
    for (int second = 0; second < 60; ++second) upg::TendFollowMembersPackage();
    EXPECT_EQ(standin::SavedEnv(upg::kKeyNextBootFile), row.Follows ? "new.pkg" : "old.pkg");
    ASSERT_EQ(Reboots().size(), row.Follows ? 1U : 0U);
    if (row.Follows) {
      EXPECT_EQ(Reboots().back(), kRebootStandbyUpgradeFailed);
      // Booted on that package, it keeps the report that took it there.
      standin::SetEnv(upg::kKeyLastBootFile, "new.pkg");
      CopyText(Local().Version, "V200R005");
      upg::KeepBootedPackage();
      EXPECT_FALSE(upg::RanBeforeLastChange("V100R001"));
      STK_UPG_REPORT_S stored{};
      ASSERT_TRUE(upg::ReadStoredReport(stored));
      EXPECT_EQ(stored.UpgradeRslt, upg::kResultSuccess);
    }
    ForgetBootedPackages();
  }
}

// A master that booted the planned package of an upgrade without taking part, as one switched off just after the
// start, is told by a member on its package that the upgrade ended well, as by an old master that ended it in this
// master's stack: the member's report stands for its own, and it stays on its package. A failed end, or its own end of
// that upgrade, leaves its report, but for the master group's failure, over which the member's good end holds.
TEST_F(UpgradeReports, AMasterThatBootedThePlannedPackageWithoutTakingPartTakesAMembersEndOfIt) {
  STK_UPG_REPORT_S ended = SideReport();
  ended.UpgradeRslt = upg::kResultSuccess;
  STK_UPG_REPORT_S failed = ended;
  failed.UpgradeRslt = upg::kResultMasterTimeout;
  const struct {
    const char* Name;
    STK_UPG_REPORT_S Word;
    upg::Result Own;
    upg::Result Shown;
  } kCases[] = {{"took no part", ended, upg::kResultNone, upg::kResultSuccess},
                {"failed", failed, upg::kResultNone, upg::kResultNone},
                {"ended it itself", ended, upg::kResultHeardWhileIsolated, upg::kResultHeardWhileIsolated},
                {"ended it with the master group's failure", ended, upg::kResultMasterTimeout, upg::kResultSuccess}};
  for (const auto& row : kCases) {
    SCOPED_TRACE(row.Name);
    Be(1);
    Boot("old.pkg", "V100R001");
    Boot("new.pkg", "V200R005");
    info_.Report = SideReport();
    info_.Report.UpgradeRslt = row.Own;
    CopyText(Member(2).Version, "V200R005");
    Deliver(ReportFrom(2, 1, row.Word, upg::kBatchWordToMaster));
    EXPECT_EQ(info_.Report.UpgradeRslt, row.Shown);
    for (int second = 0; second < 60; ++second) upg::TendFollowMembersPackage();
    EXPECT_TRUE(Reboots().empty());
    EXPECT_EQ(standin::SavedEnv(upg::kKeyNextBootFile), "new.pkg");
    ForgetBootedPackages();
  }
}

}  // namespace
}  // namespace swarm
