/*
 * Keeps the leaf's picture of its parents and of the stack's master and standby, held in
 * g_stRMLCMLocal and in one parent record per logic port. An accepted detect request goes through
 * VSTK_RMLCM_UpdateLocalInfo first, and VSTK_RMLCM_FindNbrProc then reads the parent record when
 * it brings the logic port up. Neighbour reports, direct MAC changes and a standby designated by
 * the master come in through entry points of their own. While a fast check of the master runs,
 * detect requests leave the picture as it is.
 */
#include "vstk/leaf/lcm/detect/parent_view.h"

#include "adp/chip/trunks.h"
#include "base/log.h"
#include "pub/stack/member_record.h"
#include "vstk/common/packets/detect.h"
#include "vstk/common/packets/neighbour_info.h"
#include "vstk/leaf/lcm/detect/master_tracking.h"
#include "vstk/leaf/lcm/member_search.h"
#include "vstk/leaf/lcm/walks.h"
#include "vstk/leaf/pro/records.h"

namespace swarm {
namespace {

// Has to run before the caller stores the new master, because it prints the old address next to
// the new one.
void NoteNewMaster(const VSTK_DETECT_BODY_S& body) {
  VSTK_RMLCM_LOCAL_S& view = g_stRMLCMLocal;
  log::Debug(
      "[KEY]        : RMLCM update local system master info. OldSystemMasterMAC  = %02x:%02x:%02x:%02x:%02x:%02x, NewSystemMasterMAC  = %02x:%02x:%02x:%02x:%02x:%02x\r\n\r\n",
      view.SysMasterMAC, body.SystemMasterMAC)
      .Key();
  log::Debug(
      "[KEY]        :                                        OldSystemStandbyMAC = %02x:%02x:%02x:%02x:%02x:%02x, NewSystemStandbyMAC = %02x:%02x:%02x:%02x:%02x:%02x\r\n\r\n",
      view.StandByMAC, body.StandbyMasterMAC)
      .Key();
  // A standby that becomes master must not stay on record as standby as well. If the leaf holds A
  // as master and B as standby and a request announces B as master, the standby becomes the
  // broadcast address here, and UpdateStandby then puts in the one that the request announces.
  if (view.StandByMAC != body.SystemMasterMAC) return;
  log::Debug("[KEY]        : Old standby change to new master and clear old standby MAC.\r\n\r\n").Key();
  view.StandByMAC = Mac::Broadcast();
}

// A parent that knows no standby does not make the leaf forget one that it is cabled to.
void UpdateStandby(const Mac& announced) {
  Mac& standby = g_stRMLCMLocal.StandByMAC;
  if (!leaf::IsKnownMac(announced) && leaf::IsKnownMac(standby)) {
    // The old standby is kept only while a parent record still names it. Once that parent is lost,
    // the unknown address is taken over like any other.
    for (u32 number : leaf::LogicPortIds()) {
      if (leaf::ParentOf(number).ParentDeviceMAC != standby) continue;
      log::DebugAndKey(
          "[INFO][LCM]  : Standby MAC in detect packet is invalid and standby is local nbr, do not clear local standby MAC. LocalStandbyMAC: 0x%02x:%02x:%02x:%02x:%02x:%02x, Logicport: %u.\r\n\r\n",
          standby, number);
      return;
    }
  }
  standby = announced;
}

// Gives false when the change was to be forwarded and could not be.
bool ForwardChange(const VSTK_LCM_NBRINFO_PKT_S& change) {
  const u32 state = VSTK_RMPRO_GetLocalRuningStatus();
  // During an election a change is dropped, which counts as success. In other states a found
  // neighbour is passed on, and a lost one only in states numbered above electing.
  if (state == STK_STATE_ELECTING) return true;
  if (change.Body.NbrChgType == vstk::kNbrFound) {
    log::Debug("[INFO][LCM]  : LCM Rcv Nbr info: I'm not master, forwarding ...(find)\r\n\r\n");
  } else if (change.Body.NbrChgType == vstk::kNbrLost && state > STK_STATE_ELECTING) {
    log::Debug("[INFO][LCM]  : RcvNbrinfo: forwarding ...(running, lost)\r\n\r\n");
  } else {
    return true;
  }
  return VSTK_RMLCM_ForwNbrinfo(change.Ctrl.RecvStackPort, &change.Body) == kOk;
}

}  // namespace

STK_ERRCODE VSTK_RMLCM_FindNbrProc(u32 logic_port, u32 peer_logic_port) {
  log::Debug("[INFO][LCM]  : Stackport %d begin to found new neighbor, PeerLogPort: %d.\r\n", logic_port,
             peer_logic_port);
  if (!leaf::IsLogicPortId(logic_port)) return kLcmCallFailed;
  leaf::LocalInfo* local = VSTK_RMLCM_GetLCMLocalInfo();
  if (local == nullptr) return kFailed;

  leaf::LogicPort& port = leaf::LogicPortAt(*local, logic_port);
  port.ProState = leaf::kPortUp;
  const VSTK_RMLCM_PARENT_S& parent = leaf::ParentOf(logic_port);
  const leaf::ProUpMembers up(port);
  // The hash mode is set only without a chassis parent and only when a member is up, since the
  // unit comes from the first such member. The test against end() has to stand before the
  // dereference.
  if (const auto first = up.begin(); !leaf::HasChassisParent() && first != up.end()) {
    STK_SetTrunkHashMode(logic_port, leaf::UnitOf((*first).PanelPort), parent.HashType);
  }
  return VSTK_RMLCM_ForwNbrinfo(logic_port, &parent) == kOk ? kOk : kLcmSendFailed;
}

STK_ERRCODE VSTK_RMLCM_UpdateLocalInfo(u32 logic_port, const VSTK_DETECT_BODY_S* body) {
  if (body == nullptr) return kNullArgument;
  if (!leaf::IsLogicPortId(logic_port)) return kBadParameter;
  // Returns before anything is written, so the master under check stays on record until the check
  // ends. The caller sees kOk, as for a normal update.
  if (VSTK_RMLCM_IsInFastCheckMasterPro() != 0) {
    log::Debug("[INFO][LCM]  : In master check alive process and do not update local port info.\r\n\r\n");
    return kOk;
  }

  VSTK_RMLCM_LOCAL_S& view = g_stRMLCMLocal;
  // A parent that takes over from the master that the leaf follows leaves that master in place until it goes.
  if (!leaf::IsKnownMac(view.SysMasterMAC) || body->TakesOverFrom != view.SysMasterMAC) {
    if (body->SystemMasterMAC != view.SysMasterMAC) NoteNewMaster(*body);
    view.SysMasterMAC = body->SystemMasterMAC;
    view.MasterPriority = body->MasterPriority;
    view.MasterState = body->MasterState;
  }
  // These three exist once per leaf, so with two parents the latest request decides them. The
  // record below is kept per logic port.
  view.ParentDomainID = body->DomainId;
  view.LocalFabricPort = body->StackPortId;
  view.LocatedSlotID = body->AllocatedSlot;

  VSTK_RMLCM_PARENT_S& parent = leaf::ParentOf(logic_port);
  parent.ValidFlag = leaf::kParentValid;
  parent.StackID = body->StackId;
  parent.RunState = body->ParRunState;
  parent.StackRole = body->StackRole;
  parent.StackPriority = body->Priority;
  parent.ParentDeviceMAC = body->SysMac;
  // Comes last because it searches the parent records for the standby, and the record of this
  // logic port has to name the sender by then. It must also follow NoteNewMaster, which may have
  // replaced the old standby.
  UpdateStandby(body->StandbyMasterMAC);
  return kOk;
}

STK_ERRCODE VSTK_RMLCM_ForwNbrinfo(u32 logic_port, const void* neighbour) {
  if (neighbour == nullptr) return kLcmNullArgument;
  // Callers can get a failure only for a null neighbour or a logic port outside the valid range.
  if (leaf::IsLogicPortId(logic_port)) return kOk;
  log::FailureRecord(log::kLcm, kFailed, "STACK port exceed before forward neighbor packet. StackPort: %u.",
                     logic_port);
  log::Debug("[ERR][LCM]   : Wrong Stack portID. (Stack portID = %u)\r\n\r\n", logic_port);
  return kLcmBadParameter;
}

STK_ERRCODE VSTK_RMLCM_RecvNbrChg(void* packet, u32 length) {
  if (packet == nullptr) return kLcmNullArgument;
  const leaf::LocalInfo* local = VSTK_RMLCM_GetLCMLocalInfo();
  if (local == nullptr) return kFailed;
  const auto& change = *log::CheckedView<VSTK_LCM_NBRINFO_PKT_S>(packet, length, "RecvNbrChg");
  log::Debug(
      "[INFO][LCM]  : Receive nbrinfo packet, the packet is received from the port. (chip = %u, Stack port = %u, memberport = %x)\r\n\r\n",
      change.Ctrl.RecvNet, change.Ctrl.RecvStackPort, change.Ctrl.RecvPanelPort);
  // A report about the leaf itself tells it nothing new and is dropped as handled.
  if (change.Body.PRMAC == local->Mac) return kOk;
  if (!ForwardChange(change)) return kLcmCallFailed;
  log::Debug("[INFO][LCM]  : Finish receiving nbrinfo packet\r\n\r\n");
  return kOk;
}

// Replaces both addresses without comparing them with the current ones, and leaves the master's
// priority and state as they were.
STK_ERRCODE STK_RMLCM_MacModify(const Mac* master, const Mac* standby) {
  if (master == nullptr || standby == nullptr) return kFailed;
  g_stRMLCMLocal.SysMasterMAC = *master;
  g_stRMLCMLocal.StandByMAC = *standby;
  log::DebugAndKey("[INFO][LCM]  : Modify RMLCM MAC success.\r\n\r\n");
  return kOk;
}

void leaf::TakeDesignatedStandby(const Mac& master, const Mac& standby) {
  VSTK_RMLCM_LOCAL_S& view = g_stRMLCMLocal;
  // A designation counts only when it comes with the master that the leaf follows, so one from a
  // master it does not follow cannot change the standby. A repeated one returns here too, which
  // keeps it out of the log.
  if (view.SysMasterMAC != master || view.StandByMAC == standby) return;
  view.StandByMAC = standby;
  log::DebugAndKey(
      "[INFO][LCM]  : Take the standby that the master designated. StandbyMAC: 0x%02x:%02x:%02x:%02x:%02x:%02x.\r\n\r\n",
      standby);
}

}  // namespace swarm
