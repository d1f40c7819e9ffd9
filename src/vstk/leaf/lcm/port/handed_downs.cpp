#include "vstk/leaf/lcm/port/handed_downs.h"

#include "lcm/port/handed_downs.h"
#include "vstk/leaf/lcm/records.h"

namespace swarm {
namespace {

lcm::HandedDowns<leaf::kMemberSlots> g_downs;

}  // namespace

void leaf::HandDownOver(const Member& member) { g_downs.HandOver(MemberSlot(member)); }

void leaf::TakeDownBack(const Member& member) { g_downs.TakeBack(MemberSlot(member)); }

u32 leaf::PreLinkStateOf(const Member& member) { return g_downs.PreLinkStateOf(member, MemberSlot(member)); }

void leaf::ClearPreLinkState(Member& member) { g_downs.Clear(member, MemberSlot(member)); }

}  // namespace swarm
