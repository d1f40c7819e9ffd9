#include "vstk/leaf/lcm/port/link_loss.h"

#include "adp/chip/blocks.h"
#include "adp/chip/trunks.h"
#include "base/log.h"
#include "lcm/port/down.h"
#include "lcm/report/snapshot.h"
#include "vstk/common/chip/route_trunk.h"
#include "vstk/leaf/lcm/member_search.h"
#include "vstk/leaf/lcm/port/chassis_state.h"
#include "vstk/leaf/lcm/port/down.h"
#include "vstk/leaf/lcm/port/handed_downs.h"
#include "vstk/leaf/lcm/walks.h"

namespace swarm {

namespace {

bool IsOutOfService(STK_PANEL_PORT panel_port) {
  u32 block = leaf::kForwarding;
  u32 in_trunk = 0;
  const STK_ERRCODE block_rc = STK_GetPhyPortSTPBlockState(panel_port, &block);
  const STK_ERRCODE trunk_rc = STK_CheckIfPortIsInHGTrunk(panel_port, vstk::kOuterTrunk, &in_trunk);
  return block_rc == kOk && trunk_rc == kOk && block == leaf::kBlocked && in_trunk == 0;
}

STK_ERRCODE TakeTorMemberDown(leaf::Member& member, u8 logic_port, STK_PANEL_PORT panel_port) {
  if (member.LinkState == leaf::kPortDown) {
    log::Debug("[INFO][LCM]  : Phy-state is already down, no need to process again. (Panelport: 0x%x)\r\n", panel_port);
  } else {
    member.LinkState = leaf::kPortDown;
    STK_RecoredPortInfo(panel_port);
    if (member.ProState != leaf::kPortDown) return VSTK_RMLCM_MemPortDownProc(&member, logic_port);
    log::Debug("[INFO][LCM]  : Pro-state is already down, no need to process again. (Panelport: 0x%x)\r\n", panel_port);
  }
  if (leaf::PreLinkStateOf(member) != STK_PORT_LINK_DOWN_PROCESSED) {
    log::Debug("[INFO]       : Clear Panelport's PreLinkState as down. (Panelport: 0x%x)\r\n", panel_port);
    leaf::ClearPreLinkState(member);
  }
  return kOk;
}

}  // namespace

STK_ERRCODE VSTK_RMLCM_MemberportPhyDownProc(STK_PANEL_PORT panel_port) {
  log::Debug(
      "[KEY]        : Quick process vstack member port's physical state changing event. (member-port: %#x)\r\n\r\n",
      panel_port)
      .Key();
  log::Notice(log::kLcm, "Quick process member port's physical state changing event. MEMBERPORT: 0x%x.", panel_port);
  if (VSTK_RMLCM_GetLCMLocalInfo() == nullptr) return kFailed;
  const auto [logic_port, member] = leaf::FindMember(panel_port);
  if (member == nullptr) return kOk;
  log::Debug("[INFO][LCM]  : RMLCM success to get the StackPort(%u) of the port(%#x).\r\n", logic_port, panel_port);

  if (IsOutOfService(panel_port)) {
    log::Debug(
        "[INFO][LCM]  : Port is already STP block and not in the HG trunk, do not process the down event again. PanelPort: %#x, HGTrunkID: %u.\r\n",
        panel_port, vstk::kOuterTrunk);
    return kOk;
  }
  const u32 pre_link_state = leaf::PreLinkStateOf(*member);
  if (member->LinkState == leaf::kPortDown || pre_link_state == STK_PORT_LINK_DOWN_PENDING) {
    log::Debug("[INFO][LCM]  : Panelport(%#x)'s physical state(%d, %d) has already been down, no need process.\r\n",
               panel_port, member->LinkState, pre_link_state);
    return kOk;
  }

  // The member is the link thread's to write: the mark goes beside it.
  leaf::HandDownOver(*member);
  if (STK_LCM_WritePortDownFurtherProMsg(panel_port, logic_port) != kOk) leaf::TakeDownBack(*member);
  return kOk;
}

STK_ERRCODE VSTK_LCM_RecvPortDownFurtherProc(void* body) {
  if (body == nullptr) return kNullArgument;
  const u8 logic_port = static_cast<u8>(static_cast<const lcm::PortDownPayload*>(body)->StackPort);
  if (leaf::IsLogicPortId(logic_port)) return VSTK_RMLCM_RecvPortDownProc(body);
  log::Debug("[ERR][LCM]   : Wrong Stack port, can not further process. (Stack port = %u)\r\n\r\n", logic_port);
  log::Notice(log::kLcm, "STACK port invalid before LCM process port down message. STACKKPORT: %u.", logic_port);
  return kFailed;
}

STK_ERRCODE VSTK_RMLCM_RecvPortDownProc(const void* body) {
  if (VSTK_RMLCM_GetLCMLocalInfo() == nullptr) return kFailed;
  if (body == nullptr) return kNullArgument;
  const auto& notice = *static_cast<const lcm::PortDownPayload*>(body);
  const u8 logic_port = static_cast<u8>(notice.StackPort);
  leaf::Member* member = leaf::FindMember(logic_port, notice.PanelPort);
  if (member == nullptr) {
    log::Debug("[ERR][LCM]   : Can not find Panelport, not further process. (Panelport: 0x%x, logicport: %u)\r\n\r\n",
               notice.PanelPort, logic_port);
    return kFailed;
  }

  log::Debug(
      "[KEY]        : Quick process of vstack member port's physical state changing. Logport: %u, Panelport: %#x.\r\n\r\n",
      logic_port, notice.PanelPort)
      .Key();
  if (!leaf::HasChassisParent()) return TakeTorMemberDown(*member, logic_port, notice.PanelPort);

  const STK_ERRCODE rc = VSTK_RMLCM_ChassisLeafMemPortDownProc(member, logic_port);
  // LinkState is left to the poll, which sees no change, and so would leave the mark, if the link is back by then.
  leaf::ClearPreLinkState(*member);
  return rc;
}

}  // namespace swarm
