#include "lab/runner/scenario.h"

#include <gmock/gmock.h>

#include <sstream>

namespace lab {
namespace {

TEST(Scenario, ALineThatCannotBePlayedIsNamedWithItsReason) {
  const std::pair<const char*, const char*> cases[] = {
      {"dance", "'dance' is not a word of the lab"},
      {"ring 17", "17 is not between 2 and 16"},
      {"on s9", "there is no switch s9"},
      {"run 5", "'5' is not a duration"},
      {"run 5s now", "'now' is one word too many"},
      {"pull s1:3", "3 is not between 1 and 2"},
      {"pull s1:1.2", "there is no such cable at s1:1"},
      {"switch s1 colour=red", "'colour' is not an option"},
      {"switch ../x", "cannot be a switch's name"},
      {"expect role s1 king", "'king' is not one of master, standby, slave, leaf"},
      {"expect log s1 \"open", "a quote is not closed"},
      {"within 1s", "a check is missing"},
      {"group s1 s2", "s2 has no uplink"},
  };
  for (const auto& [line, reason] : cases) {
    std::istringstream scenario(std::string("ring 2  # a comment\n\n") + line);
    Network network({});
    testing::internal::CaptureStderr();
    EXPECT_EQ(Play(scenario, "file", network), kUnplayable) << line;
    EXPECT_THAT(testing::internal::GetCapturedStderr(),
                AllOf(testing::StartsWith("file:3: "), testing::HasSubstr(reason)));
  }
}

}  // namespace
}  // namespace lab
