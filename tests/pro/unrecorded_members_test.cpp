#include <gmock/gmock.h>

#include <vector>

#include "pro/member/info_report.h"
#include "pro/member/unrecorded_members.h"
#include "pro/protocol_fixture.h"
#include "pub/stack/alone_list.h"

namespace swarm {
namespace {

using test::MacOf;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using UnrecordedMembersTest = test::ProtocolTest;

// Member 2 took a loss into a topology older than its master's and dropped member 3, which the master still reaches and
// lists in every hello, each over both stack ports. From the fifth such hello in a row the member refreshes itself to
// the master, and at every tenth after while the list does not come, three times, and then at every sixtieth, as a
// refresh may be lost every time for a while and a master of the release before answers no refresh with a list; once
// the list has brought member 3 back it
// refreshes no more. Hellos that list only members that it has records of are none of these, nor are hellos of members
// joining one after another, each of which lists a newer joiner than the last list brought.
TEST_F(UnrecordedMembersTest, AMemberWithoutTheRecordOfAListedMemberRefreshesItselfUntilTheListComes) {
  Join(2, 3, 1);
  STK_PRO_SPDU_S spdu = Spdu(1, STK_STATE_RUNNING);
  spdu.PresentDevBitmap = 0b111;
  u32 serial = 0;
  bool joiners = false;
  const auto refreshed_at = [&](u32 hellos) {
    std::vector<u32> at;
    for (u32 hello = 1; hello <= hellos; ++hello) {
      if (joiners) spdu.PresentDevBitmap = 0b111 | pro::MemberBit(4 + hello % 12);
      NextHelloOverBothPorts(spdu, ++serial);
      for (const STK_PRO_STK_INFO_PKT_S& refresh : Sent<STK_PRO_STK_INFO_PKT_S>(kProPktInfoRefresh)) {
        EXPECT_EQ(refresh.StackId, 2U);
        EXPECT_EQ(refresh.Ctrl.DestMac, MacOf(1));
        at.push_back(hello);
      }
    }
    return at;
  };
  EXPECT_THAT(refreshed_at(20), IsEmpty());

  Tell(kProSourceLinkManager, pro::kThreadDeleteAlone, lcm::AloneList{1, {3}});
  ASSERT_EQ(Global().StackSwitchNum, 2U);
  EXPECT_THAT(refreshed_at(150), ElementsAre(5, 15, 25, 85, 145));
  EXPECT_THAT(Reboots(), IsEmpty());

  Deliver(MembersList(1, Local().InfoSyncSeriNum + 1, {1, 2, 3}));
  ASSERT_EQ(Global().StackSwitchNum, 3U);
  EXPECT_THAT(refreshed_at(20), IsEmpty());

  joiners = true;
  EXPECT_THAT(refreshed_at(25), IsEmpty());
}

}  // namespace
}  // namespace swarm
