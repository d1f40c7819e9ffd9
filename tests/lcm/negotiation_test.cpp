/*
 * Plays the peer of a link negotiation and checks each answer and state of this end, both as the
 * driving and as the answering one. Meet chooses the role by the peer's stack ID and takes the
 * port to kNegStarted. From there HearDetect reports the peer's state, Hear delivers its messages
 * and Wait runs the timer.
 */
#include "lcm/link/negotiation.h"
#include "lcm/link_fixture.h"

namespace swarm {
namespace {

using namespace lcm;
using Types = std::vector<u32>;

class Negotiation : public LinkFixture {
 protected:
  // The device type matters: a KM2460EI does not answer negotiation messages.
  void SetUp() override { Start(kDeviceKM2470EI); }

  // Taking the packets empties the capture, so each call gives only what was sent since the last
  // one.
  static Types Sent() {
    Types types;
    for (const test::Bytes& packet : test::TakePackets(kLcmPktPortNego))
      types.push_back(test::As<NegotiationPacket>(packet).Body.MsgType);
    return types;
  }

  // These give what this end answers.
  Types HearDetect(u8 peer_state) const {
    STK_LCM_DETECT_PKT_S detect = PeerDetect(kStackPort1);
    detect.Ctrl.DownReason = kLinkValid;
    detect.Ctrl.NegState = peer_state;
    detect.Body.StackId = peer_id_;
    Dispatch(detect);
    return Sent();
  }

  static Types Hear(u32 type, u8 peer_state) {
    auto message = Arriving<NegotiationPacket>(kLcmPktPortNego, kStackPort1);
    message.Ctrl.NegState = peer_state;
    message.Body = {.MsgType = type, .StackMac = kPeerMac};
    Dispatch(message);
    return Sent();
  }

  static Types Wait(u32 periods) {
    for (u32 i = 0; i < periods; ++i) {
      // Earlier packets are dropped before each period, so the result covers the last period
      // alone.
      Sent();
      STK_LCM_CheckLinkNegTimer(&Member(1));
    }
    return Sent();
  }

  // The member with the higher stack ID drives.
  void Meet(u32 peer_id) {
    peer_id_ = peer_id;
    HearDetect(kNegIdle);
    HearDetect(kNegIdle);
    ASSERT_EQ(Member(1).NegState, kNegStarted);
  }

  u32 peer_id_ = 0;
};

TEST_F(Negotiation, TheDrivingEndComesUpOnceBothEndsWork) {
  Meet(kOwnId - 1);
  EXPECT_EQ(HearDetect(kNegStarted), Types{kNegMsgStart});
  // An unacknowledged start is sent again in the next period.
  EXPECT_EQ(Wait(1), Types{kNegMsgStart});
  EXPECT_EQ(Hear(kNegMsgStartAck, kNegStarted), Types{kNegMsgTypeChange});
  EXPECT_EQ(Hear(kNegMsgTypeChangeAck, kNegPreActive), Types{kNegMsgWork});
  EXPECT_EQ(Hear(kNegMsgWorkAck, kNegWork), Types{});
  // This end already works, but the port stays down until a detect shows the peer working too.
  HearDetect(kNegPreActive);
  EXPECT_EQ(Member(1).ProState, kPortDown);
  HearDetect(kNegWork);
  EXPECT_EQ(Member(1).ProState, kPortUp);
}

TEST_F(Negotiation, TheAnsweringEndFollowsAndStartsOverWithItsPeer) {
  Meet(kOwnId + 1);
  EXPECT_EQ(HearDetect(kNegStarted), Types{});
  EXPECT_EQ(Hear(kNegMsgStart, kNegStarted), Types{kNegMsgStartAck});
  EXPECT_EQ(Hear(kNegMsgTypeChange, kNegPreActive), Types{kNegMsgTypeChangeAck});
  EXPECT_EQ(Hear(kNegMsgWork, kNegPreActive), Types{kNegMsgWorkAck});
  EXPECT_EQ(Member(1).NegState, kNegWork);
  // A peer back in kNegStarted has begun again, so this end leaves kNegWork and does not answer.
  EXPECT_EQ(Hear(kNegMsgTypeChange, kNegStarted), Types{});
  EXPECT_EQ(Member(1).NegState, kNegStarted);
}

TEST_F(Negotiation, TheAnsweringEndSwitchesUnaskedAndThenGivesUp) {
  Meet(kOwnId + 1);
  Hear(kNegMsgStart, kNegStarted);
  // The tenth period is still silent, and the eleventh sends the work message and moves to
  // kNegPreActive. Nine more periods change nothing, and the tenth gives up to kNegIdle.
  EXPECT_EQ(Wait(10), Types{});
  EXPECT_EQ(Wait(1), Types{kNegMsgWork});
  Wait(9);
  EXPECT_EQ(Member(1).NegState, kNegPreActive);
  EXPECT_EQ(Wait(1), Types{});
  EXPECT_EQ(Member(1).NegState, kNegIdle);
}

TEST_F(Negotiation, TheDrivingEndFallsBackWithoutAnAcknowledgement) {
  Meet(kOwnId - 1);
  HearDetect(kNegStarted);
  Hear(kNegMsgStartAck, kNegStarted);
  // The type change is still repeated in the tenth period; the eleventh goes back to the start
  // message.
  EXPECT_EQ(Wait(10), Types{kNegMsgTypeChange});
  EXPECT_EQ(Wait(1), Types{kNegMsgStart});
}

TEST_F(Negotiation, MessagesOutOfPlaceAreNotAnswered) {
  EXPECT_EQ(Hear(kNegMsgStart, kNegStarted), Types{});  // no detect has passed the checks yet
  Meet(kOwnId + 1);
  // The first three are no message types at all; kNegMsgWork is one, but comes too early in
  // kNegStarted.
  for (const u32 type : {0U, 7U, 0xFFFFFFFFU, u32{kNegMsgWork}}) EXPECT_EQ(Hear(type, kNegStarted), Types{}) << type;
  // After the change of device type, even a start message that would fit the state gets no answer
  // and leaves the state alone.
  STK_SetDeviceVar(kDeviceKM2460EI);
  EXPECT_EQ(Hear(kNegMsgStart, kNegStarted), Types{});
  EXPECT_EQ(Member(1).NegState, kNegStarted);
}

}  // namespace

}  // namespace swarm
