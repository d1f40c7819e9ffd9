/*
 * Does the urgent part of a link loss inside the chip driver's callback and posts a message for
 * the rest. Losses already handled are recognised first from the chip's state, then from the
 * member's link state and pending mark. The alarms, counters and reports are left to
 * VSTK_PRLCM_RecvPortDownProc.
 */
#include "vstk/parent/link/port/quick_down.h"

#include "adp/chip/blocks.h"
#include "adp/chip/trunks.h"
#include "base/log.h"
#include "lcm/port/down.h"
#include "lcm/port/trunk.h"
#include "vstk/common/chip/port_block.h"
#include "vstk/parent/link/ports.h"

namespace swarm {

namespace {

bool IsOutOfService(STK_PANEL_PORT port, u32 logic_port) {
  u32 state = vstk::kUnblock;
  u32 in_trunk = 1;
  // True needs two successful reads that agree: blocked and outside the trunk. The presets say the
  // opposite, and a failed read gives false, so in doubt the event is processed. The chip call
  // takes a trunk index from 0: logic port 1 is index 0.
  return STK_GetPhyPortSTPBlockState(port, &state) == kOk && state == vstk::kBlock &&
         STK_CheckIfPortIsInHGTrunk(port, logic_port - 1, &in_trunk) == kOk && in_trunk == 0;
}

}  // namespace

STK_ERRCODE VSTK_PRLCM_MemberportPhyDownProc(STK_PANEL_PORT port) {
  log::Debug(
      "[INFO][LCM]  : Quick process of vstack member port's physical state changing from up to down event. (member-port = 0x%x)\r\n",
      port)
      .Key(log::kTwoEnds);
  log::Notice(log::kLcm,
              "Quick process of member port's physical state changing from up to down event. MEMBERPORT: 0x%x.", port);
  if (g_pstPRLCMLocalInfo == nullptr) return kFailed;
  const auto [fabric_port, member] = parent::LocateMember(port);
  // The port is not a fabric member, so there is nothing to take down.
  if (member == nullptr) return kOk;
  log::Debug("[INFO][LCM]  : Success to get the StackPort(%u) of the port(0x%x) when member port phy down proc.\r\n",
             fabric_port, port);

  const u32 logic_port = vstk::LogicPortOf(fabric_port);
  if (IsOutOfService(port, logic_port)) {
    log::Debug(
        "[INFO][LCM]  : Port is already STP block and not in the HG trunk, do not process the down event again. PanelPort: 0x%x, FabricPort: %u.\r\n\r\n",
        port, fabric_port);
  } else if (const u32 pre_link_state = parent::PreLinkStateOf(*member);
             member->LinkState == lcm::kPortDown || pre_link_state == STK_PORT_LINK_DOWN_PENDING) {
    log::Debug(
        "[INFO][LCM]  : Panelport(0x%x)'s physical state(%d,%d) has already been STK_PORT_LINK_DOWN, no need further process\r\n\r\n",
        port, member->LinkState, pre_link_state);
  } else {
    // Marked before the message is posted: the link thread may take it, and clear the mark, at once. The member is the
    // link thread's to write: the mark goes beside it.
    parent::HandDownOver(*member);
    // Leaving the trunk comes before the message, so the port is out of it without waiting for the
    // link thread.
    STK_LCM_QuitTrunkAndMCGroup(port, logic_port, lcm::kForFabricLink);
    STK_LCM_WritePortDownFurtherProMsg(port, logic_port);
  }
  return kOk;
}

}  // namespace swarm
