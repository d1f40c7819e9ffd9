/*
 * Feeds parent detect requests and member losses to a chassis leaf's port handling, and checks the
 * board's count of up ports, the neighbour flag and the port-state reports queued for management.
 * The members come straight from the record builders, so no link has to come up first.
 */
#include "vstk/leaf/lcm/port/chassis_state.h"

#include "vstk/common/packets/detect.h"
#include "vstk/leaf/collecting_leaf.h"
#include "vstk/leaf/lcm/mng/replies.h"

namespace swarm::leaf {
namespace {

std::vector<u32> ReportedStates() {
  std::vector<u32> states;
  for (const test::Bytes& report : test::MngMessages(kLeafReportPortState)) {
    // The report body follows the TLV head, hence the offset.
    states.push_back(test::As<PortStateReport>(report, sizeof(STK_TLV_HEAD_S)).ProState);
  }
  return states;
}

TEST(ChassisLeafPort, FollowsTheParentsTrunkAndBlock) {
  StartCollecting(kParentChassis);
  Member& member = AddUpMember(1, Uplink(1), 1);
  member.ReportState = kReportedDown;
  VSTK_DETECT_PKT_S request{.Ctrl = {.RecvStackPort = 1},
                            .Body = {.PortUpFlag = vstk::kPortNotReportedUp, .AllocatedSlot = kTestSlot}};
  // The same refusal repeated 40 times is logged twice, so the log is rate-limited.
  for (int i = 0; i < 40; ++i) VSTK_RMLCM_ChassisLeafPortStateChg(&request, &member);
  EXPECT_EQ(test::TimesLogged("Peer port is not in trunk"), 2U);

  request.Body.PortUpFlag = vstk::kPortReportedUp;
  // The repeated request must neither count the port twice nor send a second report.
  for (int i = 0; i < 2; ++i) VSTK_RMLCM_ChassisLeafPortStateChg(&request, &member);
  EXPECT_EQ(g_pstRMLCMLocalInfo->BoardNbr[1].PortUpNum, 1U);

  request.Body.BlockState = kBlocked;
  for (int i = 0; i < 2; ++i) VSTK_RMLCM_ChassisLeafPortStateChg(&request, &member);
  EXPECT_EQ(g_pstRMLCMLocalInfo->BoardNbr[1].PortUpNum, 0U);
  EXPECT_THAT(ReportedStates(), ::testing::ElementsAre(kPortUp, kPortDown));
}

TEST(ChassisLeafPort, TheLastMemberDownLosesTheNeighbour) {
  StartCollecting(kParentChassis);
  Member& first = AddUpMember(1, Uplink(1), 1);
  Member& last = AddUpMember(1, Uplink(2), 1);
  // The member belongs to logic port 1, so naming port 2 is refused and changes nothing.
  EXPECT_EQ(VSTK_RMLCM_ChassisLeafMemPortDownProc(&first, 2), kFailed);
  EXPECT_EQ(VSTK_RMLCM_ChassisLeafMemPortDownProc(&first, 1), kOk);
  EXPECT_EQ(first.PeerPanelPort, kInvalidPort);
  // NbrExist is indexed from zero: entry 0 is logic port 1, which still has the other member.
  EXPECT_EQ(g_pstRMLCMLocalInfo->NbrExist[0], 1);
  EXPECT_EQ(VSTK_RMLCM_ChassisLeafMemPortDownProc(&last, 1), kOk);
  EXPECT_EQ(g_pstRMLCMLocalInfo->NbrExist[0], 0);
  EXPECT_THAT(ReportedStates(), ::testing::ElementsAre(kPortDown, kPortDown));
}

}  // namespace
}  // namespace swarm::leaf
