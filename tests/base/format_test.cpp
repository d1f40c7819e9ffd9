/*
 * Checks the formatter behind the log calls: its handling of the library's own types, its bounds
 * on reading and writing, and the clean-up of event texts.
 */
#include "base/format.h"

#include <gtest/gtest.h>

#include "base/log.h"

namespace swarm {
namespace {

using log::Text;

TEST(Format, UnwrapsTheLibrarysTypes) {
  const Mac mac{{2, 0, 0, 0x12, 0x34, 0xAB}};
  EXPECT_EQ(Text("%u %#x %d", be32(7), be16(0x5100), bei32(-8)).view(), "7 0x5100 -8");
  EXPECT_EQ(Text("%02x%02x-%02x%02x-%02x%02X/%u", mac, kModuleAdp).view(), "0200-0012-34AB/3");
  EXPECT_EQ(Text("%x", PanelPort::Of(2, 0, kIf100Ge, 1)).view(), "20301");
  // `%lu` and `%d` work on 32 bits whatever the CPU, so -1 prints as 4294967295 and 0xFFFFFFFF as
  // -1.
  EXPECT_EQ(Text("%lu %d %llu 5%%", -1, 0xFFFFFFFFU, u64{1} << 40).view(), "4294967295 -1 1099511627776 5%");
}

TEST(Format, ReadsNoTextBeyondItsField) {
  struct {
    // Has no terminator, and a "!" follows at once, so reading past the field would show.
    char name[4] = {'p', 'o', 'r', 't'};
    char next[2] = "!";
  } record;
  const char* none = nullptr;
  EXPECT_EQ(Text("[%s][%-6s][%.2s][%s]", record.name, record.name, record.name, none).view(),
            "[port][port  ][po][(null)]");
}

TEST(Format, CutsToTheBufferAndGivesTheWholeLength) {
  char buffer[6];
  // The full text "abc1234defgh" has 12 characters; the buffer keeps 5 of them and the terminator.
  EXPECT_EQ(log::FormatTo(buffer, "abc%udef%s", 1234, "gh"), 12U);
  EXPECT_STREQ(buffer, "abc12");
}

TEST(Format, AnEventsWordsLackTagAndLineEnds) {
  EXPECT_EQ(log::Event("[ERR][LCM]   : Port: %u.\r\n\r\n", 1).Words(), "Port: 1.");
  EXPECT_EQ(log::Event(": [A] up\r\n").Words(), "[A] up");
  EXPECT_EQ(log::Event("[STK_LOG_SWITCH_STARTUP]Begin\r\n").Words(), "Begin");
  // A leading bracket is not dropped blindly: this one stays.
  EXPECT_EQ(log::Event("[SIP] lost: %u", 2).Words(), "[SIP] lost: 2");
}

}  // namespace
}  // namespace swarm
