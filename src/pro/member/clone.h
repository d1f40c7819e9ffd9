#pragma once

#include "base/mac.h"
#include "base/types.h"

namespace swarm::pro {

// Another switch has the MAC of member `holder_id`, and what it sent under `clone_id` is refused. The operator is told
// once for each MAC that a clone has, whichever thread refuses it.
void TellOfRefusedClone(u32 holder_id, const Mac& holder_mac, u32 clone_id, const Mac& clone_mac);

}  // namespace swarm::pro
