/*
 * Checks how a parent judges the links to its leaves: which detect requests it accepts, which flaw
 * and verdict it records for the others, and when it gives up a link or stays silent. Most tests
 * start from LeafBody, a request that passes, change one thing in the body or in the parent's
 * state, and read CheckRet and DownReason from the member. The rest follow the alarms, time-outs,
 * shutdowns, relays and the link table, mostly through the packets collected in sent, which they
 * clear wherever a count must start afresh.
 */
#include <set>

#include "base/board_types.h"
#include "lcm/link/detect_packet.h"
#include "pro/election/degrade.h"
#include "pro/mng/requests.h"
#include "pub/crc32.h"
#include "pub/mng/user_log.h"
#include "upg/state.h"
#include "vstk/common/config/fabric_config.h"
#include "vstk/common/config/leaf_preconfig.h"
#include "vstk/common/packets/detect.h"
#include "vstk/common/packets/master_alive.h"
#include "vstk/parent/link/alarm/invalid_link.h"
#include "vstk/parent/link/alarm/protocol_down.h"
#include "vstk/parent/link/alarm/resume.h"
#include "vstk/parent/link/detect/checks.h"
#include "vstk/parent/link/detect/leaf_legality.h"
#include "vstk/parent/link/detect/master_alive.h"
#include "vstk/parent/link/detect/send.h"
#include "vstk/parent/link/detect/verdicts.h"
#include "vstk/parent/link/port/monitor.h"
#include "vstk/parent/link/port/saved_shutdown.h"
#include "vstk/parent/link/port/shutdown.h"
#include "vstk/parent/link/relay.h"
#include "vstk/parent/link/table/packets.h"
#include "vstk/parent/link/table/port_check.h"
#include "vstk/parent/link/table/records.h"
#include "vstk/parent/link/table/report.h"
#include "vstk/parent/link_fixture.h"

namespace swarm {
namespace {

using namespace parent;
using test::LeafMac;
using Body = VSTK_DETECT_BODY_S;
using LinkChecks = test::FabricLinkTest;

// The leaf's own port; LeafBody names it, and the shutdown and alarm tests use it as the far end.
constexpr STK_PANEL_PORT kUplink = PanelPort::Of(101, 0, kIf10Ge, 49);

// A request that the fixture's fabric port 1 accepts: leaf 101 matches its bound slot and domain
// 10 its own. Fields left out are zero, among them the device code, the serial number and the
// system master.
Body LeafBody() {
  return {.SenderType = vstk::kSentByLeaf,
          .PanelPort = kUplink,
          .SysMac = LeafMac(101),
          .BoardRole = vstk::kBoardRoleTorLeaf,
          .DevType = kDeviceZA2410DO,
          .StackId = 101,
          .StackPortId = 1,
          .DomainId = 10};
}

// Each case spoils one thing in a body that passes, so the recorded check can be put down to that
// alone. The case without a flaw shows that the starting point is accepted.
TEST_F(LinkChecks, EachFlawOfARequestHasItsVerdict) {
  // The leaf's configured type and serial number, against which the cases with code 6 and serial
  // 'B' fail. The unspoiled body gives neither and still passes, so leaving them empty is no
  // mismatch.
  VSTK_LEAF_CFG_INFO_S& wanted = VSTK_GetGlobalVStkLeafCfgInfo()[0];
  wanted.stDevType = 5;
  wanted.acSerialNumber[0] = 'A';
  const struct {
    void (*Spoil)(Body&);
    u32 Check, Verdict;
  } cases[] = {
      {[](Body&) {}, kCheckNone, kVerdictNone},
      {[](Body& b) { b.SysMac = test::ParentMac(1); }, kCheckLoop, kVerdictNone},
      {[](Body& b) { b.SysMac = LeafMac(102); }, kCheckOtherLeaf, kVerdictInvalid},
      {[](Body& b) { b = {.SenderType = vstk::kSentByParent}; }, kCheckOtherParent, kVerdictInvalid},
      {[](Body& b) { b.StackPortId = 2; }, kCheckOtherLogicPort, kVerdictNone},
      {[](Body& b) { b.DevType = kDeviceKM1750EI; }, kCheckNoLeafType, kVerdictInvalid},
      {[](Body& b) { b.BoardRole = vstk::kBoardRoleChassisLeaf; }, kCheckNoTorLeaf, kVerdictNone},
      {[](Body& b) { b.DomainId = 11; }, kCheckOtherSystem, kVerdictInvalid},
      {[](Body& b) { b.StackId = 102; }, kCheckWrongSlot, kVerdictInvalid},
      {[](Body& b) { b.DevCode = 6; }, kCheckWrongDevCode, kVerdictWrongDevCode},
      {[](Body& b) { b.SerialNumber[0] = 'B'; }, kCheckWrongSerialNumber, kVerdictWrongSerialNumber},
      {[](Body& b) { b.SystemMasterMAC = test::ParentMac(9); }, kCheckOtherSystem, kVerdictInvalid},
      {[](Body& b) { b.DevType = kDeviceZE3910DO; }, kCheckWrongTypePair, kVerdictInvalid},
  };
  STK_LCM_MEMPORT_S& member = *member_[1];
  member.ProState = lcm::kPortDown;
  member.DetectAckFlag = 1;
  for (const auto& c : cases) {
    SCOPED_TRACE(&c - cases);
    VSTK_DETECT_PKT_S detect{.Ctrl = {.RecvStackPort = 1}, .Body = LeafBody()};
    c.Spoil(detect.Body);
    // Computed after the spoiling; otherwise the changed bodies would carry a checksum that does
    // not fit them, and the flaw under test might not be reached.
    detect.Crc = STK_CalculateCrc32(&detect.Body, sizeof(detect.Body));
    // Cleared for each case, so that a result left by the one before cannot satisfy the
    // expectations.
    member.CheckRet = member.DownReason = 0;
    // The return value follows the check and not the verdict: a loop is refused although its
    // verdict stays kVerdictNone.
    EXPECT_EQ(VSTK_PRLCM_LinkPortCheck(&detect.Ctrl, &member) == kOk, c.Check == kCheckNone);
    EXPECT_EQ(member.CheckRet, c.Check);
    EXPECT_EQ(member.DownReason, c.Verdict);
  }
}

// A leaf that still follows the upgrade's old master is another stack's while the old standby side is apart; once the
// standby's half is over, the side's master takes its links, and its requests name the old master it takes over from.
TEST_F(LinkChecks, TheOldStandbySideTakesTheLeavesOfTheOldMasterOnceItsHalfIsOver) {
  const Mac old_master = test::ParentMac(9);
  STK_LCM_MEMPORT_S& member = *member_[1];
  member.DetectAckFlag = 1;
  // Runs one request that names the old master through the check in the given upgrade state, with
  // the member's state and results reset, and returns the check that failed.
  const auto verdict = [&](u32 state) {
    g_stUpgradeInfo.FsmState = static_cast<u8>(state);
    VSTK_DETECT_PKT_S detect{.Ctrl = {.RecvStackPort = 1}, .Body = LeafBody()};
    detect.Body.SystemMasterMAC = old_master;
    detect.Crc = STK_CalculateCrc32(&detect.Body, sizeof(detect.Body));
    member.ProState = lcm::kPortDown;
    member.CheckRet = member.DownReason = 0;
    VSTK_PRLCM_LinkPortCheck(&detect.Ctrl, &member);
    return member.CheckRet;
  };
  g_stUpgradeInfo.UpgradeState = 1;
  g_stUpgradeInfo.UpgradeRole = upg::kRoleOldStandby;
  g_stUpgradeInfo.OldMasterMac = old_master;
  EXPECT_EQ(verdict(STK_UPG_STATE_STANDBY_GROUP), kCheckOtherSystem);
  EXPECT_EQ(verdict(STK_UPG_STATE_MASTER_GROUP), kCheckNone);
  // The state alone is not enough: in the same state, the old master's side still refuses the
  // leaf.
  g_stUpgradeInfo.UpgradeRole = upg::kRoleOldMaster;
  EXPECT_EQ(verdict(STK_UPG_STATE_MASTER_GROUP), kCheckOtherSystem);
}

// A master that has handed over is still the master of the leaves that its degrade has not reached yet: one that has
// lost its link to the new master as well names this parent alone, and keeps its links to it. Another master is
// another stack's, and so is this parent once it has elected again (it lost a merge, or left its stack in a split): a
// leaf that still names it follows a stack that this parent has left.
TEST_F(LinkChecks, AParentThatHasHandedOverTakesTheLeavesThatStillFollowIt) {
  // Parent 2 is now the active master, so a leaf that names parent 1 no longer matches and can
  // pass only through the noted hand-over.
  STK_PRO_GetStkSwitchGlobalInfo()->ActiveMasterMac = test::ParentMac(2);
  STK_LCM_MEMPORT_S& member = *member_[1];
  member.DetectAckFlag = 1;
  const struct {
    bool HandedOver;
    u8 Named;
    u32 Check;
  } cases[] = {{true, 1, kCheckNone}, {true, 9, kCheckOtherSystem}, {false, 1, kCheckOtherSystem}};
  // With the hand-over from 1 to 2 noted, a leaf naming 1 passes and one naming 9 does not;
  // without the note, naming 1 fails too.
  for (const auto& c : cases) {
    // The notes outlast a case, and the last case depends on there being none.
    pro::ForgetHandOvers();
    if (c.HandedOver) pro::NoteHandOver(test::ParentMac(1), test::ParentMac(2), 1);
    VSTK_DETECT_PKT_S detect{.Ctrl = {.RecvStackPort = 1}, .Body = LeafBody()};
    detect.Body.SystemMasterMAC = test::ParentMac(c.Named);
    detect.Body.StandbyMasterMAC = Mac::Broadcast();
    detect.Crc = STK_CalculateCrc32(&detect.Body, sizeof(detect.Body));
    member.ProState = lcm::kPortDown;
    member.CheckRet = member.DownReason = 0;
    VSTK_PRLCM_LinkPortCheck(&detect.Ctrl, &member);
    EXPECT_EQ(member.CheckRet, c.Check) << &c - cases;
  }
}

TEST_F(LinkChecks, ALeafPortThatIsShutDownOrOtherwiseConfiguredIsRefused) {
  Body body = LeafBody();
  // A nonzero result is the leaf's own word that its port is configured otherwise.
  body.CheckResult = 1;
  EXPECT_EQ(VSTK_PRLCM_PortConfigCheck(&body, member_[0]), kPortConfiguredOtherwise);
  body.CheckResult = 0;
  EXPECT_EQ(VSTK_PRLCM_PortConfigCheck(&body, member_[0]), kOk);
  EXPECT_EQ(member_[0]->DownReason, kVerdictNone);
  // The shutdown is saved for the port that the body names, so the same body that has just passed
  // is now refused.
  VSTK_PRLCM_SaveShutdownCfgOfRmPort(kUplink, 1);
  EXPECT_EQ(VSTK_PRLCM_PortConfigCheck(&body, member_[0]), kPortShutDown);
}

TEST_F(LinkChecks, AMemberHasOneCablingAlarmAtATime) {
  const auto alarms = [] { return test::RecordsWithId(pub::kAlarmFabricPortLinkError).size(); };
  STK_LCM_MEMPORT_S& member = *member_[1];
  member.PeerPort = kUplink;
  member.PeerStackID = 101;
  const Body body = LeafBody();
  // The same fault is reported twice but recorded once, because the member already carries that
  // alarm.
  for (u32 count = 0; count < 2; ++count)
    VSTK_PRLCM_WriteUserLog(VSTK_PRLCM_LINK_ERR_LINK_LOOP, &body, nullptr, &member);
  EXPECT_EQ(alarms(), 1U);
  // An alarm that is still active is recorded again, which takes the count from one to two.
  VSTK_PRLCM_AlarmActiveTime();
  EXPECT_EQ(alarms(), 2U);

  // This fault comes from a peer that sends the stack's own kind of detect body, hence the other
  // type.
  const lcm::DetectBody from_stack_port{.PanelPort = kUplink};
  VSTK_PRLCM_WriteUserLog(VSTK_PRLCM_LINK_ERR_DIFF_PORT_TYPE, &from_stack_port, nullptr, &member);
  EXPECT_EQ(member.IsFabLinkLoop, 0U);
  EXPECT_EQ(member.IsStackPort, 1U);
  // Two more than before: the change of cause ends the loop alarm as well as raising the new one.
  // The next change again adds two, and the final resume one, which makes the seven below.
  EXPECT_EQ(alarms(), 4U);

  VSTK_PRLCM_WriteUserLog(VSTK_PRLCM_LINK_ERR_MORE_LEAF, &body, member_[0], &member);
  EXPECT_EQ(member.IsMleafSwitches, 1U);
  VSTK_PRLCM_UndoBindIDAlarmResume(port_);
  EXPECT_EQ(member.FabLinkErrAlarm, 0U);
  EXPECT_EQ(alarms(), 7U);
}

TEST_F(LinkChecks, ASilentLinkIsLoggedAfterItsTimeOutAndLostAfterTwo) {
  // With a time-out of 3, the log entry appears from the fourth period on, and the link is lost in
  // the seventh, the first beyond twice the time-out.
  VSTK_ADP_GetVstkCfgPr(0)->LogicPort[0].DetectTimeOut = 3;
  for (u32 period = 1; period <= 7; ++period) {
    // Keeps the second member as if it were heard in each period, so that only the first one times
    // out.
    member_[1]->DetectOverTimeCnt = member_[1]->DetectAckTimerOut = 0;
    ASSERT_EQ(VSTK_PRLCM_TimeOutCheck(), kOk);
    EXPECT_EQ(test::TimesLogged("Link is exceptional") > 0, period > 3) << period;
    EXPECT_EQ(IsUp(*member_[0]), period < 7) << period;
  }
  EXPECT_TRUE(IsUp(*member_[1]));
  VSTK_PRLCM_AlarmFabricMemPortActiveTime();
  EXPECT_EQ(test::RecordsWithId(pub::kAlarmFabricMemberPortProtocol).size(), 2U);
}

TEST_F(LinkChecks, AShutdownAndAResetTellTheLeafFirst) {
  // Takes the packets sent so far, leaving sent empty for the next count, and counts the ports
  // that were told of a drop: detect packets whose StackPortId is 0. It counts distinct ports, so
  // repeats to one leaf port do not add up.
  const auto dropped = [this] {
    std::set<u32> ports;
    for (const test::Bytes& bytes : std::exchange(sent, {})) {
      const auto detect = test::As<VSTK_DETECT_PKT_S>(bytes);
      if (bytes.size() == sizeof(detect) && detect.Body.StackPortId == 0) ports.insert(detect.Body.PanelPort);
    }
    return ports.size();
  };
  // This parent is number 1, so a reset of number 2 tells its leaves nothing, while its own
  // reaches both members.
  VSTK_PRLCM_PortDownWhenPreReset(2);
  EXPECT_EQ(dropped(), 0U);
  VSTK_PRLCM_PortDownWhenPreReset(1);
  EXPECT_EQ(dropped(), 2U);

  VSTK_SPINE_CFG_S& spine = *VSTK_ADP_GetVstkCfgPr(0);
  spine.PhyPortNum = 1;
  spine.StackModePort[0] = member_[0]->PanelPort;
  // The message carries its ports in big-endian order, hence be32.
  be32 port = member_[0]->PanelPort;
  EXPECT_EQ(VSTK_PRLCM_RecvShutdownPort(&port, 40), kOk);
  // Only the port named in the message is dropped; the second member, still up, gets no such
  // packet.
  EXPECT_EQ(dropped(), 1U);
  EXPECT_FALSE(IsUp(*member_[0]));
  EXPECT_EQ(member_[0]->PortWaitTime, lcm::kMaxPortWaitTime);
}

TEST_F(LinkChecks, OnlyTheParentAddressedSaysThatItIsAlive) {
  VSTK_CHECK_MASTER_ALIVE_PKT_S request{
      .Ctrl = {.RecvStackPort = 4}, .PktType = kVstkPktMasterAliveReq, .SrcMAC = LeafMac(101)};
  // The request to parent 2 comes first and must stay without an answer, so the single packet in
  // sent belongs to parent 1. It returns by the port of arrival, addressed to the leaf that asked.
  for (const u8 id : {2, 1}) {
    request.DestMAC = test::ParentMac(id);
    VSTK_PRLCM_RecvCheckMasterAliveReq(&request.Ctrl, kFullLength<decltype(request)>);
  }
  ASSERT_EQ(sent.size(), 1U);
  const auto answer = test::As<decltype(request)>(sent[0]);
  EXPECT_EQ(answer.Ctrl.OutPort, 4U);
  EXPECT_EQ(answer.PktType, kVstkPktMasterAliveAck);
  EXPECT_EQ(answer.DestMAC, LeafMac(101));
}

TEST_F(LinkChecks, ARelayedPacketHasASoundLengthAndLeavesByTheOtherPort) {
  const STK_CTRL_WORD_S ctrl{};
  // One length is too short and the other lies so near the top of 32 bits that adding 16 wraps to
  // 0; a check that adds first would let it through.
  for (const u32 length : {4U, 0xFFFFFFF0U}) {
    EXPECT_EQ(VSTK_PRLCM_ForwardPacket(&ctrl, length, 1, kVstkPktPortLinkInfo), kLcmBadLength);
  }
  // The control word alone is the shortest packet relayed here. What came in on stack port 1
  // leaves by port 2.
  EXPECT_EQ(VSTK_PRLCM_ForwardPacket(&ctrl, sizeof(ctrl), 1, kVstkPktPortLinkInfo), kOk);
  ASSERT_EQ(sent.size(), 1U);
  EXPECT_EQ(test::As<BarePacket>(sent[0]).Ctrl.OutPort, 2U);
}

TEST_F(LinkChecks, LeafBoardsThatExcludeEachOtherMixOnlyWhenAllowed) {
  // Assigning the record of leaf 2 replaces all of it, so the board set here is the one the next
  // check is measured against.
  LinksOf(2) = {.PeerBoardType = kBoardZA2410DOv1, .PeerDevType = kDeviceZA2410DO};
  EXPECT_EQ(VSTK_PRLCM_IsMixedLeafCheckLegal(kBoardZE3910DOv1), 0U);
  LinksOf(2) = {.PeerBoardType = kBoardZE3910DOv1, .PeerDevType = kDeviceZE3910DO};
  EXPECT_EQ(VSTK_PRLCM_IsMixedLeafCheckLegal(kBoardZE3910DOv2), 1U);
  EXPECT_EQ(VSTK_PRLCM_IsMixedLeafCheckLegal(kBoardZA2410DOv1), 0U);
  // The same pair of boards that was refused a line before passes once mixing is allowed.
  VSTK_PRLCM_SetMixedLeafConfig(1);
  EXPECT_EQ(VSTK_PRLCM_IsMixedLeafCheckLegal(kBoardZA2410DOv1), 1U);
}

// Parent 1 is first recorded on the leaf's logical port 2. It may add links to port 2 but not to
// port 1, while parent 2 may use port 1 and is refused port 2, which parent 1 holds.
TEST_F(LinkChecks, EachParentReachesOneLogicalPortOfALeafAndNoTwoParentsTheSame) {
  member_[0]->PeerStackportID = 2;
  ASSERT_EQ(VSTK_PRLCM_ReportLinkChg(1, 1, kDeviceZA2410DO, kBoardZA2410DOv1, member_[0]), kOk);
  ASSERT_EQ(LinksOf(1).UpPortCnt, 1U);
  EXPECT_EQ(LinksOf(1).Member[0].LogPort, 2);
  EXPECT_EQ(test::DumpedResendMemoryModes(kModuleVstkLcm), std::vector<u32>(2, pub::kResendNoValue))
      << "the master repeats its own sync on both stack ports";

  const struct {
    u8 Parent;
    u32 LeafLogicPort, Verdict;
  } cases[] = {
      {1, 2, kVerdictAccepted},
      {1, 1, kVerdictInvalid},
      {2, 1, kVerdictAccepted},
      {2, 2, kVerdictInvalid},
  };
  for (const auto& c : cases) {
    // Keeps sent[0] the answer to this request.
    sent.clear();
    const VSTK_PRLCM_PORT_LINK_INFO_S request{.PacketType = kLinkCheckRequest,
                                              .PanelPort = u32{PanelPort::Of(c.Parent, 0, kIf10Ge, 7)},
                                              .LocalLogPort = 1,
                                              .ReporterMAC = test::ParentMac(c.Parent),
                                              .PeerMAC = LeafMac(101),
                                              .PeerLogPort = c.LeafLogicPort};
    ASSERT_EQ(VSTK_PRLCM_MasterRecvPortCheck(1, &request), kOk);
    ASSERT_EQ(sent.size(), 1U);
    EXPECT_EQ(test::As<VSTK_PRLCM_PORT_LINK_INFO_PKT_S>(sent[0]).Body.DownReason, c.Verdict)
        << "parent " << u32{c.Parent} << ", leaf port " << c.LeafLogicPort;
  }
}

TEST_F(LinkChecks, AParentInErrorDownIsSilentOnItsFabricPortsUntilTheHostLiftsIt) {
  // All three senders still return kOk in this state, so a caller cannot tell from the result that
  // nothing was sent.
  pro::LocalRecord()->SysErrordown = pro::kErrorDownParentLimit;
  const Body request = LeafBody();
  EXPECT_EQ(VSTK_PRLCM_SendDetectReq(), kOk);
  EXPECT_EQ(VSTK_PRLCM_SendDetectAck(&request, member_[0]), kOk);
  EXPECT_EQ(VSTK_PRLCM_SendDetectAckByPhyPort(kUplink, &request), kOk);
  EXPECT_THAT(sent, ::testing::IsEmpty());

  // Lifting the state needs no content in the message, so a null pointer with length 0 is
  // accepted.
  ASSERT_EQ(STK_PRO_RecvMngResillegalLink(nullptr, 0), kOk);
  EXPECT_EQ(VSTK_PRLCM_SendDetectReq(), kOk);
  EXPECT_EQ(sent.size(), 2U) << "a request on each member of the fabric port";
  EXPECT_EQ(VSTK_PRLCM_SendDetectAck(&request, member_[0]), kOk);
  // sent is not cleared in between: two requests and this answer make three.
  EXPECT_EQ(sent.size(), 3U);
}

}  // namespace
}  // namespace swarm
