// The records that the chip driver reads or fills, checked byte by byte as the driver lays them out.

#include <functional>

#include "adp/chip/counters.h"
#include "adp/chip/groups.h"
#include "adp/chip/module_ids.h"
#include "adp/chip/routes.h"
#include "adp/frame/descriptor.h"
#include "adp/frame/send.h"
#include "adp/frame/tipc.h"
#include "lcm/topology/table.h"
#include "platform/chip_trunks.h"
#include "pro/records.h"
#include "running_switch.h"
#include "vstk/leaf/lcm/nego/records.h"

namespace swarm {
namespace {

constexpr u32 kNeighbour = 2;

void StartBesideNeighbour() {
  test::StartMember();
  test::MarkUp(test::StackPort(0));
  STK_LCM_GetRouteTableInfo()->OutStackport[kNeighbour] = 1;
}

u32 OutPort() { return test::ChipPortOf(test::StackPort(0)).Port; }

// What a send must leave in the descriptor; every other byte of it stays zero.
struct Descriptor {
  u8 Mode;
  u8 Unit;
  u16 SourceMod;
  u16 DestMod;
  u8 DestPort;
  u16 Group;
  bool ToOutPort;  // the out port's bit in the bitmap at 80
};

struct SendCase {
  const char* Name;
  std::function<STK_ERRCODE()> Send;
  std::function<Descriptor()> Expected;
};

STK_ERRCODE SendHello() {
  BarePacket packet{.Head = STK_PKT_HEAD_S::For(STK_PKT_MODULE_LCM, adp::kHelloType, sizeof(BarePacket))};
  packet.Ctrl.SendMode = STK_SEND_MODE_PANEL_PORT;
  packet.Ctrl.OutPanelPort = test::StackPort(0);
  return STK_SendPacket(&packet, sizeof packet);
}

STK_ERRCODE SendTipc(u32 cast_type) {
  const STK_TIPC_DEST_S destination{cast_type, 0, kNeighbour};
  return STK_SendTipcPkt(&destination, 64, test::Bytes(64, 0x77).data());
}

STK_ERRCODE SendAsChassisLeaf() {
  if (STK_SetSelfModid() != kOk) return kFailed;
  const test::Bytes frame(192, 0x33);
  return STK_ADP_SendPacket(VSTK_LEAF_TYPE_CHASSIS, test::StackPort(0), frame.size(), frame.data());
}

u16 OwnMod() { return static_cast<u16>(adp::ModIdsOf(1).Ids[0]); }
u16 NeighbourMod() { return static_cast<u16>(adp::ModIdsOf(kNeighbour).Ids[0]); }
u8 NeighbourCpuPort() { return adp::CpuPortOf(STK_PRO_GetDevType(kNeighbour)); }

TEST(ChipRecords, EachSendModeFillsTheDescriptorAtTheDriversOffsets) {
  const SendCase cases[] = {
      {"to a port", SendHello, [] { return Descriptor{0, 0, 0, 0, 0, 0, true}; }},
      {"to a module", [] { return SendTipc(kTipcSingleCast); },
       [] { return Descriptor{1, 0, OwnMod(), NeighbourMod(), NeighbourCpuPort(), 0, true}; }},
      {"broadcast",
       [] {
         if (STK_PortAddDelMCGroup(test::StackPort(0), adp::kJoinGroup) != kOk) return kFailed;
         return SendTipc(kTipcBroadcast);
       },
       [] { return Descriptor{7, 0, OwnMod(), 0, 0, adp::kStackTipcGroup, false}; }},
      {"plain Ethernet", SendAsChassisLeaf,
       [] { return Descriptor{9, 0, 0, OwnMod(), static_cast<u8>(OutPort()), 0, false}; }},
  };
  StartBesideNeighbour();
  for (const SendCase& send : cases) {
    SCOPED_TRACE(send.Name);
    test::Forget();
    ASSERT_EQ(send.Send(), kOk);
    ASSERT_EQ(standin::SentFrames().All().size(), 1U);
    const standin::SentFrame sent = standin::SentFrames().All()[0];
    const Descriptor expected = send.Expected();

    test::Bytes bytes = test::BytesOf(sent.Descriptor);
    ASSERT_EQ(bytes.size(), 252U);
    EXPECT_EQ(bytes[0], expected.Mode);
    EXPECT_EQ(bytes[1], expected.Unit);
    EXPECT_EQ(bytes[2], 8) << "the traffic class of the stack's frames";
    EXPECT_EQ(test::As<u16>(bytes, 8), expected.SourceMod);
    EXPECT_EQ(test::As<u16>(bytes, 10), expected.DestMod);
    EXPECT_EQ(bytes[13], expected.DestPort);
    EXPECT_EQ(test::As<u16>(bytes, 14), expected.Group);
    u32 bitmap[8] = {};
    if (expected.ToOutPort) bitmap[OutPort() / 32] = 1U << (OutPort() % 32);
    for (u32 word = 0; word < 8; ++word) EXPECT_EQ(test::As<u32>(bytes, 80 + 4 * word), bitmap[word]) << word;

    for (const size_t named : {0, 1, 2, 8, 9, 10, 11, 13, 14, 15}) bytes[named] = 0;
    for (size_t i = 80; i < 112; ++i) bytes[i] = 0;
    EXPECT_EQ(bytes, test::Bytes(252)) << "no byte that the driver does not name is set";
    EXPECT_EQ(sent.Ports, std::vector<u32>{OutPort()})
        << "the driver sends where the descriptor says, to the group for a broadcast";
  }
}

TEST(ChipRecords, TheRouteReadBackTakesTrunkEntriesAndSkipsPortEntries) {
  test::StartMember();
  ASSERT_EQ(STK_AddRouteTrunk(3, 2), kOk);
  const platform::RouteTarget to_port{platform::kRouteToPort, OutPort()};
  ASSERT_EQ(FE_XGS_STK_SetModPortTrunkOrPort(0, 5 * standin::kModulesPerRouteEntry, &to_port), FE_E_NONE);

  platform::RouteTable table{};
  ASSERT_EQ(FE_XGS_STK_GET_MODPORT_MAP_SW_TABLE(0, &table), FE_E_NONE);
  const test::Bytes bytes = test::BytesOf(table);
  ASSERT_EQ(bytes.size(), 272U);
  const auto entry = [&](u32 number) {
    return test::Bytes(bytes.begin() + 16 * number, bytes.begin() + 16 * number + 16);
  };
  test::Bytes trunk(16);
  trunk[0] = 1;
  trunk[2] = 1;
  trunk[4] = 1;  // the trunk of stack port 2
  trunk[13] = 3 << 2;
  EXPECT_EQ(entry(3), trunk);
  test::Bytes port(16);
  port[0] = 1;
  port[4] = static_cast<u8>(OutPort());
  port[13] = 5 << 2;
  EXPECT_EQ(entry(5), port);

  std::vector<u32> map(16, 0xEE);
  ASSERT_EQ(STK_GetSDKRouteTrunk(0, map.data(), 16), kOk);
  std::vector<u32> expected(16);
  expected[2] = 2;
  EXPECT_EQ(map, expected);
}

TEST(ChipRecords, AQueueReadTakesTheFirstAndThirdWordsOfTheDriversBlock) {
  StartBesideNeighbour();
  for (u32 i = 0; i < 3; ++i) ASSERT_EQ(SendHello(), kOk);
  const u64 bytes_sent = 3 * standin::SentFrames().All().back().Bytes.size();
  test::LinkDown(test::StackPort(0));
  const test::Bytes frame(192, 0x33);
  ASSERT_EQ(STK_ADP_SendPacket(0, test::StackPort(0), frame.size(), frame.data()), kOk);  // the chip drops it

  platform::QueueCounters block{};
  ASSERT_EQ(FE_XGS_QOS_GetPortQueueStat(0, OutPort(), 8, 0, &block), FE_E_NONE);
  const test::Bytes bytes = test::BytesOf(block);
  ASSERT_EQ(bytes.size(), 44U);
  EXPECT_EQ(test::As<u64>(bytes, 0), 3U);
  EXPECT_EQ(test::As<u64>(bytes, 8), bytes_sent) << "a word of the driver's that the library passes over";
  EXPECT_EQ(test::As<u64>(bytes, 16), 1U);

  u64 total = 0;
  u64 discard = 0;
  ASSERT_EQ(STK_GetPortQosPktCnt(test::StackPort(0), 8, &total, &discard), kOk);
  EXPECT_EQ(total, 3U);
  EXPECT_EQ(discard, 1U);
}

}  // namespace
}  // namespace swarm
