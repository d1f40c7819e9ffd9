#include <gmock/gmock.h>

#include "pro/member/present_bitmap.h"
#include "pro/protocol_fixture.h"
#include "pub/stack/alone_list.h"

namespace swarm {
namespace {

using PresentBitmapTest = test::ProtocolTest;

// The standby has taken the bitmap of its master's hellos, which list member 4, but no sync has brought it member 4's
// record. Once it is master it lists only the members that it counts, whether member 4 is lost with the old master or
// still there: listed, a member that it cannot count would never learn that it must join again.
TEST_F(PresentBitmapTest, AStandbyThatTakesOverListsOnlyTheMembersThatItCounts) {
  u32 serial = 0;
  for (const lcm::AloneList& lost : {lcm::AloneList{2, {1, 4}}, lcm::AloneList{1, {1}}}) {
    Join(2, 3, 1, 2);
    STK_PRO_SPDU_S hello = Spdu(1, STK_STATE_RUNNING);
    hello.PresentDevBitmap = 0b1111;
    hello.Ctrl.SerialNumber = ++serial;
    Deliver(hello);
    ASSERT_EQ(STK_PRO_GetPresentDevBitmap(), 0b1111U);
    around_.Packets.clear();

    Tell(kProSourceLinkManager, pro::kThreadDeleteAlone, lost);
    ASSERT_TRUE(pro::IsMaster()) << lost.AloneNum;
    RunSteps(1);
    ASSERT_EQ(Sent(kProPktSpdu).size(), 1U) << lost.AloneNum;
    EXPECT_EQ(Sent<STK_PRO_SPDU_S>(kProPktSpdu).at(0).PresentDevBitmap, 0b110U) << lost.AloneNum;
    EXPECT_EQ(STK_PRO_IsInPresentDevBitmap(4), 0U) << lost.AloneNum;
  }
}

}  // namespace
}  // namespace swarm
