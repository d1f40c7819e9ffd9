#include "lab/switch/leaf_returns.h"

#include <gmock/gmock.h>

namespace lab {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;
using testing::Optional;

constexpr uint32_t kStandbyGroup = 1;
constexpr uint32_t kMasterGroup = 2;

// The old master's group holds leaves 101, 103 and 105; 103 came back during the standby's half, before the check.
TEST(LeafReturns, AGroupCheckReportsAtOnceTheLeavesThatAreBackAlready) {
  LeafReturns leaves;
  EXPECT_EQ(leaves.Back(103), std::nullopt);  // no check awaits it yet
  EXPECT_THAT(leaves.Await(kMasterGroup, {101, 103, 105}), ElementsAre(103));
  EXPECT_THAT(leaves.Back(101), Optional(kMasterGroup));
  EXPECT_THAT(leaves.Back(105), Optional(kMasterGroup));
  EXPECT_EQ(leaves.Back(107), std::nullopt);  // of no group that is checked
}

// A leaf that has gone down since it was back is reported once it is back again, in the stage that awaits it last.
TEST(LeafReturns, ALeafThatWentDownIsReportedOnlyOnceBackAgain) {
  LeafReturns leaves;
  leaves.Back(102);
  leaves.Back(104);
  leaves.Gone(102);
  EXPECT_THAT(leaves.Await(kStandbyGroup, {102, 104}), ElementsAre(104));
  EXPECT_THAT(leaves.Back(102), Optional(kStandbyGroup));
  leaves.Gone(104);
  EXPECT_THAT(leaves.Await(kMasterGroup, {104}), IsEmpty());
  EXPECT_THAT(leaves.Back(104), Optional(kMasterGroup));
}

}  // namespace
}  // namespace lab
