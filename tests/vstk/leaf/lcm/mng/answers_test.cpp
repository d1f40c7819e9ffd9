#include "cfg/image.h"
#include "pub/board/reboot.h"
#include "pub/mng/report_lists.h"
#include "pub/os/clock.h"
#include "vstk/common/chip/port_list.h"
#include "vstk/leaf/collecting_leaf.h"
#include "vstk/leaf/lcm/mng/block_info.h"
#include "vstk/leaf/lcm/mng/commands.h"
#include "vstk/leaf/lcm/mng/messages.h"
#include "vstk/leaf/lcm/mng/ping.h"
#include "vstk/leaf/lcm/mng/port_reports.h"
#include "vstk/leaf/lcm/mng/queries.h"
#include "vstk/leaf/lcm/mng/replies.h"
#include "vstk/leaf/pro/forward_query.h"
#include "vstk/leaf/pro/messages.h"

namespace swarm::leaf {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

constexpr u32 kBody = sizeof(STK_TLV_HEAD_S);
constexpr u32 kFirstEntry = 16;

STK_ERRCODE Command(STK_ERRCODE (*handler)(void*), auto body) { return handler(&body); }

// Each entry as "chip name interfaces".
std::vector<std::string> ForwardTables(u32 packet_kind) {
  test::Forget();
  TypedMessage<ForwardTableQuery> query{{}, {.LeafId = kTestSlot, .PacketKind = packet_kind, .Context = kContext}};
  EXPECT_EQ(VSTK_RMPRO_RcvMngForwardInfo(&query, kMessageLength<ForwardTableQuery>), kOk);
  EXPECT_EQ(g_stLeafForwardInfo.Count, 0U);
  const test::Bytes reply = test::MngMessages(kLeafReportForwardTables).at(0);
  const u32 count = test::As<be32>(reply, kBody);
  EXPECT_EQ(reply.size(), kFirstEntry + count * sizeof(ForwardTableEntry) + sizeof(pub::ReplyTail));
  std::vector<std::string> tables;
  for (u32 i = 0; i < count; ++i) {
    const auto entry = test::As<ForwardTableEntry>(reply, kFirstEntry + i * sizeof(ForwardTableEntry));
    tables.push_back(std::to_string(entry.Chip) + " " + entry.Name + " " + entry.Interfaces);
  }
  return tables;
}

TEST(LeafForwardTables, OneChipBorrowsTheOtherParentsUplinks) {
  StartCollecting();
  EXPECT_THAT(ForwardTables(0), IsEmpty());
  Member& first = AddUpMember(1, Uplink(1), 1);
  Member& second = AddUpMember(1, Uplink(2), 1);
  EXPECT_THAT(ForwardTables(0), ElementsAre("0 1 10GE101/0/1,10GE101/0/2", "0 2 10GE101/0/1,10GE101/0/2"));

  first.PeerPanelPort = second.PeerPanelPort = PanelPort().WithSlot(3);  // neither master nor standby
  EXPECT_THAT(ForwardTables(0), ElementsAre("0 1 ", "0 2 "));
}

TEST(LeafForwardTables, TwoChipsAreAnsweredTogether) {
  StartCollecting(kParentBox, kDeviceZI3955DO);
  Member& only_on_first_chip = AddUpMember(1, Uplink(1), 1);
  AddUpMember(1, Uplink(3), 1);
  AddUpMember(2, Uplink(4), 2);
  EXPECT_THAT(ForwardTables(0),
              ElementsAre("1 1 10GE101/0/1", "1 2 10GE101/0/1", "2 1 10GE101/0/3", "2 2 10GE101/0/4"));
  only_on_first_chip.ProState = kPortDown;
  EXPECT_THAT(ForwardTables(0),
              ElementsAre("1 1 10GE101/0/3", "1 2 10GE101/0/4", "2 1 10GE101/0/3", "2 2 10GE101/0/4"));
  EXPECT_THAT(ForwardTables(1), ElementsAre("1 ALL 10GE101/0/3,10GE101/0/4", "2 ALL 10GE101/0/3,10GE101/0/4"));
}

TEST(LeafBlockInfo, ListsDownMembersAsBlockingAll) {
  StartCollecting();
  AddUpMember(1, Uplink(1), 1);
  AddMember(2, Uplink(2));
  EXPECT_EQ(Command(VSTK_RMLCM_RecvMngBlockInfoMsg, BlockInfoQuery{.LeafId = kTestSlot}), kLcmBadLength);
  EXPECT_EQ(Command(VSTK_RMLCM_RecvMngBlockInfoMsg, BlockInfoQuery{.LeafId = kTestSlot, .Context = kContext}), kOk);
  const test::Bytes reply = test::MngMessages(kLeafReportBlockInfo).at(0);
  EXPECT_STREQ(test::As<BlockInfoEntry>(reply, kFirstEntry).BlockSrc, "101");
  EXPECT_STREQ(test::As<BlockInfoEntry>(reply, kFirstEntry + sizeof(BlockInfoEntry)).BlockSrc, "ALL");
}

TEST(LeafConflicts, TheReportHoldsEightAndTheLastSoundUplinkResets) {
  StartCollecting();
  g_stGlobalPort.PortCnt = 10;
  for (u32 number : Numbers(1, 10)) AddUpMember(1, Uplink(number), 1);
  for (u32 number : Numbers(1, 9)) Command(VSTK_RMLCM_RecvPortConfict, PortCommand{Uplink(number)});
  EXPECT_THAT(TakeResets(), IsEmpty());

  ASSERT_EQ(VSTK_RMLCM_ReportAllConflictPortReport(), kOk);
  EXPECT_EQ(test::As<ConflictPortsReport>(test::MngMessages(kLeafReportConflictPorts).at(0), kBody).Count, 8U);
  Command(VSTK_RMLCM_RecvPortConfict, PortCommand{Uplink(10)});
  EXPECT_THAT(TakeResets(), ElementsAre(kRebootLeafUplinkConflict));
}

TEST(LeafDumps, OnlyKnownNumbersAreAnswered) {
  StartCollecting();
  AddUpMember(2, Uplink(1), 2);
  for (u32 number : Numbers(0, 4)) {
    Command(VSTK_RMLCM_RcvMngDiagnoseInfo,
            LcmDumpQuery{.Module = kLcmDumpModule, .Number = number, .Context = kContext});
  }
  const auto replies = test::MngMessages(kLeafReportDump);
  ASSERT_EQ(replies.size(), 3U);
  EXPECT_THAT(test::As<DumpReply>(replies[1], kBody).Text, ::testing::HasSubstr("\n         1   0x650101 "));
}

TEST(LeafPing, EachReportJudgesTheRequestBefore) {
  StartCollecting();
  Command(VSTK_RMLCM_RecvMngPingMsg, VSTK_RMLCM_PING_INFO_S{.Context = kContext, .Count = 2});
  VSTK_RMLCM_PingTimerProc();
  VSTK_PRLCM_PING_PKT_S ack{.Ctrl = {.RecvStackPort = 1}, .Body = {.Serial = 1, .HopCount = 1000, .AckFlag = 1}};
  u32 seconds = 0;
  u32 microseconds = 0;
  STK_GetExactCurrentTime(&seconds, &microseconds);
  ack.Body.SendSeconds = seconds;
  ack.Body.SendMicroseconds = microseconds;
  Deliver(VSTK_RMLCM_RecvPingAck, ack);
  for (int second = 0; second < 5; ++second) VSTK_RMLCM_PingTimerProc();

  std::vector<u32> failed;
  for (const test::Bytes& report : test::MngMessages(kLeafReportPing))
    failed.push_back(test::As<PingReply>(report, kBody).Failed);
  EXPECT_THAT(failed, ElementsAre(0, 1));
  EXPECT_EQ(test::TimesLogged("send ping detect pkt to parent success"), 2U);
}

TEST(LeafPing, AFullUnicastPathEndsWithTheLeaf) {
  StartCollecting();
  VSTK_PRLCM_PING_BODY_S request{.HopCount = 0xFFFFFFFF};
  VSTK_RMLCM_SendUnicastPingAck(&request);
  EXPECT_EQ(request.HopCount, 33U);
  EXPECT_EQ(request.Path[33], STK_GetAdpStackID());
}

TEST(LeafQueries, DescribeTheUplinksAsTheyAre) {
  StartCollecting();
  g_stGlobalPort.PortCnt = 2;
  g_stRMLCMLocal.LocalFabricPort = 7;
  Member& miscabled = AddMember(1, Uplink(1));
  miscabled.LinkState = kPortUp;
  miscabled.DiffDevFlag = 1;
  AddUpMember(2, Uplink(2), 3).DetectSendCount = 12;
  const auto last = [](u32 type) { return test::MngMessages(type).back(); };

  ASSERT_EQ(Command(VSTK_RMLCM_RecvQueryTopoInfo, PlainQuery{kContext}), kOk);
  const auto topology = test::As<TopologyReply>(last(kLeafReportTopology), kBody);
  EXPECT_EQ(topology.Count, 1U);
  EXPECT_EQ(topology.Links[0].FabricPort, 7U);
  EXPECT_EQ(topology.Links[0].ParentStackId, 3U);

  ASSERT_EQ(Command(VSTK_RMLCM_RecvQueryVstackInfo, PlainQuery{kContext}), kOk);
  EXPECT_EQ(test::As<FabricReply>(last(kLeafReportFabric), kBody).Slot, kTestSlot);

  ASSERT_EQ(Command(VSTK_RMLCM_RecvQueryPortLinkInfo, PlainQuery{kContext}), kOk);
  EXPECT_EQ(test::As<PortLinksReply>(last(kLeafReportPortLinks), kBody).RefusesUpgrade, 1U);

  ASSERT_EQ(VSTK_RMLCM_RecvFesStartWork(nullptr), kOk);
  const auto up = test::As<UpPortsReport>(last(kLeafReportUpPorts), kBody);
  EXPECT_EQ(up.Count, 1U);
  EXPECT_EQ(up.Ports[0].PanelPort, Uplink(2));

  const auto sent_on = [&](STK_PANEL_PORT port) {
    Command(VSTK_RMLCM_RecvQueryPortStatus, PortStatusQuery{{.PanelPort = port, .DetectSendCount = 99}, kContext});
    return test::As<PortStatus>(last(kLeafReportPortStatus), kBody).DetectSendCount;
  };
  EXPECT_EQ(sent_on(PanelPort(Uplink(2)).WithSlot(1)), 12U);
  EXPECT_EQ(sent_on(Uplink(3)), 99U);  // no member: echoed
  Command(VSTK_RMLCM_RecvResetPortStat, ResetStatisticsCommand{});
  EXPECT_EQ(sent_on(Uplink(2)), 0U);
}

}  // namespace
}  // namespace swarm::leaf
