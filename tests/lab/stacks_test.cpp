#include "lab/runner/stacks.h"

#include <gtest/gtest.h>

#include <deque>
#include <map>

namespace lab {
namespace {

using MacBytes = std::array<uint8_t, 6>;

constexpr MacBytes kFirst = {0x02, 0, 0, 0, 1, 0};
constexpr MacBytes kSecond = {0x02, 0, 0, 0, 2, 0};
constexpr MacBytes kThird = {0x02, 0, 0, 0, 3, 0};

// Running members, each with the records that it holds: member ID to MAC.
class Members {
 public:
  const Switch& Add(Role role, uint32_t id, const MacBytes& mac, const std::map<uint32_t, MacBytes>& records) {
    Switch& device = switches_.emplace_back("s" + std::to_string(switches_.size() + 1), "/nonexistent");
    device.options.board.Mac = mac;
    device.status.role = role;
    device.status.state = State::kRunning;
    device.status.id = id;
    uint32_t counted = 0;
    for (const auto& [held, held_mac] : records) {
      counted |= 1U << (held - 1);
      device.status.member_macs[held - 1] = held_mac;
    }
    device.status.counted = counted;
    return device;
  }

 private:
  std::deque<Switch> switches_;
};

// A clone of the first switch's MAC ran as master under ID 1 with the second as its slave under ID 2, beside the
// first, which the clone had pushed out and which runs alone under ID 2: both stacks count an ID 2.
TEST(Stacks, TwoStacksThatEachCountAnIdAreToldApartByTheirMembersMacs) {
  Members members;
  const Switch& clone = members.Add(Role::kMaster, 1, kFirst, {{1, kFirst}, {2, kSecond}});
  const Switch& slave = members.Add(Role::kSlave, 2, kSecond, {{1, kFirst}, {2, kSecond}});
  const Switch& first = members.Add(Role::kMaster, 2, kFirst, {{2, kFirst}});
  EXPECT_TRUE(OfOneStack(slave, clone));
  EXPECT_TRUE(OfOneStack(clone, slave));
  EXPECT_FALSE(Counts(slave, first));
  EXPECT_FALSE(OfOneStack(slave, first));
  EXPECT_FALSE(OfOneStack(first, slave));
  EXPECT_FALSE(OfOneStack(clone, first));
  EXPECT_TRUE(OfOneStack(first, first));
}

// Two stacks of two, each with a member under ID 2: none of one counts a member of the other.
TEST(Stacks, MembersOfOneIdInTwoStacksAreOfTheirOwnStacksOnly) {
  Members members;
  const Switch& a = members.Add(Role::kMaster, 1, kFirst, {{1, kFirst}, {2, kSecond}});
  const Switch& b = members.Add(Role::kSlave, 2, kSecond, {{1, kFirst}, {2, kSecond}});
  const Switch& c = members.Add(Role::kMaster, 1, kThird, {{1, kThird}, {2, {0x02, 0, 0, 0, 4, 0}}});
  EXPECT_TRUE(OfOneStack(a, b));
  EXPECT_FALSE(Counts(c, b));
  EXPECT_FALSE(Counts(b, c));
  EXPECT_FALSE(OfOneStack(a, c));
}

}  // namespace
}  // namespace lab
