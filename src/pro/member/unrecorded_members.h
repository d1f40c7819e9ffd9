#pragma once

#include "base/codes.h"
#include "pro/records.h"

namespace swarm::pro {

// At each hello of the master that lists this member: counts the hellos in a row that list members whose records it
// lacks, and refreshes itself to the master for its members' list when that is due.
void AskForUnrecordedMembers(u32 bitmap, const Records& records);
// Starts that count afresh, as for a member that is not running.
void ForgetUnrecordedMembers();

}  // namespace swarm::pro
