#pragma once

#include "base/codes.h"
#include "base/types.h"

namespace swarm {

// Warns when both uplinks of one chip end on the same parent. Each call is one evaluation.
STK_API STK_ERRCODE VSTK_RMLCM_DoubleChipsAlarm();
STK_API STK_ERRCODE VSTK_RMLCM_DoubleChipsAlarmResume();

// `parents` holds the parent's stack ID for port numbers 1 to 4, or 0.
STK_API STK_ERRCODE VSTK_RMLCM_DoubleChipsOneAndTwoAlarm(const u32* parents);
STK_API STK_ERRCODE VSTK_RMLCM_DoubleChipsThreeAndFourAlarm(const u32* parents);
STK_API STK_ERRCODE VSTK_RMLCM_DoubleChipsAllPortAlarm(const u32* parents);

// Each runs its resume step unless the alarm's condition still holds.
STK_API STK_ERRCODE VSTK_RMLCM_DoubleChipsOneAndTwoAlarmResume(const u32* parents);
STK_API STK_ERRCODE VSTK_RMLCM_DoubleChipsThreeAndFourAlarmResume(const u32* parents);
STK_API STK_ERRCODE VSTK_RMLCM_DoubleChipsAllPortAlarmResume(const u32* parents);

// One evaluation without the condition.
STK_API STK_ERRCODE VSTK_RMLCM_OneAndTwoAlarmResume();
STK_API STK_ERRCODE VSTK_RMLCM_ThreeAndFourAlarmResume();
STK_API STK_ERRCODE VSTK_RMLCM_AllPortAlarmResume();

}  // namespace swarm
