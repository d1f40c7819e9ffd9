/*
 * Follows the physical link of the member ports by polling and acts when it differs from the
 * member's LinkState, the last state accepted. STK_LCM_TorPortPhyStateCheck reads each usable port
 * and hands the state on to FoundDown or FoundUp. STK_LCM_PortPhyStateCheck does the like for main
 * control boards, where early downs are ignored, a slave board reports changes and a master
 * handles a down itself. Both read through ReadSettled, which believes a change only after
 * repeated reads. A down also ends the member's protocol in the first path; an up changes only the
 * physical state and its alarms.
 */
#include "lcm/port/physical_state.h"

#include "adp/board/box_answers.h"
#include "adp/port/port_state.h"
#include "adp/port/port_type.h"
#include "base/log.h"
#include "lcm/board/port_state.h"
#include "lcm/link/detect.h"
#include "lcm/link/negotiation.h"
#include "lcm/local_info.h"
#include "lcm/port/down.h"
#include "lcm/port/quit.h"
#include "lcm/report/port_alarms.h"
#include "lcm/report/trouble.h"
#include "lcm/thread.h"
#include "platform/ports.h"
#include "pub/board/attributes.h"
#include "pub/board/port_facts.h"
#include "pub/mng/trouble.h"

namespace swarm {

using namespace lcm;

namespace {

constexpr u32 kReadsToBelieveAChange = 3;

// A port that has sent this many detects and heard next to none may have lost its stack type.
constexpr u32 kUnansweredDetects = 400;
// The send count may move by more than one between two checks, so a range of counts is tested and
// not 400 alone.
constexpr u32 kUnansweredWindow = 10;
// Up to this many received detects still count as next to none.
constexpr u32 kStrayDetects = 4;

// The links of a main control board flap while it starts: downs count only after this many checks.
constexpr u32 kBoardSettleChecks = 300;

// Reads again for as long as the port seems to have changed. The result is that of the last read.
STK_ERRCODE ReadSettled(STK_ERRCODE (*read)(STK_PANEL_PORT, u32*), const STK_LCM_MEMPORT_S& member, u32* state) {
  STK_ERRCODE rc = kOk;
  for (u32 reads = 0; reads < kReadsToBelieveAChange; ++reads) {
    rc = read(member.PanelPort, state);
    // For a member known to be up, down then up stops at the second read as no change, while down
    // three times is reported as down.
    if (rc == kOk && *state == member.LinkState) break;
  }
  return rc;
}

// The steps before the LinkState test repeat on each check that finds the port down; those after
// it run once per change. The alarm is resumed first because it needs the peer's port and stack
// id, which are forgotten next.
void FoundDown(STK_LCM_MEMPORT_S& member, u32 stack_port, u32 stack_id) {
  STK_LCM_AlarmResume(&member, member.PeerPort, member.PeerStackID);
  ForgetPeerPort(member);
  member.DiffForward = 0;
  if (member.LinkState != kPortUp) return;

  log::Debug("[INFO][LCM]  : Detect memport physical state up to down, port: %d, panelport is %x\r\n\r\n", stack_port,
             member.PanelPort);
  // STK_MemPortQuitPro records a failure for a member whose protocol is already down, so it is
  // called only for one that is up.
  if (member.ProState == kPortUp) STK_MemPortQuitPro(&member, kLocalNet, stack_port);
  // The quit resets the negotiation itself; this serves a member that went down while still
  // negotiating, for which the quit was skipped.
  if (member.NegState != kNegIdle) STK_InitPortNegoInfo(&member);
  member.LinkState = kPortDown;
  BlockWhenTheFarEndHasLeft(stack_port);
  STK_LCM_SetPortTroubleShoot(stack_port, member.PanelPort, stack_id, pub::kTroubleRaise);
  STK_LCM_StackMemPortDownAlarm(&member, stack_id, kAlarmClearLater);
}

void FoundUp(STK_LCM_MEMPORT_S& member, u32 stack_port, u32 stack_id) {
  // A port whose wait time has not run out keeps LinkState down, so a later check still sees the
  // change and takes it then. Until that, and while a port simply stays up, only its type is
  // checked.
  if (member.LinkState != kPortDown || member.PortWaitTime != 0) {
    STK_LCM_CheckPortType(&member);
    return;
  }
  log::Debug("[INFO][LCM]  : Detect memport physical state down to up(TOR), port:%d, panelport is %#x.\r\n", stack_port,
             member.PanelPort);
  member.LinkState = kPortUp;
  STK_LCM_SetPortTroubleShoot(stack_port, member.PanelPort, stack_id, pub::kTroubleClear);
  STK_LCM_StackMemPortDownAlarm(&member, stack_id, kAlarmEvaluateLater);
}

// Every board stores the new state, but only a slave reports it and notes what it has reported.
void BoardPortCameUp(STK_LCM_MEMPORT_S& member, u32 index) {
  log::Debug("[INFO][LCM]  : Detect memport physical state down to up, netchip:%d, port:%d, panelport is %x\r\n\r\n",
             kLocalNet, index + 1, member.PanelPort);
  if (STK_IsBoardSlave() == 1) {
    STK_LCM_SendPortStateInfo(kLocalNet, index, member.PanelPort, kWentUp);
    member.LastLinkState = kPortUp;
    member.ReportState = kReportedPhyUp;
  }
  member.LinkState = kPortUp;
}

void CheckBoardPort(STK_LCM_MEMPORT_S& member, u32 index) {
  // Counts every check of the member, whatever its state. lcm::ForgetPeer sets both fields back to
  // 0, so the settling period starts again after the protocol has gone down.
  if (++member.PhyCheckCnt > kBoardSettleChecks && member.PhyCheckStarted == 0) {
    log::Debug("[INFO][LCM]  : Start physical port status check, the port is %x\r\n\r\n", member.PanelPort);
    member.PhyCheckStarted = 1;
  }
  // A board that cannot tell the state leaves it as it is.
  u32 state = member.LinkState;
  if (STK_PortPhyStateChangedPro(&member, &state) != kOk) return;
  if (state == kPortDown && member.LinkState == kPortUp) {
    STK_PortStateFromUpToDownProcess(&member, kLocalNet, index);
  } else if (state == kPortUp && member.LinkState == kPortDown) {
    BoardPortCameUp(member, index);
  } else {
    STK_LCM_PortStateChgResend();
  }
}

}  // namespace

// A port that is not usable, or whose state cannot be read, keeps its last known state.
STK_ERRCODE STK_LCM_TorPortPhyStateCheck() {
  STK_LCM_LOCAL_INFO_S* local = STK_LCM_GetLCMLocalInfo();
  if (local == nullptr) return kFailed;
  for (auto [number, port] : StackPorts(*local)) {
    if (port.MemberPortNum == 0) continue;
    for (STK_LCM_MEMPORT_S& member : Members(port)) {
      // Gives up the whole pass, not just this stack port, and still returns kOk. The next pass
      // starts again from the first stack port.
      if (IsOverloaded()) {
        log::Debug("[INFO][LCM]  : Time is too long, stack process next\r\n");
        return kOk;
      }
      if (STK_IfPortOfCardUsable(member.PanelPort) != 1) continue;
      u32 state = kPortDown;
      if (ReadSettled(STK_GetPortLinkStateByHoldTime, member, &state) == kOk) {
        STK_LCM_TorPortPhyStateCheckFur(state, number - 1, &member);
      }
    }
  }
  return kOk;
}

// Any state other than up and down is ignored. The index counts from 0, hence the 1 added for the
// stack port number.
void STK_LCM_TorPortPhyStateCheckFur(u32 state, u32 index, STK_LCM_MEMPORT_S* member) {
  if (member == nullptr) {
    log::Debug("[ERR][LCM]   : MemberPort is NULL when check port phy state\r\n");
    return;
  }
  const STK_LCM_LOCAL_INFO_S* local = STK_LCM_GetLCMLocalInfo();
  if (local == nullptr) return;
  if (state == kPortDown) FoundDown(*member, index + 1, local->StackId);
  if (state == kPortUp) FoundUp(*member, index + 1, local->StackId);
}

void STK_LCM_CheckPortType(STK_LCM_MEMPORT_S* member) {
  if (member == nullptr || member->ProState == kPortUp || member->DetectRecvCnt > kStrayDetects) return;
  // The range is 400 to 409. With 403 sent and 2 received the type is forced and the count becomes
  // 413, outside the range. Once lcm::ForgetPeer has zeroed the counters, the port can reach it
  // again.
  if (!Numbers(kUnansweredDetects, kUnansweredDetects + kUnansweredWindow - 1).Contains(member->DetectSndCnt)) return;
  log::Debug(
      "[ERR][LCM]   : The port(%x) need change port type, RecvCount: %u, SendCount: %u, DownReason: %u, CheckRlt: %u, TimerCount: %u\r\n",
      member->PanelPort, member->DetectRecvCnt, member->DetectSndCnt, member->DownReason, member->CheckRet,
      member->DetectOverTimeCnt.load());
  STK_ForcedSetPortType(member->PanelPort, platform::kStackPort);
  member->DetectSndCnt += kUnansweredWindow;  // leaves the window, so that the type is forced once
}

// Does nothing, with kOk, unless the chip id is that of the local net. Unlike the other check it
// does not stop for overload.
STK_ERRCODE STK_LCM_PortPhyStateCheck() {
  STK_LCM_LOCAL_INFO_S* local = STK_LCM_GetLCMLocalInfo();
  if (local == nullptr) return kFailed;
  if (STK_GetNetChipId() != kLocalNet) return kOk;
  for (auto [number, port] : StackPorts(*local)) {
    if (port.MemberPortNum == 0) continue;
    for (STK_LCM_MEMPORT_S& member : Members(port)) CheckBoardPort(member, number - 1);
  }
  return kOk;
}

// The result tells whether the last read worked, not whether the state changed; the caller
// compares the state with LinkState.
STK_ERRCODE STK_PortPhyStateChangedPro(const STK_LCM_MEMPORT_S* member, u32* state) {
  if (member == nullptr || state == nullptr) return kLcmNullArgument;
  return ReadSettled(STK_GetPortPhyState, *member, state);
}

void STK_PortStateFromUpToDownProcess(STK_LCM_MEMPORT_S* member, u32 net, u32 index) {
  // Checks 1 to 299 return here with LinkState still up, so a port that stays down is found again
  // each time, and its down is taken at check 300.
  if (member == nullptr || member->PhyCheckCnt < kBoardSettleChecks) return;
  log::Debug("[ERR][LCM]   : Detect memport physical state up to down, netchip:%d, port:%d, panelport is %x\r\n\r\n",
             net, index + 1, member->PanelPort);
  log::Notice(log::kLcm, "Detect member port physical state up to down. NETCHIP: %d, STACKPORT: %d, PANELPORT: %x.",
              net, index + 1, member->PanelPort);
  // A board that is neither slave nor master only stores the new LinkState.
  if (STK_IsBoardSlave() == 1) {
    STK_LCM_SendPortStateInfo(net, index, member->PanelPort, kWentDown);
    member->LastLinkState = kPortDown;
    member->ReportState = kReportedPhyDown;
    member->DownReason = kLinkUnchecked;
  } else if (STK_IsBoardMaster() == 1) {
    STK_LCM_MemberportPhyDownPro(net, member->PanelPort);
  }
  member->LinkState = kPortDown;
}

// A report that the board master has not acknowledged is not repeated.
void STK_LCM_PortStateChgResend() {}

}  // namespace swarm
