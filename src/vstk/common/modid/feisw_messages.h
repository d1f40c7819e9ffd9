#pragma once

#include "base/wire.h"
#include "vstk/common/modid/arrangement.h"

// What passes between the master and the forwarding-engine process (FEISW).
namespace swarm::vstk {

inline constexpr u32 kFeiswModInfoType = 0xCF;

struct FeiswModEntry {
  be32 Change;  // ModChange
  be32 ModId;
  be32 Slot;
  be32 Unit;
  be32 MaxPort;
  be32 ModIndex;
  u8 Reserved[8];
};

// Only `Count` entries are sent.
struct FeiswModInfo {
  be32 Type;
  be32 Length;
  be32 Index;  // what the acknowledgement names
  bei32 ReplyQueue;
  bei32 ReplyPipe;
  be32 Count;
  u8 Reserved[16];
  FeiswModEntry Entry[kModIdCount];
};
static_assert(sizeof(FeiswModInfo) == 2216);
static_assert(offsetof(FeiswModInfo, Entry) == 40);

// These two begin at the type word, as their handlers are given them.
struct FeiswModInfoAck {
  be32 Type;
  be32 Length;
  be32 Index;
  u8 Reserved[8];
  be32 TotalMods;
};
static_assert(sizeof(FeiswModInfoAck) == 24);

struct FeiswStartWork {
  be32 Type;
  be32 Length;
  u8 Reserved[8];
  be32 RunState;
  be32 Pid;
  be32 Cid;
};
static_assert(sizeof(FeiswStartWork) == 28);

}  // namespace swarm::vstk
