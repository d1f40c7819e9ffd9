/*
 * Sets up a leaf's identity, run state, module IDs and inner trunks, so that a test can call the
 * leaf's procedures directly. A test calls Boot first, which fills the globals and local, and then
 * Connect for each uplink it wants up. The globals refer to the fixture's own node record, so the
 * fixture has to outlive their use.
 */
#pragma once

#include <gmock/gmock.h>

#include <vector>

#include "adp/chip/chips.h"
#include "base/model.h"
#include "platform/chip_trunks.h"
#include "pub/fabric/packets/lc_record.h"
#include "pub/fabric/run_state.h"
#include "pub/stack/member_record.h"
#include "support/switch.h"
#include "vstk/common/chip/port_list.h"
#include "vstk/common/chip/route_trunk.h"
#include "vstk/common/modid/arrangement.h"
#include "vstk/common/packets/detect.h"
#include "vstk/leaf/lcm/port/state.h"
#include "vstk/leaf/leaf_records.h"
#include "vstk/leaf/pro/records.h"

namespace swarm::leaf {

// A running leaf with its chip trunks and module IDs, but without threads: the test calls the procedures.
class UplinkTest : public ::testing::Test {
 protected:
  static constexpr u32 kOwnMod = 20;
  static constexpr u32 kOtherLeafMod = 30;
  // Parents 1 and 2 get modules 2 and 4, clear of the leaves' 20 and 30.
  static constexpr u32 ModOf(u32 parent) { return 2 * parent; }

  void Boot(u32 device_type, ParentKind parents = kParentBox, u32 board_type = 0) {
    test::Setup setup;
    setup.DeviceType = device_type;
    setup.BoardType = board_type;
    if (device_type == kDeviceZI3955DO) setup.Environment["vstack_port_type"] = "4";
    test::PowerOn(setup);
    test::LoadIdentity();
    g_stDevRunState.DevRunMode = STK_RUNNING_STATE_TYPE_LEAF;
    g_stDevRunState.LeafEnableMode = VSTK_ENABLE_MODE_PARENT;
    // A failed assertion leaves Boot but not the test that called it, and local is then still
    // null.
    ASSERT_EQ(VSTK_ADP_ConstructPortInfo(), kOk);
    local = &MakeLeaf(parents);

    self_.Slot = kTestSlot;
    self_.State = STK_STATE_RUNNING;
    g_pstVstkRmSwitchInfo = &self_;
    g_stRMLCMLocal.RunState = STK_STATE_RUNNING;

    // Module IDs of both parents are entered besides the leaf's own, so that each of the three
    // slots has an owner entry.
    for (u32 parent : {1, 2}) GiveMod(parent, ModOf(parent));
    GiveMod(kTestSlot, kOwnMod);
    for (u32 unit : adp::Units()) {
      for (u32 trunk : Numbers(vstk::kInnerTrunk, vstk::SubTrunkOf(2))) FE_XGS_STK_CreateTrunk(unit, trunk);
    }
  }

  // The global points at self_, which ends with the fixture; left set, it would dangle into the
  // next test.
  ~UplinkTest() override { g_pstVstkRmSwitchInfo = nullptr; }

  // Writes both directions, the slot's mark and the module's owner, which have to agree.
  static void GiveMod(u32 slot, u32 mod) {
    g_ulModArrageAndSyn.Arranged[slot] = 1;
    g_ulModArrageAndSyn.ModOwner[mod] = slot;
  }

  static STK_PANEL_PORT Port(u32 index) { return g_stGlobalPort.PanelPort[index]; }
  static u32 ChipPort(u32 index) { return test::ChipPortOf(Port(index)).Port; }

  // What a parent whose port is up and in its trunk sends.
  static VSTK_DETECT_PKT_S Request(u32 logic_port, const Member& member) {
    VSTK_DETECT_PKT_S request{};
    request.Ctrl.RecvStackPort = logic_port;
    request.Ctrl.RecvPanelPort = member.PanelPort;
    request.Ctrl.SendPortState = kPortUp;
    request.Ctrl.DownReason = kLinkValid;
    request.Body.PortUpFlag = vstk::kPortReportedUp;
    request.Body.SysMac = member.PeerMac;
    return request;
  }

  // Brings the uplink up on the logic port, toward the parent of the same number.
  static Member& Connect(u32 index, u32 logic_port) {
    Member& member = AddUpMember(logic_port, Port(index), logic_port);
    // Starts from reported down, so that the expectation below shows the effect of the state
    // change and not of how the member was added.
    member.ReportState = kReportedDown;
    const VSTK_DETECT_PKT_S request = Request(logic_port, member);
    VSTK_RMLCM_PortStateChg(&request, &member);
    EXPECT_TRUE(IsReportedUp(member));
    return member;
  }

  LocalInfo* local = nullptr;

 private:
  vstk::LcNode self_{};
};

}  // namespace swarm::leaf
