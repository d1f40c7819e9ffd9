/*
 * Sends the link manager the commands of the management side and checks what follows in the trunk,
 * on the chip, in the answers and in the log. Tell delivers a command and Ask also returns the
 * answer, which is read by byte offset. Most tests begin with a single cable in stack port 1, so
 * the other three member ports serve as ports without a link. Steps within a test build on the
 * state that the earlier ones left.
 */
#include "lcm/link_fixture.h"

#include "adp/frame/heartbeat.h"
#include "adp/port/port_state.h"
#include "cfg/ports/interface_name.h"
#include "lcm/link/detect.h"
#include "lcm/link/timeouts.h"
#include "lcm/mng/port_commands.h"
#include "lcm/mng/provisioning.h"
#include "lcm/mng/queries.h"
#include "lcm/mng/settings.h"
#include "lcm/mng/start_work.h"
#include "pub/fabric/ability_role.h"
#include "pub/fabric/modes.h"
#include "pub/fabric/run_state.h"
#include "pub/mng/reports.h"

namespace swarm {
namespace {

using namespace lcm;

class Commands : public LinkFixture {
 protected:
  // Forget comes last, so that messages and log lines of the start are not counted as the effect
  // of a test's own commands.
  static void StartWithOneCable() {
    StartOnChip();
    test::OpenManagementChannel();
    Plug(1);
    test::Forget();
  }
};

TEST_F(Commands, APortThatIsShutDownSaysSoAndStaysOutUntilItIsOpened) {
  StartWithOneCable();
  ShutdownMessage message{PortOf(1)};
  ASSERT_EQ(STK_GetMemPortInfoByIfname(cfg::PortName(PortOf(1), kOwnId).Text, &message.Port), kOk);
  message.Port.PanelPort = PortOf(1);
  // Drops the detects sent so far, so the first one found below is the farewell that the shutdown
  // itself sends.
  test::TakePackets(kLcmPktDetect);

  Tell(kLcmMngIfmShutdown, message);
  EXPECT_EQ(test::As<STK_LCM_DETECT_PKT_S>(test::TakePackets(kLcmPktDetect).at(0)).Ctrl.DownReason, kLinkInvalid);
  EXPECT_FALSE(IsInTrunk(1));
  EXPECT_TRUE(IsShutDown(kLocalNet, PortOf(1)));
  STK_LCM_TorPortPhyStateCheck();
  EXPECT_EQ(Member(1).LinkState, kPortDown) << "the carrier counts only after the wait time";

  STK_SetPortEnable(PortOf(1), adp::kDisabled);
  Tell(kLcmMngIfmUndoShutdown, message);
  Tell(kLcmMngPortUndoShutdown, message);
  // Ends the wait at once; until it is over, a carrier does not bring the link up, as the check
  // above shows.
  Member(1).PortWaitTime = 0;
  Plug(1);
  EXPECT_TRUE(IsInTrunk(1));
}

TEST_F(Commands, AReportedDownCountsOnlyIfItIsOursAndTrue) {
  StartWithOneCable();
  const auto report_down = [](u32 stack_id) {
    Tell(kLcmMngPortAttribute, PortAttributeMessage{stack_id, 0, kAttributeLinkState, kPortDown, PortOf(1)});
  };
  // Sent while the link is still up, so it is ours but untrue. The next report is true but names
  // another member. Neither may take the port out of the trunk, and the one check after both
  // covers the two.
  report_down(kOwnId);
  test::LinkDown(PortOf(1));
  report_down(kPeerId);
  EXPECT_TRUE(IsInTrunk(1));
  report_down(kOwnId);
  EXPECT_FALSE(IsInTrunk(1));
  EXPECT_EQ(Local().Port(1).ProState, kPortDown);
}

TEST_F(Commands, MiscablingForbidsAnUpgradeUntilTheModuleIsPulled) {
  StartWithOneCable();
  const auto refused = [] { return WordAt(Ask(kLcmMngPortCheck, kContext, pub::kMngPortCheck), 12); };
  // A failed check alone does not count: the upgrade is refused only once the miscabled port also
  // has its link up.
  Member(1, 1).CheckRet = kCheckDifferentDevices;
  EXPECT_EQ(refused(), 0U);
  Member(1, 1).LinkState = kPortUp;
  EXPECT_EQ(refused(), 1U);
  Tell(kLcmMngOpticalPresent, OpticalMessage{.PanelPort = PortOf(1, 1)});
  EXPECT_EQ(refused(), 0U);
}

TEST_F(Commands, CountersAreResetForOnePortOrForAll) {
  StartWithOneCable();
  using Request = pub::Request<pub::StatisticsQuery>;
  const auto received = [](pub::StatisticsKind kind) {
    const Request get{{pub::kStatisticsGet, kStackPort1, PortOf(1), kind}, kContext};
    return test::As<pub::StatisticsQuery>(Ask(kLcmMngPktStatistics, get, pub::kMngPacketStatistics), 8).Received.Get();
  };
  struct Step {
    STK_PANEL_PORT Reset;
    u32 Detects;
    u32 Hellos;
  };
  // The three detects and the one hello date from plugging the cable. Resetting port 2 leaves them
  // alone, resetting port 1 clears its detects but not the hellos, which are counted for the stack
  // port, and port 0 means all. The steps must keep this order, as a cleared counter does not fill
  // again.
  for (const Step& step : {Step{PortOf(2), 3, 1}, {PortOf(1), 0, 1}, {0, 0, 0}}) {
    Tell(kLcmMngPktStatistics, Request{{pub::kStatisticsReset, 0, step.Reset}});
    EXPECT_EQ(received(pub::kOfMemberPort), step.Detects);
    EXPECT_EQ(received(pub::kOfStackPort), step.Hellos);
  }
}

TEST_F(Commands, WithTheHeartbeatOffASilentLinkStaysUp) {
  StartWithOneCable();
  // Off has to come first, because the pass with the heartbeat on takes the link down.
  for (const u32 heartbeat : {kHeartbeatOff, kHeartbeatOn}) {
    Tell(kLcmMngStackHeartbeat, HeartbeatMessage{pub::kHeartbeatSet, heartbeat});
    const HeartbeatMessage get{.Operation = pub::kHeartbeatGet, .Context = kContext};
    EXPECT_EQ(WordAt(Ask(kLcmMngStackHeartbeat, get, pub::kMngHeartbeat), 12), heartbeat);
    // Stands for 100 silent periods, enough for the next check to drop the link when the heartbeat
    // is on.
    Member(1).DetectOverTimeCnt = 100;
    STK_LCM_TimeoutCheck();
    EXPECT_EQ(IsInTrunk(1), heartbeat == kHeartbeatOff);
  }
}

TEST_F(Commands, HashSettingsReachTheChipAndZeroLeavesThemAlone) {
  StartWithOneCable();
  Tell(kLcmMngEnhancedHash, EnhancedHashMessage{.HashMode = 3, .HashOffset = 5});
  Tell(kLcmMngEnhancedHash, EnhancedHashMessage{});
  // A message counts from 1, since zero means no change, so the chip gets one less: mode 3 becomes
  // 2 and offset 5 becomes 4. The empty message sent second must not disturb them.
  EXPECT_EQ(standin::Settings().HashFunction, 2U);
  EXPECT_EQ(standin::Settings().HashOffset, 4U);

  // Number 3 matches no stack port here, so its message must change nothing, and port 1 keeps 0.
  for (const u32 number : {2U, 3U}) Tell(kLcmMngTrunkHashType, TrunkHashMessage{.LogicPort = number, .HashType = 9});
  for (auto [number, port] : StackPortRecords(Local())) EXPECT_EQ(port.HashType, number == 2 ? 9 : 0);
}

TEST_F(Commands, TheStartOfForwardingHasThePortsReported) {
  StartWithOneCable();
  // The start of another member's engine must not cause any report here.
  Tell(kLcmMngFeStartWork, EngineStartMessage{kPeerId});
  EXPECT_TRUE(test::MngMessages(pub::kMngTrouble).empty());
  Tell(kLcmMngFeStartWork, EngineStartMessage{kOwnId});
  EXPECT_EQ(test::MngMessages(pub::kMngTrouble).size(), 3U) << "one for each port without a cable";

  Tell(kLcmMngFesStartWork, be32{});
  const test::Bytes ports = test::MngMessages(pub::kMngAllMemberPorts).at(0);
  EXPECT_EQ(WordAt(ports, 24), PortOf(1));
  EXPECT_EQ(WordAt(ports, 28), kPortUp);
  // The state word 24 bytes after that of the plugged port, for a port without a cable.
  EXPECT_EQ(WordAt(ports, 52), kPortDown);
}

TEST_F(Commands, AShortQueryIsLoggedOnceAndAnswered) {
  StartWithOneCable();
  for (const u32 type : {kLcmMngGetStackInfo, kLcmMngGetTopoInfo, kLcmMngGetMngTopoInfo}) {
    test::Forget();
    pub::RequestContext context = kContext;
    // Called through the receive table because the test has to choose the length itself. The wrong
    // length is logged, but does not stop the answer.
    EXPECT_EQ(g_pfSTK_LCM_PktRecvPro[type](&context, 35), kOk);
    EXPECT_EQ(test::TimesLogged("packet's length is wrong"), 1U) << type;
  }
  Tell(kLcmMngGetTopoInfo, pub::RequestContext{24});
  EXPECT_EQ(g_stQueryMsgStat.TopoSent, 2U);
  EXPECT_EQ(g_stQueryMsgStat.TopoFailed, 1U);
}

TEST_F(Commands, AutoProvisioningLendsAParentModelTheLeafsRoleAndTakesItBack) {
  test::PowerOn({.DeviceType = 10});
  ASSERT_EQ(test::StartUp(), kOk);
  // Stop must follow start, as it is checked by what it takes back: the run state returns to
  // switch and the remote ability role ends.
  for (const AutoResult result : {kStartNegotiation, kStopNegotiation}) {
    AutoResultMessage message{result};
    EXPECT_EQ(STK_LCM_RcvAutoResult(&message, 28), kOk);
    const bool started = result == kStartNegotiation;
    EXPECT_EQ(STK_GetDevRunState(), started ? STK_RUNNING_STATE_TYPE_UNKNOWN : STK_RUNNING_STATE_TYPE_SWITCH);
    EXPECT_EQ(VSTK_ADP_IsRemoteAbilityRole(), started);
  }
}

}  // namespace
}  // namespace swarm
