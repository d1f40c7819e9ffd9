/*
 * Holds the MAC of the clone last reported and the port by which a clone of the master arrives.
 * Several threads use both, so one mutex guards them.
 */
#include "pro/member/clone.h"

#include <pthread.h>

#include "base/log.h"
#include "pub/mng/user_log.h"
#include "pub/os/mutex.h"

namespace swarm {
namespace {

// The MAC of the last clone that the operator was told of. The protocol and the link thread refuse clones.
pthread_mutex_t g_told_lock = PTHREAD_MUTEX_INITIALIZER;
// No switch has the broadcast address as its own, so the first clone counts as news.
Mac g_last_told = Mac::Broadcast();
Mac g_clone_by_way = Mac::Broadcast();
u32 g_clone_port = 0;

// Comparing and storing under one lock keeps two threads from both reporting the same clone. The
// lock is released before the caller logs.
bool IsNews(const Mac& mac) {
  const pub::ScopedLock lock(g_told_lock);
  if (g_last_told == mac) return false;
  g_last_told = mac;
  return true;
}

}  // namespace

void pro::TellOfRefusedClone(u32 holder_id, const Mac& holder_mac, u32 clone_id, const Mac& clone_mac) {
  if (!IsNews(clone_mac)) return;
  log::NoticeRecord(log::kPro,
                    "A switch reports the MAC of member %u and is refused. STACKID: %u, MAC: "
                    "0x%02x:%02x:%02x:%02x:%02x:%02x.",
                    holder_id, clone_id, clone_mac)
      .Key();
  pub::UserLog(pub::kUserLog, pub::kLogIdRepeated,
               "[%lu][%02x:%02x:%02x:%02x:%02x:%02x][%lu][%02x:%02x:%02x:%02x:%02x:%02x]", clone_id, holder_mac, u32{0},
               clone_mac);
}

void pro::NoteCloneByWay(const Mac& mac, u32 stack_port) {
  const pub::ScopedLock lock(g_told_lock);
  g_clone_by_way = stack_port != 0 ? mac : Mac::Broadcast();
  g_clone_port = stack_port;
}

bool pro::IsFromCloneByWay(const Mac& mac, u32 stack_port) {
  const pub::ScopedLock lock(g_told_lock);
  // Port 0 means no clone is noted, so a query with port 0 must not match it.
  return g_clone_port != 0 && stack_port == g_clone_port && mac == g_clone_by_way;
}

}  // namespace swarm
