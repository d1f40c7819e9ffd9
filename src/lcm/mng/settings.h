#pragma once

#include "pub/mng/reply.h"

namespace swarm {

// Commands of the management process about the stack as a whole.

namespace lcm {

struct HeartbeatMessage {
  be32 Operation;  // pub::HeartbeatOp
  be32 Value;
  u8 Reserved[8];
  pub::RequestContext Context;  // for a get
};

struct DomainMessage {
  be32 DomainId;
};

struct PreResetMessage {
  u8 StackId;  // these four make up the position word
  u8 SlotId;
  u8 Reserved[2];
};

struct TrunkHashMessage {
  u8 Reserved[8];
  be32 LogicPort;
  be32 HashType;
};

// A value of 0 leaves the chip as it is; any other is the chip's value plus one.
struct EnhancedHashMessage {
  u8 Reserved[12];
  u8 HashMode;
  u8 HashOffset;
};

}  // namespace lcm

STK_API STK_ERRCODE STK_LCM_RcvMngStackHeartbeat(void* message, u32 length);
// Taken only while the switch has no domain.
STK_API STK_ERRCODE STK_LCM_RcvMngDomainChange(void* message, u32 length);
STK_API STK_ERRCODE STK_LCM_RcvMngPreReset(void* message, u32 length);
STK_API STK_ERRCODE STK_LCM_RcvVStackPortCfgMsg(void* message, u32 length);
STK_API STK_ERRCODE STK_LCM_RecvEnHashInfoPro(void* message, u32 length);
// The network-processor models have no hash settings to apply.
STK_API STK_ERRCODE STK_LCM_Recv2480HashInfoPro(void* message, u32 length);

}  // namespace swarm
