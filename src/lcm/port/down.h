#pragma once

#include "base/packet.h"
#include "base/panel_port.h"

namespace swarm {

// A physical down stops the port's forwarding where the event arrives; the link thread does the rest.

struct STK_LCM_MEMPORT_S;
struct STK_LCM_STACKPORT_S;

namespace lcm {

struct PortDownPayload {
  be32 PanelPort;
  be32 StackPort;  // logical port, 1 to 26
};

}  // namespace lcm

struct STK_PORTDOWN_NOTIFY_INFO_S {
  STK_MSG_HEAD_S Head;
  lcm::PortDownPayload Body;
};
static_assert(sizeof(STK_PORTDOWN_NOTIFY_INFO_S) == 24);

// In the port manager's callback. Any result but 0 has the event offered to the fabric too.
STK_API STK_ERRCODE STK_LCM_MemberportPhyDownQuickPro(u32 net, STK_PANEL_PORT port);
STK_API STK_ERRCODE STK_LCM_KM2470PortPhyDownQuickPro(u8 stack_port, STK_LCM_MEMPORT_S* member,
                                                      STK_LCM_STACKPORT_S* record);
STK_API STK_ERRCODE STK_LCM_WritePortDownFurtherProMsg(STK_PANEL_PORT port, u32 logic_port);

// In the link thread: the message's handler, and what it does for a stack port.
STK_API STK_ERRCODE STK_LCM_RecvPortDownFurtherPro(void* payload);
STK_API STK_ERRCODE STK_LCM_RecvPortDownProc(const lcm::PortDownPayload* down);
namespace lcm {
// The handler of the negotiation reset that a cell-fabric stack's callback posts for a member whose protocol is not
// up: the member's negotiation is reset here if its protocol is still not up.
STK_API STK_ERRCODE RecvNegoReset(void* payload);
}  // namespace lcm
// Both halves in one, for a down that the link thread finds itself.
STK_API STK_ERRCODE STK_LCM_MemberportPhyDownPro(u32 net, STK_PANEL_PORT port);

}  // namespace swarm
