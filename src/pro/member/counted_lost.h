#pragma once

#include "base/codes.h"

namespace swarm {

// Takes over the bitmap of the master's SPDU, and resets a member that the master has not listed for long: the rule in
// counted_lost.cpp.
STK_API STK_ERRCODE STK_PRO_CheckPresentDevBitmap(u32 bitmap, u32 master_id, u32 own_id, u32 serial);

namespace pro {

// As the check of the master's SPDU above, for the copy of it that came in on that stack port (0 when not known).
STK_ERRCODE CheckPresentDevBitmapOfHello(u32 bitmap, u32 master_id, u32 own_id, u32 serial, u32 stack_port);

// The master's members' list gives this member's ID to another switch: the master's hellos that list the ID list
// that switch, and leave this member out. Forgotten when a list of the master holds this member again.
void NoteOwnIdGivenToAnother(u32 master_id, u32 own_id);
// A list or an assignment of the master holds this member: the loss that it reported itself in, if any, ends at the
// next hello that lists it.
void NoteHeldByMaster();

}  // namespace pro

}  // namespace swarm
