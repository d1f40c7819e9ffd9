#include <gmock/gmock.h>

#include "base/model.h"
#include "pro/dump.h"
#include "pro/election/standby.h"
#include "pro/election/state_machine.h"
#include "pro/member/info_sync.h"
#include "pro/member/link_records.h"
#include "pro/protocol_fixture.h"
#include "pro/thread.h"
#include "pub/os/queue.h"
#include "pub/startup.h"
#include "upg/state.h"

namespace swarm {
namespace {

using ::testing::HasSubstr;

class ThreadTest : public test::ProtocolTest {
 protected:
  // Member 3 acknowledges list 3, queued as the receive path queues a packet: from its type word on. A pass then takes
  // it, and the link that the records passed on must be in the acknowledged table.
  static void PassTakesTheAcknowledgementWithTheLink() {
    auto ack = From<STK_PRO_INFO_SYN_ACK_PKT_S>(3, kProPktInfoSynAck, test::MacOf(1));
    ack.StackId = 3;
    ack.Ctrl.SerialNumber = 3;
    const u32 size = sizeof(STK_TLV_HEAD_S) + ack.Head.BodyLength;
    ASSERT_EQ(
        pub::Post(STK_PRO_GetRecvPacketQueueID(), reinterpret_cast<const u8*>(&ack) + offsetof(STK_PKT_HEAD_S, Type),
                  size, size, pub::kWakeNobody),
        kOk);

    pub::ReceiveBuffer buffer;
    u32 monitor = 0;
    STK_PRO_ThreadRxUnit(&buffer.Message, &monitor);
    EXPECT_EQ(Member(3).StkInfoSyncAckFlag, 1U);
    EXPECT_TRUE(test::Logged("Neighbor on stack port 2(Exist= 1"));
    EXPECT_FALSE(test::Logged("Neighbor on stack port 2(Exist= 0"));
  }
};

TEST_F(ThreadTest, AFailedStartWithdrawsTheRecordsButLeavesThemReadable) {
  Start(3);
  const STK_PRO_SWITCH_INFO_S* held_by_another_thread = pro::LocalRecord();
  EXPECT_EQ(STK_PRO_Init(3), kFailed);
  EXPECT_NE(pro::LocalRecord(), nullptr);

  standin::Refuse("bsp_setmemenv", -1);
  EXPECT_EQ(STK_PRO_Init(pub::kStageRestore), kFailed);
  EXPECT_EQ(STK_PRO_GetLocalStackID(), pro::kNoValue);
  EXPECT_EQ(STK_PRO_GetStkMemberNum(), pro::kNoValue);
  EXPECT_EQ(STK_PRO_GetLocalThreadQueueID(), pro::kNoQueueYet);
  EXPECT_EQ(held_by_another_thread->StackId, 3U);
}

TEST_F(ThreadTest, APassTakesOneMessageFromEachQueue) {
  Start();
  const BarePacket unknown{.Head = {.Module = 30}};
  for (int i = 0; i < 3; ++i) {
    pub::PostExact(STK_PRO_GetHeartbeatPacketQueueID(), unknown, pub::kWakeNobody);
    pub::PostExact(STK_PRO_GetRecvPacketQueueID(), unknown, pub::kWakeNobody);
  }
  pub::ReceiveBuffer buffer;
  u32 monitor = 0;
  STK_PRO_ThreadRxUnit(&buffer.Message, &monitor);
  EXPECT_EQ(STK_PRO_GetHeartbeatMsgNumberLeftInQueue(), 2U);
  EXPECT_EQ(STK_PRO_GetRecvPacketNumberLeftInQueue(), 2U);
  EXPECT_EQ(standin::Calls("KERN_SetHeartMon"), 2U);
  EXPECT_EQ(standin::Host().RunningMonitors, 0);
}

// The link manager's records with one neighbour table, that of stack port 2 found.
pro::LinkRecordsMessage FoundOnPort2(u32 stack_id) {
  auto records = pro::LinkRecordsMessage::For(kProSourceLinkRecords, pro::kThreadLinkRecords);
  records.Data.Count = 1;
  records.Data.Records[0] = {.StackId = stack_id, .Fields = pro::kLinkTable};
  records.Data.Records[0].NbrInfo.ExistFlag[0] = records.Data.Records[0].NbrInfo.ExistFlag[1] = 1;
  return records;
}

// As the link manager posts them: the records given and no more.
STK_ERRCODE PostAsTheLinkManager(i32 queue, const pro::LinkRecordsMessage& records) {
  const u32 length = pro::LinkRecordsLength(records.Data.Count);
  return pub::Post(queue, &records, length, length, pub::kWakeNobody);
}

// The records that the link manager hands over take no turn of the pass: it writes those waiting before the other
// queues, and takes the message behind them in the thread queue. The one after that waits for the next pass.
TEST_F(ThreadTest, ThePassThatWritesTheLinkManagersRecordsTakesTheMessageBehindThem) {
  Start();
  const auto records = FoundOnPort2(pro::kLocalRecord);
  const auto other = STK_PRO_THREAD_MSG_S<be32>::For(kProSourceOtherThread, 0);
  const i32 queue = STK_PRO_GetLocalThreadQueueID();
  for (u32 i = 0; i < 9; ++i) ASSERT_EQ(PostAsTheLinkManager(queue, records), kOk);
  for (u32 i = 0; i < 2; ++i) ASSERT_EQ(pub::PostPadded(queue, other, pub::kWakeNobody), kOk);
  EXPECT_EQ(pro::LocalRecord()->NbrInfo.ExistFlag[1], 0);
  pub::ReceiveBuffer buffer;
  u32 monitor = 0;
  STK_PRO_ThreadRxUnit(&buffer.Message, &monitor);
  EXPECT_EQ(pro::LocalRecord()->NbrInfo.ExistFlag[1], 1);
  STK_QUEUE_STAT_S status{};
  ASSERT_EQ(STK_GetMessageQueue(queue, &status), kOk);
  EXPECT_EQ(status.MessageCount, 1U);
}

// A member's acknowledgement of the members' list has the master pass its record on to the link manager, which takes
// the neighbours from it. Those that the link manager handed over before the acknowledgement was taken are in it, even
// when both wait for the same pass: else the link manager would go back to the table from before the link it found.
TEST_F(ThreadTest, APassWritesTheLinkManagersRecordsBeforeItTakesAPacket) {
  Join(1, 3, 1);
  Local().InfoSyncSeriNum = 3;
  Member(3).StkInfoSyncAckFlag = 0;
  Member(3).NbrInfo = {.ExistFlag = {1, 0}};
  ASSERT_EQ(PostAsTheLinkManager(STK_PRO_GetLocalThreadQueueID(), FoundOnPort2(3)), kOk);
  PassTakesTheAcknowledgementWithTheLink();
}

// However many records wait, and whenever in the pass the link manager posted them, every one of them is written
// before a packet is handled: here the ninth holds the link that the acknowledgement must pass on.
TEST_F(ThreadTest, APassWritesEveryWaitingRecordBeforeItHandlesAPacket) {
  Join(1, 3, 1);
  Local().InfoSyncSeriNum = 3;
  Member(3).StkInfoSyncAckFlag = 0;
  Member(3).NbrInfo = {.ExistFlag = {1, 0}};
  auto before_the_link = FoundOnPort2(3);
  before_the_link.Data.Records[0].NbrInfo.ExistFlag[1] = 0;
  const i32 queue = STK_PRO_GetLocalThreadQueueID();
  for (u32 i = 0; i < 8; ++i) ASSERT_EQ(PostAsTheLinkManager(queue, before_the_link), kOk);
  ASSERT_EQ(PostAsTheLinkManager(queue, FoundOnPort2(3)), kOk);
  PassTakesTheAcknowledgementWithTheLink();
}

// A handler that is reached complains of the short packet.
TEST_F(ThreadTest, OnlyTheElectionNeedsItsPortUp) {
  struct Case {
    u32 Type;
    bool IsUpgradeReboot;
    bool IsHandled;
  };
  Join(2, 2, 1);
  for (const Case c : {Case{kProPktSpdu, false, false},
                       {kProPktInfoChangeAck, false, false},
                       {kProPktStandbyDesignate, false, true},
                       {kProPktMasterDegrade, false, true},
                       {kProPktSpdu, true, true},
                       {kProPktLcInfoSync, true, false},
                       {pro::kLastPacketType + 1, true, false},
                       {0xFFFFFFFF, true, false}}) {
    test::Forget();
    g_stUpgradeInfo.UpgradeReboot = c.IsUpgradeReboot;
    auto packet = From<BarePacket>(1, c.Type);
    packet.Ctrl.RecvPortState = 0;
    EXPECT_EQ(Deliver(packet), c.IsHandled ? kOk : kFailed) << c.Type;
    EXPECT_EQ(test::TimesLogged("packet's length is wrong. \r\n\r\n"), c.IsHandled) << c.Type;
  }
}

TEST_F(ThreadTest, ABroadcastSkipsAPortThatIsDownAndServesAnOldPeerTwice) {
  Start(1, kDeviceKM2456HI);
  around_.PortUp[1] = false;
  around_.PeerVersion = pro::kReleaseK53 << 16 | 7;
  STK_PRO_SendSpdu();
  const auto spdus = Sent<STK_PRO_SPDU_S>(kProPktSpdu);
  ASSERT_EQ(spdus.size(), 2U);
  EXPECT_EQ(spdus[0].DevType, kDeviceKM2456HI);
  EXPECT_EQ(spdus[1].DevType, kDeviceKM2456HI - 1);
  EXPECT_TRUE(Sent(kProPktSpdu, 2).empty());
}

TEST_F(ThreadTest, TheDumpsOfAFullStackArriveWhole) {
  Join(1, kMaxMembers, 1, 2);
  std::string members(log::kDumpSize, '\0');
  STK_PRO_LocalSwitchInfo(members.data());
  EXPECT_THAT(members, HasSubstr("StackID: 16\r\n    10"));
  EXPECT_THAT(members, HasSubstr("StkInfoSyncAckFlag InfoSyncSeriNum"));

  std::string protocol(log::kDumpSize, '\0');
  STK_PRO_LocalSwitchProInfo(protocol.data());
  EXPECT_THAT(protocol, HasSubstr("Lose Master Stack Id                 : 0\r\n"));
  EXPECT_THAT(protocol, HasSubstr("Master Degrade Ack Flag              : 1\r\n-----"));

  test::Forget();
  STK_PRO_GetLocalSwitchProInfo();
  EXPECT_EQ(test::LogText(log::kKeyStream), protocol.c_str());
}

}  // namespace
}  // namespace swarm
