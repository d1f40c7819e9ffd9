/*
 * Plays the management process towards the stack protocol and checks what each request brings
 * about. A test first puts the local switch in place with Join or Start, then feeds messages in
 * through Tell. It reads the results from what the fixture recorded: answers to management,
 * packets sent to other members, and reboots. Several tests send messages in a loop and read the
 * recorded answers by position, so the order of the cases matters.
 */
#include <gmock/gmock.h>

#include "pro/config/clash.h"
#include "pro/election/lost_merge.h"
#include "pro/mng/notify.h"
#include "pro/mng/remote_reset.h"
#include "pro/mng/requests.h"
#include "pro/protocol_fixture.h"
#include "pub/board/reboot.h"
#include "pub/mng/report_lists.h"

namespace swarm {
namespace {

using test::MacOf;
using ManagementTest = test::ProtocolTest;

constexpr pub::RequestContext kContext{sizeof(pub::RequestContext), {7, 7, 7}};
constexpr u32 kListHeadSize = 16;

TEST_F(ManagementTest, TheMemberListHasAllMembersOrTheOneAskedFor) {
  Join(1, 3, 1, 2);
  for (const u32 wanted : {0, 2, 9}) {
    Tell(kProSourceManagement, pro::kMngQueryMembers, pro::MemberListRequest{wanted, kContext});
  }
  const auto answers = test::MngMessages(pro::kNoticeMemberList);
  ASSERT_EQ(answers.size(), 3U);
  // An answer is 52 bytes of head and tail plus 24 for each member: 52 + 3 x 24 = 124 for the
  // whole stack. Unknown member 9 still gets an answer, with no entry.
  EXPECT_EQ(answers[0].size(), 124U);
  EXPECT_EQ(answers[2].size(), 52U);
  const auto entry = test::As<STK_PRO_MNG_MEMBER_INFO_S>(answers[1], kListHeadSize);
  EXPECT_EQ(entry.Role, STK_ROLE_STANDBY);
  EXPECT_EQ(entry.Mac, MacOf(2));
  // The tail follows the last entry, here at 16 + 24, and returns the requester's context
  // unchanged.
  EXPECT_EQ(test::As<pub::ReplyTail>(answers[1], kListHeadSize + sizeof(entry)).Context.Opaque[2], 7);
}

TEST_F(ManagementTest, OnlyAKnownDumpIsAnswered) {
  Start();
  for (const u32 dump : {0U, 2U, 12U, 0xFFFFFFFFU}) {
    Tell(kProSourceManagement, pro::kMngDiagnose, pro::DiagnoseRequest{pro::kDiagnoseProtocol, dump, {}, kContext});
  }
  const auto answers = test::MngMessages(pub::kMngDiagnose);
  ASSERT_EQ(answers.size(), 1U);
  EXPECT_EQ(answers[0].size(), 20524U);
  EXPECT_THAT(std::string(answers[0].begin(), answers[0].end()), ::testing::HasSubstr("Stack Global Information"));
}

TEST_F(ManagementTest, TheForwardTablesAreEmptiedHoweverTheRequestEnds) {
  struct Case {
    u32 ContextLength;
    bool HasMemory;
    size_t Answers;
  };
  Start();
  STK_FORWARD_INFO_S* tables = STK_GetSpineForwardTableInfo();
  // A context of 24 bytes is refused as too short, and the second case fails for want of memory.
  // Answers add up over the cases, so the expected counts are running totals.
  for (const Case c : {Case{24, true, 0}, {28, false, 0}, {28, true, 1}}) {
    STK_AddForwardTableNode(tables, "2", "a table");
    if (!c.HasMemory) standin::Refuse("KERN_Malloc_F", 0);
    Tell(kProSourceManagement, pro::kMngQueryForwardTables,
         pro::ForwardTablesRequest{{.SourceId = 9}, {c.ContextLength}});
    standin::Allow("KERN_Malloc_F");
    EXPECT_EQ(tables->Count, 0U);
    ASSERT_EQ(test::MngMessages(pro::kNoticeForwardTables).size(), c.Answers);
  }
  const test::Bytes answer = test::MngMessages(pro::kNoticeForwardTables)[0];
  EXPECT_EQ(answer.size(), 2076U + 52);
  EXPECT_STREQ(test::As<STK_PRO_MNG_FORWARD_INFO_S>(answer, kListHeadSize).Table, "a table");
}

TEST_F(ManagementTest, AResetOrderTravelsToItsTargetAndNoFurther) {
  Join(1, 3, 1);
  for (const u32 target : {1, 3}) {
    Tell(kProSourceManagement, pro::kMngAttributeChange,
         STK_PRO_RESET_ATTR_S{.Target = target, .Attribute = pro::kAttributeReset, .Cause = kRebootHostBoardCause});
  }
  auto orders = Sent<STK_PRO_RESET_ATTR_PKT_S>(kProPktAttributeChange);
  ASSERT_EQ(orders.size(), 1U);
  // Arriving on stack port 1, the order can only be relayed through port 2, where the loop looks
  // for it.
  orders[0].Ctrl.RecvStackPort = 1;

  for (const u32 member : {2, 3}) {
    Join(member, 3, 1);
    Deliver(orders[0]);
    EXPECT_EQ(Sent(kProPktAttributeChange, 2).size(), member == 2);
    EXPECT_EQ(Reboots().size(), member == 3);
  }
}

TEST_F(ManagementTest, ThePeerSynchronisationLibraryHearsOfEachMasterOnce) {
  Join(3, 3, 1, 2);
  STK_PRO_NotifySRV();
  STK_PRO_NotifySRV();
  EXPECT_EQ(standin::Calls("CONCORD_SystemsMaster"), 1U);
  // A change of master makes the next notification go out again, now with slot 2.
  pro::DescribeSelfAsMaster(Global(), Member(2));
  STK_PRO_NotifySRV();
  EXPECT_EQ(standin::Host().MasterSlot, 2U);
}

TEST_F(ManagementTest, APreConfigurationConflictCanEndButNotReturn) {
  Start();
  for (const auto& [passed, state] : {std::pair{0U, pro::kPreCfgConflict},
                                      {0U, pro::kPreCfgConflict},
                                      {1U, pro::kPreCfgNoConflict},
                                      {0U, pro::kPreCfgNoConflict}}) {
    Tell(kProSourceManagement, pro::kMngPreCfgCheckResult, be32{passed});
    EXPECT_EQ(STK_PRO_GetPreConfigConflictState(), state);
  }
}

TEST_F(ManagementTest, TheEndOfASaveResetsOnlyTheLoserOfAMerge) {
  Join(1, 1, 1);
  Tell(kProSourceManagement, pro::kMngSaveCfgResult, be32{pro::kSaveDone});
  ASSERT_EQ(STK_CheckSaveCfgReset(), kOk);
  Tell(kProSourceManagement, pro::kMngSaveCfgResult, be32{pro::kSaveRunning});
  // Covers both messages so far: a save that ended before the merge was lost, and one still
  // running after it.
  EXPECT_TRUE(Reboots().empty());
  Tell(kProSourceManagement, pro::kMngSaveCfgResult, be32{pro::kSaveFailed});
  EXPECT_EQ(Reboots(), std::vector<u32>{kRebootCompeteFailed});
}

}  // namespace
}  // namespace swarm
