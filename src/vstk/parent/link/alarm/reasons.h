#pragma once

#include "base/format.h"
#include "cfg/ports/interface_name.h"
#include "lcm/member_port.h"
#include "pub/mng/trouble.h"
#include "pub/mng/user_log.h"
#include "vstk/parent/link/alarm/invalid_link.h"
#include "vstk/parent/link/detect/verdicts.h"

namespace swarm::parent {

// One of the six invalid-link alarms of a member port.
struct LinkAlarm {
  VSTK_PRLCM_LINK_ERR_E Reason;
  u32 STK_LCM_MEMPORT_S::*Flag;
  LinkCheck Check;
  u32 LogIndex;  // when raised; one more when cleared
  pub::TroubleEvent Event;
  log::Format<const char*, const char*, const char*> Text;
};

// In the order in which they are cleared and announced again.
inline constexpr LinkAlarm kLinkAlarms[] = {
    {VSTK_PRLCM_LINK_ERR_MORE_LEAF, &STK_LCM_MEMPORT_S::IsMleafSwitches, kCheckOtherLeaf, 0,
     pub::kTroubleFabricPortToManyLeaves,
     "The interface Fabric-Port was linked invalidly. (StackFabricPort=%s, StackFabricMemberPort=%s, StackPeerPort=%s, "
     "Reason=One Fabric-Port is connected to more than one leaf switch.)"},
    {VSTK_PRLCM_LINK_ERR_LINK_LOOP, &STK_LCM_MEMPORT_S::IsFabLinkLoop, kCheckLoop, 2, pub::kTroubleFabricPortsLooped,
     "The interface Fabric-Port was linked invalidly. (StackFabricPort=%s, StackFabricMemberPort=%s, StackPeerPort=%s, "
     "Reason=The Fabric-Ports on the spine switch are connected to each other.)"},
    {VSTK_PRLCM_LINK_ERR_MORE_FABRIC_PORT, &STK_LCM_MEMPORT_S::IsMFabPorts, kCheckMoreFabricPorts, 4,
     pub::kTroubleLeafToManyFabricPorts,
     "The interface Fabric-Port was linked invalidly. (StackFabricPort=%s, StackFabricMemberPort=%s, StackPeerPort=%s, "
     "Reason=One leaf switch is connected to more than one Fabric-Port.)"},
    {VSTK_PRLCM_LINK_ERR_ISOLATED_PORT, &STK_LCM_MEMPORT_S::IsIsolatedPort, kCheckWrongPortType, 6,
     pub::kTroubleFabricPortToIsolatedPort,
     "The interface Fabric-Port was linked invalidly. (StackFabricPort=%s, StackFabricMemberPort=%s, StackPeerPort=%s, "
     "Reason=The member port of a Fabric-Port is connected to an isolated port.)"},
    {VSTK_PRLCM_LINK_ERR_DIFF_PORT_TYPE, &STK_LCM_MEMPORT_S::IsStackPort, kCheckWrongPortType, 8,
     pub::kTroubleFabricPortToStackPort,
     "The interface Fabric-Port was linked invalidly. (StackFabricPort=%s, StackFabricMemberPort=%s, StackPeerPort=%s, "
     "Reason=The member port of a Fabric-Port is connected to the member port of a Stack-Port.)"},
    {VSTK_PRLCM_LINK_ERR_MULTI_SYSTEM, &STK_LCM_MEMPORT_S::IsMSystems, kCheckOtherSystem, 10,
     pub::kTroubleLeafToManySystems,
     "The interface Fabric-Port was linked invalidly. (StackFabricPort=%s, StackFabricMemberPort=%s, StackPeerPort=%s, "
     "Reason=A leaf switch is connected to multiple stack systems.)"},
};

// Null for a reason that raises no alarm.
constexpr const LinkAlarm* AlarmFor(u32 reason) {
  for (const LinkAlarm& alarm : kLinkAlarms) {
    if (alarm.Reason == reason) return &alarm;
  }
  return nullptr;
}

struct FabricPortName {
  explicit FabricPortName(u32 fabric_port) { log::FormatTo(Text, "Fabric-Port%u", fabric_port); }

  char Text[20];
};

// The ends of a link as an alarm names them.
struct LinkNames {
  FabricPortName FabricPort;
  cfg::PortName Member;
  cfg::PortName Peer;
  bool PeerIsKnown = true;  // "N/A" otherwise
};

// Writes the user log and then the troubleshooting record, and is false without memory for that. No flag changes.
bool ReportLinkAlarm(pub::UserLogType type, const LinkAlarm& alarm, const LinkNames& names);

}  // namespace swarm::parent
