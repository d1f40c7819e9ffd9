#pragma once

#include "base/mac.h"
#include "base/types.h"

namespace swarm::pro {

// Another switch has the MAC of member `holder_id`, and what it sent under `clone_id` is refused. The operator is told
// once for each MAC that a clone has, whichever thread refuses it.
void TellOfRefusedClone(u32 holder_id, const Mac& holder_mac, u32 clone_id, const Mac& clone_mac);

// Another switch with the master's MAC, under another ID or told apart by what its hellos say of it, comes by
// `stack_port`, by which none of the master's hellos came: what comes from that MAC by that port is that switch's,
// whichever thread takes it. Port 0 forgets it.
void NoteCloneByWay(const Mac& mac, u32 stack_port);
bool IsFromCloneByWay(const Mac& mac, u32 stack_port);

}  // namespace swarm::pro
