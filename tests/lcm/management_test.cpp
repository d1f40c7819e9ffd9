/*
 * Checks how the link manager answers and obeys the management process. Queries whose answer
 * matters go through Ask, which needs the channel that StartManaged opens. Where the return code
 * matters, the test calls the handler itself with a padded length, since Tell accepts nothing but
 * kOk. The last test follows hellos across to the protocol's thread.
 */
#include "lcm/link_fixture.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "lcm/mng/block_info.h"
#include "lcm/mng/port_history.h"
#include "lcm/mng/queries.h"
#include "lcm/mng/settings.h"
#include "lcm/mng/start_work.h"
#include "lcm/notifications.h"
#include "lcm/report/dumps.h"
#include "lcm/report/events.h"
#include "lcm/report/trouble.h"
#include "pub/mng/reply.h"
#include "pub/mng/trouble.h"
#include "upg/state.h"

namespace swarm {
namespace {

class Management : public LinkFixture {
 protected:
  static void StartManaged() {
    Start();
    test::OpenManagementChannel();
  }
};

TEST_F(Management, DownReasonsListOnlyThePortsThatExist) {
  StartManaged();
  // The count claims five ports while only two are configured, and the answer must list two.
  Local().Port(1).MemberPortNum = 5;
  Member(1, 0).CheckRet = lcm::kCheckWrongDomain;
  Member(1, 1).LinkState = lcm::kPortDown;
  lcm::DownReasonRequest request{{.LogicPort = 1}, kContext};
  // The name fills its whole field and has no terminating zero.
  std::memset(request.Query.StackPortName, 'x', sizeof(request.Query.StackPortName));

  const auto entries = EntriesOf<lcm::DownReasonEntry>(Ask(kLcmMngDownReason, request, pub::kMngDownReasons));
  ASSERT_EQ(entries.size(), 2U);
  // The first port's reason comes from its failed domain check, the second's from its link being
  // down.
  EXPECT_EQ(entries[0].Reason, 3U);
  EXPECT_EQ(entries[1].Reason, 1U);
  // Building the string stops at the first zero, so 49 characters show that the answer's name is
  // cut and terminated.
  EXPECT_EQ(std::string(entries[0].StackPortName), std::string(49, 'x'));
}

TEST_F(Management, APortKeepsItsLastFiftyEvents) {
  StartManaged();
  // With room for 50, events 1 and 2 are pushed out and event 3 becomes the oldest.
  for (int number = 1; number <= 52; ++number) STK_LCM_WriteStackPortEventMsg(1, "event %d", number);
  // The format pads an empty string to 200 characters, which is too long. The event is refused and
  // not stored, so event 52 stays the last one below.
  EXPECT_EQ(STK_LCM_WriteStackPortEventMsg(1, "%200s", ""), kFailed);

  // Asking for 3 gives events 50 to 52; asking for 99 is cut to the 50 kept, 3 to 52.
  for (const auto& [wanted, first] : {std::pair{3U, "event 50"}, {99U, "event 3"}}) {
    lcm::PortEventRequest request{.LogicPort = 1, .Wanted = wanted, .Context = kContext};
    const auto entries = EntriesOf<lcm::PortEventEntry>(Ask(kLcmMngPortEvent, request, pub::kMngPortEvents));
    ASSERT_EQ(entries.size(), std::min(wanted, lcm::kMaxPortEvents));
    EXPECT_STREQ(entries.front().Event, first);
    EXPECT_STREQ(entries.back().Event, "event 52");
  }
}

TEST_F(Management, AMemberPortHasEventsOfItsOwnAndAStrangerNone) {
  StartManaged();
  STK_LCM_WriteStackPortEventMsg(2, "of the stack port");
  for (int number = 1; number <= 3; ++number) STK_LCM_WriteStackMemPortEventMsg(&Member(2, 1), "member %d", number);
  struct Row {
    STK_PANEL_PORT Port;
    u32 LogicPort;
    std::vector<std::string> Events;
  };
  // Two of the three events are wanted, so the oldest is left out. The other rows must be empty:
  // the stack port's other member, and the right member asked for under the wrong stack port.
  for (const auto& [port, logic_port, events] :
       {Row{PortOf(2, 1), 2, {"member 2", "member 3"}}, Row{PortOf(2, 0), 2, {}}, Row{PortOf(2, 1), 1, {}}}) {
    SCOPED_TRACE(testing::Message() << std::hex << port << " " << logic_port);
    lcm::PortEventRequest request{.PortType = lcm::kEventsOfMemberPort,
                                  .PanelPort = port,
                                  .LogicPort = logic_port,
                                  .Wanted = 2,
                                  .Context = kContext};
    const auto entries = EntriesOf<lcm::PortEventEntry>(Ask(kLcmMngPortEvent, request, pub::kMngPortEvents));
    ASSERT_EQ(entries.size(), events.size());
    for (size_t i = 0; i < entries.size(); ++i) {
      // Numbering starts at 1 within each answer: member 2 is entry 1 here.
      EXPECT_EQ(entries[i].SeqNum, i + 1);
      EXPECT_EQ(entries[i].Event, events[i]);
    }
  }
  // One request has an unknown port type with a good stack port, the other a good type with a
  // stack port that does not exist.
  for (const auto& [type, logic_port] : {std::pair{2U, 1U}, {lcm::kEventsOfMemberPort, 3U}}) {
    const lcm::PortEventRequest request{.PortType = type, .LogicPort = logic_port, .Wanted = 1, .Context = kContext};
    EXPECT_EQ(STK_LCM_RcvMngPortEvent(const_cast<lcm::PortEventRequest*>(&request), sizeof(request)), kFailed);
  }
  EXPECT_TRUE(test::Logged("Get port type from STK-MNG failed. PORTTYPE: 2."));
  EXPECT_TRUE(test::Logged("Get logic port from STK-MNG failed. LOGICPORT: 3."));
}

TEST_F(Management, BlockInformationNamesEachPortsStrongestBlock) {
  StartManaged();
  // With the STP block lifted, port 1 shows its block by source module 13. Port 2 keeps what Start
  // gave it and answers ALL.
  Local().Port(1).STPBlockState = lcm::kUnblocked;
  Local().Port(1).SrcModBlockSrcSlot = 13;
  lcm::BlockInfoRequest request{.StackId = kOwnId, .Context = kContext};

  const auto entries = EntriesOf<lcm::BlockInfoEntry>(Ask(kLcmMngBlockInfo, request, pub::kMngBlockInfo));
  ASSERT_EQ(entries.size(), 2U);
  EXPECT_STREQ(entries[0].BlockSrc, "13");
  EXPECT_EQ(entries[0].BlockType, lcm::kBlockBySourceModule);
  EXPECT_STREQ(entries[1].PortName, "Stack-Port2/2");
  EXPECT_STREQ(entries[1].BlockSrc, "ALL");
}

TEST_F(Management, EveryDumpAnswersAndOthersAreRefused) {
  StartManaged();
  for (u32 id : Numbers(0, lcm::kDumpTableSize)) {
    lcm::DiagnoseRequest request{.ModuleType = lcm::kDiagnoseLinkManager, .RequestId = id, .Context = kContext};
    // Only IDs 1 to 13 have a dump; 0 and those above 13 are refused.
    EXPECT_EQ(STK_LCM_RcvMngDiagnoseInfo(&request, 56) == kOk, id >= 1 && id <= 13) << id;
  }
  const std::vector<test::Bytes> replies = test::MngMessages(pub::kMngDiagnose);
  // Thirteen replies show that a refused ID sends nothing. They come in the order asked, so the
  // reply for ID n is at n - 1.
  ASSERT_EQ(replies.size(), 13U);
  const test::Bytes& local_info = replies[kDiagLocalInfo - 1];
  EXPECT_EQ(local_info.size(), 20524U);
  EXPECT_NE(std::string(local_info.begin(), local_info.end()).find("DomainId                : 10  \r\n"),
            std::string::npos);
}

TEST_F(Management, TheDomainIsTakenOnlyOnceAndOnlyWhenValid) {
  Start();
  // Start has given the member domain 10, which would already count as taken.
  Local().DomainId = cfg::kNoDomain;
  // 65536 is out of range and leaves the domain open, 5 is taken, and 6 is refused although it is
  // valid, because 5 is already set.
  for (const auto& [domain, result] : {std::pair{65536U, kFailed}, {5U, kOk}, {6U, kFailed}}) {
    lcm::DomainMessage message{domain};
    EXPECT_EQ(STK_LCM_RcvMngDomainChange(&message, 24), result);
  }
  EXPECT_EQ(Local().DomainId, 5U);
  // The protocol's record under the own ID takes the domain as well.
  EXPECT_EQ(STK_PRO_GetSwitchInfo()[kOwnId].DomainId, 5U);
}

TEST_F(Management, TheRunMessageDoesWithoutTheProtocolsRecords) {
  // Neither manager is initialised here, so the protocol has no records to look into.
  Configure();
  // The trouble is raised before the run message tells where the management process is; one
  // trouble message must be there once that is handled.
  STK_LCM_SetPortTroubleShoot(1, PortOf(1), kOwnId, pub::kTroubleRaise);
  lcm::RunMessage run{.Pid = test::kMngPid, .Cid = test::kMngCid};
  EXPECT_EQ(STK_LCM_RcvMngRunMsg(&run, 32), kOk);
  EXPECT_EQ(test::MngMessages(pub::kMngTrouble).size(), 1U);
}

// The count is the upgrade's: the link thread posts each hello to the protocol's thread, which counts it.
TEST_F(Management, HellosHeardWhileIsolatedFailTheUpgradeFromTheSeventeenth) {
  Start();
  // With no upgrade reboot under way, the call fails and counts nothing.
  EXPECT_EQ(STK_GetBoardRoleAndUpgradeFlag(), kFailed);
  g_stUpgradeInfo.UpgradeReboot = 1;
  for (int hello = 0; hello < 18; ++hello) {
    EXPECT_EQ(STK_GetBoardRoleAndUpgradeFlag(), 0U);
    // The count still equals the number of earlier rounds here; it grows when the protocol's
    // thread takes the message below.
    EXPECT_EQ(g_stUpgradeInfo.RecvProPakct, hello) << "the link thread counts none itself";
    test::LetProtocolTakeItsMessages();
  }
  EXPECT_EQ(g_stUpgradeInfo.RecvProPakct, 18);
  // The 17th and the 18th hello each log it once.
  EXPECT_EQ(test::TimesLogged("need to clear config"), 2U);
}

}  // namespace
}  // namespace swarm
