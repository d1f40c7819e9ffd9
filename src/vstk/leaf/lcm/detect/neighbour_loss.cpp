/*
 * Undoes the leaf's ties to a parent and answers what it can still reach. VSTK_RMLCM_LostNbrProc
 * clears the neighbour entries of one logic port, then its parent record with any master or
 * standby address that names that parent, and goes on to the wider handling only once the protocol
 * has started. The other entry points work on members: they block those toward one parent, take
 * down those on one line card, or lift blocks. They share the local info and g_stRMLCMLocal with
 * the detect code that fills them.
 */
#include "vstk/leaf/lcm/detect/neighbour_loss.h"

#include "adp/chip/blocks.h"
#include "base/log.h"
#include "pro/member/query.h"
#include "pub/stack/member_record.h"
#include "vstk/common/chip/port_block.h"
#include "vstk/common/packets/line_card_state.h"
#include "vstk/leaf/lcm/detect/all_parents_lost.h"
#include "vstk/leaf/lcm/detect/master_tracking.h"
#include "vstk/leaf/lcm/detect/request.h"
#include "vstk/leaf/lcm/local_state.h"
#include "vstk/leaf/lcm/port/down.h"
#include "vstk/leaf/lcm/port_lookup.h"
#include "vstk/leaf/lcm/records.h"
#include "vstk/leaf/lcm/thread_messages.h"
#include "vstk/leaf/lcm/walks.h"
#include "vstk/leaf/pro/link_notices.h"
#include "vstk/leaf/pro/records.h"

namespace swarm {
namespace {

constexpr u32 kLostNotAcknowledged = 2;

// Only the protocol state goes. The members stay chained and MemberNum keeps its value, so the
// port can come up again with the same cabling.
void ForgetNeighbour(leaf::LocalInfo& local, u32 logic_port) {
  leaf::LogicPort& port = leaf::LogicPortAt(local, logic_port);
  port.ProState = leaf::kPortDown;
  port.ProUpMemberNum = 0;

  const u32 index = logic_port - 1;
  local.NbrLogicPort[index] = 0;
  local.NbrExist[index] = 0;
  local.NbrState[index] = 0;
  local.NbrPRStack[index] = 0;
  local.NbrMac[index] = {};
}

// The master and standby addresses belong to the whole leaf, so each is cleared only when it names
// the lost parent. Losing a parent that is neither leaves both in place.
void ForgetParent(u32 logic_port) {
  const Mac parent = leaf::ParentOf(logic_port).ParentDeviceMAC;
  if (parent == g_stRMLCMLocal.SysMasterMAC) {
    log::Debug(
        "[KEY]        : LC lose neighbor and clear local system master MAC. PreLocalSystemMasterMAC: 0x%02x:%02x:%02x:%02x:%02x:%02x.n\r\n\r\n",
        parent)
        .Key();
    // A check of the master makes no sense once the leaf has lost that master as a parent, so a
    // running one is ended in favour of the new master before the address is cleared.
    if (VSTK_RMLCM_IsInFastCheckMasterPro() == 1) VSTK_RMLCM_ChangeToNewMasterPro();
    g_stRMLCMLocal.SysMasterMAC = {};
  }
  if (parent == g_stRMLCMLocal.StandByMAC) {
    log::Debug(
        "[KEY]        : LC lose neighbor and clear local system standby MAC. PreLocalSystemStandbyMAC: 0x%02x:%02x:%02x:%02x:%02x:%02x.\r\n\r\n",
        parent)
        .Key();
    g_stRMLCMLocal.StandByMAC = {};
  }
  leaf::ParentOf(logic_port) = {};
}

bool HasProtocolStarted() {
  const u32 state = VSTK_RMPRO_GetLocalRuningStatus();
  return state == STK_STATE_COLLECTING || state == STK_STATE_RUNNING;
}

}  // namespace

STK_ERRCODE VSTK_RMLCM_LostNbrProc(u32 logic_port) {
  log::Debug("[INFO][LCM]  : RMLCM lost neighbor. (stack port = %d)\r\n", logic_port);
  if (!leaf::IsLogicPortId(logic_port)) {
    log::Debug("[ERR][LCM]   : Wrong Stack port input. (Stack port = %d)\r\n\r\n", logic_port);
    return kFailed;
  }
  leaf::LocalInfo* local = VSTK_RMLCM_GetLCMLocalInfo();
  if (local == nullptr) return kFailed;
  // Makes a repeated loss harmless: the first one set NbrExist to 0, so the second returns here
  // and does not touch the parent record or the master addresses again.
  if (local->NbrExist[logic_port - 1] != 1) {
    log::Debug("[INFO][LCM]  : No nbr exists and do not process nbr lost. LogicPort: %u.\r\n\r\n", logic_port);
    return kOk;
  }

  log::Debug("[INFO][LCM]  : Turn link state of stack port down. (Stack port = %d)\r\n", logic_port);
  ForgetNeighbour(*local, logic_port);
  ForgetParent(logic_port);
  if (STK_PRO_IsActiveMaster() == 0) {
    log::Debug("[INFO]       : Set ulNbrInfoAckFlag of Stack port. (portID = %u, flag = %u(lost-not-ack))\r\n\r\n",
               logic_port - 1, kLostNotAcknowledged);
  }

  // In other states, such as electing, the loss ends with the cleared records.
  if (!HasProtocolStarted()) return kOk;
  // A failure here is logged and not returned, since the neighbour is already forgotten.
  // VSTK_RMLCM_NbrChangeProc can therefore go on and record the new one.
  if (const STK_ERRCODE rc = VSTK_RMLCM_LostNbrFurtherProc(); rc != kOk) {
    log::Debug("[ERR][LCM]   : Self-process nbrlost failed.\r\n\r\n");
    log::FailureRecord(log::kLcm, rc, "Process lost neighbor self failed.");
  }
  return kOk;
}

STK_ERRCODE VSTK_RMLCM_BlockLogicportByPRSTKID(u32 parent_stack_id) {
  leaf::LocalInfo* local = VSTK_RMLCM_GetLCMLocalInfo();
  if (local == nullptr) return kFailed;

  for (auto [number, port] : leaf::LogicPorts(*local)) {
    // The walk does not stop at the first match, so two logic ports that lead to the same parent
    // are both blocked.
    if (leaf::ParentOf(number).StackID != parent_stack_id) continue;
    log::Debug("[INFO][LCM]  : Find the logic port according to the parent STKID. LogicPort: %u, PRSTKID: %u.\r\n\r\n",
               number, parent_stack_id);
    for (const leaf::Member& member : leaf::Members(port)) {
      log::Debug("[INFO][LCM]  : Block member port when remote refreshing master. MemberPort: 0x%x.\r\n\r\n",
                 member.PanelPort);
      // The block comes first, so the member is already blocked when the detect packets go out and
      // the link thread hears of it. The chains and counts are left alone here, because taking the
      // member down is the link thread's work.
      VSTK_ADP_SetPhyPortSTPBlock(member.PanelPort, adp::kBlock);
      VSTK_RMLCM_PanelPortSendDetect(member.PanelPort, leaf::kNoLogicPort, leaf::kDetectSendTimesWhenBlocked);
      const leaf::PortDownNotice notice{.PanelPort = member.PanelPort, .LogicPort = number, .Reserved = {}};
      STK_RMPRO_NoticePortDownToLCM(&notice);
    }
  }
  return kOk;
}

// An invalid slot gives kReachUnknown with kBadParameter, and a valid one gives reachable or
// unreachable with kOk. When the local info is missing, *state is not written, so the return code
// has to be checked first.
STK_ERRCODE VSTK_RMLCM_GetReachPRState(u32 parent_stack_id, u32* state) {
  if (state == nullptr) return kNullArgument;
  if (!vstk::IsParentSlot(parent_stack_id)) {
    *state = leaf::kReachUnknown;
    return kBadParameter;
  }
  if (VSTK_RMLCM_GetLCMLocalInfo() == nullptr) return kFailed;

  u32 logic_port = 0;
  const bool known = VSTK_RMLCM_GetLogPortByDestSlot(parent_stack_id, &logic_port) == kOk;
  *state = known ? leaf::kParentReachable : leaf::kParentUnreachable;
  return kOk;
}

// The answer 0 also covers missing local info and a slot that is not a parent board, so a caller
// cannot tell those from a line card without a member.
u32 VSTK_RMLCM_LeafConnectCertainLPU(u32 slot) {
  leaf::LocalInfo* local = VSTK_RMLCM_GetLCMLocalInfo();
  if (local == nullptr) return 0;
  if (!leaf::IsParentBoard(slot)) {
    log::Debug("[ERR][LCM]   : Invalid slot id . ulSlot = %lu\r\n\r\n", slot);
    return 0;
  }
  for (auto [number, port] : leaf::BothLogicPorts(*local)) {
    for (const leaf::Member& member : leaf::Members(port)) {
      if (leaf::PeerSlotOf(member) == slot) return 1;
    }
  }
  return 0;
}

STK_ERRCODE VSTK_RMLCM_RecvLpuStateChgReq(void* packet, u32 length) {
  if (packet == nullptr) return kLcmNullArgument;
  leaf::LocalInfo* local = VSTK_RMLCM_GetLCMLocalInfo();
  if (local == nullptr) return kFailed;
  const auto& request = *log::CheckedView<VSTK_LC_STATE_CHG_PKT_S>(packet, length, "RecvLpuStateChgReq");
  const auto receiving = static_cast<u8>(request.Ctrl.RecvStackPort);
  if (!leaf::IsLogicPortId(receiving)) return kLcmCallFailed;
  // No member is cabled to that line card, so the change does not concern this leaf and counts as
  // handled.
  if (VSTK_RMLCM_LeafConnectCertainLPU(request.Slot) == 0) return kOk;

  for (auto [number, port] : leaf::BothLogicPorts(*local)) {
    // A tor leaf counts each member on the logic port that holds it; a chassis leaf has only one.
    const u8 counted_on = leaf::HasChassisParent() ? receiving : number;
    for (leaf::Member& member : leaf::ProUpMembers(port)) {
      if (leaf::PeerSlotOf(member) != request.Slot) continue;
      if (VSTK_RMLCM_MemPortDownProc(&member, counted_on) == kOk) {
        log::Debug("[INFO][LCM]  : Leaf receive the lpu state chg msg and down the port. PanelPort = %x\r\n\r\n",
                   member.PanelPort);
      } else {
        log::Debug("[INFO][LCM]  : Leaf failed to down the port . PanelPort = %x, RecvLogicPort = %x\r\n\r\n",
                   member.PanelPort, receiving);
      }
      // Set whether or not the member could be taken down, and after the attempt, so this wait is
      // the one in place when the loop moves on.
      member.PortWaitTime = leaf::kWaitAfterLineCardChange;
    }
  }
  return kOk;
}

STK_ERRCODE VSTK_RMLCM_CancelAllPortBlock() {
  leaf::LocalInfo* local = VSTK_RMLCM_GetLCMLocalInfo();
  if (local == nullptr) return kFailed;
  for (auto [number, member] : leaf::AllMembers(*local)) {
    // Members that are not up in the protocol keep their block. The slot passed along is the one
    // taken from the latest detect request that updated the parent view.
    if (leaf::IsProUp(member)) VSTK_ADP_CancelPortSTPBlock(member.PanelPort, g_stRMLCMLocal.LocatedSlotID);
  }
  return kOk;
}

}  // namespace swarm
