#pragma once

#include "lcm/topology/sync_packet.h"

namespace swarm {

struct STK_LCM_LOCAL_INFO_S;

namespace lcm {

// Passes a recalculated topology on: from the master to the members, and from any member to its standby board.
void PublishTopology();

// Lifts the STP block of both stack ports, once every member of a new ring has set its ring blocks.
void OpenRingPorts();

// A member that elects again follows no master's numbering: the master that it joins next, the one that it followed
// included, may have started again and count its syncs from a lower number. Link thread only.
void ForgetTopologyNumbering();

}  // namespace lcm

// The master's side.
STK_API STK_ERRCODE STK_LCM_SndTopoSync();
// A zeroed sync with room for the units and, where it is sent, the last-up link filled in. Free it with STK_Free.
STK_API STK_LCM_TOPO_SYNC_PKT_S* STK_LCM_MallocTopoSyncMem(u32 unit_count, u32* length);
STK_API STK_ERRCODE STK_LCM_RcvTopoAck(const lcm::TopoSyncBody* ack);

// The handler of both kinds, and its two halves.
STK_API STK_ERRCODE STK_LCM_RcvTopo(void* packet, u32 length);
STK_API STK_ERRCODE STK_LCM_RcvTopoSyncPkt(void* packet, STK_LCM_LOCAL_INFO_S* local,
                                           const STK_LCM_TOPO_TABLE_S* table);
STK_API STK_ERRCODE STK_LCM_RcvTopoSyncACKPkt(void* packet);

// The other members' side.
STK_API STK_ERRCODE STK_LCM_RcvTopoSync(const lcm::TopoSyncBody* sync);
STK_API STK_ERRCODE STK_LCM_RcvTopoSyncFurtherProc(const lcm::TopoSyncBody* sync);
STK_API u32 STK_LCM_LocalIsInTheTOPOSyncPkt(const lcm::TopoSyncBody* sync);
STK_API STK_ERRCODE STK_LCM_SndTopoAck();
// 1 when the fabric flag in a sync can be trusted: the neighbour runs our version, or we cannot be a fabric parent.
STK_API u32 STK_LCM_GetPeerVersion();

}  // namespace swarm
