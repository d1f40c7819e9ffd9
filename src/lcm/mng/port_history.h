#pragma once

#include "base/panel_port.h"
#include "lcm/report/events.h"
#include "pub/mng/reply.h"

namespace swarm {

// The packet counters and the event lists of the ports, for the management process.

namespace lcm {

enum EventPortType : u32 { kEventsOfStackPort = 0, kEventsOfMemberPort = 1 };

struct PortEventRequest {
  u8 Reserved[8];
  be32 PortType;
  be32 PanelPort;
  be32 LogicPort;
  be32 Wanted;  // the latest so many
  pub::RequestContext Context;
};
static_assert(offsetof(PortEventRequest, Context) == 24);

struct PortEventEntry {
  be32 SeqNum;  // from 1
  char Time[kTimeTextSize];
  char Event[kEventTextSize];
};
static_assert(sizeof(PortEventEntry) == 244);

}  // namespace lcm

// The message is a pub::Request<pub::StatisticsQuery>.
STK_API STK_ERRCODE STK_LCM_RcvMngPktStatiMsg(void* message, u32 length);
// Port 0 stands for all, and for the hello counters too.
STK_API STK_ERRCODE STK_LCM_MngResetPktStatInfo(STK_PANEL_PORT port);

STK_API STK_ERRCODE STK_LCM_RcvMngPortEvent(void* message, u32 length);
STK_API STK_ERRCODE STK_LCM_RcvMngPortEventMsgQuery(const lcm::PortEventRequest* request,
                                                    const STK_LCM_PORT_EVENT_S* events, u32 event_count, u32 unused,
                                                    u32 wanted);

}  // namespace swarm
