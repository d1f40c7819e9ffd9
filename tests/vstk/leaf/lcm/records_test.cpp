/*
 * Checks the leaf's record storage: linking and unlinking members, reuse after a rebuild, reading
 * after release, and the walks over the chains. MakeLeaf replaces the records, so a test may call
 * it repeatedly to start from an empty chain.
 */
#include "vstk/leaf/lcm/records.h"

#include <gtest/gtest.h>

#include <vector>

#include "vstk/leaf/leaf_records.h"

namespace swarm::leaf {
namespace {

using PortNumbers = std::vector<u32>;

PortNumbers NumbersOf(const LogicPort& port) {
  PortNumbers numbers;
  for (const Member& member : Members(port)) numbers.push_back(PanelPort(member.PanelPort).Number());
  return numbers;
}

TEST(LeafRecords, ChainStaysWellFormedWhicheverMemberLeaves) {
  const PortNumbers expected[] = {{2, 3, 4}, {1, 3, 4}, {1, 2, 4}};
  // Takes out the head, the middle and the tail in turn.
  for (u32 leaving : Numbers(0, 2)) {
    LogicPort& port = LogicPortAt(MakeLeaf(), 1);
    Member* members[] = {&AddMember(1, Uplink(1)), &AddMember(1, Uplink(2)), &AddMember(1, Uplink(3))};
    EXPECT_TRUE(UnlinkMember(port, *members[leaving]));
    EXPECT_FALSE(UnlinkMember(port, *members[leaving]));
    // Appending afterwards shows that the chain's end is still right, which matters most when the
    // tail has left.
    AddMember(1, Uplink(4));
    EXPECT_EQ(NumbersOf(port), expected[leaving]);
  }
}

TEST(LeafRecords, RebuildsReuseTheStorageOfBothChains) {
  for (u32 rebuild : Numbers(1, 10)) {
    LocalInfo& local = MakeLeaf(kParentChassis);
    for (u32 number : Numbers(1, kMaxMemberPorts)) {
      Member* member = NewMember(Uplink(number));
      ASSERT_NE(member, nullptr) << rebuild;
      // Odd numbers go to the first chain and even ones to the second, so a rebuild that gave back
      // just one chain's records would run short.
      AppendMember(local.LogicPort[number % 2], *member);
    }
  }
}

TEST(LeafRecords, ReleasedRecordsAreGoneButStayReadable) {
  MakeLeaf(kParentChassis);
  const Member& held = AddMember(1, Uplink(1));
  ReleaseLocalInfo();
  EXPECT_EQ(VSTK_RMLCM_GetLCMLocalInfo(), nullptr);
  EXPECT_EQ(VSTK_RMLCM_IsChassisLTF(), 0U);
  // The reference still reads the old value, because release detaches the records without wiping
  // or freeing them.
  EXPECT_EQ(held.PanelPort, Uplink(1));
}

TEST(LeafRecords, WalksEndOnALoopedChainAndKeepToTheLogicPortsInUse) {
  LocalInfo& local = MakeLeaf(kParentChassis);
  Member& first = AddMember(1, Uplink(1));
  AddMember(2, Uplink(2));
  const auto count = [&local] {
    u32 seen = 0;
    for ([[maybe_unused]] auto entry : AllMembers(local)) ++seen;
    return seen;
  };
  // With a chassis parent just the first logic port is walked, so the member on the second is not
  // seen.
  EXPECT_EQ(count(), 1U);
  local.ParentKind = kParentBox;
  EXPECT_EQ(count(), 2U);
  // A member that points to itself would never end the walk; the bound of kMaxMemberPorts does.
  first.Next = &first;
  EXPECT_EQ(count(), kMaxMemberPorts);
}

TEST(LeafRecords, ProUpWalkPassesOverAMemberThatWentDownMeanwhile) {
  LogicPort& port = LogicPortAt(MakeLeaf(), 1);
  AddMember(1, Uplink(1));
  AddUpMember(1, Uplink(2), 1);
  Member& third = AddUpMember(1, Uplink(3), 1);
  AddUpMember(1, Uplink(4), 1);
  PortNumbers seen;
  for (const Member& member : ProUpMembers(port)) {
    seen.push_back(PanelPort(member.PanelPort).Number());
    // Member 3 goes down while member 2 is being visited, so the walk must test the state on
    // arrival, not beforehand.
    third.ProState = kPortDown;
  }
  EXPECT_EQ(seen, (PortNumbers{2, 4}));
}

}  // namespace
}  // namespace swarm::leaf
