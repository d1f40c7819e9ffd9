/*
 * Checks how groups and upgrade reports travel from master to standby: whole batches on request,
 * then single changes that are numbered and acknowledged. One process holds one record, so a test
 * plays both ends in turn: it captures what the first role sent, takes on the other role's number
 * or MAC, and hands the packet to the receiving code. Changes flow only after a batch has gone
 * out, which BatchGroupOver marks, so tests that skip the batch set that field themselves.
 */
#include "upg/backup.h"

#include <gmock/gmock.h>

#include "pro/election/degrade.h"
#include "upg/commands.h"
#include "upg/groups.h"
#include "upg/upgrade_fixture.h"

namespace swarm {
namespace {

using UpgradeBackup = test::UpgradeTest;

// The image lies directly behind a single entry, so this overlay fits only a batch whose Count is
// 1. The test changes Count alone and leaves the layout as it is.
struct BatchOfOne : STK_UPG_GROUP_REQUEST_PKT_S {
  STK_UPG_GROUP_ENTRY_S Entry;
  STK_UPG_BACKUP_REPORT_S Image;
};

// Data is the body that DataLength measures: two 32-bit numbers and a MAC of six bytes, 14 bytes
// for a change of type 1.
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
  // Filling the field to its last byte leaves the text without a terminator. The expected length
  // of 255 shows that the stored copy is ended inside its field.
  std::memset(reply.Image.Report.BasePacket, 'x', sizeof(reply.Image.Report.BasePacket));

  // The reply was built as master 1; from here the same process takes it as standby 2.
  Local().Mac = test::MacOf(2);
  const struct {
    u32 Count;
    u32 Missing;
    bool Entries;
    bool Image;
  } cases[] = {{1, 0, true, true}, {1, 1, true, false}, {1, 3669, false, false}, {0x24924925, 0, false, false}};
  // One missing byte costs the image alone, while 3669 reach past it and cost the entry too. The
  // last count guards the length sum: 0x24924925 times 7 is 2^32 + 3, so with an entry size that
  // is a multiple of seven a 32-bit product wraps to a few bytes and would seem to fit.
  for (const auto& [count, missing, entries, image] : cases) {
    SCOPED_TRACE(testing::Message() << count << " entries, " << missing << " bytes missing");
    STK_UPG_ClearLocalGroupInfo();
    STK_UPG_ClearLocalReportInfo();
    info_.BatchGroupOver = info_.ConfigTimerCnt = 0;
    reply.Count = count;
    STK_UPG_RcvBatchBackupUpgInfo(&reply.Ctrl, kFullLength<BatchOfOne> - missing);
    EXPECT_EQ(info_.BatchGroupOver, entries ? 1U : 0U);
    EXPECT_EQ(info_.ConfigTimerCnt, entries ? 60U : 0U);
    EXPECT_EQ(STK_UPG_GetGroupIDByMemberID(101), entries ? 2U : 0U);
    EXPECT_EQ(upg::CountNodes(upg::ReportNodes()), image ? 2U : 0U);
    EXPECT_EQ(std::strlen(info_.Report.BasePacket), image ? 255U : 0U);
  }
}

// A standby that was neither the old master nor the old standby, as a member of a larger old standby side, keeps the
// report of its own upgrade; one of the two takes the master's.
TEST_F(UpgradeBackup, OnlyTheOldMasterAndStandbyTakeTheMastersReport) {
  Be(2);
  STK_UPG_BACKUP_REPORT_S image{};
  STK_UPG_SendBackupReport(&image);
  image.Report.OldMasterMAC = test::MacOf(1);
  image.Report.OldStandByMAC = test::MacOf(2);
  image.Report.UpgradeRslt = upg::kResultMasterTimeout;
  for (const u32 own : {1U, 2U, 3U}) {
    SCOPED_TRACE(own);
    Local().Mac = test::MacOf(own);
    STK_UPG_ClearLocalReportInfo();
    // The member's own result differs from the one in the image, so the check below can tell a
    // kept report from a replaced one.
    info_.Report.UpgradeRslt = upg::kResultSuccess;
    EXPECT_EQ(STK_UPG_RecvBackupReport(&image), own == 3 ? kFailed : kOk);
    EXPECT_EQ(info_.Report.UpgradeRslt, own == 3 ? upg::kResultSuccess : upg::kResultMasterTimeout);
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
  // The refused lengths are one byte more than arrived, a value 224 below 2^32 that wraps once a
  // header of that size is added, and one byte less than each type needs: 13 of 14 and 7 of 8. A
  // refused change leaves the number at 4 and gets no answer; a taken one moves it to 5 and is
  // answered once.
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
  // Member 102 goes to group 2, so the reset of group 1 must pass it over; it is the one node left
  // afterwards.
  for (u32 slot : Numbers(101, 104)) PutInGroup(slot, slot == 102 ? 2 : 1);
  Command(pro::kMngUpgradeGroupReset, be32(1));
  std::vector<GroupChange> changes = Sent<GroupChange>(kProPktUpgRealBackup);
  std::vector<u32> members;
  for (const GroupChange& change : changes) members.push_back(change.Data.MemberID);
  ASSERT_EQ(members, (std::vector<u32>{101, 103, 104}));
  EXPECT_EQ(upg::CountNodes(upg::GroupNodes()), 1U);

  // The captured change for 103 becomes its own acknowledgement by turning the flag and addressing
  // it to the master. Only 101 and 104 are then left to resend.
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

// The new master of a hand-over sends its standby no change before it has sent it a batch, which the standby asks
// for; the old master, standby now, had sent its own batch as master and asks all the same.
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
  // Member 101 is entered again by hand, standing for what the old master's batch had brought to
  // this standby.
  PutInGroup(101, 1);
  info_.BatchGroupOver = 1;  // the old master's batch, taken as standby
  Deliver(degrade);
  ASSERT_TRUE(pro::IsMaster());
  EXPECT_EQ(info_.BatchGroupOver, 0U);
  // The request has to come after the degrade packet, which makes this member master and clears
  // BatchGroupOver. Answering it sends the batch, and only then does the command below produce a
  // change.
  Deliver(request);
  const BatchOfOne reply = Sent<BatchOfOne>(kProPktUpgBatchBackup).at(0);
  EXPECT_EQ(reply.Ctrl.DestMac, test::MacOf(1));
  EXPECT_EQ(reply.Count, 1U);
  EXPECT_EQ(reply.Entry.StackID, 101U);
  Command(pro::kMngUpgradeGroup, STK_UPG_GROUP_MSG_S{{2, 1}});
  const auto changes = Sent<GroupChange>(kProPktUpgRealBackup);
  ASSERT_EQ(changes.size(), 1U);
  EXPECT_EQ(changes[0].Ctrl.DestMac, test::MacOf(1));
  EXPECT_EQ(changes[0].Data.MemberID, 1U);
  EXPECT_EQ(changes[0].Data.GroupID, 2U);
}

// During an upgrade the groups stay as they are: they are what the halves upgrade by.
TEST_F(UpgradeBackup, AHandOverDuringAnUpgradeKeepsTheGroups) {
  BeUpgrading(1);
  PutInGroup(101, 1);
  Tell(kProSourceHighAvailability, pro::kHaMasterDegrade, be32{});
  // The same order outside an upgrade empties the groups and asks for a batch, as the test above
  // shows; here neither may happen.
  EXPECT_EQ(STK_UPG_GetGroupIDByMemberID(101), 1U);
  EXPECT_THAT(Sent(kProPktUpgBatchBackup), ::testing::IsEmpty());
}

}  // namespace
}  // namespace swarm
