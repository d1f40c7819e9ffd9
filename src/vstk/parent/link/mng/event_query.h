#pragma once

#include "base/codes.h"
#include "pub/mng/reply.h"
#include "vstk/parent/link/records.h"

namespace swarm {

namespace parent {

enum EventPortType : u32 { kEventsOfFabricPort = 0, kEventsOfMemberPort = 1 };

}  // namespace parent

struct VSTK_PRLCM_PORT_EVENT_QUERY_S {
  struct Selection {
    be32 portType;  // parent::EventPortType
    be32 PanelPort;
    be32 FabricPort;
    be32 Wanted;  // the newest events
    pub::RequestContext Context;
  };

  u8 Reserved[8];
  Selection Query;
};
static_assert(sizeof(VSTK_PRLCM_PORT_EVENT_QUERY_S) == 52);

// The reply is a pub::ListReply of these, the oldest first.
struct VSTK_PRLCM_PORT_EVENT_RSP_S {
  be32 SeqNum;
  char Time[40];
  char Info[200];
};
static_assert(sizeof(VSTK_PRLCM_PORT_EVENT_RSP_S) == 244);

STK_API STK_ERRCODE VSTK_PRLCM_RecvQueryPortEvent(void* message, u32 length);
STK_API STK_ERRCODE VSTK_PRLCM_SendPortEvent(const VSTK_PRLCM_PORT_EVENT_QUERY_S::Selection* query,
                                             const VSTK_PRLCM_PORT_EVENT_S* first, u32 count, u32 unused, u32 wanted);

}  // namespace swarm
