#pragma once

#include "base/types.h"
#include "vstk/leaf/lcm/member_port.h"

// Where a leaf's port-down callback keeps its mark that a member's down is on its way, beside the member's record,
// which the link thread alone writes (lcm/port/handed_downs.h).
namespace swarm::leaf {

// In the port-down callback, under the port's down lock. The mark is set before the message is posted, since the link
// thread may process it, and clear the mark, before the post has returned; a post that fails takes it back.
void HandDownOver(const Member& member);
void TakeDownBack(const Member& member);

// STK_PORT_LINK_DOWN_PENDING while either the record or a down handed over marks the member.
u32 PreLinkStateOf(const Member& member);

// In the link thread: the down is dealt with, whoever marked it.
void ClearPreLinkState(Member& member);

}  // namespace swarm::leaf
