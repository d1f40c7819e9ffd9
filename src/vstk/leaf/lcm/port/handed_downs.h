#pragma once

#include "base/types.h"
#include "vstk/leaf/lcm/member_port.h"

// A member's PreLinkState is pending for two reasons: the link thread is taking the member down itself, which it marks
// in the record, or the port-down callback has posted the member's physical down to the link thread, which has not yet
// processed it. The callback writes none of the link manager's records. It keeps its mark in a record of its own, a
// serial for each member slot that it advances with each down it posts, and the link thread clears that mark by
// keeping, in a record of its own, the serial it has seen through. Either reads the other's without a lock.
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
