#include "vstk/leaf/lcm/port/link_loss.h"

#include "lcm/queues.h"
#include "lcm/records.h"
#include "pub/os/queue.h"
#include "vstk/leaf/collecting_leaf.h"
#include "vstk/leaf/lcm/queues.h"

namespace swarm::leaf {
namespace {

TEST(LeafLinkLoss, AMemberIsMarkedOnlyOnceItsMessageIsQueued) {
  StartCollecting();
  const Member& member = AddUpMember(1, Uplink(1), 1);
  EXPECT_EQ(VSTK_RMLCM_MemberportPhyDownProc(Uplink(1)), kOk);
  EXPECT_TRUE(test::Logged("msgsnd errno"));
  EXPECT_EQ(member.PreLinkState, STK_PORT_LINK_DOWN_PROCESSED);

  ASSERT_EQ(STK_CreateMsgQue(STK_QUEUE_LCM_MSG, pub::kQueueForAll, &g_stRMLCMResInfo.PreMsgQueId), kOk);
  VSTK_RMLCM_MemberportPhyDownProc(Uplink(1));
  VSTK_RMLCM_MemberportPhyDownProc(Uplink(1));
  EXPECT_EQ(member.PreLinkState, STK_PORT_LINK_DOWN_PENDING);
  STK_QUEUE_STAT_S status{};
  STK_GetMessageQueue(g_stRMLCMResInfo.PreMsgQueId, &status);
  EXPECT_EQ(status.MessageCount, 1U);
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
  EXPECT_EQ(member.PreLinkState, STK_PORT_LINK_DOWN_PENDING);
  STK_QUEUE_STAT_S status{};
  STK_GetMessageQueue(STK_LCM_GetMsgThreadQueueID(), &status);
  EXPECT_EQ(status.MessageCount, 1U);
  STK_LCM_DeleteAllMessageQueue();
}

}  // namespace
}  // namespace swarm::leaf
