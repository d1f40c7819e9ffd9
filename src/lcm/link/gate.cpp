/*
 * Decides from the arrival data in a packet's control block whether the packet may be processed
 * further. One check looks at the member port, one at the stack port, and the last runs both in
 * that order. They only read the shared local info.
 */
#include "lcm/link/gate.h"

#include "base/log.h"
#include "base/packet.h"
#include "base/stack_limits.h"
#include "lcm/local_info.h"
#include "lcm/member_port.h"
#include "lcm/packets.h"
#include "lcm/stack_port.h"
#include "pub/stack/link_packet_types.h"
#include "pub/stack/neighbour_table.h"

namespace swarm {
namespace {

bool IsDetect(u32 module, u32 type) { return module == STK_PKT_MODULE_LCM && type == kLcmPktDetect; }
bool IsHello(u32 module, u32 type) { return module == STK_PKT_MODULE_LCM && type == kLcmPktHello; }

}  // namespace

// Detects pass before the control block is looked at, since they must get through while no member
// port is protocol-up yet. Others need a valid stack port on the local net that has member ports.
STK_ERRCODE STK_LCM_CheckMemberPort(u32 module, u32 type, const STK_CTRL_WORD_S* ctrl) {
  if (IsDetect(module, type)) return kOk;
  if (ctrl == nullptr) return kLcmNullArgument;
  const lcm::Arrival arrival = lcm::ArrivalOf(*ctrl);
  if (!IsStackPortId(arrival.StackPort)) {
    log::Debug("[ERR][LCM]   : The input stack port id is error.(stack port:%d)\r\n\r\n", arrival.StackPort);
    return kLcmCallFailed;
  }
  const STK_LCM_LOCAL_INFO_S* local = STK_LCM_GetLCMLocalInfo();
  if (arrival.Net != lcm::kLocalNet || local == nullptr || local->Port(arrival.StackPort).MemberPortNum == 0)
    return kFailed;

  // Ports of different cards or types can share a number, so any of them that is up will do.
  const u32 number = PanelPort(arrival.PanelPort).Number();
  for (const STK_LCM_MEMPORT_S& member : lcm::Members(local->Port(arrival.StackPort))) {
    if (PanelPort(member.PanelPort).Number() == number && member.ProState == lcm::kPortUp) return kOk;
  }
  return kFailed;
}

STK_ERRCODE STK_LCM_CheckLogPort(u32 module, u32 type, const STK_CTRL_WORD_S* ctrl) {
  // Hellos are exempt because an accepted hello is what starts the neighbour processing of a stack
  // port that is still down; demanding an up port here would shut them out.
  if (IsDetect(module, type) || IsHello(module, type)) return kOk;
  if (ctrl == nullptr) return kLcmNullArgument;
  const lcm::Arrival arrival = lcm::ArrivalOf(*ctrl);
  if (!IsStackPortId(arrival.StackPort)) {
    log::Debug("[ERR][LCM]   : The input stack port id is error.(stack port: %d)\r\n\r\n", arrival.StackPort);
    return kLcmCallFailed;
  }
  if (arrival.Net != lcm::kLocalNet) {
    log::Debug("[ERR][LCM]   : The input uiChipNet is error.(uiChipNet: %d)\r\n\r\n", arrival.Net);
    return kLcmCallFailed;
  }
  const STK_LCM_LOCAL_INFO_S* local = STK_LCM_GetLCMLocalInfo();
  return local == nullptr || local->Port(arrival.StackPort).ProState == lcm::kPortUp ? kOk : kFailed;
}

// A null control block is refused here even for a detect, which the two checks alone would let
// through. A hello must still pass the member port check. Failures of that check all become
// kFailed, while the stack port check returns its own code.
STK_ERRCODE STK_LCM_CheckLogAndPhyPort(u32 module, u32 type, const STK_CTRL_WORD_S* ctrl) {
  if (ctrl == nullptr) return kLcmNullArgument;
  if (STK_LCM_CheckMemberPort(module, type, ctrl) != kOk) return kFailed;
  return STK_LCM_CheckLogPort(module, type, ctrl);
}

}  // namespace swarm
