/*
 * Pins down which key decides when two candidates for master are compared. The first two tests
 * store the master's side in the fixture's records and pass the sender's side as a packet; the
 * last compares two candidate records directly. Each step changes one key or flag, or sets later
 * keys against the expected one, so a wrong order of the keys shows as a wrong winner.
 */
#include <gmock/gmock.h>

#include "base/text.h"
#include "pro/election/compare.h"
#include "pro/protocol_fixture.h"

namespace swarm {
namespace {

using test::MacOf;
using CompareTest = test::ProtocolTest;

// Each rule is shown to decide against all the rules after it. The own master is member 5, running, at priority 100.
TEST_F(CompareTest, TheRulesDecideInTheirOrder) {
  // The defaults describe a running sender that ties with the master on all keys but the MAC,
  // where 9 loses to 5. A row names only what it changes.
  struct Case {
    const char* Rule;
    bool SenderWins;
    u8 OwnCc = 0;
    u16 Cc = 0;
    u8 Leaves = 0;
    u32 State = STK_STATE_RUNNING;
    u32 Priority = kPriority;
    const char* Version = "V200R005";
    u32 Boards = 1;
    u32 MasterBoards = 1;
    u32 Sender = 9;
  };
  // The later keys of a row usually favour the other side. With "lower priority", for example, the
  // sender has 99 against 100 but a newer version and the lower MAC 1, so it can lose by its
  // priority only.
  const Case cases[] = {
      {.Rule = "a yielding member gives way to anybody",
       .SenderWins = true,
       .OwnCc = 1,
       .Cc = 1,
       .State = STK_STATE_ELECTING},
      {.Rule = "a yielding sender never wins", .SenderWins = false, .Cc = 1, .Leaves = 3, .Priority = 255, .Sender = 1},
      {.Rule = "more leaves", .SenderWins = true, .Leaves = 1, .Priority = 1},
      {.Rule = "leaves count only between running stacks",
       .SenderWins = false,
       .Leaves = 1,
       .State = STK_STATE_COLLECTING},
      {.Rule = "an old release's leaves do not count",
       .SenderWins = false,
       .Leaves = 1,
       .Priority = 1,
       .Version = "V100R002"},
      {.Rule = "the release after it counts", .SenderWins = true, .Leaves = 1, .Priority = 1, .Version = "V100R003"},
      {.Rule = "earlier state", .SenderWins = false, .State = STK_STATE_COLLECTING, .Priority = 255, .Sender = 1},
      {.Rule = "higher priority", .SenderWins = true, .Priority = 101, .Version = "V200R004"},
      {.Rule = "lower priority", .SenderWins = false, .Priority = 99, .Version = "V200R006", .Sender = 1},
      {.Rule = "newer version", .SenderWins = true, .Version = "V200R006", .MasterBoards = 2},
      {.Rule = "older version", .SenderWins = false, .Version = "V200R004", .Boards = 2, .Sender = 1},
      {.Rule = "a version that only continues the master's", .SenderWins = false, .Version = "V200R005C10"},
      {.Rule = "two main boards", .SenderWins = true, .Boards = 2},
      {.Rule = "one main board", .SenderWins = false, .MasterBoards = 2, .Sender = 1},
      {.Rule = "lower MAC", .SenderWins = true, .Boards = 2, .MasterBoards = 2, .Sender = 4},
      {.Rule = "higher MAC", .SenderWins = false, .Sender = 6},
      {.Rule = "the same MAC", .SenderWins = false, .Sender = 5},
  };
  Join(2, 5, 5);
  for (const Case& c : cases) {
    // Both records outlive a pass, so they are written for each row; otherwise the yielding flag
    // of the first row would decide the rows after it.
    Local().CCFlag = c.OwnCc;
    Global().ActiveMasterMMBNum = c.MasterBoards;
    STK_PRO_SPDU_S spdu = Spdu(c.Sender, c.State, c.Priority);
    spdu.CCFlag = c.Cc;
    spdu.RemoteNum = c.Leaves;
    // The packet counts only the boards beyond the first: two boards are sent as 1, one as 0.
    spdu.PeerPresent = c.Boards - 1;
    CopyText(spdu.Version, c.Version);
    EXPECT_EQ(STK_PRO_IsHigherPriority(&spdu.Ctrl), c.SenderWins) << c.Rule;
  }
}

TEST_F(CompareTest, AMasterVersionWithoutTerminatorIsComparedOverItsFieldOnly) {
  Join(2, 5, 5);
  STK_PRO_SPDU_S spdu = Spdu(9, STK_STATE_RUNNING);
  std::memset(static_cast<void*>(&Global().Version), 'V', sizeof(Global().Version) + 2);  // with the padding behind it
  // Neither version has a terminator now. Over the field they are equal, so the sender gains
  // nothing from its version and the result is kFailed.
  std::memset(reinterpret_cast<char*>(&spdu) + offsetof(STK_PRO_SPDU_S, Version), 'V', pro::kVersionSize);
  EXPECT_EQ(STK_PRO_CompareStatePriorityVerPeerOnline(&spdu.Ctrl), kFailed);
}

TEST_F(CompareTest, EachCandidateComparisonPutsOneKeyBeforeThoseOfTheLast) {
  Start();
  const STK_PRO_CANDIDATE_S plain{.Mac = MacOf(2), .LeafNum = 1, .State = STK_STATE_COLLECTING, .Priority = 100};
  auto other = plain;
  EXPECT_EQ(STK_PRO_PrioritCompare(&other, &plain), pro::kNoWinner);
  // From here on `other` keeps its earlier changes, and each new one turns the result round. MAC 1
  // beats MAC 2, then priority 99 loses to 100 in spite of that MAC.
  other.Mac = MacOf(1);
  EXPECT_EQ(STK_PRO_PrioritCompare(&other, &plain), pro::kFirstWins);
  other.Priority = 99;
  EXPECT_EQ(STK_PRO_PrioritCompare(&other, &plain), pro::kSecondWins);
  other.State = STK_STATE_RUNNING;
  EXPECT_EQ(STK_PRO_PriorCompareByLeaf(&other, &plain), pro::kFirstWins);
  // Having no leaf against one outweighs the running state that won just before.
  other.LeafNum = 0;
  EXPECT_EQ(STK_PRO_PriorCompareByErrDwn(&other, &plain), pro::kSecondWins);
  other.LeafNum = 2;
  other.ErrorDownFlag = 1;
  Local().UplinkPortTypeFlag = 1;
  EXPECT_EQ(STK_PRO_PriorCompareByUplinkPort(&other, &plain, 2), pro::kSecondWins);
  // The candidates stay as they are: this local flag alone turns the result in favour of the one
  // with two leaves and the error-down mark.
  Local().DadEnhancedFlag = 1;
  EXPECT_EQ(STK_PRO_PriorCompareByUplinkPort(&other, &plain, 2), pro::kFirstWins);
}

}  // namespace
}  // namespace swarm
