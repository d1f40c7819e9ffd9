#pragma once

#include "base/codes.h"
#include "base/types.h"

namespace swarm {

struct STK_PRO_SPDU_S;

enum VSTK_RM_SM_EVENT_E : u32 {
  VSTK_RM_EVENT_NONE = 0,
  VSTK_RM_EVENT_ELECTION_FINISH = 1,
  VSTK_RM_EVENT_COLLECTION_FINISH = 2,
  VSTK_RM_EVENT_MASTER_DOWN = 3,
  VSTK_RM_EVENT_MASTER_CHANGE = 4,
  VSTK_RM_EVENT_STAND_ALONE = 5,
};

namespace leaf {

inline constexpr u32 kStateCount = 4;
inline constexpr u32 kEventCount = 6;

struct Transition {
  u32 (*Action)(const STK_PRO_SPDU_S* spdu);  // returns the next state, or 0 to leave that to NextState
  u32 NextState;                              // 0 to stay
};

}  // namespace leaf

// Indexed by state * leaf::kEventCount + event.
STK_API leaf::Transition g_szVStkRMStateMachine[leaf::kStateCount * leaf::kEventCount];

STK_API STK_ERRCODE VSTK_RMPRO_StateMachineEvent(const STK_PRO_SPDU_S* spdu, u32 event);
STK_API u32 VSTK_RMPRO_SMIgnore(const STK_PRO_SPDU_S* spdu);
// Adopts a running sender as the system master when none is known. Returns the current state.
STK_API u32 VSTK_RMPRO_SMMasterChange(const STK_PRO_SPDU_S* spdu);
// Sets the state, runs its entry actions and tells the link manager and the host. Failed actions do not undo it.
STK_API void VSTK_RMPRO_ChangeStatus(u32 state);
// The entry actions of the running state; each does nothing on the other kind of leaf.
STK_API void VSTK_RMPRO_ChassisToRun();
STK_API void VSTK_RMPRO_TorRemoteToRun();

}  // namespace swarm
