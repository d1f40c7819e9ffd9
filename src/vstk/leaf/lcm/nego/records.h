#pragma once

#include "base/codes.h"
#include "base/types.h"

namespace swarm {

enum VSTK_LEAF_TYPE_E : u32 {
  VSTK_LEAF_TYPE_TOR = 1,      // under box parents, over HiGig uplinks
  VSTK_LEAF_TYPE_CHASSIS = 2,  // a line card of a chassis parent, over Eth-Trunks
};

enum VSTK_LEAF_NEGO_STATE_E : u32 {
  VSTK_LEAF_NEGO_NONE = 0,
  VSTK_LEAF_NEGO_INIT = 1,   // the switch mode fixes the type
  VSTK_LEAF_NEGO_START = 2,  // the type is open and alternates
  VSTK_LEAF_NEGO_FINISH = 3,
  VSTK_LEAF_NEGO_TIMEOUT = 4,
};

enum VSTK_PORT_NEGO_STATE_E : u32 {
  VSTK_PORT_NEGO_IDLE = 1,
  VSTK_PORT_NEGO_START = 2,  // only 40GE ports may come up
  VSTK_PORT_NEGO_FINISH = 3,
  VSTK_PORT_NEGO_TIMEOUT = 4,  // the first port of either kind decides
};

enum VSTK_PORT_NEGO_RST_E : u32 {
  VSTK_PORT_NEGO_RST_NONE = 1,
  VSTK_PORT_NEGO_RST_10GE = 2,
  VSTK_PORT_NEGO_RST_40GE = 3,
};

// Times count one-second checks.
struct VSTK_LEAF_NEGO_INFO_S {
  u32 LeafNegoTime = 0;      // since the last change of type
  u32 LeafNegoTimeLock = 0;  // 1 while the type changes
  u32 LeafNegoState = VSTK_LEAF_NEGO_NONE;
  u32 CurrentNegoType = VSTK_LEAF_TYPE_TOR;
  u32 NegoRst = 0;           // the type that won
  u32 LeafNegoTimeOut = 10;  // how long each type is proposed
};

struct VSTK_PORT_NEGO_INFO_S {
  u32 PortNegoTime = 0;
  u32 PortNegoState = VSTK_PORT_NEGO_IDLE;
  u32 PortNegoRst = VSTK_PORT_NEGO_RST_NONE;
};

// Both outlive the link manager's other records.
STK_API VSTK_LEAF_NEGO_INFO_S g_stLeafNegoInfo;
STK_API VSTK_PORT_NEGO_INFO_S g_stPortNegoInfo;

// The setters of states, types and results refuse a value that has no meaning.
STK_API STK_ERRCODE VSTK_RMLCM_SetLeafNegoState(u32 state);
STK_API u32 VSTK_RMLCM_GetLeafNegoState();
STK_API STK_ERRCODE VSTK_RMLCM_SetCurrentNegoType(u32 type);
STK_API u32 VSTK_RMLCM_GetCurrentNegoType();
STK_API STK_ERRCODE VSTK_RMLCM_AddLeafNegoTime();
STK_API u32 VSTK_RMLCM_GetLeafNegoTime();
STK_API STK_ERRCODE VSTK_RMLCM_ClearLeafNegoTime();
STK_API STK_ERRCODE VSTK_RMLCM_SetLeafNegoTimeLock(u32 lock);
STK_API u32 VSTK_RMLCM_GetLeafNegoTimeLock();
STK_API STK_ERRCODE VSTK_RMLCM_SetLeafNegoTimeOut(u32 checks);
STK_API u32 VSTK_RMLCM_GetLeafNegoTimeOut();
STK_API u32 VSTK_RMLCM_GetNegoRst();

STK_API STK_ERRCODE VSTK_RMLCM_AddPortNegoTime();
STK_API u32 VSTK_RMLCM_GetPortNegoTime();
STK_API STK_ERRCODE VSTK_RMLCM_ClearPortNegoTime();
STK_API STK_ERRCODE VSTK_RMLCM_SetPortNegoState(u32 state);
STK_API u32 VSTK_RMLCM_GetPortNegoState();
STK_API STK_ERRCODE VSTK_RMLCM_SetPortNegoRst(u32 result);
STK_API u32 VSTK_RMLCM_GetPortNegoRst();

}  // namespace swarm
