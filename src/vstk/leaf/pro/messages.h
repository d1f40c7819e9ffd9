#pragma once

#include "base/log.h"
#include "base/types.h"
#include "base/wire.h"
#include "pub/mng/reply.h"
#include "vstk/leaf/lcm/thread_messages.h"

namespace swarm {

// The bodies of what the management process sends to the leaf protocol.
namespace leaf {

inline constexpr u32 kProDumpModule = 7;

struct ProDumpQuery {
  be32 Module;
  be32 Number;
  u8 Reserved[4];
  pub::RequestContext Context;
};

struct ForwardTableQuery {
  be32 LeafId;
  be32 PacketKind;
  u8 Reserved[2068];
  pub::RequestContext Context;
};

inline constexpr u32 kLeafOnline = 1;

struct UpgradeOnlineCommand {
  be32 OnlineState;
};

struct UpgradeGroupQuery {
  u8 Reserved1[4];
  be32 RequestWord;  // echoed
  u8 Reserved2[4];
  pub::RequestContext Context;
};

// Senders give the size of the whole message as its length.
template <typename Fields>
inline constexpr u32 kMessageLength = sizeof(STK_MSG_HEAD_S) + sizeof(Fields);

static_assert(kMessageLength<ProDumpQuery> == 0x38);
static_assert(kMessageLength<ForwardTableQuery> == 0x848);
static_assert(kMessageLength<UpgradeOnlineCommand> == 0x14);
static_assert(kMessageLength<UpgradeGroupQuery> == 0x38);
static_assert(kMessageLength<VSTK_RMLCM_ROUTE_UPDATE_S> == 0x15C);

// The entry of a message handler: the body, or NULL without a message. A short one is logged and read all the same.
template <typename Fields>
const Fields* CheckedBody(const void* message, u32 length, const char* name) {
  if (message == nullptr) return nullptr;
  log::IsShort(length, kMessageLength<Fields>, name);
  return &static_cast<const TypedMessage<Fields>*>(message)->Body;
}

}  // namespace leaf

}  // namespace swarm
