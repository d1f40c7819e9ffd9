#include "adp/frame/out_port.h"

#include "base/log.h"
#include "base/port_codes.h"
#include "lcm/link/send_port.h"
#include "lcm/queries.h"
#include "lcm/stack_port.h"
#include "lcm/topology/table.h"
#include "pub/debug_log.h"

namespace swarm {
namespace {

constexpr u32 kLoggedLookupFailures = 19;

}  // namespace

u32 g_ulPreSlotPort[kMaxMembers + 1];
u32 g_ulGetDstModCount;

STK_ERRCODE STK_GetStackportByDestSlot(u32 member, u8* stack_port) {
  if (!IsMemberId(member)) return kAdpBadMemberId;
  const STK_LCM_TOPO_TABLE_S* routes = STK_LCM_GetRouteTableInfo();
  if (stack_port == nullptr || routes == nullptr) return kAdpNoRecord;

  const auto found = static_cast<u8>(routes->OutStackport[member]);
  *stack_port = found;
  if (!IsStackPortId(found)) {
    if (++g_ulGetDstModCount <= kLoggedLookupFailures) {
      log::Debug(
          "[ERR]        : Get stack port by destination mode error. DESTSLOT: %d, STACKPORT: %d, LogParam:%u.\r\n",
          member, found, STK_GetLogCnt());
    }
    return AdpError(adp::kNoRoute);
  }
  if (found != g_ulPreSlotPort[member]) {
    log::Debug(
        "[INFO]       : Get stack port by destination mode: stack port by destination mode changed (dstslot %d, "
        "stackport %d, prestackport %d)\r\n",
        member, found, g_ulPreSlotPort[member]);
    g_ulPreSlotPort[member] = found;
  }
  return kOk;
}

STK_ERRCODE STK_GetPortBaseDestStackID(u32 member, STK_PANEL_PORT* port) {
  u8 stack_port = 0;
  if (STK_GetStackportByDestSlot(member, &stack_port) != kOk) return adp::kPortNotFound;
  STK_LCM_STACKPORT_S* record = nullptr;
  if (STK_GetStackportInfo(0, stack_port, &record) != kOk || record == nullptr) {
    return AdpError(adp::kNoStackPortRecord);
  }
  if (record->ProState != lcm::kPortUp) return AdpError(adp::kLinkDown);
  return STK_GetAvailablePhyportByStackport(stack_port, port);
}

}  // namespace swarm
