#pragma once

#include "base/codes.h"
#include "pub/stack/member_port_info.h"

namespace swarm {

// What the management process tells the link manager about single ports.

namespace lcm {

// Shutdown and undo shutdown.
struct ShutdownMessage {
  be32 PanelPort;
  be32 Reserved1;
  be32 AlreadyStored;  // 1: the shutdown attribute is not to be stored
  be32 Reserved2;
  STK_MEMPORT_INFO_S Port;
};
static_assert(offsetof(ShutdownMessage, Port) == 16);

inline constexpr u32 kAttributeLinkState = 41;

struct PortAttributeMessage {
  be32 StackId;
  be32 PositionId;
  be32 AttributeId;
  be32 Value;
  be32 PanelPort;
};

struct OpticalMessage {
  u8 Reserved[12];
  be32 State;
  be32 PanelPort;
};

struct OnLineMessage {
  be32 PanelPort;
  be32 State;
};

}  // namespace lcm

STK_API STK_ERRCODE STK_LCM_RcvMngPortShutdown4IFM_Check(void* message, u32 length);
STK_API STK_ERRCODE STK_LCM_RcvMngPortShutdown4IFM(const lcm::ShutdownMessage* message);
// Clears the stored shutdown attribute.
STK_API STK_ERRCODE STK_LCM_RcvMngPortUndoShutdown4IFM(void* message, u32 length);
// Enables and lights the port.
STK_API STK_ERRCODE STK_LCM_RcvPortUndoshutdown(void* message, u32 length);

STK_API STK_ERRCODE STK_LCM_RcvMngPortAttribteMsg(void* message, u32 length);
STK_API STK_ERRCODE STK_LCM_RcvMngOpticalPresent(void* message, u32 length);
STK_API STK_ERRCODE STK_LCM_RcvPortOnLineState(void* message, u32 length);

}  // namespace swarm
