/*
 * Plays short scripts on a new Network through Play and checks the exit code together with what
 * was printed. A script that cannot be carried out as written ends in kUnplayable, one whose check
 * or role does not hold in kFailed, and one that runs through in kAllHolds. Reasons for a failure
 * are read from stderr and the notes about skipped lines from stdout, so a test starts its capture
 * before Play and collects the text after it.
 */
#include "lab/runner/scenario.h"

#include <gmock/gmock.h>

#include <sstream>

namespace lab {
namespace {

TEST(Scenario, ALineThatCannotBePlayedIsNamedWithItsReason) {
  // Pairs a bad line with a part of the reason expected for it. The lines follow "ring 2", and
  // several depend on that: the ring has s1 and s2 but no s9, its ports are 1 and 2, so s1:3 is
  // out of range, and s1:1 carries a single cable, so s1:1.2 names none.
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
      {"switch standby", "'standby' cannot be a switch's name"},
      {"expect one chief", "'chief' is not one of master, standby, slave, leaf"},
      {"expect neighbours s1", "a number is missing"},
      {"expect no-resets s9", "there is no switch s9"},
      {"end", "this end closes no if"},
      {"if stacked extra", "'extra' is one word too many"},
      {"chaos 1m storm", "'storm' is not one of switchover, drop"},
      {"chaos 1m storm=s1", "'storm' is not one of join, upgrade, upgrade-when-stacked"},
      {"chaos 1m join=", "join= names nothing"},
      {"chaos 1m join=s1,master", "a role cannot join"},
      {"chaos 1m join=s1,s9", "there is no switch s9"},
      {"no-growth 1m stacked extra", "'extra' is one word too many"},
      {"expect one-reset s9", "there is no switch s9"},
      {"expect no-resets except", "a cause is missing"},
      {"expect no-resets except merge", "'merge' is not a number"},
      {"expect no-resets except 0x80000021,merge", "'merge' is not a number"},
  };
  for (const auto& [line, reason] : cases) {
    // The comment and the blank line count as lines too, which makes the line under test the third
    // and "file:3: " the start of its message.
    std::istringstream scenario(std::string("ring 2  # a comment\n\n") + line);
    // A network per case keeps what one script built out of the next.
    Network network({});
    testing::internal::CaptureStderr();
    EXPECT_EQ(Play(scenario, "file", network), kUnplayable) << line;
    EXPECT_THAT(testing::internal::GetCapturedStderr(),
                AllOf(testing::StartsWith("file:3: "), testing::HasSubstr(reason)));
  }
}

TEST(Scenario, AnIfWithoutItsEndIsNamedByItsOwnLine) {
  std::istringstream scenario("ring 2\nif one master\nif stacked\nend\nrun 1s\n");
  Network network({});
  testing::internal::CaptureStderr();
  EXPECT_EQ(Play(scenario, "file", network), kUnplayable);
  EXPECT_THAT(testing::internal::GetCapturedStderr(), testing::StartsWith("file:2: this if has no end"));
}

// Switches that were never switched on: none runs in any role, none has neighbours, none has reset.
TEST(Scenario, RolesAndConditionsJudgeTheSwitchesAsTheyRun) {
  // A role that nobody holds is a failure while playing, not an unplayable line: "off standby"
  // gives kFailed. The ifs use "expect stacked", which fails here, as a probe: kAllHolds shows
  // that the body was skipped, kFailed that it was played. In the nested case the outer if is
  // taken and the inner one skipped up to its own end, after which "expect no-resets" still holds.
  // The last case shows that play goes on behind an end.
  const std::pair<const char*, ExitCode> cases[] = {
      {"expect one master", kFailed},
      {"expect not one master and neighbours s1 0 and no-resets and no-resets s1 s2", kAllHolds},
      {"mark\nexpect no-resets s2", kAllHolds},
      {"expect role master master", kFailed},
      {"off standby", kFailed},
      {"if one master\nexpect stacked\nend", kAllHolds},
      {"if not one master\nexpect stacked\nend", kFailed},
      {"if not one master\nif one master\nexpect stacked\nend\nend\nexpect no-resets", kAllHolds},
      {"if neighbours s1 0\nend\nexpect stacked", kFailed},
  };
  for (const auto& [lines, code] : cases) {
    std::istringstream scenario(std::string("ring 2\n") + lines);
    Network network({});
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    EXPECT_EQ(Play(scenario, "file", network), code) << lines;
    // Fetching the text is what ends a capture, so both streams are fetched although just the exit
    // code is judged.
    testing::internal::GetCapturedStdout();
    testing::internal::GetCapturedStderr();
  }
}

TEST(Scenario, ARoleThatNoSwitchHoldsFailsItsLine) {
  std::istringstream scenario("ring 2\nwithin 1s role standby master\n");
  Network network({});
  testing::internal::CaptureStderr();
  EXPECT_EQ(Play(scenario, "file", network), kFailed);
  // The time expected is 0.000 s although the line allows a second, and the message repeats the
  // line itself before it gives the reason.
  EXPECT_THAT(testing::internal::GetCapturedStderr(),
              AllOf(testing::StartsWith("file:2: at 0.000 s: within 1s role standby master"),
                    testing::HasSubstr("no switch runs as standby")));
}

TEST(Scenario, AnIfSaysWhatItSkips) {
  std::istringstream scenario("ring 2\nif one master\nrun 1s\nrun 2s\nend\nif stacked\nend\n");
  Network network({});
  testing::internal::CaptureStdout();
  EXPECT_EQ(Play(scenario, "file", network), kAllHolds);
  EXPECT_THAT(testing::internal::GetCapturedStdout(),
              AllOf(testing::HasSubstr("if one master: seen none, so lines 3 to 4 are skipped"),
                    testing::HasSubstr("if stacked: seen 0 masters, so nothing is skipped")));
}

}  // namespace
}  // namespace lab
