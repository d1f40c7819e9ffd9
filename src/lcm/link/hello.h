#pragma once

#include "base/packet.h"
#include "base/panel_port.h"

namespace swarm {

namespace lcm {

struct HelloBody {
  be32 Version;  // 0 on the wire; the receiver fills it from the control block
  Mac SysMac;
  u8 Reserved1[2];
  be32 DomainId;
  be32 StackId;
  be32 NetChipId;
  be32 StackPortId;
  be32 State;  // the sender's election state
  be32 DevType;
  u8 Reserved2[16];
};

}  // namespace lcm

// Sent once a second out of each stack port that has a member port up.
struct STK_LCM_HELLO_PKT_S {
  STK_PKT_HEAD_S Head;
  STK_CTRL_WORD_S Ctrl;
  lcm::HelloBody Body;
};
static_assert(sizeof(STK_LCM_HELLO_PKT_S) == 224);
static_assert(offsetof(STK_LCM_HELLO_PKT_S, Body.DomainId) == 0xB8);

STK_API STK_ERRCODE STK_LCM_SendHello();
STK_API STK_ERRCODE STK_LCM_RcvHello(void* packet, u32 length);
STK_API STK_ERRCODE STK_LCM_RcvHelloCtrlwordCheck(void* packet);
// Same domain, a compatible device, and a member port that is protocol-up.
STK_API STK_ERRCODE STK_LCM_LogPortCheck(u32 stack_port, STK_PANEL_PORT port, const lcm::HelloBody* hello);

}  // namespace swarm
