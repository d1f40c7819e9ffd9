/*
 * Sends TIPC and ping packets from member 1 and checks the frames that reach the simulated chip,
 * their descriptors and the error counters. StartBesideNeighbour() supplies what a single cast
 * needs: a stack port that is up and a route to member 2. Tests that start without it show the
 * failures when one of these is absent. Refused packets must leave no frame behind, so the first
 * recorded frame belongs to the first successful call.
 */
#include "adp/chip/module_ids.h"
#include "adp/frame/frame.h"
#include "adp/frame/out_port.h"
#include "adp/frame/ping.h"
#include "adp/frame/tipc.h"
#include "base/port_codes.h"
#include "lcm/topology/table.h"
#include "pub/fabric/packets/ping.h"
#include "running_switch.h"

namespace swarm {
namespace {

constexpr u32 kNeighbour = 2;

void StartBesideNeighbour() {
  test::StartMember();
  test::MarkUp(test::StackPort(0));
  // The index is the destination member and the value is the stack port that leads there.
  STK_LCM_GetRouteTableInfo()->OutStackport[kNeighbour] = 1;
}

STK_ERRCODE SendTipc(u32 cast_type, u32 length) {
  const STK_TIPC_DEST_S destination{cast_type, 0, kNeighbour};
  // The payload is a temporary that lives until the call returns, so this works only because the
  // pointer is not needed afterwards.
  return STK_SendTipcPkt(&destination, length, test::Bytes(length, 0x77).data());
}

TEST(Tipc, ASingleCastGoesUnchangedToTheMembersModule) {
  StartBesideNeighbour();
  // 36 bytes is the least a single cast accepts; 35 is too short and 9001 too long.
  EXPECT_EQ(SendTipc(kTipcSingleCast, 35), AdpError(adp::kBadFrame));
  EXPECT_EQ(SendTipc(kTipcSingleCast, 9001), AdpError(adp::kBadFrame));
  ASSERT_EQ(SendTipc(kTipcSingleCast, 36), kOk);

  const standin::SentFrame sent = standin::SentFrames().All().at(0);
  EXPECT_EQ(sent.Bytes, test::Bytes(36, 0x77));
  EXPECT_EQ(sent.Ports, std::vector<u32>{test::ChipPortOf(test::StackPort(0)).Port});
  EXPECT_EQ(sent.Descriptor.Mode, platform::kTxToModule);
  EXPECT_EQ(sent.Descriptor.SourceMod, adp::ModIdsOf(1).Ids[0]);
  EXPECT_EQ(sent.Descriptor.DestMod, adp::ModIdsOf(kNeighbour).Ids[0]);
  // The total counts attempts, including the two that were refused for their length.
  EXPECT_EQ(g_stTPCPktStat.SendSingleTotal, 3U);
  EXPECT_EQ(g_stTPCPktStat.SendSingleSuccessTotal, 1U);
  EXPECT_EQ(g_stIPCSingleCastErrStat.BadLength, 2U);
}

TEST(Tipc, ABroadcastNeedsAStackPortThatIsUp) {
  test::StartMember();
  EXPECT_EQ(SendTipc(kTipcBroadcast, 40), AdpError(adp::kLinkDown));
  EXPECT_EQ(g_stIPCBroadCastErrStat.StackPortDown, 1U);
  test::MarkUp(test::StackPort(0));
  // A broadcast needs 40 bytes, four more than a single cast, so 39 is refused although the port
  // is now up.
  EXPECT_EQ(SendTipc(kTipcBroadcast, 39), AdpError(adp::kBadFrame));
  ASSERT_EQ(SendTipc(kTipcBroadcast, 40), kOk);
  EXPECT_EQ(standin::SentFrames().All().at(0).Descriptor.Mode, platform::kTxBroadcast);
  EXPECT_EQ(standin::SentFrames().All().at(0).Descriptor.GroupId, 1022);
}

TEST(OutPort, OnlyTheFirstFailedLookupsAreLogged) {
  test::StartMember();
  u8 stack_port = 0;
  // The error comes back on each of the 25 calls, but the log stops after 19 entries.
  for (u32 i = 0; i < 25; ++i) EXPECT_EQ(STK_GetStackportByDestSlot(5, &stack_port), AdpError(adp::kNoRoute));
  EXPECT_EQ(test::TimesLogged("Get stack port by destination mode error"), 19U);
  EXPECT_EQ(STK_GetStackportByDestSlot(17, &stack_port), kAdpBadMemberId);
}

TEST(Ping, GoesToEachModuleOfTheDestinationOverThePortsItAsksFor) {
  StartBesideNeighbour();
  VSTK_PRLCM_PING_PKT_S ping{};
  ping.Body.SrcId = 1;
  ping.Body.DestId = kNeighbour;
  ping.Body.DestMac = {{2, 0, 0, 0, 0, 9}};
  // One byte short of the 0x174 that a ping needs.
  EXPECT_EQ(STK_SendUnicastPacket(test::Bytes(0x173).data(), 0x173), adp::kBadFrame);
  ping.Body.StackPort = 2;
  EXPECT_EQ(STK_SendUnicastPacket(&ping, sizeof ping), kFailed);
  // Stack port 1 is up, but the panel port asked for is not the one marked up, so nothing is sent.
  ping.Body.StackPort = 1;
  ping.Body.PanelPort = test::StackPort(1);
  EXPECT_EQ(STK_SendUnicastPacket(&ping, sizeof ping), kFailed);
  EXPECT_TRUE(standin::SentFrames().All().empty());

  // The member number 9 in the panel port does not matter; the port is found by the rest of its
  // number.
  ping.Body.PanelPort = STK_PANEL_PORT{PanelPort(test::StackPort(0)).WithSlot(9)};
  ASSERT_EQ(STK_SendUnicastPacket(&ping, 0x174), kOk);
  std::vector<u32> modules;
  for (const standin::SentFrame& sent : standin::SentFrames().All()) {
    modules.push_back(sent.Descriptor.DestMod);
    // A MAC header of 20 bytes goes before the packet. One such frame is sent for each of the two
    // module IDs of the destination.
    EXPECT_EQ(sent.Bytes.size(), 20U + 0x174);
    EXPECT_EQ(test::As<STK_MAC_HEAD_S>(sent.Bytes).DestMac, ping.Body.DestMac);
    EXPECT_EQ(test::As<STK_MAC_HEAD_S>(sent.Bytes).TagControl, 1);
  }
  const adp::SlotModIds expected = adp::ModIdsOf(kNeighbour);
  EXPECT_EQ(modules, (std::vector<u32>{expected.Ids[0], expected.Ids[1]}));
}

}  // namespace
}  // namespace swarm
