#include "lcm/topology/routes.h"

#include <algorithm>

#include "adp/chip/chips.h"
#include "adp/chip/module_ids.h"
#include "adp/chip/routes.h"
#include "adp/chip/trunks.h"
#include "adp/other_devices.h"
#include "base/device_set.h"
#include "base/log.h"
#include "base/model.h"
#include "pub/board/device_type.h"
#include "pub/debug_log.h"

namespace swarm {
namespace {

constexpr u32 kLargestSimpleRing = 3;
constexpr DeviceSet kWithoutRouteReadBack{kDeviceZE3910DO, kDeviceDU3950DA};

// Cell-fabric devices choose their block source one member beyond the last that the port serves.
enum class Chip { kSwitching, kCellFabric };

void FillDirection(const lcm::TopoNode& local, u32 stack_port, Chip chip, lcm::TopoResult& result, u32* out_ports) {
  const bool cells = chip == Chip::kCellFabric;
  const u32 ring_size = result.UnitNum[0] + result.UnitNum[1] + 1;
  const u32 served = result.UnitNum[stack_port - 1];
  const u32 reach = cells ? served + 1 : served;

  lcm::Walk<const lcm::TopoNode> walk{&local, stack_port};
  for (u32 hop = 0; hop <= reach && walk.Unit != nullptr; ++hop, walk.Step()) {
    const u32 id = walk.Unit->StackId;
    if (walk.Unit == &local) {
      if (cells) log::Debug("[INFO]       : begin < pstLocalUnit == pstUnit >\r\n");
    } else if (hop <= served) {
      out_ports[id] = stack_port;
      if (cells) {
        log::Debug("[INFO]       : DestSlot = %u, Outport = %u, SwitchNum: %u, SwitchNum1: %u, LocalPort: %u\r\n", id,
                   stack_port, hop, served, stack_port);
      } else {
        log::Debug("[INFO]       : DestSlot=%u, Outport=%u\r\n", id, stack_port);
      }
    }
    if (result.TopoType == lcm::kTopoRing) {
      STK_SetSlotPortTableSetBlock(ring_size, reach, hop, lcm::kLocalNet, stack_port, &result, walk.Unit);
    }
  }
}

STK_ERRCODE FillOutPorts(const lcm::TopoNode* units, Chip chip, lcm::TopoResult* result, u32* out_ports) {
  if (units == nullptr || result == nullptr || out_ports == nullptr) return kAdpNullArgument;
  log::Debug("[INFO]       : Setting slot port table.\r\n");
  std::fill_n(out_ports, lcm::kRouteTableSize, 0);
  for (u32 stack_port : StackPortIds()) FillDirection(*units, stack_port, chip, *result, out_ports);
  return kOk;
}

void LogChipRoutes() {
  const lcm::ChipRoutes routes = lcm::ReadChipRoutes();
  log::Debug("[INFO]       : RouteTable Of SDK about unit %u:\r\n", lcm::kLocalNet);
  log::Debug("[INFO]       :       Dest Slot  -  Out Stackport\r\n");
  for (u32 member : MemberIds()) log::Debug("[INFO]       : %10u%18u\r\n", member, routes.To(member));
}

using RouteChange = STK_ERRCODE (*)(u32 destination, u32 port);

// `failed` is also given the chip's code; `record` is the failure's diagnostic record.
STK_ERRCODE ChangeRoute(RouteChange change, u32 destination, u32 port, log::Format<u32, u32> done,
                        log::Format<u32, u32, STK_ERRCODE> failed, log::Format<u32, u32> record) {
  const STK_ERRCODE rc = change(destination, port);
  if (rc == kOk) {
    log::DebugAndKey(done, destination, port);
    return rc;
  }
  log::DebugAndKey(failed, destination, port, rc);
  log::Failure(log::kAdp, rc, record, destination, port);
  return rc;
}

STK_ERRCODE WithdrawRoute(u32 destination, u32 port) {
  return ChangeRoute(STK_DelRouteTrunk, destination, port,
                     "[INFO]       : Directly Delete Route Trunk success. (Stack=%d, Port=%d)\r\n",
                     "[ERR]        : Directly Delete Route Trunk failed. (Stack=%d, Port=%d, errcode=0x%x)\r\n",
                     "Directly delete route trunk failed. STACKID: %u, PORT: %u.");
}

void DeleteRoute(u32 destination, u32 port) {
  ChangeRoute(STK_DelRouteTrunk, destination, port,
              "[INFO]       : Delete Route Trunk success. (Stack=%d, Port=%d)\r\n",
              "[ERR]        : Delete Route Trunk failed. (Stack=%d, Port=%d, errcode=0x%x)\r\n",
              "Delete route trunk failed. STACKID: %u, PORT: %u.");
}

STK_ERRCODE AddRoute(u32 destination, u32 port) {
  return ChangeRoute(STK_AddRouteTrunk, destination, port,
                     "[INFO]       : Add Route Trunk success. (Stack=%d, Port=%d)\r\n",
                     "[ERR]        : Add Route Trunk failed. (Stack=%d, Port=%d, errcode=0x%x)\r\n",
                     "Add route trunk failed. STACKID: %u, PORT: %u.");
}

// Deletes every route that the chip holds toward a module ID of the destination, except the one through the trunk of
// `port` (0: every route). The route operations report success also when the driver refused a module ID, so the chip
// is read back.
// False when a route may be left: the module IDs or the chip's routes cannot be read, or the driver refused again.
bool DeleteRoutesBeside(u32 destination, u32 port) {
  const adp::SlotModIds mod_ids = adp::ModIdsOf(destination);
  if (!mod_ids) return false;
  const u32 kept = port == 0 ? adp::kNoTrunk : adp::TrunkOf(port);
  bool clean = true;
  for (const u32 mod_id : mod_ids) {
    u32 trunks[] = {adp::kNoTrunk, adp::kNoTrunk};
    u32 count = CountOf(trunks);
    if (STK_GetOutHGTrunkIDByDestMODIDInHardware(mod_id, trunks, &count) != kOk) {
      clean = false;
      continue;
    }
    for (const u32 trunk : FirstOf(trunks, count)) {
      if (trunk == kept) continue;
      log::Debug("[INFO]       : Route trunk left on chip, delete it. (Stack=%u, DestMod=%u, Trunk=%u)\r\n",
                 destination, mod_id, trunk);
      if (!adp::DeleteOk(STK_DelRouteTrunkByHGTrunkID(mod_id, trunk))) clean = false;
    }
  }
  return clean;
}

// Whether the chip routes every module ID of the destination through the trunk of `port`. The route add reports success
// also when the driver refused some of them, so the chip is read back; a module ID whose routes cannot be read counts
// as routed, as the add said.
bool RoutedThrough(u32 destination, u32 port) {
  const adp::SlotModIds mod_ids = adp::ModIdsOf(destination);
  if (!mod_ids) return false;
  const u32 trunk = adp::TrunkOf(port);
  bool routed = true;
  for (const u32 mod_id : mod_ids) {
    u32 trunks[] = {adp::kNoTrunk, adp::kNoTrunk};
    u32 count = CountOf(trunks);
    if (STK_GetOutHGTrunkIDByDestMODIDInHardware(mod_id, trunks, &count) != kOk) continue;
    const auto through = FirstOf(trunks, count);
    if (std::find(through.begin(), through.end(), trunk) != through.end()) continue;
    log::Debug("[INFO]       : Route trunk not on chip, add it again. (Stack=%u, DestMod=%u, Trunk=%u)\r\n",
               destination, mod_id, trunk);
    routed = false;
  }
  return routed;
}

// By destination, the stack port of a route that could not be deleted, so that the chip may still hold it; 0 for
// none. The next route to that destination first deletes the routes through both stack ports, as after an old port.
u32 left_on_chip[lcm::kRouteTableSize];

// By destination, whether its last route could not be added, as when the protocol does not know its module IDs yet or
// the driver took it for some of them only: the table keeps the port, and the link thread's timer adds the route again
// until it holds (lcm::AddRoutesNotAdded), as does the next calculation, whichever comes first. The port stays the
// same, so the routes that the chip holds through it stay while the rest are added.
bool not_added[lcm::kRouteTableSize];

// By destination, how often the timer tries such a route again: once in `wait` of its 4 s periods, a wait that doubles
// with every try that fails, up to kLongestRetryWait, so that a route that the driver refuses for good is neither given
// up nor tried and logged every 4 s for ever. A calculation that programs the route starts the waits afresh.
constexpr u32 kLongestRetryWait = 64;  // some four minutes
struct Retry {
  u32 wait = 1;
  u32 left = 0;
};
Retry retries[lcm::kRouteTableSize];

}  // namespace

lcm::ChipRoutes lcm::ReadChipRoutes() {
  ChipRoutes routes{};
  STK_GetSDKRouteTrunk(kLocalNet, routes.Out, CountOf(routes.Out));
  return routes;
}

STK_ERRCODE STK_SetSlotPortTable(const lcm::TopoNode* units, lcm::TopoResult* result, u32* out_ports) {
  return FillOutPorts(units, Chip::kSwitching, result, out_ports);
}

STK_ERRCODE STK_Set2470SlotPortTable(const lcm::TopoNode* units, lcm::TopoResult* result, u32* out_ports) {
  return FillOutPorts(units, Chip::kCellFabric, result, out_ports);
}

STK_ERRCODE STK_SetSlotPortTableSetBlock(u32 ring_size, u32 farthest, u32 hop, u32 net, u32 stack_port,
                                         lcm::TopoResult* result, const lcm::TopoNode* unit) {
  if (result == nullptr || unit == nullptr) return kAdpNullArgument;
  if (!lcm::IsLocalStackPort(net, stack_port)) {
    log::Debug("[ERR]        : Invalid net or port, set block table failed. (net/port=%u/%u)\r\n", net, stack_port);
    return kFailed;
  }
  if (ring_size % 2 == 0 && ring_size > kLargestSimpleRing) {
    // One walk finds the sources of both ports.
    const u32 other = OtherStackPort(stack_port);
    if (result->Order != other) return kOk;
    if (hop + 1 == farthest) result->RingBlockSrcSlot[other - 1] = unit->StackId;
  }
  if (hop == farthest) result->RingBlockSrcSlot[stack_port - 1] = unit->StackId;
  return kOk;
}

STK_ERRCODE STK_SetRouteTable(const u32* wanted, u32* current) {
  if (wanted == nullptr || current == nullptr) {
    log::Debug("[ERR]        : Set route table failed. (input-para=null)\r\n");
    return kLcmNullArgument;
  }
  log::Debug("[INFO]       : Set routing table to chip. LogCnt :%d.\r\n", STK_GetLogCnt());
  log::Startup("[STK_LOG_SWITCH_STARTUP]Set routing table to chip.\r\n\r\n");

  for (u32 member : MemberIds()) {
    const u32 old_port = current[member];
    if (wanted[member] == old_port && (old_port == 0 || !not_added[member])) continue;
    log::Notice(log::kAdp, "Route table changed. DEST-STACKID: %u, OLD-OUTPORT: %u, NEW-OUTPORT: %u.", member, old_port,
                wanted[member]);
    current[member] = wanted[member];
    retries[member] = {};
    STK_SetTorRouteTable(member, old_port, wanted);
    STK_SetUCHashModeByDestSlot(wanted[member], member, 0);
  }
  if (!kWithoutRouteReadBack.Contains(STK_GetDeviceTypeVar())) LogChipRoutes();
  return kOk;
}

STK_ERRCODE STK_SetTorRouteTable(u32 destination, u32 old_port, const u32* wanted) {
  if (wanted == nullptr || destination >= lcm::kRouteTableSize) return kLcmBadParameter;
  u32& left = left_on_chip[destination];
  const u32 new_port = wanted[destination];
  if (new_port == 0) {
    // The protocol may have freed the member's module IDs already, or the driver refused a delete: then the chip keeps
    // its route.
    const bool gone = WithdrawRoute(destination, old_port) == kOk && DeleteRoutesBeside(destination, 0);
    left = gone ? 0 : old_port;
    not_added[destination] = false;
    return kOk;
  }
  const bool adds_again = not_added[destination] && old_port == new_port && left == 0;
  if (!adds_again && (old_port != 0 || left != 0)) {
    for (u32 stack_port : StackPortIds()) DeleteRoute(destination, stack_port);
  }
  not_added[destination] = AddRoute(destination, new_port) != kOk || !RoutedThrough(destination, new_port);
  left = DeleteRoutesBeside(destination, new_port) ? 0 : OtherStackPort(new_port);
  return kOk;
}

void lcm::AddRoutesNotAdded() {
  STK_LCM_TOPO_TABLE_S* table = STK_LCM_GetRouteTableInfo();
  if (table == nullptr) return;
  for (u32 member : MemberIds()) {
    if (!not_added[member] || table->OutStackport[member] == 0) continue;
    Retry& retry = retries[member];
    if (retry.left > 0) {
      --retry.left;
      continue;
    }
    STK_SetTorRouteTable(member, table->OutStackport[member], table->OutStackport);
    if (!not_added[member]) continue;
    retry.wait = std::min(retry.wait * 2, kLongestRetryWait);
    retry.left = retry.wait - 1;
  }
}

}  // namespace swarm
