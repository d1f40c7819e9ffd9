#include "adp/frame/out_port.h"

#include <atomic>

#include "base/log.h"
#include "base/port_codes.h"
#include "base/shared_count.h"
#include "lcm/link/send_port.h"
#include "lcm/queries.h"
#include "lcm/stack_port.h"
#include "lcm/topology/table.h"
#include "pub/debug_log.h"

namespace swarm {
namespace {

constexpr u32 kLoggedLookupFailures = 19;

}  // namespace

// Every thread that sends to a member looks its stack port up here: the host's, the protocol's and the link manager's.
// The count is bumped as one that every thread bumps, and each member's last port is exchanged whole.
u32 g_ulPreSlotPort[kMaxMembers + 1];
u32 g_ulGetDstModCount;

STK_ERRCODE STK_GetStackportByDestSlot(u32 member, u8* stack_port) {
  if (!IsMemberId(member)) return kAdpBadMemberId;
  const STK_LCM_TOPO_TABLE_S* routes = STK_LCM_GetRouteTableInfo();
  if (stack_port == nullptr || routes == nullptr) return kAdpNoRecord;

  const auto found = static_cast<u8>(routes->OutStackport[member]);
  *stack_port = found;
  if (!IsStackPortId(found)) {
    if (CountShared(g_ulGetDstModCount) <= kLoggedLookupFailures) {
      log::Debug(
          "[ERR]        : Get stack port by destination mode error. DESTSLOT: %d, STACKPORT: %d, LogParam:%u.\r\n",
          member, found, STK_GetLogCnt());
    }
    return AdpError(adp::kNoRoute);
  }
  if (const u32 before = std::atomic_ref(g_ulPreSlotPort[member]).exchange(found, std::memory_order_relaxed);
      before != found) {
    log::Debug(
        "[INFO]       : Get stack port by destination mode: stack port by destination mode changed (dstslot %d, "
        "stackport %d, prestackport %d)\r\n",
        member, found, before);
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
