#pragma once

#include "base/packet.h"
#include "base/types.h"
#include "base/wire.h"

namespace swarm {

// The messages between the leaf's link manager and its protocol. Those to the link manager are numbered by
// STK_LCM_MSG_TYPE_E, since it shares the stack link manager's queue.

enum VSTK_RM_THREAD_MSG_E : u32 {
  kLeafProDeleteAlone = 2,
  kLeafProDiagnose = 3,
  kLeafProUpdateRoutes = 4,
  kLeafProForwardTables = 6,
  kLeafProPatch1 = 8,
  kLeafProPatch2 = 9,
  kLeafProPatch3 = 10,
  kLeafProUpgradeOnline = 11,
  kLeafProQueryUpgradeGroup = 12,
  kLeafProLastMessage = 14,
};

// Route work that the link manager of a running leaf leaves to the protocol thread. What a kind does not use is 0.
struct VSTK_RMLCM_ROUTE_UPDATE_S {
  be32 Kind;  // leaf::RouteUpdateKind
  be32 PanelPort;
  be32 AddOrDelFlag;
  be32 Unit;
  be32 InOrOutFlag;
  be32 RemoteTableFlag;  // leaf::kRemoteTableOnly: only the routes to everything but the parents
  be32 ParentModNum;
  be32 ParentMod[6];
  be32 ModList[69];
  be32 ModNum;
};
static_assert(sizeof(VSTK_RMLCM_ROUTE_UPDATE_S) == 332);

struct VSTK_RMLCM_ROUTE_UPDATE_MSG_S {
  STK_MSG_HEAD_S Head;
  VSTK_RMLCM_ROUTE_UPDATE_S Body;
  u8 Reserved[156];
};
static_assert(sizeof(VSTK_RMLCM_ROUTE_UPDATE_MSG_S) == 504);
static_assert(offsetof(VSTK_RMLCM_ROUTE_UPDATE_MSG_S, Body.ModList) == 68);

namespace leaf {

enum RouteUpdateKind : u32 { kRoutesOfPort = 1, kRoutesOfChip = 2 };

inline constexpr u32 kRemoteTableOnly = 1;

// The protocol has blocked a member toward a parent that it dropped.
struct PortDownNotice {
  be32 PanelPort;
  u8 LogicPort;
  u8 Reserved[11];
};
static_assert(sizeof(PortDownNotice) == 16);

// A message from its type word on: what the protocol's posters take and its handlers are given.
template <typename Fields>
struct TypedMessage {
  STK_TLV_HEAD_S Head;
  Fields Body;
};

}  // namespace leaf

}  // namespace swarm
