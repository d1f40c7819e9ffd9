#include "vstk/leaf/lcm/port/link_loss.h"

#include <cstring>

#include "lcm/queues.h"
#include "lcm/records.h"
#include "pub/os/queue.h"
#include "vstk/leaf/collecting_leaf.h"
#include "vstk/leaf/lcm/port/handed_downs.h"
#include "vstk/leaf/lcm/queues.h"
#include "vstk/leaf/lcm/thread.h"
#include "vstk/leaf/lcm/timer.h"
#include "vstk/leaf/uplink_fixture.h"

namespace swarm::leaf {
namespace {

using ::testing::Contains;
using ::testing::Not;

u32 Waiting(i32 queue) {
  STK_QUEUE_STAT_S status{};
  STK_GetMessageQueue(queue, &status);
  return status.MessageCount;
}

void OpenLeafThreadQueue() {
  ASSERT_EQ(STK_CreateMsgQue(STK_QUEUE_LCM_MSG, pub::kQueueForAll, &g_stRMLCMResInfo.PreMsgQueId), kOk);
}

// A pass of the leaf link thread over its queues.
void LetTheLinkThreadRun() {
  pub::ReceiveBuffer buffer{};
  u32 monitor = 0;
  ASSERT_EQ(VSTK_RMLCM_ProcMsgEntry(&buffer.Message, sizeof(buffer.Message), &monitor), kOk);
}

bool IsUnchanged(const Member& member, const Member& before) {
  return std::memcmp(&member, &before, sizeof(Member)) == 0;
}

TEST(LeafLinkLoss, AMemberIsMarkedOnlyOnceItsMessageIsQueued) {
  StartCollecting();
  const Member& member = AddUpMember(1, Uplink(1), 1);
  EXPECT_EQ(VSTK_RMLCM_MemberportPhyDownProc(Uplink(1)), kOk);
  EXPECT_TRUE(test::Logged("msgsnd errno"));
  EXPECT_EQ(PreLinkStateOf(member), STK_PORT_LINK_DOWN_PROCESSED);

  OpenLeafThreadQueue();
  VSTK_RMLCM_MemberportPhyDownProc(Uplink(1));
  VSTK_RMLCM_MemberportPhyDownProc(Uplink(1));
  EXPECT_EQ(PreLinkStateOf(member), STK_PORT_LINK_DOWN_PENDING);
  EXPECT_TRUE(test::Logged("'s physical state(1, 1) has already been down, no need process."));
  EXPECT_EQ(Waiting(g_stRMLCMResInfo.PreMsgQueId), 1U);
}

// A member record comes back from the pool for another port: the down handed over for the last one is not its own.
TEST(LeafLinkLoss, ARecordTakenAgainHasNoDownHandedOver) {
  StartCollecting();
  OpenLeafThreadQueue();
  Member& released = AddUpMember(1, Uplink(1), 1);
  VSTK_RMLCM_MemberportPhyDownProc(Uplink(1));
  ASSERT_EQ(PreLinkStateOf(released), STK_PORT_LINK_DOWN_PENDING);
  ASSERT_TRUE(UnlinkMember(LogicPortAt(*g_pstRMLCMLocalInfo, 1), released));
  ReleaseMember(released);

  Member* taken = nullptr;
  for (u32 tries = 0; tries < kMemberSlots && taken != &released; ++tries) {
    if (taken != nullptr) ReleaseMember(*taken);
    taken = NewMember(Uplink(2));
  }
  ASSERT_EQ(taken, &released);
  EXPECT_EQ(PreLinkStateOf(*taken), STK_PORT_LINK_DOWN_PROCESSED);
}

// A switch that became a leaf by negotiating in this boot has no leaf thread: the stack link thread serves it.
TEST(LeafLinkLoss, ALeafThatNegotiatedQueuesItsDownForTheStackLinkThread) {
  StartCollecting();
  const Member& member = AddUpMember(1, Uplink(1), 1);
  ASSERT_EQ(STK_LCM_GlobalThreadInfoInit(), kOk);
  ASSERT_EQ(STK_LcmInitMsgQue(), kOk);
  ASSERT_EQ(g_stRMLCMResInfo.PreMsgQueId, pub::kNoQueue);

  EXPECT_EQ(VSTK_RMLCM_MemberportPhyDownProc(Uplink(1)), kOk);
  EXPECT_FALSE(test::Logged("msgsnd errno"));
  EXPECT_EQ(PreLinkStateOf(member), STK_PORT_LINK_DOWN_PENDING);
  EXPECT_EQ(Waiting(STK_LCM_GetMsgThreadQueueID()), 1U);
  STK_LCM_DeleteAllMessageQueue();
}

// The port-down callback writes nothing of the member, which is the link thread's: its down reaches the member
// through the thread's queue, and the mark that it leaves is cleared by the link thread alone.
class LeafPortDown : public UplinkTest {
 protected:
  void SetUp() override {
    Boot(kDeviceZA2410DO);
    for (u32 index : {0, 1}) test::LinkUp(Port(index));
    Connect(1, 1);  // keeps the parent
    OpenLeafThreadQueue();
  }
};

TEST_F(LeafPortDown, ADownInTheCallbackReachesTheMemberThroughTheLinkThread) {
  Member& lost = Connect(0, 1);
  const Member before = lost;
  test::LinkDown(lost.PanelPort);
  VSTK_RMLCM_MemberportPhyDownProc(lost.PanelPort);
  VSTK_RMLCM_MemberportPhyDownProc(lost.PanelPort);
  EXPECT_TRUE(IsUnchanged(lost, before));
  EXPECT_EQ(PreLinkStateOf(lost), STK_PORT_LINK_DOWN_PENDING);
  EXPECT_EQ(Waiting(g_stRMLCMResInfo.PreMsgQueId), 1U);
  EXPECT_EQ(test::TimesLogged("has already been down, no need process."), 1U);

  LetTheLinkThreadRun();
  EXPECT_EQ(Waiting(g_stRMLCMResInfo.PreMsgQueId), 0U);
  EXPECT_EQ(lost.LinkState, kPortDown);
  EXPECT_FALSE(IsProUp(lost));
  EXPECT_EQ(lost.ReportState, kReportedDown);
  EXPECT_THAT(standin::TrunkMembers(vstk::SubTrunkOf(1)), Not(Contains(ChipPort(0))));
  EXPECT_EQ(LogicPortAt(*local, 1).ProState, kPortUp);
  // A tor leaf's down leaves the mark to the poll, which clears it when it sees the link again.
  EXPECT_EQ(PreLinkStateOf(lost), STK_PORT_LINK_DOWN_PENDING);
  EXPECT_FALSE(test::Logged("Clear Panelport's PreLinkState as down."));

  test::LinkUp(lost.PanelPort);
  VSTK_RMLCM_PortPhyStateCheck();
  EXPECT_EQ(lost.LinkState, kPortUp);
  EXPECT_EQ(PreLinkStateOf(lost), STK_PORT_LINK_DOWN_PROCESSED);
}

// The poll may see the loss first: it takes the member down itself and clears the callback's mark with its own, and
// the message then finds the link down.
TEST_F(LeafPortDown, ThePollThatSeesTheLossFirstClearsTheHandOver) {
  Member& lost = Connect(0, 1);
  test::LinkDown(lost.PanelPort);
  VSTK_RMLCM_MemberportPhyDownProc(lost.PanelPort);
  VSTK_RMLCM_PortPhyStateCheck();
  EXPECT_EQ(lost.LinkState, kPortDown);
  EXPECT_FALSE(IsProUp(lost));
  EXPECT_EQ(PreLinkStateOf(lost), STK_PORT_LINK_DOWN_PROCESSED);

  LetTheLinkThreadRun();
  EXPECT_TRUE(test::Logged("Phy-state is already down, no need to process again."));
  EXPECT_EQ(PreLinkStateOf(lost), STK_PORT_LINK_DOWN_PROCESSED);
}

// A message that finds the link already down clears the mark; a down whose post failed leaves none.
TEST_F(LeafPortDown, TheLinkThreadClearsAMarkThatFindsTheLinkDown) {
  Member& lost = Connect(0, 1);
  lost.LinkState = kPortDown;
  VSTK_RMLCM_MemberportPhyDownProc(lost.PanelPort);
  EXPECT_EQ(Waiting(g_stRMLCMResInfo.PreMsgQueId), 0U);

  lost.LinkState = kPortUp;
  VSTK_RMLCM_MemberportPhyDownProc(lost.PanelPort);
  lost.LinkState = kPortDown;
  LetTheLinkThreadRun();
  EXPECT_TRUE(test::Logged("Clear Panelport's PreLinkState as down."));
  EXPECT_EQ(PreLinkStateOf(lost), STK_PORT_LINK_DOWN_PROCESSED);
}

}  // namespace
}  // namespace swarm::leaf
