#pragma once

#include "base/codes.h"
#include "base/fabric_limits.h"
#include "base/mac.h"
#include "base/panel_port.h"
#include "vstk/common/packets/neighbour_info.h"

namespace swarm {

struct STK_LCM_MEMPORT_S;
struct STK_LCM_PORT_EVENT_S;

// Fabric ports are 1..24, logical ports 3..26. The link thread writes these records; others read them without a lock.

namespace parent {

// What the topology has decided for a fabric port. The last two lift the block but for the leaf's own traffic.
enum BlockState : u32 { kBlockAll = 1, kBlockSource = 2, kBlockOwnSlot = 3 };

enum NbrAckState : u32 { kFoundNotAcked = 1, kLostNotAcked = 2 };

inline constexpr u32 kUnset = 0xFFFFFFFF;
inline constexpr STK_ERRCODE kNoLocalRecord = LcmError(0);

// In periods of 500 ms.
inline constexpr u32 kMaxDetectTimeout = 60;
inline constexpr u32 kDefaultDetectTimeout = 40;
constexpr bool IsDetectTimeout(u32 periods) { return periods >= 1 && periods <= kMaxDetectTimeout; }

inline constexpr u32 kMaxMemberPorts = 128;  // over all fabric ports

}  // namespace parent

using VSTK_PRLCM_PORT_EVENT_S = STK_LCM_PORT_EVENT_S;

struct VSTK_PRLCM_FABRIC_PORT_S {
  u32 id;  // the fabric port's number; outside 1..24 while it is not created
  u32 ProState;
  u32 FloodIsolate;
  u32 BlockSrcSlotID;  // parent::kUnset for none
  u32 MemberNum;       // as configured; the list can be shorter
  u32 ProUpNum;
  u32 PhyUpNum;        // 1 while the management process calls the port physically up
  u32 NbrInfoAckFlag;  // parent::NbrAckState
  u32 PeerSlot;
  u32 PeerStackPortId;
  u32 FabPortProAlarmFlag;
  STK_PANEL_PORT SendPort;  // kInvalidPort until one is chosen; written by whichever thread sends
  u32 BindSlot;
  u32 DetectTimeout;
  u32 HashMode;
  u32 PortEventNum;
  u32 NegotiationFlag;
  u8 EnhashOffset;
  u8 EnhashMode;
  u32 PortBlockState;  // parent::BlockState
  VSTK_PRLCM_PORT_EVENT_S* EventHead;
  VSTK_PRLCM_PORT_EVENT_S* EventTail;
  STK_LCM_MEMPORT_S* MemberHead;
  STK_LCM_MEMPORT_S* MemberTail;
};

struct VSTK_PRLCM_LOCAL_INFO_S {
  u32 DomainId;
  u32 StackId;
  u32 EnableFlag;
  u32 Priority;
  Mac MAC;
  u8 MixedLeafEnable;
  u32 DeviceType;
  u32 StackRole;
  u32 RunState;
  VSTK_PRLCM_FABRIC_PORT_S FabricPort[vstk::kFabricPortCount];
  VSTK_PRLCM_REMOTE_NBR_S Neighbours;
};

// What the periodic duties have seen so far.
struct VSTK_PRLCM_TIME_LOCAL_INFO_S {
  u32 StackMngRun;  // this and the next are only printed
  u32 FeStartWork;
  u32 ReportPort;  // 1 once the member ports have been reported after the forwarding service started
  u32 RunState;
  u32 StackRole;
};

struct VSTK_PRLCM_PORT_INIT_STATE_S {
  u32 Initiating;
  u32 PortInitOver;
  u32 InitOverPortCnt;
};

// NULL before the init and after a failed one.
STK_API VSTK_PRLCM_LOCAL_INFO_S* g_pstPRLCMLocalInfo;
STK_API VSTK_PRLCM_TIME_LOCAL_INFO_S g_stPRLCMTimeLocalInfo;
STK_API VSTK_PRLCM_PORT_INIT_STATE_S g_stPortInitState;
// Whether the single-homed alarm is enabled.
STK_API u32 g_uiValarmEnable;

STK_API VSTK_PRLCM_LOCAL_INFO_S* VSTK_PRLCM_GetLCMLocalInfo();
STK_API VSTK_PRLCM_TIME_LOCAL_INFO_S* VSTK_PRLCM_GetTimeLocalInfo();
STK_API VSTK_PRLCM_PORT_INIT_STATE_S* VSTK_PRLCM_GetPortInitStatus();
STK_API void VSTK_PRLCM_SetValarmEnable(u32 enable);
STK_API u32 VSTK_PRLCM_GetValarmEnable();

// Copies the local member's role and state into the local record.
STK_API STK_ERRCODE VSTK_PRLCM_UpdateGlobalInfo();
STK_API STK_ERRCODE VSTK_PRLCM_SetDomain(u32 domain);
STK_API STK_ERRCODE VSTK_PRLCM_SetStackID(u32 stack_id);

// These two change the record, not the chip.
STK_API STK_ERRCODE VSTK_PRLCM_SetFloodIsolateState(u32 logic_port, u32 isolate);
STK_API STK_ERRCODE VSTK_PRLCM_SetPortBlockState(u32 logic_port, u32 state, u32 source_slot);

STK_API STK_ERRCODE VSTK_PRLCM_GetPortHeadByLogPort(u32 logic_port, STK_LCM_MEMPORT_S** head);
STK_API u32 VSTK_PRLCM_CheckIfFabricportHasNbr(u32 fabric_port);

}  // namespace swarm
