/*
 * Exercises how a parent raises, synchronises and clears the alarms of its fabric ports, and how a
 * member port goes down. The tests call the link procedures directly on the fixture's records,
 * then check three things: the packets in sent, the resend queue that holds copies until they are
 * acknowledged, and the flags of port and members. One test also creates the message queues and
 * passes a queued message to its handler itself, which stands in for the link thread.
 */
#include "adp/chip/isolation.h"
#include "lcm/dispatch.h"
#include "lcm/port/down.h"
#include "lcm/queues.h"
#include "lcm/records.h"
#include "lcm/report/events.h"
#include "pub/os/queue.h"
#include "standin/chip.h"
#include "vstk/parent/link/alarm/protocol_down.h"
#include "vstk/parent/link/alarm/resume.h"
#include "vstk/parent/link/alarm/sync.h"
#include "vstk/parent/link/mng/forward_table.h"
#include "vstk/parent/link/mng/notices.h"
#include "vstk/parent/link/port/events.h"
#include "vstk/parent/link/port/member_queries.h"
#include "vstk/parent/link/port/physical_down.h"
#include "vstk/parent/link/port/quick_down.h"
#include "vstk/parent/link/queues.h"
#include "vstk/parent/link_fixture.h"

namespace swarm {
namespace {

using namespace parent;

using LinkAlarms = test::FabricLinkTest;

// Copies in the link module's resend queue that still wait for an acknowledgement.
u32 Waiting() { return g_astResendMsgQue[kModuleVstkLcm].MessageCount; }

// Alarm and resume each go out on both stack ports, which makes four packets, yet two copies wait
// because the resume's replace the alarm's. One acknowledgement leaves one. The two batch messages
// then add two copies and not four, since the second batch replaces the first: 1 + 2 = 3.
TEST_F(LinkAlarms, ANewSyncReplacesEveryWaitingCopy) {
  VSTK_PRLCM_FabPortProAlarm(101);
  VSTK_PRLCM_NbrFindFabPortProAlarmResume(101);
  ASSERT_EQ(sent.size(), 4U);
  EXPECT_EQ(Waiting(), 2U);

  // The acknowledgement is made from the sync itself, so it carries the key of the waiting copy;
  // only the type changes.
  auto ack = test::As<VSTK_PRLCM_FAB_PORT_SYNC_PKT_S>(sent.back());
  EXPECT_EQ(ack.Body.AlarmFlag, 0U);
  ack.Body.SyncType = kAlarmSyncAck;
  VSTK_PRLCM_FabPortInfoSyncProcess(&ack.Ctrl, kFullLength<decltype(ack)>);
  EXPECT_EQ(Waiting(), 1U);

  VSTK_PRLCM_SendFabPortBatchMsg();
  VSTK_PRLCM_SendFabPortBatchMsg();
  EXPECT_EQ(Waiting(), 3U);
  EXPECT_EQ(test::DumpedResendMemoryModes(kModuleVstkLcm), std::vector<u32>(3, pub::kResendNoValue));
}

TEST_F(LinkAlarms, ASyncIsAcknowledgedWhereItCameIn) {
  // Arrives on stack port 2 with key 77; the answer must leave by that port and repeat that key,
  // or the sender could not match it to its copy.
  VSTK_PRLCM_FAB_PORT_SYNC_PKT_S sync{.Ctrl = {.RecvStackPort = 2}, .Body = {77, kAlarmSync, 1, 1}};
  EXPECT_EQ(VSTK_PRLCM_SlaveRecvFabPortInfoSync(&sync.Ctrl), kOk);
  EXPECT_EQ(port_->FabPortProAlarmFlag, 1U);
  const auto ack = test::As<VSTK_PRLCM_FAB_PORT_SYNC_PKT_S>(sent.at(0));
  EXPECT_EQ(ack.Ctrl.OutPort, 2U);
  EXPECT_EQ(ack.Body.MessageKey, 77U);
  EXPECT_EQ(ack.Body.SyncType, kAlarmSyncAck);
}

TEST_F(LinkAlarms, AnAlarmOutlastsTheLinkOfANegotiatingLeaf) {
  STK_LCM_MEMPORT_S& member = *member_[0];
  member.FabLinkErrAlarm = member.IsMleafSwitches = member.IsFabLinkLoop = 1;
  member.PortNegoState = 1;
  // The two values stand on either side of the limit: at 149 seconds all three flags stay set,
  // giving the sum 3, and at 150 all are cleared.
  for (const u8 seconds : {149, 150}) {
    member.PortDownTime = seconds;
    EXPECT_EQ(VSTK_PRLCM_AlarmResume(&member, 0, 0, kResumeLinkDown), kOk);
    EXPECT_EQ(member.FabLinkErrAlarm + member.IsMleafSwitches + member.IsFabLinkLoop, seconds == 149 ? 3U : 0U);
  }
}

TEST_F(LinkAlarms, TheLastMemberDownLosesTheLeafOnce) {
  // Each member goes down twice. The count of members up runs 1, 1, 0, 0 and the loss is logged 0,
  // 0, 1, 1 times, so a repeated down neither counts again nor logs again.
  for (const u32 index : {0, 0, 1, 1}) {
    HandDownOver(*member_[index]);
    const lcm::PortDownPayload down{member_[index]->PanelPort, 3};
    EXPECT_EQ(VSTK_PRLCM_RecvPortDownProc(&down), kOk);
    EXPECT_EQ(PreLinkStateOf(*member_[index]), STK_PORT_LINK_DOWN_PROCESSED);
    EXPECT_EQ(port_->ProUpNum, 1 - index);
    EXPECT_EQ(test::TimesLogged("pre ProState is up, nbr lost"), index);
  }
}

// The quick step writes nothing of the member, which is the link thread's: its mark that the down is on its way lies
// beside the record, so that a second down before the thread runs is dropped, and the thread's processing of the down
// clears it.
TEST_F(LinkAlarms, TheQuickStepLeavesItsMarkBesideTheMemberForTheThreadToClear) {
  ASSERT_EQ(STK_LCM_GlobalThreadInfoInit(), kOk);
  ASSERT_EQ(STK_LcmInitMsgQue(), kOk);
  constexpr std::string_view kDropped = "'s physical state(1,1) has already been STK_PORT_LINK_DOWN";
  STK_LCM_MEMPORT_S& lost = *member_[0];
  standin::Refuse("FE_XGS_STK_GET_STP_STATE", FE_E_NOT_FOUND);  // so that the chip's view does not stop the down
  EXPECT_EQ(VSTK_PRLCM_MemberportPhyDownProc(lost.PanelPort), kOk);
  EXPECT_EQ(VSTK_PRLCM_MemberportPhyDownProc(lost.PanelPort), kOk);
  standin::Allow("FE_XGS_STK_GET_STP_STATE");
  EXPECT_EQ(lost.PreLinkState, STK_PORT_LINK_DOWN_PROCESSED);
  EXPECT_EQ(lost.LinkState, lcm::kPortUp);
  EXPECT_EQ(PreLinkStateOf(lost), STK_PORT_LINK_DOWN_PENDING);
  EXPECT_EQ(test::TimesLogged(kDropped), 1U);

  // The first receive takes the message of the first down; the second finds the queue empty, which
  // shows that the repeated down queued nothing.
  pub::ReceiveBuffer buffer;
  ASSERT_TRUE(pub::Receive(STK_LCM_GetMsgThreadQueueID(), &buffer.Message));
  pub::ReceiveBuffer none;
  EXPECT_FALSE(pub::Receive(STK_LCM_GetMsgThreadQueueID(), &none.Message));
  EXPECT_EQ(STK_LCM_MsgRcvPro(buffer.Message.Body), kOk);
  EXPECT_EQ(lost.LinkState, lcm::kPortDown);
  EXPECT_EQ(lost.ProState, lcm::kPortDown);
  EXPECT_EQ(PreLinkStateOf(lost), STK_PORT_LINK_DOWN_PROCESSED);
}

TEST_F(LinkAlarms, WalksEndWithTheMemberList) {
  u32 fabric_port = 0;
  u32 state = 0;
  // StackPort(2) is in neither fabric port's member list, so the search runs to the end and has to
  // fail there.
  EXPECT_EQ(VSTK_PRLCM_GetFabricMemPortAndState(test::StackPort(2), &fabric_port, &state), kFailed);
  // Uses the last member, so that clearing must walk the whole list to reach it.
  member_[1]->DetectSndCnt = 5;
  EXPECT_EQ(VSTK_PRLCM_ClearPortStatistics(0), kOk);
  EXPECT_EQ(member_[1]->DetectSndCnt, 0U);
  EXPECT_EQ(VSTK_PRLCM_AlarmActiveTime(), kOk);
  EXPECT_EQ(VSTK_PRLCM_AlarmFabricMemPortActiveTime(), kOk);

  char text[2048];
  EXPECT_EQ(VSTK_PRLCM_GetFabPortForwardTableString(0, text), kOk);
  EXPECT_THAT(text, ::testing::MatchesRegex("Fabric-Port1\\([^,]+,[^,]+\\)"));
}

TEST_F(LinkAlarms, AHistoryKeepsItsNewestEvents) {
  // Writes one event more than fits, numbered from 0. Event 0 is dropped and the head becomes
  // event 1; its text, padded to 300 characters, is kept to 199, the digit and 198 blanks.
  for (u32 number = 0; number <= lcm::kMaxPortEvents; ++number) VSTK_PRLCM_WriteStackPortEventMsg(3, "%-300u", number);
  EXPECT_EQ(port_->PortEventNum, lcm::kMaxPortEvents);
  EXPECT_EQ(port_->EventHead->Event, "1" + std::string(198, ' '));
}

TEST_F(LinkAlarms, ALostAclNoticeIsAFailure) {
  g_stPRLCMResInfo.MsgQueID = 12345;  // no such queue
  // With the flag unchanged there is nothing to send, so the bad queue goes unnoticed; the
  // opposite value forces a send and brings out the failure.
  EXPECT_EQ(VSTK_PRLCM_NotifyUpdateAclRule(STK_ADP_GetIsNewAclFlag()), kOk);
  EXPECT_EQ(VSTK_PRLCM_NotifyUpdateAclRule(1 - STK_ADP_GetIsNewAclFlag()), kFailed);
  EXPECT_TRUE(test::Logged("send update acl rule msg to Lcm failed"));
}

}  // namespace
}  // namespace swarm
