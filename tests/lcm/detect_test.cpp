/*
 * Checks both directions of the detect packets that hold a stack link up. Incoming ones start as a
 * valid detect of the peer, are spoiled in one respect and dispatched several times, since some
 * verdicts fall only after a number of packets. The outcome is read from the member port: its
 * protocol state and the reason of the last check. Silence is played by calling the timeout check
 * once for each period.
 */
#include <functional>

#include "lcm/flags.h"
#include "lcm/link/checks.h"
#include "lcm/link/detect.h"
#include "lcm/link/timeouts.h"
#include "lcm/link_fixture.h"
#include "pub/resend.h"

namespace swarm {
namespace {

using namespace lcm;
using Detect = STK_LCM_DETECT_PKT_S;
using Detects = LinkFixture;

TEST_F(Detects, WhatIsMeantForOnePortDoesNotReachTheNext) {
  Start(kDeviceKM2456HI);
  Local().Port(kStackPort1).ModCompatDown = 1;
  Member(1, 0).PeerVersion = 0x20230000;
  ASSERT_EQ(STK_LCM_SendDetect(), kOk);

  std::vector<std::pair<u32, u32>> sent;
  for (const test::Bytes& packet : test::TakePackets(kLcmPktDetect)) {
    sent.emplace_back(test::As<Detect>(packet).Body.DomainId, test::As<Detect>(packet).Body.DevType);
  }
  // One pair for each member port, those of stack port 1 first. ModCompatDown turns the domain to
  // 0 on both cables of stack port 1, and the peer version changes the device type to 30 on its
  // first cable alone. A value left over in the packet would show in the pair after it.
  const decltype(sent) expected{{0, 30}, {0, 31}, {kDomain, 31}, {kDomain, 31}};
  EXPECT_EQ(sent, expected);
}

TEST_F(Detects, OnlyTheShutdownDetectIsRepeated) {
  Start();
  ASSERT_EQ(STK_ResendMsgMutexInit(), kOk);
  for (const auto& [farewell, copies] : {std::pair{kPortRemoved, 1U}, {kPortShutDown, 3U}}) {
    STK_LCM_PanelPortSendDetect(PortOf(1), kStackPort1, farewell);
    // Five passes are more than the three copies need, so the count also shows that the repeating
    // ends by itself.
    for (u32 pass = 0; pass < 5; ++pass) STK_ResendMessage(kModuleLcm);
    const auto packets = test::TakePackets(kLcmPktDetect);
    ASSERT_EQ(packets.size(), copies);
    EXPECT_EQ(test::As<Detect>(packets.back()).Ctrl.DownReason, kLinkInvalid);
  }
}

TEST_F(Detects, EachRefusalLeavesItsReason) {
  struct Case {
    const char* Name;
    std::function<void(Detect&)> Spoil;
    u32 Reason;
  };
  // The last two cases alter the member and the unit rather than the detect, and no line here
  // undoes that. They stay at the end so that they cannot hide the reason of another case.
  const Case cases[] = {
      {"another domain", [](Detect& d) { d.Body.DomainId = kDomain + 1; }, kCheckWrongDomain},
      {"another model", [](Detect& d) { d.Body.DevType = kDeviceKM1750EI; }, kCheckWrongDeviceType},
      {"another board", [](Detect& d) { d.Body.BoardType = 0x12000612; }, kCheckWrongDeviceType},
      {"our own", [](Detect& d) { d.Body.SysMac = Local().SysMac; }, kCheckOwnDetect},
      {"peer refuses", [](Detect& d) { d.Ctrl.DownReason = kLinkInvalid; }, kCheckPeerRefuses},
      {"a second switch", [](Detect& d) { d.Body.SysMac = kStrangerMac; }, kCheckDifferentDevices},
      {"its other stack port", [](Detect& d) { d.Body.StackPortId = kStackPort1; }, kCheckDifferentStackPorts},
      {"no scheduling", [](Detect&) { Member(1, 1).QosShortage = 1; }, kCheckNoScheduling},
      {"error-down", [](Detect&) { Self().SysErrordown = 1; }, kCheckErrorDown},
  };
  Start();
  // The first cable gives the stack port a neighbour, against which a second switch or a wrong
  // stack port on the other cable shows up. It must stay up through every case.
  BringMemberUp(kStackPort1, 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Detect detect = PeerDetect(kStackPort1, 1);
    c.Spoil(detect);
    for (u32 i = 0; i < 4; ++i) Dispatch(detect);
    EXPECT_EQ(Member(1, 1).CheckRet, c.Reason);
    EXPECT_EQ(Member(1, 1).ProState, kPortDown);
    EXPECT_EQ(Member(1, 0).ProState, kPortUp);
  }
  // Four such detects were dispatched, but the log takes the message once.
  EXPECT_EQ(test::TimesLogged("Receive packet from different devices"), 1U);
}

TEST_F(Detects, AnUpLinkOutlastsStrayDetects) {
  Start();
  BringMemberUp(kStackPort1);
  Detect other_domain = PeerDetect(kStackPort1);
  other_domain.Body.DomainId = kDomain + 1;
  Detect other_mac = PeerDetect(kStackPort1);
  other_mac.Body.SysMac = kStrangerMac;

  // Detects of another domain do not wear the link down, however many of these ten arrive. Those
  // with another MAC do: four are borne and the fifth takes the port down.
  for (u32 i = 0; i < 10; ++i) Dispatch(other_domain);
  for (u32 i = 0; i < 4; ++i) Dispatch(other_mac);
  EXPECT_EQ(Member(1).ProState, kPortUp);
  EXPECT_EQ(Member(1).PeerMAC, kPeerMac);
  Dispatch(other_mac);
  EXPECT_EQ(Member(1).ProState, kPortDown);
  EXPECT_EQ(Member(1).CheckRet, kCheckDifferentDevices);
}

TEST_F(Detects, OnlyAWholeDetectOfThePeerKeepsThePortAlive) {
  Start();
  BringMemberUp(kStackPort1);
  for (u32 period = 0; period < 30; ++period) STK_LCM_TimeoutCheck();
  Detect detect = PeerDetect(kStackPort1);
  EXPECT_EQ(STK_LCM_DetectPktPrePro(&detect.Ctrl), kOk);
  // That makes 60 silent periods in all, which the port survives only because the whole detect
  // between them restarted the count.
  for (u32 period = 0; period < 30; ++period) STK_LCM_TimeoutCheck();
  ASSERT_EQ(Member(1).ProState, kPortUp);

  Detect cut = detect;
  cut.Head.BodyLength = sizeof(STK_CTRL_WORD_S);
  EXPECT_EQ(STK_LCM_DetectPktPrePro(&cut.Ctrl), kFailed);
  detect.Body.SysMac = kStrangerMac;
  EXPECT_EQ(STK_LCM_DetectPktPrePro(&detect.Ctrl), kFailed);
  // The 31st silent period in a row is one too many. Had the cut detect or the stranger's
  // restarted the count, the port would still be up.
  STK_LCM_TimeoutCheck();
  EXPECT_EQ(Member(1).ProState, kPortDown);
  EXPECT_EQ(Member(1).CheckRet, kCheckDetectTimeout);
}

TEST_F(Detects, AStandbyInAnUpgradeHoldsBackSixDetectsOfAnotherChip) {
  Start();
  Self().LocalRole = STK_ROLE_STANDBY;
  STK_LCM_RefreshISSUStateFlag(1);
  Detect detect = PeerDetect(kStackPort1);
  detect.Body.NetChipId = 1;
  for (u32 i = 0; i < 6; ++i) Dispatch(detect);
  EXPECT_EQ(Member(1).ProState, kPortDown);
  // The seventh detect is taken and the link comes up; the upgrade flag is cleared with it, so
  // later detects are not held back.
  Dispatch(detect);
  EXPECT_EQ(Member(1).ProState, kPortUp);
  EXPECT_EQ(g_ulIsIssuState, 0U);
}

}  // namespace

}  // namespace swarm
