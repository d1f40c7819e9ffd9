/*
 * Checks how a port that receives too much bad or queued traffic gets reported to the management
 * process, and how the table of watched ports and the CRC error window behave. Received packets
 * raise a port's counters, STK_ADP_PacketTimeCnt judges them once a second, and
 * STK_ADP_SendBatchErrordown sends what was decided. The counters sit in the global
 * g_stRecvPktDefensiveStat, so a port has to be added before its traffic counts.
 */
#include "adp/frame/defence.h"

#include "adp/port/crc_window.h"
#include "base/log.h"
#include "base/wire.h"
#include "support/switch.h"

namespace swarm {
namespace {

constexpr STK_PANEL_PORT kPort = 0x10301;
constexpr u32 kErrorDownMessage = 42;

// The down types reported after `seconds` seconds of such traffic.
std::vector<u32> Flood(u32 bad, u32 queued, u32 seconds) {
  // Removing and adding the port starts its counters afresh, so one case cannot push the next over
  // a limit.
  STK_ADP_DelPanelPortDefensive(kPort, 0);
  STK_ADP_AddPanelPortDefensive(kPort, 0);
  test::Forget();
  for (u32 second = 0; second < seconds; ++second) {
    for (u32 i = 0; i < bad; ++i) STK_ADP_RecvErrorPkt(kPort, 0);
    for (u32 i = 0; i < queued; ++i) STK_ADP_RecvProPkt(kPort, 0);
    // The tick has to follow the packets of its second, and the sending has to follow the tick
    // that decides on a report.
    STK_ADP_PacketTimeCnt();
    STK_ADP_SendBatchErrordown();
  }
  std::vector<u32> down_types;
  for (const test::Bytes& message : test::MngMessages(kErrorDownMessage)) {
    EXPECT_EQ(message.size(), 28U);
    // The message names the port without its member part: 0x10301 is sent as 0x301.
    EXPECT_EQ(test::As<be32>(message, 12), 0x301U);
    down_types.push_back(test::As<be32>(message, 16));
  }
  return down_types;
}

TEST(Defence, APortAboveALimitForLongEnoughIsReportedOnce) {
  test::PowerOn();
  test::LoadIdentity();
  EXPECT_TRUE(Flood(100, 0, 5).empty());
  EXPECT_EQ(g_stRecvPktDefensiveStat[0].DownType, kErrorDownNone)
      << "nothing counts before the management process runs";

  test::OpenManagementChannel();
  // The cases come in pairs around each limit. 30 bad frames a second give type 1 within 6 seconds
  // but not within 4, and 60 give type 2 after 3. For queued packets, 100 a second give type 3
  // after 5 seconds and 150 give type 4 after 3.
  const struct {
    u32 Bad;
    u32 Queued;
    u32 Seconds;
    std::vector<u32> Reported;
  } cases[] = {
      {29, 0, 20, {}}, {30, 0, 4, {}},   {30, 0, 6, {1}}, {59, 0, 4, {}},   {60, 0, 3, {2}},
      {0, 99, 20, {}}, {0, 100, 5, {3}}, {0, 149, 4, {}}, {0, 150, 3, {4}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Flood(c.Bad, c.Queued, c.Seconds), c.Reported) << c.Bad << " " << c.Queued << " " << c.Seconds;
  }
}

TEST(Defence, BadFramesFromACableShutThePortOfARunningSwitch) {
  test::PowerOn({.SavedText = test::StackText()});
  ASSERT_EQ(test::StartUp(), kOk);
  test::OpenManagementChannel();
  for (u32 index : {0, 1}) {
    test::LinkUp(test::StackPort(index));
    STK_ADP_AddPanelPortDefensive(test::StackPort(index), 0);
  }
  // A valid 20-byte link head with no packet behind it, which reception counts as a bad frame.
  const test::Bytes link_head_alone{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x81, 0, 0x0F, 0xFF, 0x51, 0, 0x51, 0};
  test::Run(std::chrono::milliseconds(550));
  for (u32 second = 0; second < 5; ++second) {
    // Port 0 gets exactly the lower limit of 30 a second and port 1 one frame less, so only port 0
    // may be reported.
    for (u32 i = 0; i < 30; ++i) test::Receive(test::StackPort(0), link_head_alone);
    for (u32 i = 0; i < 29; ++i) test::Receive(test::StackPort(1), link_head_alone);
    test::Run(std::chrono::seconds(1));
  }
  test::Run(std::chrono::seconds(2));

  const std::vector<test::Bytes> messages = test::MngMessages(kErrorDownMessage);
  ASSERT_EQ(messages.size(), 1U);
  EXPECT_EQ(test::As<be32>(messages[0], 12), PanelPort(test::StackPort(0)).OnBoard());
}

TEST(Defence, TheTableHasNoGapsAndNoOverflow) {
  test::PowerOn();
  // The last port is one more than the table holds and causes the single log line; the port
  // 0x20005 added next must not cause another.
  for (u32 port = 1; port <= STK_MAX_PORT_NUM_ONE_DEVICE + 1; ++port) STK_ADP_AddPanelPortDefensive(port, 0);
  STK_ADP_AddPanelPortDefensive(0x20005, 0);
  EXPECT_EQ(test::TimesLogged("is too short for this version"), 1U);

  STK_ADP_DelPanelPortDefensive(0x10001, 0);
  // Removing the first entry moves the others up by one, so slot 254 now holds port 256 and the
  // last slot is free.
  EXPECT_EQ(g_stRecvPktDefensiveStat[0].PanelPort, 2U);
  EXPECT_EQ(g_stRecvPktDefensiveStat[254].PanelPort, 256U);
  EXPECT_EQ(g_stRecvPktDefensiveStat[255].PanelPort, 0U);

  std::vector<char> dump(log::kDumpSize);
  STK_ADP_PacketDefensiveInfo(dump.data());
  EXPECT_EQ(dump.back(), '\0') << "a full table is cut where the dump ends";
  EXPECT_NE(std::strstr(dump.data(), "\r\n       f0        0 "), nullptr);
}

TEST(CrcWindow, ReadsEverySecondCallFromTheSeventhAndWarnsOnce) {
  test::PowerOn();
  test::LoadIdentity();
  standin::ChangePort(test::ChipPortOf(kPort), [](standin::PortState& port) { port.CrcErrors = 300; });
  STK_CRC_ERR_WINDOW_S window{};
  for (u32 call = 1; call <= 6; ++call) STK_ADP_UpdateCrcErrPktCt(kPort, &window);
  EXPECT_EQ(window.CrcState, 0);
  // The seventh call is the first to read the counter. Its 300 errors do not fit a byte of the
  // window and are held at 255.
  STK_ADP_UpdateCrcErrPktCt(kPort, &window);
  EXPECT_EQ(window.Window[3], 255);
  EXPECT_EQ(window.CrcState, 255);

  for (u32 call = 8; call <= 11; ++call) STK_ADP_UpdateCrcErrPktCt(kPort, &window);
  // Calls 7, 9 and 11 read the driver's counter, and the calls between them do not.
  EXPECT_EQ(standin::Calls("CPM_Cpmi_GetPortCrcCounter"), 3U);
  EXPECT_EQ(test::TimesLogged("too many crc error packet"), 1U);
}

}  // namespace
}  // namespace swarm
