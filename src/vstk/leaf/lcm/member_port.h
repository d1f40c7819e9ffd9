#pragma once

#include "adp/port/crc_window.h"
#include "base/mac.h"
#include "base/panel_port.h"
#include "base/types.h"
#include "lcm/member_port.h"

namespace swarm {

namespace leaf {

// The states and verdicts mean what they mean on a stack link.
using lcm::IsSamePort;
using lcm::kLinkInvalid;
using lcm::kLinkValid;
using lcm::kPortDown;
using lcm::kPortUp;
using lcm::kReportedDown;
using lcm::kReportedUp;

// Why the leaf refused a parent's detect request. It goes back to the parent in every request and acknowledgement.
enum CheckCode : u8 {
  kCheckPassed = 0,
  kCheckBadCrc = 2,
  kCheckNoAck = 3,
  kCheckPeerNegotiating = 4,
  kCheckOwnPacket = 5,
  kCheckOtherFabricPort = 7,
  kCheckNoMasterMac = 9,
  kCheckForeignMaster = 10,
  kCheckOtherLogicPort = 11,
  kCheckOtherDomain = 12,
  kCheckBadDomain = 13,
  kCheckBadSlot = 14,
  kCheckBadFabricPort = 16,
  kCheckPeerRefuses = 21,
  kCheckOtherSlot = 23,
};

inline constexpr u8 kNoUnit = 0xFF;
inline constexpr u8 kNoModId = 0xFF;
inline constexpr u32 kNoDomain = 0xFFFFFFFF;

// Values of PortWaitTime.
inline constexpr u8 kWaitAfterShutdown = 20;
inline constexpr u8 kWaitAfterLineCardChange = 10;

}  // namespace leaf

// One uplink. Times count the 500 ms periods of the detect check.
struct VSTK_RMLCM_MEMBER_PORT_S {
  STK_PANEL_PORT PanelPort;
  u32 LinkState;
  u32 PreLinkState;  // STK_PORT_PRE_LINK_STATE_E
  u32 ProState;
  u32 DownReason;    // lcm::LinkVerdict
  u32 ConflictFlag;  // 1 while the port's configuration conflicts with the system's
  u8 PortWaitTime;   // until a link that came back is taken up
  u8 AckRecvFlag;
  u8 PortCheckRlt;  // leaf::CheckCode
  u8 AckCount;
  u8 BoardLostPending;   // chassis leaf: the next request finishes the loss of the parent's board
  u32 DetectTimerCount;  // since the last request processed
  u32 DetectSendCount;
  u32 DetectRecvCount;
  u32 StartCount;  // polls of the link
  u32 PortEventCount;
  u32 AckTimerOut;  // since the last acknowledgement accepted
  u32 ErrPktCount;
  u32 ReportState;  // what the management process was last told

  // From the last request that was checked, whether accepted or not.
  STK_PANEL_PORT PeerPortRec;
  u32 PeerStackIdRec;

  // Each is 1 once its fault has been logged.
  u32 ConsolePrintFlag;
  u32 DiffDevFlag;
  u32 DiffDevTypeFlag;
  u32 DiffLogicPortFlag;
  u32 OwnPktFlag;

  // The parent's end of the link, while the protocol is up.
  STK_PANEL_PORT PeerPanelPort;
  u32 PeerStackId;
  u32 PeerDomainId;
  u32 PeerLogicPort;
  u32 PeerDownReason;
  u32 PeerProState;
  Mac PeerMac;
  u8 PeerUnit;
  u8 PeerModId;

  STK_CRC_ERR_WINDOW_S CrcErrStat;
  STK_LCM_PORT_EVENT_S* EventHead;
  STK_LCM_PORT_EVENT_S* EventTail;
  VSTK_RMLCM_MEMBER_PORT_S* Next;
};

namespace leaf {

using Member = VSTK_RMLCM_MEMBER_PORT_S;

inline bool IsProUp(const Member& member) { return member.ProState == kPortUp; }
inline bool IsReportedUp(const Member& member) { return member.ReportState == kReportedUp; }
inline bool IsTrunkMember(const Member& member) { return IsProUp(member) && IsReportedUp(member); }

// The board of a chassis parent, or the stack ID of a box parent. Outside input: check it before indexing.
inline u32 PeerSlotOf(const Member& member) { return PanelPort(member.PeerPanelPort).Slot(); }

inline bool HasFreshDetect(const Member& member) {
  constexpr u32 kMaxSilentPeriods = 5;
  return member.DetectTimerCount <= kMaxSilentPeriods && member.AckTimerOut <= kMaxSilentPeriods;
}

inline bool HasCleanCrc(const Member& member) {
  constexpr u32 kMaxCrcErrors = 7;
  return member.CrcErrStat.PeerCrcState <= kMaxCrcErrors && member.CrcErrStat.CrcState <= kMaxCrcErrors;
}

// Leaves PeerStackId, by which the routes toward the lost parent are still to be found.
inline void ForgetPeer(Member& member) {
  member.PeerPanelPort = kInvalidPort;
  member.PeerDomainId = kNoDomain;
  member.PeerLogicPort = 0;
  member.PeerProState = kPortDown;
  member.PeerMac = Mac::Broadcast();
  member.PeerUnit = kNoUnit;
  member.PeerModId = kNoModId;
  member.CrcErrStat = {};
}

}  // namespace leaf

}  // namespace swarm
