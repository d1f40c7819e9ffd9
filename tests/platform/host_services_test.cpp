/*
 * Checks platform functions against fixed results: MD5 digests, bounded string calls, date
 * conversion and the text of an operator log. The string checks share one small buffer, so their
 * order matters: each one starts from what the call before it left there.
 */
#include "platform/logs.h"
#include "platform/md5.h"
#include "platform/safe_string.h"
#include "support/switch.h"

namespace swarm {
namespace {

TEST(Md5, GivesTheDigestsOfTheStandard) {
  const std::pair<std::string, std::string> cases[] = {
      {"", "d41d8cd98f00b204e9800998ecf8427e"},
      {"abc", "900150983cd24fb0d6963f7d28e17f72"},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
  };
  for (const auto& [text, expected] : cases) {
    platform::Md5Context context;
    OSK_MD5Init(&context);
    OSK_MD5Update(&context, text.data(), text.size());
    u8 digest[platform::kMd5DigestSize];
    OSK_MD5Final(digest, &context);
    std::string hex;
    // High nibble first: byte 0xd4 appends "d" and then "4".
    for (const u8 byte : digest) hex += {"0123456789abcdef"[byte >> 4], "0123456789abcdef"[byte & 15]};
    EXPECT_EQ(hex, expected);
  }
}

TEST(SafeStrings, RefuseWhatDoesNotFit) {
  char text[4] = "old";
  EXPECT_NE(memcpy_s(text, sizeof text, "12345", 5), 0);
  EXPECT_STREQ(text, "");
  // The count 2 limits the copy to "ab". The append may take 9 characters but finds only "c", and
  // 2 + 1 + the terminator fill the 4 bytes exactly.
  EXPECT_EQ(strncpy_s(text, sizeof text, "abcdef", 2), 0);
  EXPECT_EQ(strncat_s(text, sizeof text, "c", 9), 0);
  EXPECT_STREQ(text, "abc");
  EXPECT_NE(strncat_s(text, sizeof text, "d", 1), 0);
  EXPECT_EQ(sprintf_s(text, sizeof text, "%d", 1234), -1);
  EXPECT_STREQ(text, "");
  // Both calls return -1 for "1234", but the explicit count of 3 keeps the cut text "123", where
  // sprintf_s leaves an empty string.
  EXPECT_EQ(snprintf_s(text, sizeof text, 3, "%d", 1234), -1);
  EXPECT_STREQ(text, "123");

  unsigned number = 0;
  // "%*s" skips "x" and is not counted, so two conversions remain. The scan set takes the buffer
  // size as an extra argument after the pointer.
  EXPECT_EQ(sscanf_s("x 1f:abc", "%*s %x:%[a-z]", &number, text, 4U), 2);
  EXPECT_EQ(number, 0x1FU);
  EXPECT_STREQ(text, "abc");
  EXPECT_EQ(sscanf_s("7 long", "%u %s", &number, text, 4U), 1);
  EXPECT_STREQ(text, "abc");
}

TEST(DateTime, ConvertsAndComparesAcrossALeapDay) {
  const platform::DateTime start{2024, 2, 28, 23, 59, 59};
  u32 high = 1;
  u32 seconds = 0;
  ASSERT_EQ(OSK_SystimeSecSince1970(&start, &high, &seconds), 0U);
  EXPECT_EQ(seconds, 1709164799U);
  platform::DateTime end{};
  EXPECT_EQ(OSK_SystimeCheck(&end), 0U);
  // One second reaches 29 February 00:00:00 and the further 86400 reach 1 March, hence 3 * 100 + 1
  // = 301.
  OSK_SystimeSec2Time(seconds + 86401, &end);
  EXPECT_EQ(end.Month * 100 + end.Day, 301);
  EXPECT_EQ(OSK_SystimeCompareSafe(&start, &end), platform::kTimeBefore);
  EXPECT_NE(OSK_SystimeRelSecCal(&end, &start, &seconds), 0U);
}

TEST(OperatorLogs, ReadTheirValuesByTag) {
  SRV_Alarm(1, platform::kAlarmRaise, 4, nullptr, 0x09A22016, 2, 0, "%s%d%lu%_VSID", "port", -1, 7U, 3U);
  EXPECT_EQ(standin::Records().All().at(0).Line(), "alarm 0x09a22016 raised: port, -1, 7, 3");
}

}  // namespace
}  // namespace swarm
