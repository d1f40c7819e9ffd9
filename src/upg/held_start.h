#pragma once

#include "base/codes.h"

namespace swarm {
namespace upg {

// A start waits while this member cannot yet tell how it takes it, and goes on once nothing holds it:
// - A member that has handed its stack over takes the start by the role that its protocol gives it once that has
//   settled: as an old standby once it hears the master that it named lead the stack in its place, by that master's
//   acknowledgement, its hellos or its designation of a standby, and as the old master only once its protocol has
//   made it master again, as when the hand-over was never taken up or the new master was lost. The acknowledgement
//   reaches only the new master's neighbours, so one further away, or one whose hellos from the new master are lost for
//   a while, learns of it later: taken before its role has settled, the start would make it an old master beside the
//   new master, which takes the start as the old master too. It goes on as soon as it hears of the new master, not at
//   the next look: the other members reset for the upgrade a moment after the start, and a member that they leave alone
//   runs as a master of its own, which the start would then take for the old master. It waits no longer than its
//   protocol waits for a silent master, by when a standby has taken over, and refuses the start if its role has not
//   settled by then.
// - A standby parent takes the groups from its master as the master backs each entry up; the management process may
//   give the master the groups just before the start, so that the standby, started at once, holds only part of them.
//   The master takes no change of its groups once its upgrade runs, so the batch that a master whose upgrade runs
//   answers with holds them all: a standby parent asks its master for the batch once a second, and goes on with the
//   batch of a master that runs the upgrade, which it takes whole in place of its own. It refuses the start, as one
//   refused by its groups, when no such batch has come within kHeldStartSeconds of the start. One whose master hands
//   the stack over to it meanwhile, as in a hand-over in the same moment as the start, has no master to send it the
//   groups: once that master serves as its standby it takes the start at the next look as the master that it is now,
//   with its own groups. One that leads the stack because its master was lost or cut off waits on and refuses at the
//   bound: that master took the start as the old master and may run it in a half of its own, beside which a second
//   old master would leave the halves apart until the roll-back time.
inline constexpr u32 kHeldStartSeconds = 10;

// The management process's start: true when it waits.
bool HoldsStart();
// The start waits for the master's groups.
bool IsStartHeldForGroups();
// The upgrade timer's part, once a second: the ask for the groups, the look at the role that a hand-over left, and the
// bounds.
void TendHeldStart();
// This member has heard the master that it handed its stack to, by its acknowledgement, its hello or its designation:
// a start that waited for that goes on now, as the standby that it is.
void NoteStackTakenUp();
// The batch of the groups has been taken: the start goes on, unless it still waits for a new master to be heard.
void ReleaseHeldStart();

}  // namespace upg
}  // namespace swarm
