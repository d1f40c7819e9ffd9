/*
 * Checks the reading of decimal numbers with 32-bit limits and the copying of text into fixed
 * fields that need not end in a terminator.
 */
#include "base/text.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace swarm {
namespace {

// Every CPU reads as the board does, whose long has 32 bits.
TEST(Decimal, SaturatesAtTheEndsOfAThirtyTwoBitLong) {
  const struct {
    const char* Text;
    i32 Value;
    bool OutOfRange;
  } cases[] = {
      {"2147483647", INT32_MAX, false},
      {"2147483648", INT32_MAX, true},
      {"4294967296", INT32_MAX, true},
      {"99999999999999999999", INT32_MAX, true},
      {"-2147483648", INT32_MIN, false},
      {"-2147483649", INT32_MIN, true},
      {"-4294967296", INT32_MIN, true},
      {"-1", -1, false},
      {" +42;7", 42, false},
      {"x1", 0, false},
      {"", 0, false},
  };
  for (const auto& c : cases) {
    // Cleared before each call, because a successful conversion has to leave it at 0 and an old
    // ERANGE would spoil the next case.
    errno = 0;
    EXPECT_EQ(DecimalOf(c.Text), c.Value) << c.Text;
    EXPECT_EQ(errno, c.OutOfRange ? ERANGE : 0) << c.Text;
  }
}

TEST(Field, AFullLengthTextKeepsItsLastCharacter) {
  char field[4];
  CopyField(field, "abcdef");
  // A full field has no terminator, so it is compared by its size and not as a C string.
  EXPECT_EQ(std::string_view(field, sizeof field), "abcd");
  CopyField(field, "ab");
  EXPECT_EQ(std::string_view(field, sizeof field), std::string_view("ab\0\0", 4));
}

}  // namespace
}  // namespace swarm
