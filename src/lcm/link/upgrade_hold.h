#pragma once

#include "base/wire.h"
#include "upg/side/side.h"

namespace swarm {

struct STK_LCM_STACKPORT_S;
struct STK_PKT_HEAD_S;

namespace lcm {

// An old standby holds back from the old master (see upg::KeepsApart): these say where the old master is.

// A member port of this stack port has its link up, and the last detect on it came from the old master.
bool LeadsToOldMaster(const STK_LCM_STACKPORT_S& port);
// The same for stack port 1 or 2 of this member.
bool StackPortLeadsToOldMaster(u32 stack_port);
// Some stack port leads to the old master.
bool HasLinkToOldMaster();
// Whether the links that lead to the old master are ones that it refuses: this end has taken the link up, and the old
// master's detects on it have shown its own end down for longer than a peer takes to bring a link up.
upg::LinkToOldMaster ReadLinkToOldMaster();
// Stack port 1 or 2 of this member has a link up to a neighbour that no link up of the other stack port reaches:
// this member stands between two parts of its stack, as in a chain, and what it sends out of one port alone the
// members beyond its other port never hear.
bool LeadsPastOtherPort(u32 stack_port);
// An old standby sends the old master no link packet but detects, as a lone old standby does: no hello, no neighbour
// or topology. Packets of other modules that leave through the link manager, the fabric's among them, are not held.
bool IsHeldFromOldMaster(const STK_PKT_HEAD_S& head);

// Every member port whose link is up has heard a detect, at least one did, and the last on each came from the old
// master: an old standby that finds this has no other old standby to wait for.
bool SeesOnlyOldMaster();

}  // namespace lcm
}  // namespace swarm
