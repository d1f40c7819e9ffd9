/*
 * Turns a link alarm into a user log line and a troubleshooting record, both built from the same
 * names.
 */
#include "vstk/parent/link/alarm/reasons.h"

#include "base/memory.h"

namespace swarm::parent {

bool ReportLinkAlarm(pub::UserLogType type, const LinkAlarm& alarm, const LinkNames& names) {
  const bool cleared = type == pub::kAlarmClear;
  const char* fabric_port = names.FabricPort.Text;
  const char* member = names.Member.Text;
  // Several systems always give "N/A", even for a known peer.
  const char* peer = names.PeerIsKnown && alarm.Reason != VSTK_PRLCM_LINK_ERR_MULTI_SYSTEM ? names.Peer.Text : "N/A";

  // A loop alarm, for example, logs index 2 when raised and 3 when cleared.
  pub::UserLog(type, pub::kAlarmFabricPortLinkError, "[%s][%s][%s][%lu][%lu]", fabric_port, member, peer, 0,
               alarm.LogIndex + (cleared ? 1 : 0));
  return pub::WriteTrouble(kModuleVstkLcm, {member, alarm.Event, cleared ? pub::kTroubleClear : pub::kTroubleRaise},
                           alarm.Text, fabric_port, member, peer);
}

}  // namespace swarm::parent
