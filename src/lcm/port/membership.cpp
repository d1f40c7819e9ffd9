/*
 * Adds a member port to a stack port's record, or takes one out, as a configuration change asks.
 * Both ways first turn the change's LogicPort into the largest number of members for that record,
 * then search the member list under the port mask, and touch the list only when every check has
 * passed. An add links in a new member and claims scheduling for it. A delete first takes the
 * member's protocol down, then unlinks it, says farewell on the wire and frees it. QosShortage
 * ties them together: the add sets it, the delete reads it to choose its cleanup, and
 * STK_LCM_QosResCheck reads it to notify management again.
 */
#include "lcm/port/membership.h"

#include <algorithm>

#include "adp/other_devices.h"
#include "adp/port/port_state.h"
#include "base/log.h"
#include "base/memory.h"
#include "base/stack_limits.h"
#include "base/text.h"
#include "cfg/image.h"
#include "cfg/ports/interface_name.h"
#include "cfg/startup/startup_check.h"
#include "lcm/link/detect.h"
#include "lcm/link/negotiation.h"
#include "lcm/local_info.h"
#include "lcm/member_port.h"
#include "lcm/port/quit.h"
#include "lcm/port/stored_lists.h"
#include "lcm/report/port_alarms.h"
#include "lcm/stack_port.h"
#include "platform/logs.h"
#include "pub/board/limits.h"
#include "pub/mng/channel.h"
#include "pub/mng/trouble.h"
#include "pub/stack/neighbour_table.h"

namespace swarm {
namespace {

constexpr STK_ERRCODE kNoSchedulingResources = AdpError(0x21E);
constexpr u32 kSchedulingNotification = 0x09A2104F;
// No answer to these detects is awaited, so several copies go out in case one is lost.
constexpr u32 kFarewellDetects = 3;

// What Find gives. Previous is null for the first member of the list, and both pointers are null
// when the port is not there.
struct Place {
  STK_LCM_MEMPORT_S* Member = nullptr;
  STK_LCM_MEMPORT_S* Previous = nullptr;
};

// Only the bits under the mask are compared, so ids that differ elsewhere count as one port: with
// a mask of 0xFFFF, 0x10005 matches 0x20005. The walk is given the smaller of the record's count
// and the limit, so a count above the limit does not lengthen it.
Place Find(const STK_LCM_STACKPORT_S& record, STK_PANEL_PORT port, u32 mask, u32 limit) {
  STK_LCM_MEMPORT_S* previous = nullptr;
  for (STK_LCM_MEMPORT_S& member : lcm::Members(record, std::min(record.MemberPortNum, limit))) {
    if ((member.PanelPort & mask) == (port & mask)) return {&member, previous};
    previous = &member;
  }
  return {};
}

// The result is dropped, so a summary that cannot be logged never stops an add or a delete.
void LogSummary(u32 logic_port) { STK_LCM_GetStackportInfo(static_cast<u8>(logic_port)); }

void NotifyShortage(const char* name) {
  SRV_OutputNotification(STK_ADP_GetMngPid(), kSchedulingNotification, "%s%s", "stack member port", name);
}

// Raising and clearing differ only in the action. Each takes the name from its own change's
// Ifname, so the clear matches the raised item only when both changes name the interface alike.
bool WriteShortageTrouble(std::string_view name, u32 action) {
  return pub::WriteTrouble(
      kModuleLcm, {name, pub::kTroubleNoSchedulingResources, action},
      "Failed to configure stack member port on %s because scheduling resources were insufficient. Delete the DCB or stack configuration first. Otherwise, DCB may fail to obtain scheduling resources after the device restarts.\r\n",
      name);
}

// The port is a member by now: a troubleshooting item without memory is lost, the change is not undone.
void ClaimScheduling(STK_LCM_MEMPORT_S& member, std::string_view name) {
  // Just this one code counts as a shortage. Success and every other failure return here, with no
  // mark and no troubleshooting item.
  if (STK_SetQosSchMod(member.PanelPort, lcm::kStackScheduling) != kNoSchedulingResources) return;
  // The mark outlives this call: it tells the delete that there is an item to clear, and
  // STK_LCM_QosResCheck that there is a port to notify about.
  member.QosShortage = 1;
  // With management not running the notification is skipped, and STK_LCM_QosResCheck sends it
  // later from the mark. The item is written in either case.
  if (pub::IsMngRunning()) NotifyShortage(log::Text("%s", name).c_str());
  WriteShortageTrouble(name, pub::kTroubleRaise);
}

// Changes nothing. Whatever code the port check fails with, the caller sees kFailed; the one
// refusal it can tell apart is kAlreadyMember.
STK_ERRCODE CheckNewMember(STK_PANEL_PORT port, u32 logic_port, const STK_LCM_STACKPORT_S& record, u32 limit) {
  if (const STK_ERRCODE rc = STK_NVRAM_PortCheck(port); rc != kOk) {
    log::Debug("[INFO][LCM]  : Memberport check failed. (panelport = %x)\r\n\r\n", port);
    log::FailureRecord(log::kLcm, rc, "Member port check failed before add member port to stack port. MEMBERPORT: %#x.",
                       port);
    return kFailed;
  }
  u32 mask = 0;
  if (STK_GetPhyPortBase(&mask) != kOk) {
    log::Debug("[INFO][LCM]  : Failed to query port base.\r\n\r\n");
    return kFailed;
  }
  // Tested before the count, so a port that is already in a full record gives kAlreadyMember and
  // not kFailed.
  if (Find(record, port, mask, limit).Member != nullptr) {
    log::Debug(
        "[ERR][LCM]   : Add new member port to Stack port failed, the new memport port already exists. (port = %x, Stack port = %d)\r\n",
        port, logic_port);
    return lcm::kAlreadyMember;
  }
  // The limit is the number of members allowed, not the last index: were it 8, a record of 7 would
  // take one more and a record of 8 none.
  if (record.MemberPortNum >= limit) {
    log::Debug(
        "[ERR][LCM]   : There are already maximum member ports in Stack port, can not further add. (maximum = %u, Stack port = %u)\r\n\r\n",
        record.MemberPortNum, logic_port);
    log::FailureRecord(log::kLcm, kOk,
                       "Member port exceed, cannot add member port to stack port. MAXINUM: %u, STACKPORT: %#x.",
                       record.MemberPortNum, logic_port);
    return kFailed;
  }
  return kOk;
}

// Runs when the member is already unlinked, hence the detects carry kNoLogicPort. A send that
// fails is logged and the next one still tried; the delete goes on regardless.
void SayFarewell(STK_PANEL_PORT port) {
  for (u32 sent = 0; sent < kFarewellDetects; ++sent) {
    if (STK_LCM_PanelPortSendDetect(port, lcm::kNoLogicPort, lcm::kPortRemoved) != kOk) {
      log::Debug("[INFO][LCM]  : LCM Panel Port Send Detect fail. (PanelPort = %x)\r\n", port);
    }
  }
}

}  // namespace

void lcm::CountMemberOut(STK_LCM_STACKPORT_S& record, u32 logic_port) {
  // The count is unsigned. Lowered from 0 it would wrap to 4294967295, and CheckNewMember would
  // then refuse every later add as exceeding the limit.
  if (record.MemberPortNum == 0) return;
  --record.MemberPortNum;
  log::Debug("[INFO][LCM]  : Minus MemberNum of Stack port.(stackport = %d, MemberNum = %d)\r\n\r\n", logic_port,
             record.MemberPortNum);
}

// Writes the limit only when it returns kOk. A stack port and the stack mode record have different
// limits, so callers must take theirs from here.
STK_ERRCODE STK_LCM_LogicPort_Check(const STACKMNG_PORT_CFG_CHG_S* change, u32* limit) {
  if (change == nullptr || limit == nullptr) return kLcmNullArgument;
  if (IsStackPortId(change->LogicPort)) {
    *limit = lcm::kMaxMemberPorts;
  } else if (change->LogicPort == lcm::kStackModeRecord) {
    *limit = STK_GetMaxStackPortNum();
  } else {
    log::Debug("[ERR][LCM]   : Invalid Logicport, can not further process. (Logicport = %u)\r\n\r\n",
               change->LogicPort);
    return kFailed;
  }
  return kOk;
}

// All that can refuse the change comes before AppendMember. From there on the result is kOk, even
// if the scheduling claim finds no resources.
STK_ERRCODE STK_LCM_AddPortCfgChg(const STACKMNG_PORT_CFG_CHG_S* change, STK_LCM_STACKPORT_S* record) {
  if (change == nullptr || record == nullptr) return kLcmNullArgument;
  u32 limit = 0;
  if (const STK_ERRCODE rc = STK_LCM_LogicPort_Check(change, &limit); rc != kOk) return rc;

  const STK_PANEL_PORT port = change->PanelPort;
  const u32 logic_port = change->LogicPort;
  log::Debug("[INFO][LCM]  : Before add memberport into Stack port. (memberport = %x, Stack port = %d)\r\n", port,
             logic_port);
  LogSummary(logic_port);
  if (const STK_ERRCODE rc = CheckNewMember(port, logic_port, *record, limit); rc != kOk) return rc;

  // Allocated after the last check, so no refusal has a member to free. Once appended, it belongs
  // to the record until STK_LCM_DelPortCfgChg frees it.
  STK_LCM_MEMPORT_S* member = lcm::NewMemberPort(port);
  if (member == nullptr) {
    log::Debug("[ERR][LCM]   : Failed to malloc memory. (uiPanelPort = %lx, uiLogicPort = %ld)\r\n\r\n", port,
               logic_port);
    return kFailed;
  }
  // A state that cannot be read is taken as down. The periodic check of the stack ports acts on a
  // change from the stored state, so it can still find such a port up.
  if (STK_GetPortLinkState(port, &member->LinkState) != kOk) member->LinkState = lcm::kPortDown;
  STK_LCM_TryLockPortAndSetDetectCntMutex(port, 0);
  // The list and MemberPortNum must change together: Find bounds its walk by the count, and a
  // member linked in without raising it could go unfound.
  lcm::AppendMember(*record, *member);
  ++record->MemberPortNum;
  STK_LCM_UpdateLCMPortIntoADP(port, logic_port, lcm::kAddPort);
  log::Debug(
      "[INFO][LCM]  : Add new member port to Stack port succeeded. (port = %x, Stack port = %d, totalnum = %d)\r\n",
      port, logic_port, record->MemberPortNum);
  LogSummary(logic_port);
  // Members of the stack mode record claim no stack scheduling.
  if (IsStackPortId(logic_port)) ClaimScheduling(*member, TextOf(change->Ifname));
  return kOk;
}

// Fills both pointers only on kOk. They point into the record's own list, not at copies, and hold
// only until the member is freed. An empty record and a port that is not in it both give kFailed.
STK_ERRCODE STK_LCM_DelPortCheck(const STACKMNG_PORT_CFG_CHG_S* change, STK_LCM_STACKPORT_S* record,
                                 STK_LCM_MEMPORT_S** member, STK_LCM_MEMPORT_S** previous) {
  if (change == nullptr || record == nullptr || member == nullptr || previous == nullptr) return kLcmNullArgument;
  u32 limit = 0;
  if (STK_LCM_LogicPort_Check(change, &limit) != kOk) return kFailed;
  if (record->MemberPortNum == 0 || record->MemberHead == nullptr) return kFailed;

  const STK_PANEL_PORT port = change->PanelPort;
  if (const STK_ERRCODE rc = STK_NVRAM_PortCheck(port); rc != kOk) {
    log::FailureRecord(log::kLcm, rc, "Check NVRAM port failed when deleting port. PANELPORT: %#x.", port);
    log::Debug("[ERR][LCM]   : Memberport check failed. (panelport = %x)\r\n\r\n", port);
    return kFailed;
  }
  u32 mask = 0;
  if (STK_GetPhyPortBase(&mask) != kOk) {
    log::FailureRecord(log::kLcm, kFailed, "Query port base failed when delete port.");
    log::Debug("[ERR][LCM]   : Failed to query port base.\r\n\r\n");
    return kFailed;
  }

  const Place place = Find(*record, port, mask, limit);
  if (place.Member == nullptr) return kFailed;
  log::Debug("[INFO][LCM]  : Find member port in Stack port. (memberport = %x, Stack port = %d)\r\n\r\n", port,
             change->LogicPort);
  *member = place.Member;
  *previous = place.Previous;
  return kOk;
}

// Nothing changes until STK_LCM_DelPortCheck has found the member. After that no step's failure
// stops the delete, and the result is kOk.
STK_ERRCODE STK_LCM_DelPortCfgChg(const STACKMNG_PORT_CFG_CHG_S* change, STK_LCM_STACKPORT_S* record) {
  if (change == nullptr || record == nullptr) return kLcmNullArgument;
  const STK_PANEL_PORT port = change->PanelPort;
  const u32 logic_port = change->LogicPort;
  log::Debug("[INFO]       : Before delete memberport from Stack port. (memberport = %x, Stack port = %d)\r\n", port,
             logic_port);
  LogSummary(logic_port);

  STK_LCM_MEMPORT_S* member = nullptr;
  STK_LCM_MEMPORT_S* previous = nullptr;
  if (const STK_ERRCODE rc = STK_LCM_DelPortCheck(change, record, &member, &previous); rc != kOk) return rc;

  // Must run while the member is still in the record: the quit lowers ProUpMemberPortNum, and
  // takes the stack port itself down if this was its last member up.
  if (IsStackPortId(logic_port) && member->ProState == lcm::kPortUp && record->ProUpMemberPortNum != 0) {
    STK_MemPortQuitPro(member, lcm::kLocalNet, static_cast<u8>(logic_port));
  }
  lcm::CountMemberOut(*record, logic_port);
  STK_LCM_AlarmResume(member, member->PeerPort, member->PeerStackID);
  STK_LCM_StackMemPortDownAlarmResume(member, STK_GetAdpStackID());
  lcm::UnlinkMember(*record, *member);
  SayFarewell(port);
  STK_InitPortNegoInfo(member);
  // A marked member was refused stack scheduling, so it has none to give back and only its
  // troubleshooting item is cleared.
  if (member->QosShortage != 0) {
    WriteShortageTrouble(TextOf(change->Ifname), pub::kTroubleClear);
  } else {
    STK_SetQosSchMod(port, lcm::kOrdinaryScheduling);
  }

  // The last use of the member. The lines below work from the port and record number copied at the
  // top.
  lcm::FreeMemberPort(member);
  STK_LCM_UpdateLCMPortIntoADP(port, logic_port, lcm::kDeletePort);
  log::Debug("[INFO]       : After delete memberport  from Stack port. (memberport = %x, Stack port = %d)\r\n", port,
             logic_port);
  LogSummary(logic_port);
  return kOk;
}

// Checks the number before using it to pick a record; outside the range it logs nothing and
// returns kFailed.
STK_ERRCODE STK_LCM_GetStackportInfo(u8 logic_port) {
  const STK_LCM_LOCAL_INFO_S* local = STK_LCM_GetLCMLocalInfo();
  if (local == nullptr || logic_port < lcm::kStackPort1 || logic_port > lcm::kStackModeRecord) return kFailed;

  const STK_LCM_STACKPORT_S& record = local->Port(logic_port);
  log::Debug(
      "[INFO][LCM]  : Stack port %u: membernum(%u), PhyUp membernum(%u), ProUp membernum(%u)\nPhyState(0x%x), ProState(0x%x), SrcModBlockState(0x%x), TwoDirBlockState(0x%x).\r\n",
      logic_port, record.MemberPortNum, record.PhyUpMemberPortNum, record.ProUpMemberPortNum, record.LinkState,
      record.ProState, record.SrcModBlockState, record.STPBlockState);
  return kOk;
}

// Leaves the marks set, so each call while management runs notifies about every marked port again.
// The troubleshooting items are not rewritten, since ClaimScheduling wrote them whether or not
// management was running.
STK_ERRCODE STK_LCM_QosResCheck() {
  const STK_LCM_LOCAL_INFO_S* local = STK_LCM_GetLCMLocalInfo();
  if (local == nullptr) return kFailed;
  if (!pub::IsMngRunning()) return kOk;

  log::Debug("[INFO][LCM]  : MNG start work, need to check QOS resource.\r\n");
  for (u32 stack_port : StackPortIds()) {
    for (const STK_LCM_MEMPORT_S& member : lcm::Members(local->Port(stack_port))) {
      if (member.QosShortage != 0) NotifyShortage(lcm::MemberPortName(member.PanelPort, local->StackId).Text);
    }
  }
  return kOk;
}

}  // namespace swarm
