#pragma once

#include "base/codes.h"
#include "base/packet.h"
#include "pub/stack/member_record.h"

namespace swarm {

enum STK_PRO_SM_EVENT_E : u32 {
  NO_EVENT = 0,
  ELECTION_FINISH = 1,
  COLLECTION_FINISH = 2,
  MASTER_DOWN = 3,
  MASTER_CHANGE = 4,
  STAND_ALONE = 5,
};

namespace pro {

inline constexpr u32 kStateCount = STK_STATE_RUNNING + 1;
inline constexpr u32 kEventCount = STAND_ALONE + 1;

struct Transition {
  u32 (*Handler)(STK_CTRL_WORD_S* spdu);  // a non-zero result overrides NextState
  u32 NextState;                          // 0 to stay
};

}  // namespace pro

STK_API const pro::Transition g_szStkStateMachine[pro::kStateCount][pro::kEventCount];
STK_API const char* const g_pucstkSmStateStr[pro::kStateCount];
STK_API const char* const g_pucstkSmEventStr[pro::kEventCount];

// spdu is the SPDU that caused the event, or null for a time-out.
STK_API STK_ERRCODE STK_PRO_StateMachineEvent(STK_CTRL_WORD_S* spdu, u32 event);
STK_API void STK_PRO_ChangeStatus(u32 state);
STK_API const char* STK_PRO_GetStateString(u32 state);

// These give pro::kNoValue before the records exist. ID 0 is this switch.
STK_API u32 STK_PRO_GetStkStatus(u32 stack_id);
STK_API u32 STK_PRO_GetStkMemberNum();

STK_API u32 STK_PRO_SMIgnore(STK_CTRL_WORD_S* spdu);
STK_API u32 STK_PRO_SMElectionFinish(STK_CTRL_WORD_S* spdu);
STK_API u32 STK_PRO_SMCollectionFinish(STK_CTRL_WORD_S* spdu);
STK_API u32 STK_PRO_SMMasterDown(STK_CTRL_WORD_S* spdu);
STK_API u32 STK_PRO_SMStandAlone(STK_CTRL_WORD_S* spdu);

}  // namespace swarm
