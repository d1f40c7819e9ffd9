#pragma once

#include "base/packet.h"
#include "pub/stack/neighbour_table.h"

namespace swarm {

struct STK_LCM_LOCAL_INFO_S;
struct STK_LCM_MEMPORT_S;

namespace lcm {

struct TopoSyncBody;

enum NeighbourEvent : u32 { kNeighbourNone = 0, kNeighbourFound = 1, kNeighbourLost = 2 };

// What happened on one stack port of a member, with its whole neighbour table afterwards.
struct NeighbourReport {
  be32 Type;
  be32 StackId;
  swarm::Mac Mac;
  u8 Reserved[2];
  be32 Net;
  be32 StackPort;
  STK_LCM_NBR_INFO_S NbrInfo;
};
static_assert(sizeof(NeighbourReport) == 80);

NeighbourReport LocalReport(u32 event, const STK_LCM_LOCAL_INFO_S& local, u32 stack_port);

// A loss that the master has not confirmed is resent until it does, but not once the lost neighbour is heard again on
// the same stack port: the neighbour then finds the link again by our hellos, and a copy of the loss that came after
// its found report would drop the link from the topology again. The loss is remembered before the port forgets its
// neighbour; a member port that detects bring up tells whom it hears.
void RememberLostNeighbour(u32 stack_port, const swarm::Mac& neighbour);
void HearNeighbourAgain(u32 stack_port, const STK_LCM_MEMPORT_S& member);

}  // namespace lcm

struct STK_LCM_NBRINFO_PKT_S {
  STK_PKT_HEAD_S Head;
  STK_CTRL_WORD_S Ctrl;
  lcm::NeighbourReport Body;
};
static_assert(sizeof(STK_LCM_NBRINFO_PKT_S) == 252);
static_assert(offsetof(STK_LCM_NBRINFO_PKT_S, Body.NbrInfo) == 0xC4);

// Our own report leaves by both stack ports; another member's never goes back out of `in_port`.
STK_API STK_ERRCODE STK_LCM_ForwNbrinfo(u32 net, u8 in_port, const lcm::NeighbourReport* report);
STK_API STK_ERRCODE STK_LCM_RcvNbrinfo(void* packet, u32 length);

// A report is repeated every 4 s until a topology sync shows it.
STK_API STK_ERRCODE STK_LCM_NbrInfoAckCheckByTimer();
STK_API STK_ERRCODE STK_LCM_NbrInfoAckCheckByTopoSynPkt(const lcm::TopoSyncBody* sync);
// Forgets the pending reports of a member that has become master.
STK_API STK_ERRCODE STK_LCM_ClearNbrInfoAckFlag();

}  // namespace swarm
