#include "cfg/forward_model.h"
#include "lcm/dispatch.h"
#include "lcm/protocol_messages.h"
#include "pub/stack/link_packet_types.h"
#include "vstk/common/mode/forward_model.h"
#include "vstk/leaf/lcm/thread_messages.h"
#include "vstk/leaf/uplink_fixture.h"

namespace swarm::leaf {
namespace {

using ::testing::IsEmpty;

// A switch that found its parents while it negotiated keeps the stack link thread, which then serves the leaf's link
// manager. The leaf protocol's port-down notice reaches that thread's own dispatcher.
using NegotiatedLeaf = UplinkTest;

TEST_F(NegotiatedLeaf, PortDownNoticeTakesTheMemberDownThroughTheStackLinkThread) {
  Boot(kDeviceZA2410DO);
  Connect(0, 1);
  Member& toward_second = Connect(1, 2);
  TypedMessage<PortDownNotice> message{{kLcmMsgLeafPortDown, sizeof(PortDownNotice)},
                                       {.PanelPort = toward_second.PanelPort, .LogicPort = 2}};

  EXPECT_EQ(STK_LCM_MsgRcvPro(&message), kOk);
  EXPECT_FALSE(IsProUp(toward_second));
  EXPECT_THAT(standin::TrunkMembers(vstk::SubTrunkOf(2)), IsEmpty());
  EXPECT_TRUE(test::Logged("RMLCM receive port down message"));
  EXPECT_FALSE(test::Logged("LCM msg type error."));
}

// The leaf protocol's change to running sets the leaf up as the leaf link manager does, with the CPU kept from
// flooding to the uplinks of a leaf whose parents flood for it.
TEST_F(NegotiatedLeaf, RunningStateChangeIsTakenByTheLeafLinkManager) {
  Boot(kDeviceZA2410DO);
  VSTK_ADP_SetRemoteForward(kForwardCentralized);
  TypedMessage<lcm::StateChangePayload> message{{kLcmMsgStateChange, sizeof(lcm::StateChangePayload)},
                                                {.StackId = 101, .OldState = 2, .NewState = 3}};

  EXPECT_EQ(STK_LCM_MsgRcvPro(&message), kOk);
  EXPECT_TRUE(test::Logged("I am leaf and I find there is only me in the stack system"));
  EXPECT_TRUE(standin::Settings(0).CpuEgressMask);
  EXPECT_FALSE(test::Logged("Remote mode, need not set forward table"));
}

}  // namespace
}  // namespace swarm::leaf
