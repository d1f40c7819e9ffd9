/*
 * Starts the link module of a running parent and calls its functions directly, with no threads in
 * between. SetUp brings up the parent, points the global stack record at the fixture's own and
 * initialises the module. The cases then pass state through global records, so a change to the
 * spine configuration has to come before the init call that reads it.
 */
#include "lcm/local_info.h"
#include "vstk/common/config/fabric_config.h"
#include "vstk/parent/link/mng/commands.h"
#include "vstk/parent/link/mng/queries.h"
#include "vstk/parent/link/port/init.h"
#include "vstk/parent/link/port/saved_shutdown.h"
#include "vstk/parent/link/ports.h"
#include "vstk/parent/link/queues.h"
#include "vstk/parent/link/start.h"
#include "vstk/parent/parent_fixture.h"

namespace swarm {
namespace {

class ParentLinkStart : public test::ParentTest {
 protected:
  void SetUp() override {
    Start();
    g_pstLCMLocalInfo = &stack_;
    ASSERT_EQ(VSTK_PRLCM_Init(), kOk);
    // Start() without a role makes this parent member 1, whose configuration the fixture hooks in
    // at index 0 (ID - 1).
    spine_ = VSTK_ADP_GetVstkCfgPr(0);
  }

  STK_LCM_LOCAL_INFO_S stack_{};
  VSTK_SPINE_CFG_S* spine_ = nullptr;
};

TEST_F(ParentLinkStart, TheStartBuildsAfreshAndLeavesTheOldRecordReadable) {
  // Held across the new start and the free: the last line still reads the old record through this
  // pointer, so neither may release or clear it.
  const VSTK_PRLCM_LOCAL_INFO_S* held = VSTK_PRLCM_GetLCMLocalInfo();
  VSTK_PRLCM_SetFloodIsolateState(3, 1);
  i32 queue = 0;
  EXPECT_EQ(VSTK_PRLCM_GetTimerQue(&queue), kFailed);
  // Despite its name the call does the start: the timer queue exists only after it, and the flag
  // set above is zero in the new record.
  ASSERT_EQ(VSTK_PRLCM_IsStartVstack(), kOk);
  EXPECT_EQ(VSTK_PRLCM_GetTimerQue(&queue), kOk);
  EXPECT_EQ(VSTK_PRLCM_GetLCMLocalInfo()->FabricPort[0].FloodIsolate, 0U);
  VSTK_PRLCM_GlobalVarFree();
  EXPECT_EQ(VSTK_PRLCM_GetLCMLocalInfo(), nullptr);
  EXPECT_EQ(held->FabricPort[0].FloodIsolate, 1U);
}

// PhyPortNum is only an upper bound. The invalid second entry ends the walk with one port counted
// and the third left out, yet the walk is marked over.
TEST_F(ParentLinkStart, AnEarlyEndMarkerCompletesThePortWalk) {
  spine_->PhyPortNum = 3;
  spine_->StackModePort[0] = test::StackPort(0);
  spine_->StackModePort[1] = kInvalidPort;
  spine_->StackModePort[2] = test::StackPort(1);
  VSTK_PRLCM_MemberPortCfgInit();
  EXPECT_EQ(g_stPortInitState.PortInitOver, 1U);
  EXPECT_EQ(g_stPortInitState.InitOverPortCnt, 1U);
}

// The invalid first member keeps its place in the reply, which is 52 + 2 * 212 = 476 bytes long.
// The valid member's record comes first and the one left over stays zero.
TEST_F(ParentLinkStart, ASkippedMemberStaysCountedAndGivesAnEmptyDownReason) {
  spine_->LogicPort[0] = {.Valid = vstk::kLogicPortValid,
                          .FabricPort = 1,
                          .PhyPortNum = 2,
                          .MemberPort = {kInvalidPort, test::StackPort(0)}};
  ASSERT_EQ(VSTK_PRLCM_FabricPortCfgInit(), kOk);
  test::OpenManagementChannel();
  VSTK_PRLCM_DOWN_REASON_QUERY_S query{{.FabricPort = 1}, {.Length = 28}};
  ASSERT_EQ(VSTK_PRLCM_RecvQueryDownReason(&query, 248), kOk);
  const test::Bytes reply = test::MngMessages(218).at(0);
  EXPECT_EQ(reply.size(), 52U + 2 * 212);
  EXPECT_EQ(test::As<VSTK_PRLCM_DOWN_REASON_S>(reply, 16).DownReason, 1U);
  EXPECT_EQ(test::As<VSTK_PRLCM_DOWN_REASON_S>(reply, 16 + 212).FabricPort, 0U);
}

TEST_F(ParentLinkStart, OnlyALeafsUplinkHasItsShutdownSaved) {
  const struct {
    u32 Slot, Number, Result;
  } cases[] = {{0, 49, kFailed}, {100, 49, kFailed}, {255, 49, kFailed}, {101, 20, kFailed}, {101, 49, kOk}};
  for (const auto& c : cases) {
    EXPECT_EQ(VSTK_PRLCM_SaveShutdownCfgOfRmPort(PanelPort::Of(c.Slot, 0, kIf10Ge, c.Number), 1), c.Result) << c.Slot;
  }
  EXPECT_EQ(g_astGlobalVStackPort[0].Port[0].PanelPort, PanelPort::Of(101, 0, kIf10Ge, 49));
}

TEST_F(ParentLinkStart, CommandsWithstandAMissingBodyAndAnEndlessSerialNumber) {
  EXPECT_EQ(VSTK_PRLCM_RecvEnablePort(nullptr, 40), kLcmNullArgument);
  EXPECT_EQ(VSTK_PRLCM_RecvUpdateACLRule(nullptr, 12), kLcmNullArgument);
  // No byte here is zero, so the print of the serial number has to stop by itself after 52
  // characters.
  test::Bytes body(96, 'S');
  EXPECT_EQ(VSTK_PRLCM_RecvMNGLeafMemberInfo(body.data(), 104), kOk);
  EXPECT_TRUE(test::Logged("acSerialNumber: " + std::string(52, 'S') + ","));
}

}  // namespace
}  // namespace swarm
