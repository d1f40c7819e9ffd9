#include "pro/member/unrecorded_members.h"

#include "base/fabric_limits.h"
#include "pro/member/info_report.h"

namespace swarm {
namespace {

// A member takes a neighbour's loss into a topology of its own, which can be older than its master's, as when it was
// cut off from the master while a link came back: it then counts members lost that the master still reaches, and drops
// their records. The master has lost nobody, sends no new members' list, and the member would go on without them. The
// master's hellos still list them: a member that finds members listed there that it holds no record of refreshes itself
// to the master, which sends a member that refreshes its list again. It waits for a few hellos in a row that list
// the same members without their records, as the list that follows a new member's registration can come a step after
// the first hello that lists it: while members join one after another, each hello may list a newer one than the list
// before it brought, and none of those is missing for long. It refreshes again only now and then while the list does
// not come: three times a few hellos apart, and then once a minute, as a refresh or its list may be lost every time
// for a while, and a master of the release before answers no refresh with a list.
constexpr u32 kUnrecordedHellosBeforeRefresh = 5;
constexpr u32 kHellosBetweenRefreshes = 10;
constexpr u32 kQuickRefreshes = 3;
constexpr u32 kHellosBetweenLateRefreshes = 60;
u32 g_unrecorded_hellos;
u32 g_still_unrecorded;  // listed without a record in each hello of that row

u32 UnrecordedMembers(u32 bitmap, const pro::Records& records) {
  u32 recorded = pro::MemberBit(records.local->StackId);
  for (u32 id : MemberIds()) {
    if (pro::IsInUse(records.members[id])) recorded |= pro::MemberBit(records.members[id].StackId);
  }
  return bitmap & ~recorded;
}

}  // namespace

void pro::AskForUnrecordedMembers(u32 bitmap, const Records& records) {
  const u32 unrecorded = UnrecordedMembers(bitmap, records);
  if (unrecorded == 0 || !MayReportAgain()) {
    g_unrecorded_hellos = 0;
    return;
  }
  const u32 still = g_unrecorded_hellos == 0 ? unrecorded : g_still_unrecorded & unrecorded;
  g_still_unrecorded = still != 0 ? still : unrecorded;
  if (still == 0) g_unrecorded_hellos = 0;
  const u32 hellos = ++g_unrecorded_hellos;
  if (hellos < kUnrecordedHellosBeforeRefresh) return;
  const u32 since_first = hellos - kUnrecordedHellosBeforeRefresh;
  constexpr u32 kLastQuick = kHellosBetweenRefreshes * (kQuickRefreshes - 1);
  const bool due = since_first <= kLastQuick ? since_first % kHellosBetweenRefreshes == 0
                                             : (since_first - kLastQuick) % kHellosBetweenLateRefreshes == 0;
  if (!due) return;
  AskForMembersList(g_still_unrecorded);
}

void pro::ForgetUnrecordedMembers() { g_unrecorded_hellos = 0; }

}  // namespace swarm
