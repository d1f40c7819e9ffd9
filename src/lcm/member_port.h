#pragma once

#include <atomic>

#include "adp/port/crc_window.h"
#include "base/codes.h"
#include "base/mac.h"
#include "base/panel_port.h"
#include "base/ranges.h"
#include "pub/stack/nvram_layout.h"

namespace swarm {

struct STK_LCM_PORT_EVENT_S;

// PreLinkState: whether a physical down is on its way to the link thread.
enum STK_PORT_PRE_LINK_STATE_E : u32 {
  STK_PORT_LINK_DOWN_PROCESSED = 0,
  STK_PORT_LINK_DOWN_PENDING = 1,
};

namespace lcm {

// LinkState and ProState of member ports and of stack ports.
enum PortState : u32 { kPortDown = 0, kPortUp = 1 };

// DownReason: what this end thinks of the link. It travels in every detect.
enum LinkVerdict : u32 {
  kLinkUnchecked = 0,
  kLinkValid = 1,
  kLinkInvalid = 2,
  kLinkInvalidAtPeer = 3,
};

// CheckRet on a stack link. The fabric's link checks store further codes of their own in the same field.
enum CheckResult : u32 {
  kCheckNone = 0,
  kCheckOwnDetect = 5,
  kCheckWrongDomain = 12,
  kCheckWrongDeviceType = 19,
  kCheckPeerRefuses = 21,
  kCheckErrorDown = 37,
  kCheckDetectTimeout = 38,
  kCheckDifferentDevices = 39,
  kCheckDifferentStackPorts = 40,
  kCheckUpgradeRefuses = 46,
  kCheckNoScheduling = 49,
};

// ReportState. The first two and the last are a board slave's reports to the board master.
enum PortReport : u32 {
  kReportedPhyDown = 1,
  kReportedPhyUp = 2,
  kReportedUp = 3,
  kReportedDown = 4,
  kReportAcknowledged = 5,
};

// NegState.
enum NegotiationState : u8 {
  kNegIdle = 0,
  kNegStarted = 1,
  kNegPreActive = 2,  // the port has been switched to a stack port
  kNegWork = 3,
};

// For STK_SetQosSchMod.
enum SchedulingMode : u32 { kStackScheduling = 1, kOrdinaryScheduling = 2 };

// DownAlarmPending.
enum PendingAlarm : u8 { kNoAlarmPending = 0, kRaisePending = 1, kClearPending = 2 };

inline constexpr u32 kMaxMemberPorts = cfg::kMaxLogicPortMembers;   // of stack port 1 or 2
inline constexpr u32 kMaxStackModePorts = cfg::kMaxStackModePorts;  // the longest member list there is
inline constexpr u8 kMaxPortWaitTime = 20;                          // 500 ms periods
inline constexpr u32 kTimeTextSize = 40;

}  // namespace lcm

// One physical port of a stack port or, on a fabric parent, of a fabric port.
struct STK_LCM_MEMPORT_S {
  STK_PANEL_PORT PanelPort;  // carries the own stack ID; lookups compare the low 16 bits
  u32 LinkState;
  u32 PreLinkState;
  u32 ProState;
  u32 DownReason;
  u32 CheckRet;
  u32 ReportState;
  u8 PortWaitTime;                    // 500 ms periods for which a link that comes up is not yet taken as up
  char DownTime[lcm::kTimeTextSize];  // when the protocol last went down

  // What the peer's detects said.
  Mac PeerMAC;          // all 0xFF until learnt
  Mac HeardMAC;         // of the last detect that arrived, before it was judged; all 0xFF until one does
  u32 PeerDownDetects;  // detects of that sender in a row that showed its ProState of this link down
  u32 PeerStackportID;
  u32 PeerVersion;
  STK_PANEL_PORT PeerPort;
  u32 PeerStackID;
  u32 PeerDevType;
  u8 PeerChip;
  u8 NetChip;  // the net on which they arrive
  u8 PeerChoose;
  u8 LocalChoose;  // carried to the peer; above 7 it would steer packets away from this port
  u8 DiffForward;

  std::atomic<u32> DetectOverTimeCnt;  // 500 ms periods without a detect; reset from the receive context
  u32 DetectSndCnt;
  u32 DetectRecvCnt;
  u32 ERRMacDetectPktCnt;
  u32 ERRLogPortPktCnt;
  STK_CRC_ERR_WINDOW_S Crc;

  // The board-level physical-state check.
  u32 PhyCheckCnt;
  u32 PhyCheckStarted;
  u32 LastLinkState;

  // Each flag makes one kind of miscabling be reported once, until the alarms are resumed.
  u32 IsReportPhy;  // different devices behind one stack port
  u32 LinkCheckFlag;
  u32 DifDevType;   // another domain, device type or board type
  u32 IsDiffLogic;  // different stack ports of one device
  u32 IsStkLinkLoop;
  u32 AlarmCount;  // seconds without a detect while one of them is set
  u8 DownAlarm;
  u8 DownAlarmPending;
  u8 DownAlarmDelayCnt;
  u8 QosShortage;  // the scheduler had no resources for the port

  // Link negotiation of the cell-fabric devices; the counts are in 500 ms periods.
  u8 NegState;
  u8 PeerNegState;
  u8 NegStartFlag;
  u8 StartSentFlag;  // this end drives the handshake
  u8 DelayTimerFlag;
  u8 DelayTimerCnt;
  u8 FailureTimerFlag;
  u8 FailureTimerCnt;
  u8 NegTimeCnt;
  u8 WorkWaitCnt;

  // Used on fabric ports only.
  u8 PeerLogicPort;
  u8 DetectAckFlag;
  u8 PortDownTime;  // seconds since the port went down with an invalid-link alarm raised; 0 idle
  u8 PortNegoState;
  u8 PortCfgCheckFlag;  // the leaf has said that its port has other configuration
  Mac AlarmPeerMAC;
  u32 DetectAckTimerOut;
  u32 DetectAckRecvCnt;
  u32 PeriodCnt;
  u32 IsMleafSwitches;
  u32 IsMFabPorts;
  u32 IsFabLinkLoop;
  u32 IsIsolatedPort;
  u32 IsStackPort;
  u32 IsMSystems;
  u32 IsFirstIsolatedPort;
  u32 IsolatedPortCnt;
  u32 FabLinkErrAlarm;
  u32 IsFabMemPortPro;

  u32 PortEventNum;
  STK_LCM_PORT_EVENT_S* EventHead;
  STK_LCM_PORT_EVENT_S* EventTail;

  STK_LCM_MEMPORT_S* next;
};

// Stack ports 1 and 2 of net 0.
STK_API STK_ERRCODE STK_LCM_GetPhyportpointer(u32 net, u32 stack_port, STK_PANEL_PORT port, STK_LCM_MEMPORT_S** member);
// Stack ports 1 to 3.
STK_API STK_ERRCODE STK_LCM_GetPhypointerByPort(u32 stack_port, STK_PANEL_PORT port, STK_LCM_MEMPORT_S** member);
// Sets DetectOverTimeCnt of a member of stack port 1 or 2, from any thread. It takes no lock, whatever its name says:
// the count is atomic, which is what lets the receive path's pre-check clear it from its own thread.
STK_API STK_ERRCODE STK_LCM_TryLockPortAndSetDetectCntMutex(STK_PANEL_PORT port, u32 value);

namespace lcm {

// Whatever member ID either of them carries.
constexpr bool IsSamePort(STK_PANEL_PORT a, STK_PANEL_PORT b) {
  return PanelPort(a).OnBoard() == PanelPort(b).OnBoard();
}

inline auto MembersFrom(STK_LCM_MEMPORT_S* head, u32 limit = kMaxStackModePorts) {
  return Linked(head, &STK_LCM_MEMPORT_S::next, limit);
}

// The member of stack port 1 or 2 with this panel port, or null.
STK_LCM_MEMPORT_S* FindMember(u32 stack_port, STK_PANEL_PORT port);

struct LocatedMember {
  u32 StackPort;
  STK_LCM_MEMPORT_S* Member;  // null when the port is in neither
};
// Searches stack port 1, then 2.
LocatedMember LocateMember(STK_PANEL_PORT port);

// The port-down callback writes none of a member's record: its mark that the member's down is on its way to the link
// thread lies beside the record (lcm/port/handed_downs.h). For the members of stack ports 1 and 2 and of the stack-mode
// record; a record of another pool has only its own mark.
// In the callback, before the down is posted, and when the post fails.
void HandDownOver(const STK_LCM_MEMPORT_S& member);
void TakeDownBack(const STK_LCM_MEMPORT_S& member);
// STK_PORT_LINK_DOWN_PENDING while either the record or a down handed over marks the member.
u32 PreLinkStateOf(const STK_LCM_MEMPORT_S& member);
// In the link thread: the down is dealt with, whoever marked it.
void ClearPreLinkState(STK_LCM_MEMPORT_S& member);

// Its link is down, or the news that it is down is on its way to the link thread.
inline bool IsDownAlready(const STK_LCM_MEMPORT_S& member) {
  return member.LinkState == kPortDown || PreLinkStateOf(member) == STK_PORT_LINK_DOWN_PENDING;
}

// Clears what the link check notes of the far end from every detect, accepted or not.
inline void ForgetPeerPort(STK_LCM_MEMPORT_S& member) {
  member.PeerPort = 0;
  member.PeerChip = 0;
  member.PeerStackID = 0;
  member.PeerDevType = 0;
  member.NetChip = 0;
}

// A pooled record of a configured port that has heard nothing yet: down, reported down, no peer, down time stamped.
// Null without memory.
STK_LCM_MEMPORT_S* NewMemberPort(STK_PANEL_PORT port);
// Releases an unlinked record of NewMemberPort, with its events. It stays readable for walkers on other threads.
void FreeMemberPort(STK_LCM_MEMPORT_S* member);

}  // namespace lcm

}  // namespace swarm
