#pragma once

#include "base/fabric_limits.h"
#include "base/mac.h"
#include "base/panel_port.h"
#include "base/types.h"
#include "vstk/leaf/lcm/member_port.h"

namespace swarm {

namespace leaf {

inline constexpr u32 kMaxMemberPorts = 24;
inline constexpr u32 kMemberSlots = 2 * kMaxMemberPorts;  // of the pool that members come from
inline constexpr u32 kParentBoardCount = 16;              // a chassis parent's boards are 1..16
inline constexpr u32 kChassisLeafSlot = 1;                // a chassis leaf is the only board of its virtual chassis
inline constexpr u32 kNoLogicPort = 0;
inline constexpr u32 kUplinksPerUnit = 2;  // of a two-chip leaf: port numbers 1 and 2 on unit 0, 3 and 4 on unit 1
inline constexpr u32 kEngineWorks = 1;     // a parent board's forwarding engine

enum ParentKind : u8 { kParentUnknown = 0, kParentChassis = 1, kParentBox = 2 };
enum BlockState : u32 { kForwarding = 0, kBlocked = 1 };
// The last notice given about the ports; 0 before the first.
enum UpLpuStatus : u32 { kUpLpuEnabled = 2, kUpLpuDisabled = 3 };

enum UplinkAlarm : u32 { kAlarmPorts1And2, kAlarmPorts3And4, kAlarmAllPorts, kUplinkAlarmCount };

struct UplinkAlarmState {
  u32 RaiseCount;   // evaluations with the condition
  u32 ResumeCount;  // evaluations without it since the last with it
  u32 Raised;
  u32 First;        // the condition has been seen
  u32 ResumeFirst;  // the clearing has begun
};

}  // namespace leaf

// What a chassis leaf knows of one board of its parent.
struct VSTK_RMLCM_BOARD_NBR_S {
  u32 PeerStackId;
  u32 PortUpNum;
  u32 FeState;    // leaf::kEngineWorks or 0
  u32 LostDelay;  // 500 ms periods since a loss was deferred, from 1; 0 for none
  u32 NbrAbsent;  // 1 while it is not announced to TIPC; 0 also for a board never seen
};

// The uplinks toward one parent.
struct VSTK_RMLCM_LOGIC_PORT_S {
  u32 ProState;  // up while a neighbour is known
  u32 LinkState;
  u32 STPBlockState;
  u32 BlockState;
  u32 BlockSrcSlotid;
  u32 MemberNum;  // may exceed the length of the chain
  u32 ProUpMemberNum;
  u32 PhyUpMemberNum;
  u32 CheckFlag;  // cleared by a cabling fault
  u32 PeerStackId;
  u32 PeerLogicPort;
  u32 PortEventNum;
  STK_PANEL_PORT CarryProPort;                          // sends the control packets; 0 until chosen
  STK_PANEL_PORT TipcPhyPort[leaf::kParentBoardCount];  // by parent board - 1
  VSTK_RMLCM_MEMBER_PORT_S* MemberHead;
  VSTK_RMLCM_MEMBER_PORT_S* MemberTail;  // means nothing while the chain is empty
};

// The arrays of two are indexed by logic port - 1.
struct VSTK_RMLCM_LOCAL_INFO_S {
  u32 DomainId;
  u32 StackId;  // the slot that the parents allot
  u32 Priority;
  swarm::Mac Mac;
  u8 LeafNegoFlag;  // 1 once a parent was heard while the switch negotiated
  u8 ParentKind;    // leaf::ParentKind
  u32 DeviceType;
  u32 Role;
  u32 UpLpuStatus;  // leaf::UpLpuStatus
  VSTK_RMLCM_LOGIC_PORT_S LogicPort[vstk::kLeafLogicPortCount];
  swarm::Mac NbrMac[vstk::kLeafLogicPortCount];
  u8 NbrExist[vstk::kLeafLogicPortCount];
  u32 NbrState[vstk::kLeafLogicPortCount];
  u32 NbrPRStack[vstk::kLeafLogicPortCount];
  u32 NbrLogicPort[vstk::kLeafLogicPortCount];
  u32 RMSlot;
  leaf::UplinkAlarmState DualChipAlarm[leaf::kUplinkAlarmCount];
  VSTK_RMLCM_BOARD_NBR_S BoardNbr[leaf::kParentBoardCount + 1];  // by board slot
  u32 LinkCheckSwitch;                                           // 1 traces the detect checks
  u8 UplinkScheSet;
};

STK_API VSTK_RMLCM_LOCAL_INFO_S* g_pstRMLCMLocalInfo;

// NULL while there is no leaf link manager.
STK_API VSTK_RMLCM_LOCAL_INFO_S* VSTK_RMLCM_GetLCMLocalInfo();
// 1 when the parents are chassis.
STK_API u32 VSTK_RMLCM_IsChassisLTF();
// The number of logic ports in use: 1 on a chassis leaf, else 2.
STK_API u32 VSTK_RMLCM_GetMaxParentPerRemote();

namespace leaf {

using LocalInfo = VSTK_RMLCM_LOCAL_INFO_S;
using LogicPort = VSTK_RMLCM_LOGIC_PORT_S;

// By what the link manager has heard. The leaf protocol goes by the enable mode, vstk::IsChassisLeaf().
inline bool HasChassisParent() { return VSTK_RMLCM_IsChassisLTF() == 1; }

// Other threads walk these records, so they come from pools and are never returned to the host.

// Replaces the local info by a zeroed one, releasing the old one's members. NULL when none is to be had.
LocalInfo* NewLocalInfo();
// Releases the local info, if any, with the members that it still holds.
void ReleaseLocalInfo();

// A member with its initial values, on no chain yet, or NULL.
Member* NewMember(STK_PANEL_PORT panel_port);
// Where the member lies in the pool, below kMemberSlots, for what other threads keep of it; kMemberSlots for a record
// that is not the pool's.
u32 MemberSlot(const Member& member);
// For a member that is on no chain. Its events go with it.
void ReleaseMember(Member& member);
// Empties the chain.
void ReleaseMembers(LogicPort& port);

// Neither changes MemberNum. Unlinking gives false for a member that is not on the chain.
void AppendMember(LogicPort& port, Member& member);
bool UnlinkMember(LogicPort& port, const Member& member);

}  // namespace leaf

}  // namespace swarm
