#include "vstk/parent/link/table/packets.h"

namespace swarm {

// The bodies are held in wire order.
void VSTK_PRLCM_PortLinkInfoPktHostToNet(VSTK_PRLCM_PORT_LINK_INFO_S* /*body*/) {}
void VSTK_PRLCM_PortLinkInfoPktNetToHost(VSTK_PRLCM_PORT_LINK_INFO_S* /*body*/) {}
void VSTK_PRLCM_PortLinkSyncPktHostToNet(VSTK_PRLCM_LINK_SYNC_S* /*body*/) {}
void VSTK_PRLCM_PortLinkSyncPktNetToHost(VSTK_PRLCM_LINK_SYNC_S* /*body*/) {}

}  // namespace swarm
