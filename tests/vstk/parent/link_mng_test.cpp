/*
 * Covers what the management side asks of a parent's fabric ports: trunk and bulk configuration,
 * stack mode, queries and reports, event history, pings, dumps and the hash sent to leaves. A test
 * builds a request, calls the procedure that would receive it, and then checks the port records,
 * the replies collected by message type, or the packets in sent. Where a leaf has to answer, the
 * test turns the parent's own packet into the answer and feeds it back.
 */
#include "base/log.h"
#include "lcm/mng/settings.h"
#include "lcm/report/events.h"
#include "pub/mng/report_lists.h"
#include "vstk/common/chip/port_block.h"
#include "vstk/common/config/changes.h"
#include "vstk/common/config/fabric_config.h"
#include "vstk/common/packets/port_config.h"
#include "vstk/parent/link/alarm/protocol_down.h"
#include "vstk/parent/link/detect/config_sync.h"
#include "vstk/parent/link/mng/bulk_config.h"
#include "vstk/parent/link/mng/commands.h"
#include "vstk/parent/link/mng/dumps.h"
#include "vstk/parent/link/mng/event_query.h"
#include "vstk/parent/link/mng/forward_table.h"
#include "vstk/parent/link/mng/notices.h"
#include "vstk/parent/link/mng/port_reports.h"
#include "vstk/parent/link/mng/queries.h"
#include "vstk/parent/link/mng/trunk_config.h"
#include "vstk/parent/link/ping.h"
#include "vstk/parent/link/port/events.h"
#include "vstk/parent/link/port/stack_mode.h"
#include "vstk/parent/link/table/records.h"
#include "vstk/parent/link_fixture.h"

namespace swarm {
namespace {

using namespace parent;
using ::testing::ContainsRegex;
using ::testing::ElementsAre;
using LinkManagement = test::FabricLinkTest;
using Ping = VSTK_PRLCM_PING_PKT_S;

constexpr pub::RequestContext kContext{.Length = 28};

// Reads the fields of the newest message of a type. The offset skips what precedes them, by
// default 8 bytes; the event query uses 16 to get past the count as well.
template <typename Fields>
Fields LastReply(u32 type, size_t offset = 8) {
  const auto messages = test::MngMessages(type);
  return test::As<Fields>(messages.at(messages.size() - 1), offset);
}

// Lists the members in the order of the stored list, which the expectations below rely on.
std::vector<u32> MemberPorts(const VSTK_PRLCM_FABRIC_PORT_S& port) {
  std::vector<u32> ports;
  for (const STK_LCM_MEMPORT_S& member : Members(port)) ports.push_back(member.PanelPort);
  return ports;
}

TEST_F(LinkManagement, ATrunkKeepsWhatAChangeLeavesUnset) {
  const auto configure = [](VSTK_PRLCM_TRUNK_CFG_MSG_S trunk) { return VSTK_PRLCM_RecvMNGTrunkCfgChg(&trunk, 64); };
  const VSTK_PRLCM_FABRIC_PORT_S& port = PortOf(*local_, 2);
  EXPECT_EQ(configure({25, vstk::kTrunkCreate}), kFailed);
  EXPECT_EQ(configure({2, vstk::kTrunkCreate, 102, 3, 20, 1}), kOk);
  // Only the slot changes. The unset mode and flag keep 3 and 1, and 61 leaves the timeout at 20
  // just as an unset value would.
  EXPECT_EQ(configure({2, vstk::kTrunkCreate, 103, kUnset, 61, kUnset}), kOk);
  // The inner parentheses keep the commas of the braced list from splitting the macro's arguments.
  EXPECT_THAT((std::vector{port.BindSlot, port.HashMode, port.DetectTimeout, port.NegotiationFlag}),
              ElementsAre(103, 3, 20, 1));

  // Deleting empties the record and its member list, and kUnset as the id marks the port as free.
  EXPECT_EQ(configure({1, vstk::kTrunkDelete}), kOk);
  EXPECT_EQ(port_->id, kUnset);
  EXPECT_EQ(port_->MemberHead, nullptr);
}

TEST_F(LinkManagement, ABulkConfigurationRemovesWhatItNoLongerLists) {
  // The message as it arrives: a head with the total length, one block head, and one trunk. The
  // lengths have to agree with this layout.
  struct Bulk {
    VSTK_PRLCM_MUL_TRUNK_CFG_MSG_S Head{.TotalLength = 16 + sizeof(Trunk)};
    STK_TLV_HEAD_S TrunkBlock{.Length = sizeof(Trunk)};
    VSTK_PRLCM_MUL_PORT_CFG_S Trunk{};
  };
  const auto configure = [](u32 trunk, std::vector<u32> indexes) {
    Bulk bulk;
    bulk.Trunk = {.TrunkID = trunk, .SlotID = 100 + trunk};
    // PortNum serves as the index and ends as the count, so the indexes given must fit the
    // PanelPort array.
    for (const u32 index : indexes) bulk.Trunk.PanelPort[bulk.Trunk.PortNum++] = test::StackPort(index);
    EXPECT_EQ(VSTK_PRLCM_RecvMulTrunkCfgChg(&bulk, sizeof(bulk)), kOk);
  };
  const VSTK_PRLCM_FABRIC_PORT_S& port = PortOf(*local_, 2);
  // StackPort(1) moves over from fabric port 1, which keeps StackPort(0) alone.
  configure(2, {1, 2, 3});
  EXPECT_THAT(MemberPorts(*port_), ElementsAre(test::StackPort(0)));
  EXPECT_EQ(port.MemberNum, 3U);
  // Ports 1 and 2 go and 3 stays; a walk that steps on from a member it has just removed would
  // miss the second.
  configure(2, {3});
  EXPECT_THAT(MemberPorts(port), ElementsAre(test::StackPort(3))) << "two neighbours in the stored list must both go";
  // Only trunk 3 is listed now, so fabric port 2 is given up even though it still had a member.
  // Trunk 3 is created without members and bound to slot 100 + 3.
  configure(3, {});
  EXPECT_EQ(port.id, kUnset);
  EXPECT_EQ(PortOf(*local_, 3).BindSlot, 103U);
}

TEST_F(LinkManagement, APortEntersStackModeBlocked) {
  const STK_PANEL_PORT port = test::StackPort(2);
  EXPECT_EQ(VSTK_PRLCM_MemportStackEnable(kInvalidPort), kFailed);
  ASSERT_EQ(VSTK_PRLCM_MemportStackEnable(port), kOk);
  // Starts at the opposite value, so that the expectation cannot pass unless the query has written
  // the state.
  u32 state = vstk::kUnblock;
  STK_GetPhyPortSTPBlockState(port, &state);
  EXPECT_EQ(state, vstk::kBlock);
  EXPECT_EQ(VSTK_PRLCM_MemportStackDisable(port), kOk);
}

TEST_F(LinkManagement, QueriesAndReportsDescribeTheLinks) {
  member_[1]->PeerStackID = 101;
  // Fabric port 1 has a leaf and port 2 has none. For the missing member the reply repeats the 7
  // from the query, where the existing one gives the recorded 101.
  for (const u32 number : {1, 2}) {
    VSTK_PRLCM_LEAF_QUERY_S query{.Tag = 9, .FabricPort = number, .Context = kContext};
    ASSERT_EQ(VSTK_PRLCM_RecvQueryRemInfo(&query, 72), kOk);
    EXPECT_EQ(LastReply<VSTK_PRLCM_LEAF_REPLY_S>(204).Exists, number == 1 ? 1U : 0U);
    VSTK_PRLCM_MEMBER_QUERY_S link{{.FabricPort = number, .PanelPort = test::StackPort(1), .PeerStackID = 7}, kContext};
    ASSERT_EQ(VSTK_PRLCM_RecvQueryLinkTopo(&link, 68), kOk);
    EXPECT_EQ(LastReply<VSTK_PRLCM_MEMBER_LINK_S>(208).PeerStackID, number == 1 ? 101U : 7U);
  }
  pub::RequestContext context = kContext;
  ASSERT_EQ(VSTK_PRLCM_RecvQueryParNum(&context, 36), kOk);
  EXPECT_EQ(test::MngMessages(203).size(), 1U);

  port_->FloodIsolate = 1;
  // Both members belong to the port with flood isolation, but only the second is reported up, and
  // only its entry carries the flag.
  member_[1]->ReportState = lcm::kReportedUp;
  ASSERT_EQ(VSTK_PRLCM_ReportAllProUpPort(), kOk);
  const auto all = LastReply<VSTK_PRLCM_ALL_PORTS_REPORT_S>(202);
  ASSERT_EQ(all.Count, 2U);
  EXPECT_EQ(all.Port[0].FloodIsolate, 0U);
  EXPECT_EQ(all.Port[1].FloodIsolate, 1U);

  port_->FloodIsolate = 0;
  // With isolation off, the member that is down is the only one listed as blocked.
  member_[0]->ProState = lcm::kPortDown;
  STK_BLOCK_INFO_S blocked{};
  ASSERT_EQ(VSTK_PRLCM_StoreFabricBlockInfo(1, &blocked), kOk);
  ASSERT_EQ(blocked.Count, 1U);
  EXPECT_EQ(blocked.First->PanelPort, test::StackPort(0));
  STK_DelBlockInfo(&blocked);
}

TEST_F(LinkManagement, APhysicallyDownFabricPortLosesItsProtocolAlarm) {
  VSTK_PRLCM_FabPortProAlarm(101);
  ASSERT_EQ(port_->FabPortProAlarmFlag, 1U);
  VSTK_PRLCM_FAB_PORT_STATE_MSG_S down{.PhyState = lcm::kPortDown, .FabricPort = 1};
  EXPECT_EQ(VSTK_PRLCM_RecvMngFabPortPhyState(&down, 40), kOk);
  // Raised again while the port is physically down, the alarm must stay off, because the physical
  // fault already accounts for the lost protocol.
  VSTK_PRLCM_FabPortProAlarm(101);
  EXPECT_EQ(port_->FabPortProAlarmFlag, 0U);
  // Comes last, since port_ and local_ refer to the record given up here.
  FreeLocalInfo();
  EXPECT_EQ(VSTK_PRLCM_FabPortProAlarm(101), kNoLocalRecord);
}

TEST_F(LinkManagement, AnEventQueryGivesTheNewestAndRefusesAShortList) {
  for (const u32 number : {1, 2, 3}) VSTK_PRLCM_WriteStackPortEventMsg(3, "event %u", number);
  // Asks for two of three events, and the reply starts with the older of the two newest, \"event
  // 2\".
  VSTK_PRLCM_PORT_EVENT_QUERY_S query{.Query = {.FabricPort = 1, .Wanted = 2, .Context = kContext}};
  ASSERT_EQ(VSTK_PRLCM_RecvQueryPortEvent(&query, 60), kOk);
  EXPECT_EQ(LastReply<be32>(209), 2U);
  const auto first = LastReply<VSTK_PRLCM_PORT_EVENT_RSP_S>(209, 16);
  EXPECT_EQ(first.SeqNum, 1U);
  EXPECT_STREQ(first.Info, "event 2");
  // The count now claims one event more than the list holds, so the walk ends early and the query
  // has to fail instead of reading on.
  ++port_->PortEventNum;
  EXPECT_EQ(VSTK_PRLCM_RecvQueryPortEvent(&query, 60), kFailed);
}

TEST_F(LinkManagement, APingSeriesReportsOnEachRequestASecondLater) {
  VSTK_PRLCM_PING_REQ_S series{.Context = kContext, .PanelPort = test::StackPort(1), .DestId = 101, .Count = 2};
  // Only starts the series; the first request leaves with the first timer call.
  VSTK_PRLCM_RecvMngPingMsg(&series, 88);
  VSTK_PRLCM_PingTimerProc();
  ASSERT_EQ(sent.size(), 1U);
  auto answer = test::As<Ping>(sent[0]);
  EXPECT_EQ(answer.Body.PanelPort, test::StackPort(1));
  answer.Ctrl.RecvStackPort = 1;
  // Makes the request look as if leaf 101 had answered after one hop. On receipt the parent adds
  // itself, which gives the path 1, 101, 1 and two hops in the report.
  answer.Body.Serial = answer.Body.AckFlag = answer.Body.HopCount = 1;
  answer.Body.Path[1] = 101;
  ASSERT_EQ(VSTK_PRLCM_RecvPingAck(&answer.Ctrl, kFullLength<Ping>), kOk);

  // Four more seconds send only the second request, as the count is 2. Nothing answers it, so its
  // report says NoAnswer.
  for (u32 second = 0; second < 4; ++second) VSTK_PRLCM_PingTimerProc();
  EXPECT_EQ(sent.size(), 2U);
  const auto reports = test::MngMessages(205);
  ASSERT_EQ(reports.size(), 2U);
  const auto answered = test::As<VSTK_PRLCM_PING_REPORT_S>(reports[0], 8);
  EXPECT_EQ(answered.NoAnswer, 0U);
  EXPECT_THAT((std::vector<u32>(answered.Path, answered.Path + answered.HopCount + 1)), ElementsAre(1, 101, 1));
  EXPECT_EQ(test::As<VSTK_PRLCM_PING_REPORT_S>(reports[1], 8).NoAnswer, 1U);
}

TEST_F(LinkManagement, APingAnswerStaysInsideItsPath) {
  // Claims three hops more than the path can hold, and first names a parent other than this one,
  // which is refused.
  Ping ping{.Ctrl = {.RecvStackPort = 1}, .Body = {.HopCount = vstk::kPingPathSize + 3, .DestId = 2}};
  ping.Ctrl.RecvPanelPort = test::StackPort(0);
  EXPECT_EQ(VSTK_PRLCM_RecvStackPingReqFromRemote(&ping.Ctrl, kFullLength<Ping>), kFailed);
  ping.Body.DestId = 1;
  EXPECT_EQ(VSTK_PRLCM_RecvStackPingReqFromRemote(&ping.Ctrl, kFullLength<Ping>), kOk);
  ASSERT_EQ(sent.size(), 1U);
  const auto answer = test::As<Ping>(sent[0]);
  EXPECT_EQ(answer.Head.Type, kVstkPktLeafStackPingAck);
  EXPECT_EQ(answer.Body.AckFlag, 1U);
  EXPECT_EQ(answer.Body.SrcId, 0U);

  // Even with 1000 hops claimed, this parent's number is written into the last slot of the path
  // and no further. Source and destination are swapped in the packet passed in, so it is ready to
  // go back to 101.
  ping.Body = {.HopCount = 1000, .SrcId = 101, .DestId = 1};
  EXPECT_EQ(VSTK_PRLCM_RecvUnicastPingReqFromRemote(&ping.Ctrl, kFullLength<Ping>), kOk);
  EXPECT_EQ(ping.Body.Path[vstk::kPingPathSize - 1], 1U);
  EXPECT_EQ(ping.Body.DestId, 101U);
}

TEST_F(LinkManagement, TheDumpsListMembersAndLinks) {
  LinksOf(24).Member[0] = {.PanelPort = 0x20101, .DownReason = 2, .PeerMAC = test::LeafMac(124)};
  std::vector<char> text(log::kDumpSize);
  VSTK_PRLCM_DiagLogDumpFabricInfo(text.data());
  // Appends to the text of the first dump, since both expectations search the same buffer.
  VSTK_PRLCM_DiagLogDumpAllPortLink(text.data());
  // The member counts read 3 configured, 2 up by protocol and 1 up physically. Leaf addresses
  // appear in two notations: leaf 101 ends in 65 and leaf 124 in 7c, their numbers in hexadecimal.
  EXPECT_THAT(text.data(),
              ContainsRegex(" 1 +10 +0 0200-0000-0001 .* 3\\( 2,  1\\).*Fabric Port 1\r.*02:00:00:00:01:65"));
  EXPECT_THAT(text.data(), ContainsRegex("\n24 0x20101 +2  02-00-00-00-01-7c "));
}

TEST_F(LinkManagement, ANewHashIsRepeatedToEachLeafUntilAcknowledged) {
  // Marks a neighbour as present; the new hash goes to such a leaf, and one copy stays queued for
  // it.
  local_->Neighbours.NbrFlag[0] = 1;
  const lcm::EnhancedHashMessage hash{.HashMode = 2, .HashOffset = 5};
  ASSERT_EQ(VSTK_PRLCM_UpdateEnhashInfo(&hash), kOk);
  ASSERT_EQ(sent.size(), 1U);
  auto ack = test::As<VSTK_PRLCM_LOGPORT_CFG_SYNC_PKT_S>(sent[0]);
  EXPECT_EQ(ack.Body.EnhashOffset, 5U);
  EXPECT_EQ(g_astResendMsgQue[kModuleVstkLcm].MessageCount, 1U);
  ack.Ctrl.RecvStackPort = 1;
  // Turned into an acknowledgement by its type alone, the packet still matches the waiting copy,
  // and the queue falls from one to none.
  ack.Body.PacketType = vstk::kPortConfigAck;
  EXPECT_EQ(VSTK_PRLCM_RecvPortCfgAck(&ack.Ctrl, kFullLength<decltype(ack)>), kOk);
  EXPECT_EQ(g_astResendMsgQue[kModuleVstkLcm].MessageCount, 0U);
}

}  // namespace
}  // namespace swarm
