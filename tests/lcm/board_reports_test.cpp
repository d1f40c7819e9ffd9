/*
 * Both ends of the exchange between two main control boards run in one process: a test sends as
 * one board, takes the captured packet, switches roles and hands that packet to the other board's
 * receiving function. The two roles share the same port records, so receipt shows only where a
 * test changes a record between sending and receiving.
 */
#include "lcm/link_fixture.h"

#include <vector>

#include "lcm/board/port_state.h"
#include "lcm/board/port_sync.h"
#include "lcm/board/sip_state.h"
#include "lcm/flags.h"
#include "lcm/topology/unit_list.h"
#include "pub/resend.h"

namespace swarm {
namespace {

using test::ControlBoard;

class BoardReports : public LinkFixture {
 protected:
  // The one packet of that type sent since the last call.
  template <typename Packet>
  static Packet Sent(u32 type) {
    // Taking forgets packets of other types too, so a packet must be taken before the next one of
    // interest is sent.
    const std::vector<test::Bytes> packets = test::TakePackets(type);
    EXPECT_EQ(packets.size(), 1U);
    // A failed EXPECT does not end the test, so an empty packet stands in when nothing was sent
    // and packets[0] is not read.
    const auto packet = test::As<Packet>(packets.empty() ? test::Bytes{} : packets[0]);
    EXPECT_EQ(packet.Ctrl.DestSlot, test::kPeerBoardSlot);
    return packet;
  }

  static u32 AwaitingAck() { return g_astResendMsgQue[kModuleLcm].MessageCount; }
};

TEST_F(BoardReports, TheMasterFollowsAReportAndOnlyTheLatestAcknowledgementCounts) {
  Start();
  test::PlayControlBoard(ControlBoard::kSlave);
  ASSERT_EQ(STK_LCM_SendPortStateInfo(0, 1, PortOf(2), lcm::kWentDown), kOk);
  const auto report = Sent<lcm::PortStatePacket>(kLcmPktPortState);

  test::PlayControlBoard(ControlBoard::kMaster);
  ASSERT_EQ(STK_LCM_RcvPortStateChg(&Local().Port(2), &report.Body), kOk);
  EXPECT_EQ(Member(2).LinkState, lcm::kPortDown);
  auto ack = Sent<lcm::PortStatePacket>(kLcmPktPortState);

  test::PlayControlBoard(ControlBoard::kSlave);
  // The acknowledgement is for a down. If the port has since been reported up, it comes too late:
  // the call succeeds but the state stays. Only a state still reported down becomes acknowledged.
  for (const auto& [before, after] :
       {std::pair{lcm::kReportedPhyUp, lcm::kReportedPhyUp}, {lcm::kReportedPhyDown, lcm::kReportAcknowledged}}) {
    Member(2).ReportState = before;
    EXPECT_EQ(STK_LCM_RcvPortStateInfo(&ack.Ctrl, 192), kOk);
    EXPECT_EQ(Member(2).ReportState, after);
  }
  ack.Body.StackPort = 2;
  EXPECT_EQ(STK_LCM_RcvPortStateInfo(&ack.Ctrl, 192), kFailed);
}

TEST_F(BoardReports, APortSyncIsKeptUntilTheSlaveHasStoredIt) {
  Start();
  STK_LCM_MEMPORT_S& member = Member(2);
  member.PanelPort = lcm::kSipChipPort2;
  member.DiffForward = 1;
  member.PeerPort = 77;
  test::PlayControlBoard(ControlBoard::kMaster);
  ASSERT_EQ(STK_LCM_SendPortInfoSyncMsg(&member), kOk);
  auto notice = Sent<lcm::PortSyncPacket>(kLcmPktPortSync);
  EXPECT_EQ(AwaitingAck(), 1U);

  test::PlayControlBoard(ControlBoard::kSlave);
  // Cleared because both roles use this record: the 77 found below can then only have come out of
  // the packet.
  member.PeerPort = 0;
  ASSERT_EQ(STK_LCM_RcvPortSyncInfo(&notice.Ctrl, 208), kOk);
  EXPECT_EQ(member.PeerPort, 77U);
  auto ack = Sent<lcm::PortSyncPacket>(kLcmPktPortSync);

  test::PlayControlBoard(ControlBoard::kMaster);
  EXPECT_EQ(STK_LCM_RcvPortSyncInfo(&ack.Ctrl, 208), kOk);
  EXPECT_EQ(AwaitingAck(), 0U);
}

TEST_F(BoardReports, ASipStateIsAcknowledgedEvenWhenItIsRefused) {
  Start();
  const STK_PRO_SWITCH_INFO_S peer_board{.StackId = test::kPeerBoardSlot, .Mac = kPeerMac};
  STK_TopoAddUnit(&peer_board, STK_LCM_GetTopoUnitInfo());

  // SIP index 1 is accepted and index 2 refused, yet both passes end with an empty resend queue,
  // so a refused state is not sent over and over.
  for (const auto& [index, result] : {std::pair{1U, kOk}, {2U, kFailed}}) {
    test::PlayControlBoard(ControlBoard::kMaster);
    ASSERT_EQ(STK_LCM_SendSipStateSynToBoardSlave(0, index, PortOf(2), 1), kOk);
    auto state = Sent<lcm::SipStatePacket>(kLcmPktSipState);
    EXPECT_EQ(AwaitingAck(), 1U);

    test::PlayControlBoard(ControlBoard::kSlave);
    EXPECT_EQ(STK_LCM_RecvSipStateMsgFromBoardMaster(&state.Ctrl, 188), result);
    auto ack = Sent<lcm::SipStatePacket>(kLcmPktSipStateAck);

    test::PlayControlBoard(ControlBoard::kMaster);
    EXPECT_EQ(STK_LCM_RecvSipStateAckMsgPro(&ack.Ctrl, 188), kOk);
    EXPECT_EQ(AwaitingAck(), 0U);
  }
}

}  // namespace
}  // namespace swarm
