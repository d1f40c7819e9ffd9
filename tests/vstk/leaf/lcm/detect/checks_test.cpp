#include "vstk/leaf/lcm/detect/checks.h"

#include "base/model.h"
#include "pro/records.h"
#include "pro/start_values.h"
#include "pub/fabric/run_state.h"
#include "support/switch.h"
#include "upg/state.h"
#include "vstk/leaf/lcm/codes.h"
#include "vstk/leaf/lcm/detect/all_parents_lost.h"
#include "vstk/leaf/lcm/detect/answer.h"
#include "vstk/leaf/lcm/link_packet.h"
#include "vstk/leaf/lcm/nego/records.h"
#include "vstk/leaf/leaf_records.h"
#include "vstk/leaf/pro/upgrade_group.h"

namespace swarm::leaf {
namespace {

using Request = VSTK_DETECT_PKT_S;

constexpr u32 kDomain = 10;
constexpr u32 kFabricPort = 3;

// A leaf that runs under parent 1 on one uplink. A second uplink has just been cabled.
class RunningLeaf : public ::testing::Test {
 protected:
  void SetUp() override {
    test::PowerOn({.DeviceType = kDeviceZA2410DO});
    test::LoadIdentity();
    STK_GenerateCrc32Table();
    ASSERT_EQ(STK_PRO_GlobalVarInit(), kOk);
    STK_PRO_GetStkSwitchGlobalInfo()->ActiveMasterMac = ParentMac(1);
    Rebuild();
  }

  void Rebuild() {
    g_stRMLCMLocal = {};
    STK_SetDevNegoState(STK_DEV_NEGO_STATE_IDLE);
    VSTK_RMLCM_SetLeafNegoState(VSTK_LEAF_NEGO_FINISH);
    local_ = &MakeLeaf();
    local_->DomainId = kDomain;
    g_stRMLCMLocal.LocalFabricPort = kFabricPort;
    running_ = &AddUpMember(1, test::StackPort(0), 1);
    running_->AckRecvFlag = 1;
    cabled_ = &AddMember(1, test::StackPort(1));
    cabled_->LinkState = kPortUp;
    cabled_->AckRecvFlag = 1;
    test::LinkUp(running_->PanelPort);
    test::LinkUp(cabled_->PanelPort);
    test::Forget();
  }

  static Request SoundRequest(const Member& receiver) {
    Request request{};
    request.Ctrl.RecvStackPort = 1;
    request.Ctrl.RecvPanelPort = receiver.PanelPort;
    request.Ctrl.DownReason = kLinkValid;
    request.Body.SenderType = vstk::kSentByParent;
    request.Body.DevType = kDeviceKM2450EI;
    request.Body.SysMac = ParentMac(1);
    request.Body.SystemMasterMAC = ParentMac(1);
    request.Body.StackId = 1;
    request.Body.StackPortId = kFabricPort;
    request.Body.AllocatedSlot = kTestSlot;
    request.Body.DomainId = kDomain;
    return request;
  }

  static STK_ERRCODE Deliver(Request request, u32 crc_error = 0) {
    request.Crc = DetectCrc(request.Body) ^ crc_error;
    return VSTK_RMLCM_RecvDetectReq(&request.Ctrl, kFullLength<Request>);
  }

  static std::vector<test::SentPacket> Answers() {
    return test::SentPackets(STK_PKT_MODULE_VSTK_LCM, kVstkPktDetectAck);
  }

  LocalInfo* local_ = nullptr;
  Member* running_ = nullptr;
  Member* cabled_ = nullptr;
};

TEST_F(RunningLeaf, SecondSoundRequestTurnsTheMemberUp) {
  Deliver(SoundRequest(*cabled_));
  EXPECT_FALSE(IsProUp(*cabled_));
  Deliver(SoundRequest(*cabled_));
  EXPECT_TRUE(IsProUp(*cabled_));
  EXPECT_EQ(cabled_->PeerMac, ParentMac(1));
  EXPECT_EQ(LogicPortAt(*local_, 1).ProUpMemberNum, 2U);
  EXPECT_EQ(Answers().size(), 2U);
}

TEST_F(RunningLeaf, RefusedRequestsAreAnsweredWithTheirCodeAndDisturbNothing) {
  const struct {
    u32 code;
    bool declared_invalid;
    void (*spoil)(Request&, Member&);
  } cases[] = {
      {3, false, [](Request&, Member& m) { m.AckRecvFlag = 0; }},
      {4, true,
       [](Request& r, Member&) {
         r.Body.NegotiationFlag = 1;
         STK_SetDevNegoState(STK_DEV_NEGO_STATE_RUNNING);
       }},
      {5, false, [](Request& r, Member&) { r.Body.SysMac = g_pstRMLCMLocalInfo->Mac; }},
      {7, true, [](Request&, Member& m) { m.PeerLogicPort = kFabricPort + 1; }},
      {7, true, [](Request& r, Member&) { r.Body.StackPortId = kFabricPort + 1; }},
      {9, true, [](Request& r, Member&) { r.Body.SystemMasterMAC = {}; }},
      {10, true, [](Request& r, Member&) { r.Body.SystemMasterMAC = ParentMac(9); }},
      {11, true,
       [](Request& r, Member&) {  // a third parent
         AddUpMember(2, test::StackPort(2), 2);
         r.Body.SysMac = ParentMac(3);
       }},
      {12, false, [](Request& r, Member&) { r.Body.DomainId = kDomain + 1; }},
      {13, false, [](Request& r, Member&) { r.Body.DomainId = 0; }},
      {14, true, [](Request& r, Member&) { r.Body.AllocatedSlot = 100; }},
      {16, true, [](Request& r, Member&) { r.Body.StackPortId = 25; }},
      {21, false, [](Request& r, Member&) { r.Ctrl.DownReason = kLinkInvalid; }},
      {23, true, [](Request& r, Member&) { r.Body.AllocatedSlot = kTestSlot + 1; }},
  };
  for (const auto& [code, declared_invalid, spoil] : cases) {
    SCOPED_TRACE(code);
    Rebuild();
    Request request = SoundRequest(*cabled_);
    spoil(request, *cabled_);
    const test::Bytes view = test::BytesOf(g_stRMLCMLocal);
    const test::Bytes running = test::BytesOf(*running_);

    EXPECT_EQ(Deliver(request), kOk);
    EXPECT_EQ(Deliver(request), kOk);

    ASSERT_EQ(Answers().size(), 2U);
    const auto answer = test::As<Request>(Answers().back().Packet);
    EXPECT_EQ(answer.Body.CheckCode, code);
    EXPECT_EQ(answer.Ctrl.DownReason == kLinkInvalid, declared_invalid);
    EXPECT_EQ(answer.Crc, DetectCrc(answer.Body));
    EXPECT_FALSE(IsProUp(*cabled_));
    EXPECT_EQ(test::BytesOf(g_stRMLCMLocal), view);
    EXPECT_EQ(test::BytesOf(*running_), running);
    EXPECT_EQ(local_->DomainId, kDomain);
    EXPECT_EQ(LogicPortAt(*local_, 1).ProUpMemberNum, 1U);
  }
}

TEST_F(RunningLeaf, RequestsOfNoParentOrOnNoPortGetNoAnswer) {
  const struct {
    STK_ERRCODE result;
    void (*spoil)(Request&);
  } cases[] = {
      {kOk, [](Request& r) { r.Body.SenderType = vstk::kSentByLeaf; }},
      {kOk, [](Request& r) { r.Body.DevType = kDeviceKM41704; }},
      {kLcmCallFailed, [](Request& r) { r.Ctrl.RecvStackPort = 0x101; }},
      {kLcmCallFailed, [](Request& r) { r.Ctrl.RecvStackPort = 2; }},
  };
  for (const auto& [result, spoil] : cases) {
    Request request = SoundRequest(*running_);
    spoil(request);
    EXPECT_EQ(Deliver(request), result);
    EXPECT_TRUE(Answers().empty());
    EXPECT_TRUE(IsProUp(*running_));
  }
}

TEST_F(RunningLeaf, SixthBadCrcInARowTurnsTheMemberDown) {
  AddUpMember(1, test::StackPort(2), 1);
  for (u32 count : Numbers(1, 5)) {
    EXPECT_EQ(Deliver(SoundRequest(*running_), 1), kOk);
    EXPECT_TRUE(IsProUp(*running_)) << count;
  }
  EXPECT_EQ(Deliver(SoundRequest(*running_), 1), kLcmLinkRefused);
  EXPECT_EQ(test::As<Request>(Answers().back().Packet).Body.CheckCode, 2U);
  EXPECT_FALSE(IsProUp(*running_));
}

TEST_F(RunningLeaf, SecondParentMovesItsMemberToTheFreeLogicPort) {
  Request request = SoundRequest(*cabled_);
  request.Body.SysMac = ParentMac(2);
  Deliver(request);
  EXPECT_EQ(cabled_->PortCheckRlt, kCheckOtherLogicPort);
  EXPECT_EQ(LogicPortAt(*local_, 1).MemberNum, 1U);
  EXPECT_EQ(LogicPortAt(*local_, 1).MemberTail, running_);
  EXPECT_EQ(LogicPortAt(*local_, 2).MemberHead, cabled_);

  request.Ctrl.RecvStackPort = 2;
  Deliver(request);
  EXPECT_TRUE(IsProUp(*cabled_));
  EXPECT_EQ(LogicPortAt(*local_, 2).ProUpMemberNum, 1U);
}

// Parents that changed roles in a hand-over whose degrade missed the leaf: the new master's request marks the leaf's
// master standby. It is taken as its master's, and its sender still has to come on a logic port of its own.
TEST_F(RunningLeaf, ANewMasterAfterAMissedHandOverStillComesOnItsOwnLogicPort) {
  Request request = SoundRequest(*cabled_);
  request.Body.SysMac = request.Body.SystemMasterMAC = ParentMac(2);
  request.Body.StandbyMasterMAC = ParentMac(1);
  request.Body.StackId = 2;
  Deliver(request);
  EXPECT_FALSE(IsProUp(*cabled_));
  EXPECT_EQ(cabled_->PortCheckRlt, kCheckOtherLogicPort);
  EXPECT_EQ(LogicPortAt(*local_, 1).MemberTail, running_);
  EXPECT_EQ(LogicPortAt(*local_, 2).MemberHead, cabled_);

  request.Ctrl.RecvStackPort = 2;
  Deliver(request);
  Deliver(request);
  EXPECT_TRUE(IsProUp(*cabled_));
  EXPECT_EQ(cabled_->PortCheckRlt, kCheckPassed);
}

// Once the standby's half of an upgrade is over, the old standby side's master names the old master that this leaf
// follows: its link is taken, and the leaf keeps its master until that one goes. Without the mark, or on a leaf that
// has closed its ports to reboot with the old master, it is another stack's.
TEST_F(RunningLeaf, TheOldStandbySideTakesOverFromTheOldMasterThatTheLeafFollows) {
  const auto request = [&](const Mac& takes_over_from, u32 logic_port) {
    Request r = SoundRequest(*cabled_);
    r.Ctrl.RecvStackPort = logic_port;
    r.Body.SysMac = r.Body.SystemMasterMAC = ParentMac(2);
    r.Body.StackId = 2;
    r.Body.TakesOverFrom = takes_over_from;
    return r;
  };
  const struct {
    Mac takes_over_from;
    u32 close_port;
    bool taken;
  } cases[] = {
      {ParentMac(1), upg::kPortOperNone, true},
      {{}, upg::kPortOperNone, false},
      {ParentMac(9), upg::kPortOperNone, false},
      {ParentMac(1), upg::kPortOperClosePanel, false},
  };
  for (const auto& [takes_over_from, close_port, taken] : cases) {
    SCOPED_TRACE(&takes_over_from - &cases[0].takes_over_from);
    Rebuild();
    g_stRMLCMLocal.SysMasterMAC = ParentMac(1);
    VSTK_RMPRO_GetUpgInfo()->ClosePort = close_port;
    Deliver(request(takes_over_from, 1));  // which moves the member to the free logic port
    Deliver(request(takes_over_from, 2));
    Deliver(request(takes_over_from, 2));
    EXPECT_EQ(IsProUp(*cabled_), taken);
    EXPECT_EQ(cabled_->PortCheckRlt, taken ? kCheckPassed : kCheckForeignMaster);
    EXPECT_EQ(g_stRMLCMLocal.SysMasterMAC, ParentMac(1));
  }
  VSTK_RMPRO_GetUpgInfo()->ClosePort = upg::kPortOperNone;
}

// In a fabric split in two, the leaf follows one half's master and refuses the other's, which still speaks to it as
// master. Once the leaf has lost every parent it follows, it takes that one rather than reset; a leaf that hears no
// such parent, whose next request from it is refused all the same or does not come, whose link that parent does not
// accept within the wait, or that has closed its ports to reboot with its parent, resets.
TEST_F(RunningLeaf, ALeafThatLosesEveryParentTakesOneThatSpeaksAsMaster) {
  const auto other_master = [&] {
    Request r = SoundRequest(*cabled_);
    r.Body.SysMac = r.Body.SystemMasterMAC = ParentMac(2);
    r.Body.StackId = 2;
    return r;
  };
  const auto lose_parent = [&] {
    running_->ProState = kPortDown;
    LogicPortAt(*local_, 1).ProState = kPortDown;
    LogicPortAt(*local_, 1).ProUpMemberNum = 0;
    local_->NbrExist[0] = 0;
    ParentOf(1) = {};
    g_stRMLCMLocal.SysMasterMAC = {};
    return VSTK_RMLCM_LostNbrFurtherProc();
  };
  const auto resets = [] { return standin::Reboots().Take().size(); };
  const struct {
    bool heard;
    u32 close_port;
    u32 requests;
    void (*spoil)(Request&);
    bool taken;
  } cases[] = {
      {true, upg::kPortOperNone, 2, [](Request&) {}, true},
      {false, upg::kPortOperNone, 2, [](Request&) {}, false},
      {true, upg::kPortOperNone, 2, [](Request& r) { r.Body.AllocatedSlot = 100; }, false},
      {true, upg::kPortOperNone, 0, [](Request&) {}, false},
      {true, upg::kPortOperNone, 2, [](Request& r) { r.Ctrl.DownReason = lcm::kLinkUnchecked; }, false},
      {true, upg::kPortOperClosePanel, 2, [](Request&) {}, false},
  };
  for (const auto& [heard, close_port, requests, spoil, taken] : cases) {
    SCOPED_TRACE(&heard - &cases[0].heard);
    Rebuild();
    resets();
    VSTK_RMPRO_GetUpgInfo()->ClosePort = close_port;
    if (heard) {
      Deliver(other_master());
      EXPECT_EQ(cabled_->PortCheckRlt, kCheckForeignMaster);  // while the leaf still has its own master's parent
    }
    const bool waits = heard && close_port == upg::kPortOperNone;
    EXPECT_EQ(lose_parent(), kOk);
    EXPECT_EQ(resets(), waits ? 0U : 1U);
    if (!waits) continue;

    Request request = other_master();
    spoil(request);
    for (u32 i = 0; i < requests; ++i) Deliver(request);
    for (u32 period = 0; period < 5; ++period) VSTK_RMLCM_AwaitHeardMaster();
    EXPECT_EQ(IsAnyParentKnown(), taken);
    EXPECT_EQ(resets(), taken ? 0U : 1U);
  }
  VSTK_RMPRO_GetUpgInfo()->ClosePort = upg::kPortOperNone;
}

}  // namespace
}  // namespace swarm::leaf
