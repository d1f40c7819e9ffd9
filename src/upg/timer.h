#pragma once

#include "base/codes.h"

namespace swarm {

// Once a second.
STK_API void STK_UPG_TimerProcess();
STK_API void STK_UPG_ProcessTimeOut();
STK_API STK_ERRCODE STK_UPG_StartOrStopTimer(u32 timer, u32 start);
STK_API STK_ERRCODE STK_UPG_OldMasterRebootDelay();
STK_API STK_ERRCODE STK_UPG_CheckAllBoardRegist();

// Each gives kOk when the step is complete.
STK_API STK_ERRCODE STK_UPG_StandbyStateCheck();
STK_API STK_ERRCODE STK_UPG_StandbyGroupCheck();
STK_API STK_ERRCODE STK_UPG_MasterGroupCheck();
STK_API STK_ERRCODE STK_UPG_MasterGrpClosePortCheck();

namespace upg {

// Whether the step in which this parent waits for a group's leaves passes over a leaf that it no longer holds: in the
// old master's panel close, once its reboot is under way, at once; in its close before the OpenAllPort, and in the old
// standby's waits for its own group and for the old master's, once it has waited a minute for such leaves alone.
bool PassesOverLostLeaves();

// The upgrade's roll-back time, as the old master holds it, taken up by a member whose half already runs on another:
// each running timer's time-out moves by the change, and fires no sooner than the next second. Zero is no time.
void TakeRollbackTime(u32 seconds);

}  // namespace upg

namespace upg {

enum Timer : u32 { kStandbyTimer = 0, kLeafGroupTimer = 1, kMasterGroupTimer = 2 };
enum TimerSwitch : u32 { kStopTimer = 0, kStartTimer = 1 };

}  // namespace upg

}  // namespace swarm
