/*
 * Checks which uplink is handed to TIPC: a chassis leaf picks by the parent's board, another leaf
 * by how recently its members were heard.
 */
#include "vstk/leaf/lcm/port/tipc_port.h"

#include "base/port_codes.h"
#include "vstk/leaf/collecting_leaf.h"

namespace swarm::leaf {
namespace {

TEST(LeafTipcPort, AChassisLeafChoosesByBoard) {
  StartCollecting(kParentChassis);
  AddUpMember(1, Uplink(1), 1);
  // Moves the peer from board 1 to board 16, so the two uplinks reach different boards.
  AddUpMember(1, Uplink(2), 1).PeerPanelPort = PanelPort().WithSlot(16);
  STK_PANEL_PORT port = 0;
  EXPECT_EQ(VSTK_LCM_GetPanelPortBySlotForTipc(1, 16, &port), kOk);
  EXPECT_EQ(port, Uplink(2));
  // The choice is cached per board from index zero, so board 16 is entry 15.
  EXPECT_EQ(g_pstRMLCMLocalInfo->LogicPort[0].TipcPhyPort[15], Uplink(2));
  // Board 4 is in range but has no member; 0 and 17 are out of range.
  EXPECT_EQ(VSTK_RMLCM_GetPhyPortForTipc(4, 1, &port), adp::kNoUsableMember);
  EXPECT_EQ(VSTK_RMLCM_GetPhyPortForTipc(0, 1, &port), adp::kNoRoute);
  EXPECT_EQ(VSTK_RMLCM_GetPhyPortForTipc(17, 1, &port), adp::kNoRoute);
}

TEST(LeafTipcPort, StaysUntilAnotherIsClearlyFresher) {
  StartCollecting();
  Member& first = AddUpMember(1, Uplink(1), 1);
  Member& second = AddUpMember(1, Uplink(2), 1);
  // Leads of 5 and 3 keep the first port, 7 moves to the second, and then 5 is not enough to move
  // back.
  const struct {
    u32 first_silence;
    u32 second_silence;
    u32 chosen;
  } steps[] = {{0, 0, 1}, {5, 0, 1}, {7, 4, 1}, {7, 0, 2}, {0, 5, 2}};
  for (const auto& step : steps) {
    first.DetectTimerCount = step.first_silence;
    second.DetectTimerCount = step.second_silence;
    STK_PANEL_PORT port = 0;
    EXPECT_EQ(VSTK_LCM_GetPanelPortBySlotForTipc(0, 1, &port), kOk);
    EXPECT_EQ(port, Uplink(step.chosen)) << step.first_silence << " against " << step.second_silence;
  }
}

}  // namespace
}  // namespace swarm::leaf
