#pragma once

#include "base/codes.h"
#include "base/packet.h"
#include "pub/stack/alone_list.h"

namespace swarm {

struct STK_PRO_SPDU_S;

// The only way in which a member takes the master's role. The election state stays as it is.
STK_API void STK_PRO_ChangeToActiveMaster();

// Follows a better master, or gives up a stack that has lost a merge. Gives the next election state.
STK_API u32 STK_PRO_SMMasterChange(STK_CTRL_WORD_S* spdu);
// Drops a standby that has made itself master.
STK_API STK_ERRCODE STK_PRO_RecvSPDUFromStandbyFurtherPro(const STK_CTRL_WORD_S* spdu);

namespace pro {

inline constexpr u32 kTakeOverReportDelay = 5;  // steps

// Whether a hello is from the master that this slave has just left for the standby, and so still to be ignored: as
// long as the standby, which has taken over, ignores every hello.
bool IsDeafToLeftMaster(const STK_PRO_SPDU_S& spdu);
// Once a step.
void CountDownDeafnessToLeftMaster();

// A slave that follows a hand-over takes no members' list from the old master for a while: one that it sent before.
// A hello that the old master can only have sent as master again, once the stack was handed back to it, ends that.
void RememberHandOver(const Mac& old_master);
bool IsLateListOfHandedOverMaster(const Mac& sender);
void NoteHelloOfHandedOverMaster(const STK_PRO_SPDU_S& spdu);

// A standby that takes over from a master that it lost is master before anyone knows it: until its first SPDU goes
// out, its members still count the lost master, which it keeps as the previous master, as theirs.
void NoteTakeOverFromLostMaster();
bool HasTakenOverUnannounced();
void NoteAnnouncedAsMaster();

// Of the members that a topology calculation found alone, keeps listed those that a way of links may still reach, on a
// standby that loses its master with them, and on a new master until its take-over has settled.
void KeepMembersThatMayBeReached(lcm::AloneList& lost);

// Once a step. A member that has taken a running stack over hands its link manager the listed members that its
// topology lacks, once every member that the topology holds has acknowledged its list, until it holds them all.
void SettleTakeOver();

// Tells the operator that this member's role changed. The second main board says nothing.
void LogRoleChange(u32 old_role, u32 new_role);

}  // namespace pro

}  // namespace swarm
