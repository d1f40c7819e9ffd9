/*
 * Calls the handlers that look after a fabric port's links, one at a time, on a port with two
 * members: configuration messages, detect checks and alarms, neighbour reports and the link table
 * as master and standby hold it. SetUp makes a new port record for each case. Counters and table
 * entries that one call leaves behind decide the result of the next, so the order of calls within
 * a case matters.
 */
#include "cfg/image.h"
#include "cfg/ports/port_arrays.h"
#include "lcm/local_info.h"
#include "pub/crc32.h"
#include "support/switch.h"
#include "vstk/common/packets/detect.h"
#include "vstk/parent/link/alarm/invalid_link.h"
#include "vstk/parent/link/detect/checks.h"
#include "vstk/parent/link/detect/neighbour.h"
#include "vstk/parent/link/detect/neighbour_report.h"
#include "vstk/parent/link/detect/verdicts.h"
#include "vstk/parent/link/member_limit.h"
#include "vstk/parent/link/mng/bulk_config.h"
#include "vstk/parent/link/mng/port_config.h"
#include "vstk/parent/link/port/sending_port.h"
#include "vstk/parent/link/ports.h"
#include "vstk/parent/link/table/packets.h"
#include "vstk/parent/link/table/sync.h"
#include "vstk/parent/link/table/update.h"

namespace swarm {
namespace {

using namespace parent;

// The two leaves differ in the last byte alone, so a check that tells them apart has to compare
// the address to its end.
constexpr Mac kLeaf{{2, 0, 0, 0, 1, 1}};
constexpr Mac kOtherLeaf{{2, 0, 0, 0, 1, 2}};

// Fabric port 1 with two members.
class LinkUpkeep : public ::testing::Test {
 protected:
  void SetUp() override {
    test::PowerOn({.DeviceType = 11});
    test::LoadIdentity();
    g_pstLCMLocalInfo = &stack_;
    port_ = &PortOf(*NewLocalInfo(), 1);
    port_->id = 1;
    for (u32 index : {0, 1}) {
      member_[index] = NewMember(test::StackPort(index));
      AppendMember(*port_, *member_[index]);
      ++port_->MemberNum;
    }
  }

  // The reports all name local port 1 and so compete for one fabric port; state 1 claims a link, 0
  // gives it up.
  static STK_ERRCODE Report(STK_PANEL_PORT port, u32 state, const Mac& leaf) {
    const VSTK_PRLCM_PORT_LINK_INFO_S report{.PanelPort = port, .PortState = state, .LocalLogPort = 1, .PeerMAC = leaf};
    return VSTK_PRLCM_MasterUpdateLinkInfo(&report);
  }

  STK_LCM_LOCAL_INFO_S stack_{};
  VSTK_PRLCM_FABRIC_PORT_S* port_ = nullptr;
  STK_LCM_MEMPORT_S* member_[2] = {};
};

// The six words of the message take 24 bytes, so 20 is too short, and 304 bytes of trunk data
// would need 328, not 324. With 0xFFFFFFF0 the total in the second word wraps to 0, so a check of
// the sum alone would not notice it.
TEST_F(LinkUpkeep, BulkConfigurationMustLieInsideTheMessage) {
  const struct {
    u32 PortBytes, TrunkBytes, Length;
    STK_ERRCODE Result;
  } cases[] = {{0, 0, 20, kFailed},
               {0, 304, 324, kFailed},
               {0xFFFFFFF0, 0, 64, kFailed},
               {0, 0xFFFFFFF0, 64, kFailed},
               {0, 0, 24, kOk}};
  for (const auto& c : cases) {
    be32 message[] = {0, c.PortBytes + c.TrunkBytes + 16, 0, c.PortBytes, 0, c.TrunkBytes};
    EXPECT_EQ(VSTK_PRLCM_RecvMulTrunkCfgChg(message, c.Length), c.Result) << c.PortBytes << " " << c.TrunkBytes;
    // The log is counted over the whole case, so the good message has to come last: a refused one
    // after it would still find its line.
    EXPECT_EQ(test::TimesLogged("Trunk group number"), c.Result == kOk ? 1U : 0U);
  }
}

// The last two calls both return kFailed, so the log has to tell them apart: at 179 bytes the
// notice is one short and its empty list must not count, at 180 it is whole and leads to the
// reset.
TEST_F(LinkUpkeep, OnlyAWholeMemberLimitNoticeResets) {
  VSTK_PRLCM_ULTRA_SPEC_PKT_S notice{.Body = {.Count = 2, .StackId = {3, 1}}};
  EXPECT_EQ(VSTK_PRLCM_RecvUltraSpecification(&notice.Ctrl, 180), kOk);
  notice.Body = {};
  EXPECT_EQ(VSTK_PRLCM_RecvUltraSpecification(&notice.Ctrl, 179), kFailed);
  EXPECT_FALSE(test::Logged("need reset myself"));
  EXPECT_EQ(VSTK_PRLCM_RecvUltraSpecification(&notice.Ctrl, 180), kFailed);
  EXPECT_TRUE(test::Logged("need reset myself"));
}

TEST_F(LinkUpkeep, AFindOnNoFabricPortReadsNoTable) {
  VSTK_PRLCM_NBRINFO_BODY_S report;
  // With 7 in every byte of the report, the zero RMMAC in the log cannot come from the report
  // itself.
  std::memset(static_cast<void*>(&report), 7, sizeof(report));
  // Logic port 3 is fabric port 1, so 2 lies just below the range; the other two lie above it.
  for (u32 logic_port : {2U, 27U, 0x40000000U}) {
    report.PRLogicport = logic_port;
    EXPECT_EQ(VSTK_PRLCM_MasteRecvFindNbr(&report), kFailed);
  }
  EXPECT_EQ(test::TimesLogged("RMMAC:0x00:00:00:00:00:00"), 3U);
}

TEST_F(LinkUpkeep, ARemovedMemberStaysReadableAndAShortListEndsTheWalk) {
  // The count says five but the list holds two, so a walk that went by the count would run past
  // the last node.
  port_->MemberNum = 5;
  const STK_PORT_CFG_CHG_S gone{.TrunkID = 1, .PanelPort = member_[1]->PanelPort};
  EXPECT_EQ(VSTK_PRLCM_DelPortFromVStkPort(&gone, port_), kOk);
  // Reads the member after its removal: whoever still holds the pointer must find the record
  // unchanged.
  EXPECT_EQ(member_[1]->PanelPort, gone.PanelPort);
  EXPECT_EQ(VSTK_PRLCM_DelPortFromVStkPort(&gone, port_), kNotMember);
  EXPECT_EQ(VSTK_PRLCM_AddPortLinkNode(&gone, port_), kOk);
  EXPECT_EQ(member_[0]->next, FindMember(1, gone.PanelPort));
}

// Each row starts with member 0 as the sending port. Missed answers weigh more than CRC errors: in
// the second row member 0 with 6 misses loses to member 1 with CRC state 8. When both miss, the
// port moves only for a clear gain: at 9 against 6 it goes to member 1, at 8 against 6 it stays.
TEST_F(LinkUpkeep, TheSendingPortAvoidsTroubledMembers) {
  const struct {
    u32 Misses[2];
    u8 CrcErrors[2];
    u32 Chosen;
  } cases[] = {{{0, 0}, {0, 0}, 0}, {{6, 0}, {0, 8}, 1}, {{0, 6}, {8, 0}, 0},
               {{0, 0}, {8, 0}, 1}, {{9, 6}, {0, 0}, 1}, {{8, 6}, {0, 0}, 0}};
  for (const auto& c : cases) {
    port_->SendPort = member_[0]->PanelPort;
    for (u32 index : {0, 1}) {
      member_[index]->ProState = lcm::kPortUp;
      // Both counters get the same number, so the rows do not show which of them the choice reads.
      member_[index]->DetectOverTimeCnt = member_[index]->DetectAckTimerOut = c.Misses[index];
      member_[index]->Crc.CrcState = c.CrcErrors[index];
    }
    STK_PANEL_PORT chosen = 0;
    EXPECT_EQ(VSTK_PRLCM_GetPhyportByLogPort(1, &chosen), kOk);
    EXPECT_EQ(chosen, member_[c.Chosen]->PanelPort) << &c - cases;
  }
}

TEST_F(LinkUpkeep, TheSixthCorruptRequestFailsTheLink) {
  VSTK_DETECT_PKT_S detect{};
  // The inverted checksum differs from the right one whatever the body holds.
  detect.Crc = ~STK_CalculateCrc32(&detect.Body, sizeof(detect.Body));
  for (u32 count = 0; count < 5; ++count) EXPECT_EQ(VSTK_PRLCM_LinkPortCheck(&detect.Ctrl, member_[0]), kOk);
  EXPECT_NE(VSTK_PRLCM_LinkPortCheck(&detect.Ctrl, member_[0]), kOk);
  EXPECT_EQ(VSTK_PRLCM_LinkPortCheck(&detect.Ctrl, member_[0]), kBadDetectCrc);
  EXPECT_EQ(test::TimesLogged("Failed to CRC check"), 6U);
}

// The count lives on between calls: 199 indications leave the alarm off and the next one raises
// it. The mark goes to member 0, which took the indications, not to member 1, whose port the
// packet names.
TEST_F(LinkUpkeep, TheIsolatedPortAlarmWaitsForTwoHundredIndications) {
  const VSTK_DETECT_BODY_S ack{
      .PanelPort = member_[1]->PanelPort, .SysMac = kLeaf, .StackId = 1, .CheckCode = kCheckIsolatedPort};
  for (u32 count = 0; count < 199; ++count) VSTK_PRLCM_IsolatedPortAlarm(&ack, member_[0]);
  EXPECT_EQ(member_[0]->FabLinkErrAlarm, 0U);
  VSTK_PRLCM_IsolatedPortAlarm(&ack, member_[0]);
  EXPECT_EQ(member_[0]->IsIsolatedPort, 1U);
  EXPECT_EQ(member_[0]->CheckRet, kCheckWrongPortType);
}

// The port belongs to its leaf as long as one link to it is up. Link 0x10101 joins 0x20101 on the
// same leaf and keeps the claim when 0x20101 goes down; once it is down too, the other leaf is
// accepted.
TEST_F(LinkUpkeep, AFabricPortLeadsToOneLeafEvenAfterATakeOver) {
  LinksOf(1).Member[0] = {.PanelPort = 0x20101, .DownReason = kVerdictAccepted};
  EXPECT_EQ(Report(0x20101, 1, kLeaf), kOk);
  EXPECT_EQ(Report(0x10101, 1, kOtherLeaf), kFailed);
  EXPECT_EQ(Report(0x10101, 1, kLeaf), kOk);
  EXPECT_EQ(Report(0x20101, 0, kLeaf), kOk);
  EXPECT_EQ(Report(0x10101, 1, kOtherLeaf), kFailed);
  EXPECT_EQ(Report(0x10101, 0, kLeaf), kOk);
  EXPECT_EQ(Report(0x10101, 1, kOtherLeaf), kOk);
}

// The master's table lacks 0x20101, but this parent has accepted that link, so it is kept and
// moves from place 0 to 1 to make room for the master's entry. The old entry for 0x10101 in place
// 5 would list that port twice and is freed.
TEST_F(LinkUpkeep, ASyncKeepsConfirmationsAndDropsDuplicates) {
  LinksOf(1).Member[0] = {.PanelPort = 0x20101, .DownReason = kVerdictAccepted};
  LinksOf(1).Member[5] = {.PanelPort = 0x10101};
  VSTK_PRLCM_LINK_SYNC_S sync{};
  sync.Table.Link[0].Member[0] = {.PanelPort = 0x10101, .PortState = 1};
  VSTK_PRLC_SlaveUpdateAllLink(&sync, &g_stAllPortLink);
  EXPECT_EQ(LinksOf(1).Member[0].PortState, 1);
  EXPECT_EQ(LinksOf(1).Member[1].PanelPort, 0x20101U);
  EXPECT_TRUE(LinksOf(1).Member[5].IsFree());
}

TEST_F(LinkUpkeep, AFindAcknowledgedAfterItsLeafWentMarksNoNeighbour) {
  VSTK_PRLCM_LOCAL_INFO_S& local = *g_pstPRLCMLocalInfo;
  local.MAC = {{2, 0, 0, 0, 0, 2}};
  VSTK_PRLCM_NBRINFO_PKT_S ack{};
  ack.Body = {.AckOrReq = vstk::kNbrAck, .NbrChgType = vstk::kNbrFound, .PRMAC = local.MAC, .PRLogicport = 3};
  ack.Body.Neighbours.PeerMAC[0] = kLeaf;
  // The port's neighbour when the acknowledgement arrives: the leaf found, none since its loss, or another leaf.
  const struct {
    Mac Now;
    u8 Flag;
  } cases[] = {{kLeaf, 1}, {Mac{}, 0}, {kOtherLeaf, 0}};
  for (const auto& c : cases) {
    local.Neighbours.PeerMAC[0] = c.Now;
    local.Neighbours.NbrFlag[0] = 0;
    EXPECT_EQ(VSTK_PRLCM_AfterNbrChgProc(&ack.Ctrl), kOk);
    EXPECT_EQ(local.Neighbours.NbrFlag[0], c.Flag) << &c - cases;
  }

  // So the leaf, back after a late acknowledgement, is found by its detect packets.
  const VSTK_DETECT_BODY_S detect{.SysMac = kLeaf, .StackPortId = 1};
  // The last row left the other leaf as neighbour with its flag at 0, so a detect packet from
  // kLeaf still counts as a new find.
  member_[0]->ReportState = lcm::kReportedUp;
  EXPECT_EQ(VSTK_PRLCM_GetNbrInfo(1, &detect, member_[0]), kOk);
  EXPECT_TRUE(test::Logged("find new remote nbr. LocalFabricPort: 1"));
}

}  // namespace
}  // namespace swarm
