#pragma once

#include "base/types.h"

namespace swarm {

// How far the forwarding toward the parents is programmed.
struct VSTK_LEAF_UP_FLOW_INFO_S {
  u32 OverrideFlag[2];     // by logic port; leaf::SteeringState
  u32 SubtrunkFlag[2];     // by logic port; leaf::SteeringState
  u32 RemoteRouteFlag[2];  // by unit; 1 once its base trunk is filled
  u32 MaxUpFlowFlag;       // leaf::kUpFlowMaximized, or anything else for off
};

STK_API VSTK_LEAF_UP_FLOW_INFO_S g_stLeafUpFlowInfo;

// The setters ignore a logic port that is not in use; the getters answer it with an error code.
STK_API void VSTK_RMLCM_SetOverrideFlag(u32 logic_port, u32 flag);
STK_API u32 VSTK_RMLCM_GetOverrideFlag(u32 logic_port);
STK_API void VSTK_RMLCM_SetSubtrunkFlag(u32 logic_port, u32 flag);
// Always leaf::kSteeringUndone on the dual-chip 3955.
STK_API u32 VSTK_RMLCM_GetSubtrunkFlag(u32 logic_port);
STK_API void VSTK_RMLCM_SetRemoteRouteFlag(u32 unit, u32 flag);
STK_API u32 VSTK_RMLCM_GetRemoteRouteFlag(u32 unit);
// Stored only on the one-chip model that routes by override.
STK_API void VSTK_RMLCM_SetMaxUpFlowFlag(u32 mode);
STK_API u32 VSTK_RMLCM_GetMaxUpFlowFlag();

namespace leaf {

// Whether a parent's module IDs are steered onto its own logic port, by override or by sub-trunk. 0 at load.
enum SteeringState : u32 { kSteeringUndone = 1, kSteeringSet = 2 };

inline constexpr u32 kUpFlowMaximized = 1;

}  // namespace leaf

}  // namespace swarm
