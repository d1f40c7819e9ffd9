#pragma once

#include <string_view>

#include "base/codes.h"
#include "upg/state.h"

namespace swarm {

enum STK_UPG_EVENT_E : u32 {
  STK_UPG_EVENT_START = 0,
  STK_UPG_EVENT_STANDBY_OVER = 1,
  STK_UPG_EVENT_STANDBY_ERROR = 2,
  STK_UPG_EVENT_STANDBY_GROUP_OVER = 3,
  STK_UPG_EVENT_STANDBY_GROUP_ERROR = 4,
  STK_UPG_EVENT_CLOSE_PORT = 5,
  STK_UPG_EVENT_OPEN_PORT = 6,
  STK_UPG_EVENT_MASTER_START = 7,
  STK_UPG_EVENT_OLD_MASTER_JOIN = 8,
  STK_UPG_EVENT_OLD_MASTER_ONLINE = 9,
  STK_UPG_EVENT_MASTER_GROUP_OVER = 10,
  STK_UPG_EVENT_MASTER_GROUP_ERROR = 11,
  STK_UPG_EVENT_UPGRADE_FAILED = 12,
  STK_UPG_EVENT_BUTT = 13,  // no event: the runner logs and rejects it
};

struct STK_UPG_FSM_ENTRY_S {
  STK_ERRCODE (*pfProc)();
  u32 ulNextState;  // entered when the handler succeeds
};

namespace upg {

inline constexpr u32 kStateCount = STK_UPG_STATE_MASTER_GROUP + 1;

// The part of an upgrade that failed.
enum Stage : u32 { kStageStandby = 0, kStageStandbyGroup = 1, kStageMasterGroup = 2 };

// The results with which a failure of the standby's half rolls back: whoever sends or takes such a roll-back goes back
// to the package from before the upgrade.
bool IsStandbyHalfRollBack(u32 result);

// An old standby that finds the upgrade rolled back among members that it meets goes back to the package from before
// it too, whatever its state, and reports the failure of the standby's half; so does an old master that has booted the
// new package.
STK_ERRCODE RollBackWithRolledBackMembers();

// An election packet heard by a member that takes part in no upgrade, from the MAC `sender` in election state `state`,
// on the package `version`. A member whose side went back in the standby's half while the old master was away for its
// reboot answers that old master's election packets with the side's roll-back: back on the new package, it elects to
// find a side that no longer upgrades, and the roll-back has it go back as well. A member of the release before, on
// the package from before, does not answer; the old master then goes back by the packages of its neighbours' hellos
// once it is made master among them (STK_UPG_ChangeToMasterCheck).
void AnswerOldMasterOfRolledBackSide(const Mac& sender, u32 state, std::string_view version);

// An old standby notes that the old master has said it is ready: its part of the master group is complete.
void NoteOldMasterOnline();

// The management process's start: the state machine's on the board master, the start alone on any other board; then
// the key that says whether an upgrade runs.
void StartAsTold();

}  // namespace upg

STK_API const STK_UPG_FSM_ENTRY_S g_astStkUpgFsmProc[upg::kStateCount][STK_UPG_EVENT_BUTT];

STK_API STK_ERRCODE STK_UPG_FsmTansfer(u32 event);

// The handlers of the table.
STK_API STK_ERRCODE STK_UPG_SMIgnore();
STK_API STK_ERRCODE STK_UPG_StartUpgrade();
STK_API STK_ERRCODE STK_UPG_StandbyUpgOver();
STK_API STK_ERRCODE STK_UPG_StandbyGroupUpgOver();
STK_API STK_ERRCODE STK_UPG_MasterGroupClosePort();
STK_API STK_ERRCODE STK_UPG_StandbyGroupOpenPort();
STK_API STK_ERRCODE STK_UPG_MasterGroupUpgStart();
STK_API STK_ERRCODE STK_UPG_OldMasterJoinIn();
STK_API STK_ERRCODE STK_UPG_OldMasterOnline();
STK_API STK_ERRCODE STK_UPG_MasterGroupUpgOver();
STK_API STK_ERRCODE STK_UPG_StandbyUpgError();
STK_API STK_ERRCODE STK_UPG_StandbyGroupUpgError();
STK_API STK_ERRCODE STK_UPG_MasterGroupUpgError();

STK_API STK_ERRCODE STK_UPG_UpgradeRollBack(u32 stage);
// Makes the next boot take the package that ran before the upgrade.
STK_API STK_ERRCODE STK_UPG_RollbackFile();
// Ends the upgrade in the record, NVRAM and the environment. The report stays.
STK_API STK_ERRCODE STK_UPG_ClearUpgVar();

}  // namespace swarm
