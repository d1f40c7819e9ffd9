#pragma once

#include "base/codes.h"
#include "base/fabric_limits.h"
#include "base/mac.h"
#include "base/types.h"

namespace swarm {

namespace leaf {

inline constexpr u32 kParentValid = 100;
inline constexpr u32 kDefaultDetectTime = 40;
inline constexpr u32 kMaxDetectTime = 60;
inline constexpr u32 kIndexedPortNumbers = 24;

}  // namespace leaf

// The parent behind one logic port.
struct VSTK_RMLCM_PARENT_S {
  u32 ValidFlag;  // leaf::kParentValid while a parent is known
  u32 StackID;    // also the destination slot of packets for it
  u32 StackRole;
  u32 StackPriority;
  u32 RunState;
  Mac ParentDeviceMAC;
  Mac MasterMAC;  // never filled
  u32 HashType;
  u32 DetectTime;   // in 500 ms periods, as the parent sent it
  u8 EnhashOffset;  // this and the next are the value plus 1; 0 is not set
  u8 EnhashMode;
};

// The leaf's view of the parents' system. It outlives a rebuild of the local info.
struct VSTK_RMLCM_LOCAL_S {
  u32 PacketIndex[leaf::kIndexedPortNumbers];  // the next detect index, by port number - 1
  u32 FloodState;                              // 1 once a flood-block decision was applied
  u32 RunState;                                // follows the leaf protocol's
  u32 FloodBlock;
  u32 LostParTime;  // seconds without a protocol-up logic port
  u32 ParentDomainID;
  u32 LocatedSlotID;  // the slot that the parents allot
  u32 LocalFabricPort;
  u32 MasterState;
  u32 MasterPriority;
  Mac StandByMAC;
  Mac SysMasterMAC;
  u32 CheckMasterAliveSendCnt;  // from 100 while the old master is being checked
  u32 CheckMasterAliveRecvCnt;
  Mac NewSysMasterMAC;
  VSTK_RMLCM_PARENT_S Parent[vstk::kLeafLogicPortCount];  // by logic port - 1
  u32 UnitCount;
  u32 UnitState[vstk::kMaxChipUnits];  // up while the chip has a protocol-up member
};

// Filled with ones and never interpreted.
struct VSTK_RMLCM_PAR_INFO_S {
  u32 Words[8];
};

STK_API VSTK_RMLCM_LOCAL_S g_stRMLCMLocal;
STK_API VSTK_RMLCM_PAR_INFO_S g_astRMLCMParInfo[vstk::kLeafLogicPortCount];
// 1 once the management process has announced that the parents will reboot.
STK_API u8 g_ucParentPreReboot;

STK_API VSTK_RMLCM_PAR_INFO_S* VSTK_RMLCM_GetParInfo();
STK_API u32* VSTK_RMLCM_GetLostParTime();
STK_API u32 VSTK_RMLCM_GetRemoteSlotId();
STK_API u32 VSTK_RMLCM_GetLocalFabricPort();
STK_API STK_ERRCODE VSTK_RMLCM_GetUintState(u32 unit, u32* state);
// *needed is 1 when exactly one unit has no uplink; only then is *unit written, with that unit.
STK_API STK_ERRCODE VSTK_RMLCM_GetInterRoute(u32* needed, u32* unit);
// Fails, giving the default, for a logic port without a known parent.
STK_API STK_ERRCODE VSTK_RMLCM_GetDetectTimeOut(u32 logic_port, u32* periods);
STK_API void VSTK_RMLCM_SetPreReboot(u8 announced);
STK_API u8 VSTK_RMLCM_GetPreReboot();

namespace leaf {

// The logic port must be 1 or 2.
inline VSTK_RMLCM_PARENT_S& ParentOf(u32 logic_port) { return g_stRMLCMLocal.Parent[logic_port - 1]; }

// All zeros and all ones both stand for "none".
constexpr bool IsKnownMac(const Mac& mac) { return !mac.IsZero() && !mac.IsBroadcast(); }

}  // namespace leaf

}  // namespace swarm
