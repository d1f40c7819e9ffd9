#pragma once

#include "pro/records.h"

namespace swarm {

struct STK_PRO_SPDU_S;

STK_API u32 g_ulLCElectTime;  // election time of line-card direct-link boards, in steps

// Once a step.
STK_API void STK_PRO_ElectingOverTimeCheck();
STK_API void STK_PRO_CollectionFinishCheck();
// 1 when every neighbour that any member reports has an ID.
STK_API u32 STK_PRO_CheckIfCollectFinished();
STK_API void STK_PRO_SPDULostTimerOverCheck();

namespace pro {

// This member has missed its master's hellos for as long as makes a standby take over.
bool HasCountedMasterLost(const STK_PRO_PRO_INFO_S& info);
// This member has missed its master's hellos for as long as it waits for them: one more silent step and a standby
// takes over, a slave that still elects elects on its own.
bool HasWaitedOutMaster(const STK_PRO_PRO_INFO_S& info);
// The steps for which a slave that has missed its master's hellos this long still waits for them before it resets;
// 0 once it would have reset.
u32 StepsBeforeLostMasterReset(const STK_PRO_PRO_INFO_S& info);
// A hello of a master of this domain has come, running or electing, this member's own or another.
void NoteHelloOfMaster();
// This slave has just counted its master lost.
void NoteMasterCountedLost();
// The standby that a loss of members took from a slave with its master, or after it.
struct LostStandby {
  u32 StackId = 0;
  Mac StackMac = Mac::Broadcast();
};
// A slave that has taken in a loss of members and holds no legal master ID: it follows its standby, or elects again or
// resets by what it hears, at once when it has heard no master of late and holds no standby. `standby` is the standby
// that this loss took, if it took one.
void ActOnMasterLost(const LostStandby& standby);
// A slave's topology may lose its standby with its master where a way still leads to the standby, as when the master
// went before the topology showed a member that had joined between them: the standby's calculation, which holds its
// own links, keeps these members listed and takes over. Its hello as running master that still counts this member,
// heard before the slave has reset or elected again for the loss, shows that way: the slave takes it back as its
// standby and follows it as it follows any standby that takes over, the hello relayed on to the members beyond.
void TakeBackStandbyLostWithMaster(const STK_PRO_SPDU_S& spdu);
// How a slave learns that its master is gone. The link manager's loss of the master does not tell it: a link that
// goes down and up again takes some steps to carry hellos again, and a member that elected again then would have to
// join anew.
enum class MasterGone {
  kSilent,              // its hellos have stopped for as long as a standby waits for them
  kAnotherMasterHeard,  // a better master's hellos come, and its own have not come in the last steps
};
// A slave past its election that holds nothing of its master's stack but its hellos (its records lack the master, so
// that a loss removes no record and counts no master lost) has no stack to lose a merge for once the master is gone:
// it elects again and joins the master that it hears, or that election. It does so at once while it still collects and
// knows no standby to wait for, else once the silence has run out. True when it did.
bool ElectAgainOnLossOfUnheldMaster(MasterGone how);
// The election that runs ends at the next step, but for the configured competition delay: an old standby that is the
// whole of its side leads it at once. One that has no more left than that runs out as it is.
void EndElectionAtOnce();

}  // namespace pro

// Cuts a long election short once some SPDU has been heard.
STK_API void STK_PRO_ElectingOverTimeDecrease(STK_PRO_PRO_INFO_S* info, const STK_PRO_SWITCH_INFO_S* local);
// Only ever lowers the time left.
STK_API void STK_PRO_SetElectionTime(u32 steps);

STK_API void STK_PRO_InitOvertime();
// Adds the configured competition delay.
STK_API void STK_PRO_AddOvertime(STK_PRO_PRO_INFO_S* info);
// Election time of a device that carries cards.
STK_API u32 STK_PRO_GetElectTime();
STK_API u32 STK_PRO_GetLCElectTime();
STK_API void STK_PRO_SetLCElectTime(u32 steps);

}  // namespace swarm
