#include "vstk/leaf/lcm/port/link_loss.h"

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

}  // namespace
}  // namespace swarm::leaf
