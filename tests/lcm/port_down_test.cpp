/*
 * Follows a member port that loses its link from the callback to the link thread. The callback
 * takes a forwarding port out of its trunk, sets a pending mark beside the record and posts a
 * message; ProcessPosted then plays the thread, which updates the member and its stack port and
 * clears the mark. The message queue must exist before a down can be posted. Further tests cover
 * the choice of the port to send by, the gate for arriving packets, and queries that must stay
 * within their buffers.
 */
#include "lcm/link_fixture.h"

#include <cstring>

#include "adp/chip/trunks.h"
#include "base/port_codes.h"
#include "lcm/link/gate.h"
#include "lcm/link/send_port.h"
#include "lcm/port/chip_setup.h"
#include "lcm/port/down.h"
#include "lcm/port/quit.h"
#include "lcm/queries.h"
#include "lcm/queues.h"
#include "lcm/report/events.h"
#include "pub/board/trunks.h"
#include "standin/chip.h"

namespace swarm {
namespace {

class PortDown : public LinkFixture {
 protected:
  // Both member ports of stack port 1 carry traffic.
  static void StartForwarding(u32 device_type = kDeviceKM2460EI) {
    // The states are set by hand instead of being negotiated. The trunk table and the parent trunk
    // come first, because the ports can join only a trunk that exists; stack port 1 is trunk 0 on
    // the chip.
    Start(device_type);
    STK_InitTrunkResTbl();
    STK_LCM_CreateParentTrunk();
    for (STK_LCM_MEMPORT_S& member : lcm::Members(Local().Port(1))) {
      member.ProState = lcm::kPortUp;
      member.ReportState = lcm::kReportedUp;
      ASSERT_EQ(STK_TrunkAddPort(member.PanelPort, 1), kOk);
    }
    // This count has to match the members set up above, since the stack port goes down when it
    // reaches zero.
    Local().Port(1).ProUpMemberPortNum = 2;
    Local().Port(1).ProState = lcm::kPortUp;
  }

  // Handles messages until the queue is empty, including those posted while it runs, and returns
  // how many there were.
  static u32 ProcessPosted() {
    u32 count = 0;
    for (pub::ReceiveBuffer buffer; pub::Receive(STK_LCM_GetMsgThreadQueueID(), &buffer.Message); ++count) {
      STK_LCM_MsgRcvPro(buffer.Message.Body);
    }
    return count;
  }
};

TEST_F(PortDown, TheCallbackStopsForwardingAndTheThreadLosesTheNeighbourWithTheLastPort) {
  StartForwarding();
  ASSERT_EQ(STK_LcmInitMsgQue(), kOk);

  // kPortNotFound is the answer of the call that does the work: the port is out of the trunk,
  // which keeps one member. The repeat below returns kOk and posts nothing, so a single message
  // arrives.
  EXPECT_EQ(STK_LCM_MemberportPhyDownQuickPro(0, PortOf(1, 0)), adp::kPortNotFound);
  EXPECT_EQ(standin::TrunkMembers(0).size(), 1U);
  // The record still says up, because only the thread changes it.
  EXPECT_EQ(Member(1, 0).ProState, lcm::kPortUp);
  EXPECT_EQ(STK_LCM_MemberportPhyDownQuickPro(0, PortOf(1, 0)), kOk);
  EXPECT_EQ(ProcessPosted(), 1U);
  EXPECT_EQ(Member(1, 0).ProState, lcm::kPortDown);
  EXPECT_EQ(lcm::PreLinkStateOf(Member(1, 0)), STK_PORT_LINK_DOWN_PROCESSED);
  // One of two members is left, which keeps the stack port up; the next down takes the count from
  // 1 to 0.
  EXPECT_EQ(Local().Port(1).ProState, lcm::kPortUp);

  STK_LCM_MemberportPhyDownQuickPro(0, PortOf(1, 1));
  ProcessPosted();
  EXPECT_EQ(Local().Port(1).ProUpMemberPortNum, 0U);
  EXPECT_EQ(Local().Port(1).ProState, lcm::kPortDown);
  EXPECT_STREQ(Local().Port(1).EventTail->Event, "The interface Stack-Port is down.");
}

// After the callback has blocked a port and taken it out of its trunk, the thread leaves the trunk again only when
// the chip says that the port may still forward or cannot tell whether it is blocked.
TEST_F(PortDown, TheThreadQuitsTheTrunkAgainOnlyForAPortThatMayStillForward) {
  StartForwarding();
  ASSERT_EQ(STK_LcmInitMsgQue(), kOk);
  constexpr std::string_view kQuits = "begin to process quit trunk";
  // A failed trunk query does not make the thread quit the trunk again. A failed query of the
  // blocked state does, once, because the port might still forward.
  const struct {
    const char* refused;
    u32 quits;
  } cases[] = {{"FE_XGS_STK_CheckPortInrunk", 0}, {"FE_XGS_STK_GET_STP_STATE", 1}};
  // Each case takes its own member, as the first one is down already when the second case runs.
  for (u32 index = 0; index < CountOf(cases); ++index) {
    SCOPED_TRACE(cases[index].refused);
    STK_LCM_MemberportPhyDownQuickPro(0, PortOf(1, index));
    // Counted after the callback and before the thread, so that only the thread's own attempts
    // show in the difference.
    const u32 before = test::TimesLogged(kQuits);
    standin::Refuse(cases[index].refused, FE_E_NOT_FOUND);
    ProcessPosted();
    standin::Allow(cases[index].refused);
    EXPECT_EQ(test::TimesLogged(kQuits) - before, cases[index].quits);
    EXPECT_EQ(Member(1, index).ProState, lcm::kPortDown);
  }
}

TEST_F(PortDown, ADownThatCannotBePostedDoesNotMuteLaterOnes) {
  StartForwarding();
  // Without a queue the post fails on both paths, the common one and the one for cell-fabric
  // devices, which is called directly.
  STK_LCM_SetMsgThreadQueID(pub::kNoQueue);
  STK_LCM_MemberportPhyDownQuickPro(0, PortOf(1, 0));
  STK_LCM_KM2470PortPhyDownQuickPro(1, &Member(1, 1), &Local().Port(1));
  EXPECT_TRUE(standin::TrunkMembers(0).empty());
  // If the pending mark stayed after a failed post, no thread would ever clear it, and every later
  // down of the port would be dropped as a repeat.
  EXPECT_EQ(lcm::PreLinkStateOf(Member(1, 0)), STK_PORT_LINK_DOWN_PROCESSED);
  EXPECT_EQ(lcm::PreLinkStateOf(Member(1, 1)), STK_PORT_LINK_DOWN_PROCESSED);
}

// The callback writes nothing of the member, which is the link thread's: its mark that the down is on its way lies
// beside the record, so that a second down before the thread runs is dropped, and the thread clears it, on the
// cell-fabric devices' path too.
TEST_F(PortDown, TheCallbackLeavesItsMarkBesideTheMemberForTheThreadToClear) {
  // The two device paths log a repeat in slightly different words, so each needs its own text.
  const struct {
    u32 device_type;
    const char* dropped;
  } cases[] = {{kDeviceKM2460EI, "'s physical state(1,1) has already been STK_PORT_LINK_DOWN"},
               {kDeviceKM2470EI, "'s physical state(1, 1) has already been STK_PORT_LINK_DOWN"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.device_type);
    StartForwarding(c.device_type);
    ASSERT_EQ(STK_LcmInitMsgQue(), kOk);
    STK_LCM_MEMPORT_S& lost = Member(1, 0);
    const u32 dropped = test::TimesLogged(c.dropped);
    standin::Refuse("FE_XGS_STK_GET_STP_STATE", FE_E_NOT_FOUND);  // so that the chip's view stops neither down
    STK_LCM_MemberportPhyDownQuickPro(0, lost.PanelPort);
    STK_LCM_MemberportPhyDownQuickPro(0, lost.PanelPort);
    standin::Allow("FE_XGS_STK_GET_STP_STATE");
    // The field in the record keeps its old value, while PreLinkStateOf already reports the
    // pending down from the mark beside it.
    EXPECT_EQ(lost.PreLinkState, STK_PORT_LINK_DOWN_PROCESSED);
    EXPECT_EQ(lost.LinkState, lcm::kPortUp);
    EXPECT_EQ(lcm::PreLinkStateOf(lost), STK_PORT_LINK_DOWN_PENDING);
    EXPECT_EQ(test::TimesLogged(c.dropped) - dropped, 1U);

    EXPECT_EQ(ProcessPosted(), 1U);
    EXPECT_EQ(lost.LinkState, lcm::kPortDown);
    EXPECT_EQ(lost.ProState, lcm::kPortDown);
    EXPECT_EQ(lcm::PreLinkStateOf(lost), STK_PORT_LINK_DOWN_PROCESSED);
    // The mark belongs to one member; the neighbour in the same stack port must not look down as
    // well.
    EXPECT_FALSE(lcm::IsDownAlready(Member(1, 1)));
  }
}

// On a cell-fabric device a member whose protocol is not up only has its negotiation reset, by the link thread: the
// callback leaves the record alone, and a protocol that has come up before the thread runs keeps its negotiation.
TEST_F(PortDown, TheLinkThreadResetsTheNegotiationOfACellFabricMemberWhoseProtocolIsNotUp) {
  for (const bool comes_up_meanwhile : {false, true}) {
    SCOPED_TRACE(comes_up_meanwhile);
    StartForwarding(kDeviceKM2470EI);
    ASSERT_EQ(STK_LcmInitMsgQue(), kOk);
    STK_LCM_MEMPORT_S& member = Member(1, 0);
    member.ProState = lcm::kPortDown;
    // Every field that the reset clears starts with a value other than its idle one, so that a
    // reset that misses one shows up.
    member.NegState = lcm::kNegStarted;
    member.PeerNegState = lcm::kNegStarted;
    member.NegStartFlag = member.StartSentFlag = 1;
    member.DelayTimerFlag = 1;
    member.DelayTimerCnt = 3;
    member.NegTimeCnt = 4;
    const Mac peer{{0, 1, 2, 3, 4, 5}};
    member.PeerMAC = peer;
    unsigned char before[sizeof member];
    // Comparing the raw bytes catches a write to any field, including those that this test does
    // not set.
    std::memcpy(before, &member, sizeof member);

    EXPECT_EQ(STK_LCM_MemberportPhyDownQuickPro(0, member.PanelPort), kOk);
    EXPECT_EQ(std::memcmp(&member, before, sizeof member), 0);  // the callback writes none of the record
    EXPECT_FALSE(lcm::IsDownAlready(member));
    // Unlike a forwarding port, this member stays in its trunk.
    EXPECT_EQ(standin::TrunkMembers(0).size(), 2U);

    // The thread goes by the protocol state at the time it runs, not by the state when the down
    // was posted.
    if (comes_up_meanwhile) member.ProState = lcm::kPortUp;
    EXPECT_EQ(ProcessPosted(), 1U);
    if (comes_up_meanwhile) {
      EXPECT_EQ(member.NegState, lcm::kNegStarted);
      EXPECT_EQ(member.DelayTimerFlag, 1U);
      EXPECT_EQ(member.PeerMAC, peer);
    } else {
      EXPECT_EQ(member.NegState, lcm::kNegIdle);
      EXPECT_EQ(member.PeerNegState, lcm::kNegIdle);
      EXPECT_EQ(member.NegStartFlag + member.StartSentFlag + member.NegTimeCnt, 0);
      EXPECT_EQ(member.DelayTimerFlag, 0U);
      EXPECT_EQ(member.PeerMAC, Mac{});
    }
    // In both cases the link state stays up and only the pending mark is cleared.
    EXPECT_EQ(member.LinkState, lcm::kPortUp);
    EXPECT_EQ(lcm::PreLinkStateOf(member), STK_PORT_LINK_DOWN_PROCESSED);
  }
}

TEST_F(PortDown, AQuitCountsAsReportedWithoutAManagementProcessAndKeepsItsReason) {
  StartForwarding();
  Member(1).CheckRet = lcm::kCheckDetectTimeout;
  // Nobody takes the report here, yet the quit succeeds and the member counts as reported down,
  // with the earlier timeout still given as its reason.
  EXPECT_EQ(STK_MemPortQuitPro(&Member(1), 0, 1), kOk);
  EXPECT_TRUE(test::Logged("failed to report port down"));
  EXPECT_EQ(Member(1).ReportState, lcm::kReportedDown);
  EXPECT_EQ(Member(1).CheckRet, lcm::kCheckDetectTimeout);
  EXPECT_EQ(standin::TrunkMembers(0).size(), 1U);

  // A second quit of the same member is refused and must not lower the count again: it went from 2
  // to 1 and stays there.
  EXPECT_EQ(STK_MemPortQuitPro(&Member(1), 0, 1), kFailed);
  EXPECT_EQ(Local().Port(1).ProUpMemberPortNum, 1U);
}

TEST_F(PortDown, PacketsLeaveByTheHealthiestPort) {
  StartForwarding();
  struct Case {
    u32 Silence[2];
    u32 SecondReport;
    u32 Chosen;
  };
  // The rows run on the same state, so the turn carries over from one to the next. {0, 8} passes
  // over the silent second member and {12, 9} the first, while {10, 9} gives member 0 despite its
  // higher count. In the last row a count of 0 does not help a member that is reported down.
  for (const Case& c : {Case{{0, 0}, lcm::kReportedUp, 1},
                        {{0, 8}, lcm::kReportedUp, 0},
                        {{12, 9}, lcm::kReportedUp, 1},
                        {{10, 9}, lcm::kReportedUp, 0},
                        {{9, 0}, lcm::kReportedDown, 0}}) {
    for (u32 i : {0U, 1U}) Member(1, i).DetectOverTimeCnt = c.Silence[i];
    Member(1, 1).ReportState = c.SecondReport;
    STK_PANEL_PORT port = 0;
    EXPECT_EQ(STK_GetAvailablePhyportByStackport(1, &port), kOk);
    EXPECT_EQ(port, PortOf(1, c.Chosen)) << c.Silence[0] << " " << c.Silence[1];
  }
}

TEST_F(PortDown, SendingMovesToThePortOfTheHellosOnThisMembersTurnAndStays) {
  StartForwarding();
  Local().Port(1).RecvHelloPort = PortOf(1, 0);
  // Hellos arrive on member 0, but the first call still gives member 1. The second reaches member
  // 0, and the third stays there instead of alternating back.
  for (u32 expected : {1U, 0U, 0U}) {
    STK_PANEL_PORT port = 0;
    STK_GetAvailablePhyportByStackport(1, &port);
    EXPECT_EQ(port, PortOf(1, expected));
  }
}

TEST_F(PortDown, QueriesWriteNoMoreThanThereIs) {
  Start();
  Mac mac = kPeerMac;
  u16 vlan = 0;
  EXPECT_EQ(STK_GetMacVlanVer(&mac, 5, &vlan), kLcmBadParameter);
  // A failed query leaves the caller's address as it was.
  EXPECT_EQ(mac, kPeerMac);

  // The 0xEE fill shows how far the query writes: the first byte changes, and the byte right
  // behind one STK_LCM_NBR_INFO_S does not.
  test::Bytes buffer(100, 0xEE);
  EXPECT_EQ(STK_LCM_GetNbrinfo(buffer.data(), 100), kOk);
  EXPECT_EQ(buffer[0], 0);
  EXPECT_EQ(buffer[sizeof(STK_LCM_NBR_INFO_S)], 0xEE);
}

TEST_F(PortDown, TheLastPortIsFinishedWithEvenWithoutMemory) {
  StartOnChip();
  Plug(1);
  // Sets the pending mark that the callback would have left, because the thread's handler is
  // called directly below.
  lcm::HandDownOver(Member(1));
  const lcm::PortDownPayload down{PortOf(1), lcm::kStackPort1};
  standin::Refuse("KERN_Malloc_F", 0);
  // The handler reports the failed allocation, but only after finishing with the port: the mark is
  // cleared and the member is reported down, so a later down is not taken for a repeat.
  EXPECT_EQ(STK_LCM_RecvPortDownProc(&down), kLcmNullArgument);
  EXPECT_EQ(lcm::PreLinkStateOf(Member(1)), STK_PORT_LINK_DOWN_PROCESSED);
  EXPECT_EQ(Member(1).ReportState, lcm::kReportedDown);
}

TEST_F(PortDown, TheGateAdmitsMoreKindsOfPacketAsTheLinkComesUp) {
  Start();
  // Offers three packet types to the gate and returns those it admits. The same packet serves for
  // all, since the type is passed separately.
  const auto admitted = [] {
    const auto packet = Arriving<BarePacket>(kLcmPktDetect, 1);
    std::vector<u32> types;
    for (const u32 type : {kLcmPktDetect, kLcmPktHello, kLcmPktTopoSync}) {
      if (STK_LCM_CheckLogAndPhyPort(STK_PKT_MODULE_LCM, type, &packet.Ctrl) == kOk) types.push_back(type);
    }
    return types;
  };
  EXPECT_EQ(admitted(), std::vector<u32>{kLcmPktDetect});
  BringMemberUp(1);
  EXPECT_EQ(admitted(), (std::vector<u32>{kLcmPktDetect, kLcmPktHello}));
  // A member that is up is enough for hellos; topology packets are admitted only after the peer's
  // own hello has been handled.
  Dispatch(PeerHello(1));
  EXPECT_EQ(admitted(), (std::vector<u32>{kLcmPktDetect, kLcmPktHello, kLcmPktTopoSync}));
}

}  // namespace
}  // namespace swarm
