#include "lcm/link/neighbour.h"

#include <algorithm>

#include "lcm/link/forwarding.h"
#include "lcm/link/neighbour_report.h"
#include "lcm/link/timeouts.h"
#include "lcm/link_fixture.h"
#include "lcm/port/quit.h"

namespace swarm {
namespace {

using namespace lcm;
using Ports = std::vector<u32>;

class Neighbours : public LinkFixture {
 protected:
  void SetUp() override {
    Start();
    Self().LocalRole = STK_ROLE_SLAVE;
  }

  // The master's sync of a ring of two, whose links it has taken at both ends; it comes in on our port 2.
  static PairSync RingOfTwoSync() {
    PairSync sync = SyncFromPeer(kLcmPktTopoSync, 1);
    sync.Ctrl.RecvStackPort = kStackPort2;
    sync.Ctrl.RecvPortState = kPortUp;
    for (const u32 number : StackPortIds()) {
      const u32 index = number - 1;
      sync.Peer.NbrInfo.NbrMac[index] = Local().SysMac;
      sync.Peer.NbrInfo.ExistFlag[index] = 1;
      sync.Peer.NbrInfo.NbrStackId[index] = kOwnId;
      sync.Peer.NbrInfo.NetPort[index] = {.NbrChip = kLocalNet, .NbrStackport = OtherStackPort(number)};
    }
    return sync;
  }

  static Ports OutPorts(u32 type) {
    Ports ports;
    for (const test::Bytes& packet : test::TakePackets(type))
      ports.push_back(test::As<BarePacket>(packet).Ctrl.OutPort);
    return ports;
  }
};

TEST_F(Neighbours, HellosGoOnAfterTheNeighbourHasChanged) {
  BringStackPortUp(kStackPort1);
  BringMemberUp(kStackPort1, 1);
  const STK_LCM_HELLO_PKT_S newcomer = PeerHello(kStackPort1, kStrangerMac, 4);
  Dispatch(newcomer);
  Dispatch(PeerHello(kStackPort1));
  Dispatch(newcomer);
  EXPECT_EQ(Local().NbrInfo.NbrMac[0], kPeerMac);

  Dispatch(newcomer);
  EXPECT_EQ(Local().NbrInfo.NbrMac[0], kStrangerMac);
  EXPECT_EQ(STK_LCM_GetTopoUnitInfo()->NbrInfo.NbrStackId[0], 4U);
  EXPECT_EQ(Local().Port(kStackPort1).ProUpMemberPortNum, 2U);
  STK_LCM_SendHello();
  EXPECT_EQ(OutPorts(kLcmPktHello), Ports{kStackPort1});
}

TEST_F(Neighbours, ANeighbourThatSendsOnlyDetectsIsLostAfterThirtySeconds) {
  BringStackPortUp(kStackPort1);
  for (u32 period = 1; period <= 61; ++period) {
    ASSERT_EQ(Local().Port(kStackPort1).ProState, kPortUp) << period;
    Member(1).DetectOverTimeCnt = 0;
    STK_LCM_TimeoutCheck();
  }
  EXPECT_EQ(Local().Port(kStackPort1).ProState, kPortDown);
  EXPECT_EQ(Member(1).ProState, kPortDown);
  EXPECT_EQ(Local().NbrInfo.ExistFlag[0], 0);
}

TEST_F(Neighbours, ReportsAreRepeatedUntilASyncShowsThem) {
  Self().State = STK_STATE_RUNNING;
  const PairSync stale = SyncFromPeer(kLcmPktTopoSync, 1);
  BringStackPortUp(kStackPort1);
  BringStackPortUp(kStackPort2);
  const PairSync current = SyncFromPeer(kLcmPktTopoSync, 2);
  OutPorts(kLcmPktNbrInfo);

  // Each pending report leaves by both stack ports, and a sync confirms one.
  for (const auto& [sync, copies] : {std::pair{&stale, 4U}, {&current, 2U}, {&current, 0U}}) {
    STK_LCM_NbrInfoAckCheckByTopoSynPkt(&sync->Body);
    STK_LCM_NbrInfoAckCheckByTimer();
    EXPECT_EQ(OutPorts(kLcmPktNbrInfo).size(), copies);
  }
}

// The protocol forgets the reports of a member that becomes master, and no other master will take the link from them.
TEST_F(Neighbours, AMemberThatBecomesMasterTakesTheLinkThatItsReportsHadNotBroughtIn) {
  Self().State = STK_STATE_RUNNING;
  Self().Assigned = 1;
  STK_PRO_GetStkSwitchGlobalInfo()->ActiveMasterStackId = kPeerId;
  STK_PRO_GetStkSwitchGlobalInfo()->ActiveMasterMac = kPeerMac;
  // A ring of two, whose link from our port 1 the master has seen come back at its end, and then we at ours.
  BringStackPortUp(kStackPort2);
  Dispatch(RingOfTwoSync());
  BringStackPortUp(kStackPort1);
  test::TakePackets(kLcmPktNbrInfo);  // forgets every packet so far
  ASSERT_EQ(STK_LCM_GetRouteTableInfo()->TopoType, kTopoLink);
  STK_LCM_NbrInfoAckCheckByTimer();
  EXPECT_EQ(OutPorts(kLcmPktNbrInfo), (Ports{kStackPort1, kStackPort2}));

  Self().LocalRole = STK_ROLE_MASTER;
  STK_PRO_GetStkSwitchGlobalInfo()->ActiveMasterStackId = kOwnId;
  STK_LCM_ClearNbrInfoAckFlag();
  STK_LCM_NbrInfoAckCheckByTimer();
  EXPECT_EQ(OutPorts(kLcmPktTopoSync), (Ports{kStackPort1, kStackPort2}));
  EXPECT_EQ(STK_LCM_GetRouteTableInfo()->TopoType, kTopoRing);
  STK_LCM_NbrInfoAckCheckByTimer();
  EXPECT_EQ(OutPorts(kLcmPktTopoSync), Ports{});
}

// A sync that shows a found link ends the note of it, whether or not its report is still pending: a master that this
// member becomes later finds no link again that its topology already holds. A sync confirms one pending report at a
// time, and one that comes after a moment as master finds none pending. Each path runs in a process of its own:
// starting the link manager twice would drop the events that the first start queued.
enum class Path { OnePortASync, HandedStraightBack };
class LinkShownBeforeTakingOver : public Neighbours, public ::testing::WithParamInterface<Path> {};

TEST_P(LinkShownBeforeTakingOver, IsNotFoundAgainByTheNewMaster) {
  const Path path = GetParam();
  Self().State = STK_STATE_RUNNING;
  Self().Assigned = 1;
  STK_PRO_GetStkSwitchGlobalInfo()->ActiveMasterStackId = kPeerId;
  STK_PRO_GetStkSwitchGlobalInfo()->ActiveMasterMac = kPeerMac;
  BringStackPortUp(kStackPort1);
  BringStackPortUp(kStackPort2);
  if (path == Path::HandedStraightBack) {
    // A moment as master clears the pending reports before the master's sync comes.
    STK_LCM_ClearNbrInfoAckFlag();
  }
  // A ring of two, whose links the master has taken at both ends.
  Dispatch(RingOfTwoSync());
  ASSERT_EQ(STK_LCM_GetRouteTableInfo()->TopoType, kTopoRing);
  test::TakePackets(kLcmPktTopoSync);

  Self().LocalRole = STK_ROLE_MASTER;
  STK_PRO_GetStkSwitchGlobalInfo()->ActiveMasterStackId = kOwnId;
  STK_LCM_ClearNbrInfoAckFlag();
  STK_LCM_NbrInfoAckCheckByTimer();
  EXPECT_EQ(OutPorts(kLcmPktTopoSync), Ports{});
  EXPECT_EQ(STK_LCM_GetRouteTableInfo()->TopoType, kTopoRing);
}

INSTANTIATE_TEST_SUITE_P(Neighbours, LinkShownBeforeTakingOver,
                         ::testing::Values(Path::OnePortASync, Path::HandedStraightBack));

// A member that lost its neighbour on stack port 1 repeats the loss until the master's sync shows it, but not once
// that neighbour is heard again there: the neighbour then finds the link by our hellos, and the loss would be news
// after its found report. In a ring of two, the neighbour is on stack port 2 as well. Each case runs in a process of
// its own.
enum class After {
  kCableBack,
  kOtherCableBack,
  kNothing,
  kStrangerHeard,
  kHeardOnTheOtherPort,
  kCableBackAndDown,
  kFoundWhileElecting,
};
// By event and out port, the copies sent of stack port 1's reports.
using Reports = std::vector<std::pair<u32, u32>>;
struct LossCase {
  const char* Name;
  bool ByHellos;  // lost by its hellos, its cables up all along; else its last cable went down
  After Then;
  Reports Resent;  // none: held back
};

class LossHeardAgain : public Neighbours, public ::testing::WithParamInterface<LossCase> {
 protected:
  static Reports ResentOfPort1() {
    Reports reports;
    for (const test::Bytes& packet : test::TakePackets(kLcmPktNbrInfo)) {
      const auto& copy = test::As<STK_LCM_NBRINFO_PKT_S>(packet);
      if (copy.Body.StackPort == kStackPort1) reports.emplace_back(copy.Body.Type, copy.Ctrl.OutPort);
    }
    return reports;
  }

  static void Play(After event) {
    switch (event) {
      case After::kCableBack:
        BringMemberUp(kStackPort1, 0);
        break;
      case After::kOtherCableBack:
        BringMemberUp(kStackPort1, 1);
        break;
      case After::kNothing:
        break;
      case After::kStrangerHeard: {
        STK_LCM_DETECT_PKT_S detect = PeerDetect(kStackPort1);
        detect.Body.SysMac = kStrangerMac;
        Dispatch(detect);
        Dispatch(detect);
        ASSERT_EQ(Member(kStackPort1).ProState, kPortUp);
        break;
      }
      case After::kHeardOnTheOtherPort:
        BringMemberUp(kStackPort2, 1);
        break;
      case After::kCableBackAndDown:
        BringMemberUp(kStackPort1, 0);
        STK_MemPortQuitPro(&Member(kStackPort1), kLocalNet, kStackPort1);
        break;
      case After::kFoundWhileElecting:  // reports nothing, and the loss goes out with the neighbour in the table
        Self().State = STK_STATE_ELECTING;
        BringStackPortUp(kStackPort1);
        Self().State = STK_STATE_RUNNING;
        break;
    }
  }
};

TEST_P(LossHeardAgain, HoldsBackOnlyAStaleLoss) {
  const LossCase& c = GetParam();
  Self().State = STK_STATE_RUNNING;
  BringStackPortUp(kStackPort1);
  BringStackPortUp(kStackPort2);
  if (c.ByHellos) {
    STK_LCM_LostNbrPro(kLocalNet, kStackPort1);
  } else {
    STK_MemPortQuitPro(&Member(kStackPort1), kLocalNet, kStackPort1);
  }
  ASSERT_EQ(Local().Port(kStackPort1).NbrInfoAckFlag, kLostPending);
  Play(c.Then);
  test::TakePackets(kLcmPktNbrInfo);

  STK_LCM_NbrInfoAckCheckByTimer();
  EXPECT_EQ(Local().Port(kStackPort1).NbrInfoAckFlag, kLostPending);
  EXPECT_EQ(ResentOfPort1(), c.Resent);
  if (!c.Resent.empty()) return;
  EXPECT_TRUE(test::Logged("The lost neighbor is heard again, do not resend its loss. (chipid = 0, Stack port = 1"));

  // Its hello finds the link, and the found report is what goes on being repeated.
  STK_LCM_HELLO_PKT_S hello = PeerHello(kStackPort1);
  hello.Ctrl.RecvPanelPort = PortOf(kStackPort1, c.Then == After::kOtherCableBack ? 1 : 0);
  Dispatch(hello);
  ASSERT_EQ(Local().Port(kStackPort1).NbrInfoAckFlag, kFoundPending);
  test::TakePackets(kLcmPktNbrInfo);
  STK_LCM_NbrInfoAckCheckByTimer();
  EXPECT_EQ(ResentOfPort1(), (Reports{{kNeighbourFound, kStackPort1}, {kNeighbourFound, kStackPort2}}));
}

// Only one resend is held back: a neighbour whose hellos are lost on their way here, though its detects come, never
// finds the link again, and the master learns of the loss only from this member.
TEST_F(Neighbours, ALossIsHeldBackOnceForANeighbourHeardAgain) {
  Self().State = STK_STATE_RUNNING;
  BringStackPortUp(kStackPort1);
  BringStackPortUp(kStackPort2);
  STK_MemPortQuitPro(&Member(kStackPort1), kLocalNet, kStackPort1);
  BringMemberUp(kStackPort1, 0);
  const auto port1_events = [] {
    std::vector<u32> events;
    for (const test::Bytes& packet : test::TakePackets(kLcmPktNbrInfo)) {
      const auto& copy = test::As<STK_LCM_NBRINFO_PKT_S>(packet);
      if (copy.Body.StackPort == kStackPort1) events.push_back(copy.Body.Type);
    }
    return events;
  };
  port1_events();
  STK_LCM_NbrInfoAckCheckByTimer();
  EXPECT_TRUE(port1_events().empty());
  STK_LCM_NbrInfoAckCheckByTimer();
  const std::vector<u32> events = port1_events();
  EXPECT_NE(std::find(events.begin(), events.end(), kNeighbourLost), events.end());
  EXPECT_EQ(Local().Port(kStackPort1).NbrInfoAckFlag, kLostPending);
}

const Reports kResentOnPort2{{kNeighbourLost, kStackPort2}};
INSTANTIATE_TEST_SUITE_P(
    Neighbours, LossHeardAgain,
    ::testing::Values(LossCase{"CableBack", false, After::kCableBack, {}},
                      LossCase{"OtherCableOfThePortBack", false, After::kOtherCableBack, {}},
                      LossCase{"HellosLostWhileDetectsGoOn", true, After::kNothing, kResentOnPort2},
                      LossCase{"StrangerOnThePort", false, After::kStrangerHeard, kResentOnPort2},
                      LossCase{"NeighbourOnTheOtherPortOnly", false, After::kHeardOnTheOtherPort, kResentOnPort2},
                      LossCase{"CableBackAndDownAgain", false, After::kCableBackAndDown, kResentOnPort2},
                      LossCase{"FoundWhileElecting",
                               false,
                               After::kFoundWhileElecting,
                               {{kNeighbourLost, kStackPort1}, {kNeighbourLost, kStackPort2}}}),
    [](const ::testing::TestParamInfo<LossCase>& param) { return std::string(param.param.Name); });

TEST_F(Neighbours, AReportIsPassedOnButNeverBackNorRoundAgain) {
  BringStackPortUp(kStackPort1);
  BringStackPortUp(kStackPort2);
  Self().State = STK_STATE_RUNNING;
  auto report = Arriving<STK_LCM_NBRINFO_PKT_S>(kLcmPktNbrInfo, kStackPort2);
  report.Body = {.Type = kNeighbourFound, .StackId = kPeerId, .Mac = kPeerMac, .StackPort = kStackPort1};
  Dispatch(report);
  EXPECT_EQ(OutPorts(kLcmPktNbrInfo), Ports{kStackPort1});
  report.Body.Mac = Local().SysMac;
  Dispatch(report);
  EXPECT_EQ(OutPorts(kLcmPktNbrInfo), Ports{});
}

// The protocol's records are written by the protocol's thread, once it takes the link manager's message: the own
// records (as the own and by stack ID) for a neighbour found here, the reporter's for a report that arrives. A report
// under the ID of a member that another switch holds, as from a joiner that brought its ID along, leaves that member's.
TEST_F(Neighbours, TheProtocolsRecordsTakeTheTablesOnTheProtocolsThread) {
  Self().State = STK_STATE_RUNNING;
  STK_PRO_SWITCH_INFO_S* records = STK_PRO_GetSwitchInfo();
  records[kOwnId] = {.StackId = kOwnId, .Mac = Local().SysMac};
  records[kPeerId] = {.StackId = kPeerId, .Mac = kPeerMac};
  BringStackPortUp(kStackPort1);
  EXPECT_EQ(Self().NbrInfo.ExistFlag[0], 0);
  EXPECT_EQ(records[kOwnId].NbrInfo.ExistFlag[0], 0);
  test::LetProtocolTakeItsMessages();
  EXPECT_EQ(Self().NbrInfo.NbrMac[0], kPeerMac);
  EXPECT_EQ(records[kOwnId].NbrInfo.NbrMac[0], kPeerMac);

  auto report = Arriving<STK_LCM_NBRINFO_PKT_S>(kLcmPktNbrInfo, kStackPort1);
  report.Body = {.Type = kNeighbourFound, .StackId = kPeerId, .Mac = kPeerMac, .StackPort = kStackPort2};
  report.Body.NbrInfo.ExistFlag[1] = 1;
  report.Body.NbrInfo.NbrMac[1] = kStrangerMac;
  Dispatch(report);
  EXPECT_EQ(records[kPeerId].NbrInfo.ExistFlag[1], 0);
  EXPECT_EQ(test::LetProtocolTakeItsMessages(), 1U);
  EXPECT_EQ(records[kPeerId].NbrInfo.NbrMac[1], kStrangerMac);

  report.Body.Mac = kStrangerMac;
  report.Body.NbrInfo.NbrMac[1] = kPeerMac;
  Dispatch(report);
  EXPECT_EQ(test::LetProtocolTakeItsMessages(), 1U);
  EXPECT_EQ(records[kPeerId].NbrInfo.NbrMac[1], kStrangerMac);
}

TEST_F(Neighbours, AStackPortHeldDownForItsModuleIdsWaitsForNewSoftware) {
  auto order = Arriving<ModCompatPacket>(kLcmPktModCompatPortDown, kStackPort1);
  order.StackPort = kStackPort2;
  order.Mac = kStrangerMac;
  Dispatch(order);
  EXPECT_EQ(OutPorts(kLcmPktModCompatPortDown), Ports{kStackPort2});
  EXPECT_EQ(Local().Port(kStackPort2).ModCompatDown, 0U);

  order.Mac = Local().SysMac;
  Dispatch(order);
  STK_LCM_DETECT_PKT_S detect = PeerDetect(kStackPort2);
  Dispatch(detect);
  Dispatch(detect);
  EXPECT_EQ(Member(2).DownReason, kLinkInvalid);
  detect.Ctrl.Version = 0x20310000;
  Dispatch(detect);
  EXPECT_EQ(Member(2).ProState, kPortUp);
}

}  // namespace

}  // namespace swarm
