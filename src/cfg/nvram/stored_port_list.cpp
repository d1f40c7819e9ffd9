#include "cfg/nvram/stored_port_list.h"

#include "base/log.h"
#include "cfg/ports/port_lists.h"

namespace swarm {
namespace {

void Pack(std::span<be32> list, u32 mask) {
  for (std::size_t first = 0; first < list.size(); ++first) {
    for (be32& later : list.subspan(first + 1)) {
      if (((list[first] ^ later) & mask) == 0) later = cfg::kFreePort;
    }
  }
  cfg::DropPorts(list, [](u32 port) { return port == cfg::kFreePort; });
}

bool FreeFirstMatch(std::span<be32> list, STK_PANEL_PORT port) {
  const auto entry = std::ranges::find_if(list, [port](u32 held) { return cfg::IsSamePhysicalPort(held, port); });
  if (entry == list.end()) return false;
  *entry = cfg::kFreePort;
  return true;
}

}  // namespace

void STK_AddOrDelPortCfg(STK_NVRAM_ACCESS_S* request, be32* ports, u32 port_count, u32 capacity, be32* list) {
  if (request == nullptr) return;
  request->Count = 0;
  if (request->OpType == kNvramDeletePorts) {
    STK_DeletePortCfg(ports, port_count, capacity, list, &request->Count);
  } else {
    STK_AddPortCfg(ports, port_count, capacity, list, &request->Count);
  }
}

STK_ERRCODE STK_AddPortCfg(be32* ports, u32 port_count, u32 capacity, be32* list, u32* not_added) {
  if (not_added == nullptr) return kNullArgument;
  u32 left = port_count;
  if (const STK_ERRCODE rc = STK_DelRepeatPort(ports, capacity, &left, list); rc != kOk) return rc;
  *not_added = port_count - left;

  const std::span<be32> entries = cfg::WithinDeviceLimit(list, capacity);
  for (const u32 port : cfg::WithinDeviceLimit(ports, port_count)) {
    const auto entry = std::ranges::find(entries, cfg::kFreePort, &be32::Get);
    if (entry != entries.end()) *entry = port;
  }
  return kOk;
}

STK_ERRCODE STK_DelRepeatPort(be32* ports, u32 capacity, u32* port_count, const be32* list) {
  if (ports == nullptr || port_count == nullptr || list == nullptr) return kNullArgument;
  for (be32& port : cfg::WithinDeviceLimit(ports, *port_count)) {
    const auto is_same = [&port](u32 held) { return cfg::IsSamePhysicalPort(held, port); };
    if (!is_same(cfg::kFreePort) && std::none_of(list, list + capacity, is_same)) continue;
    port = cfg::kFreePort;
    --*port_count;
  }
  return kOk;
}

STK_ERRCODE STK_DeletePortCfg(const be32* ports, u32 port_count, u32 capacity, be32* list, u32* not_found) {
  if (ports == nullptr || list == nullptr || not_found == nullptr) return kNullArgument;
  *not_found = 0;
  for (const u32 port : cfg::WithinDeviceLimit(ports, port_count)) {
    if (!FreeFirstMatch({list, capacity}, port)) ++*not_found;
  }
  return STK_CompressPortCfg(static_cast<i32>(capacity * sizeof(be32)), list);
}

STK_ERRCODE STK_CompressPortCfg(i32 length_in_bytes, be32* list) {
  if (list == nullptr) return kNullArgument;
  const i32 count = length_in_bytes / static_cast<i32>(sizeof(be32));
  if (count < 0 || static_cast<u32>(count) > STK_GetMaxStackPortNum()) return kBadParameter;
  u32 mask = 0;
  if (STK_GetPhyPortBase(&mask) != kOk) {
    log::Debug("[ERR]        : Failed to query port base when compress port.\r\n");
    return kFailed;
  }
  Pack({list, static_cast<u32>(count)}, mask);
  return kOk;
}

STK_ERRCODE STK_DelPortFromLocalADP(STK_PANEL_PORT port, be32* list) {
  if (list == nullptr) return kFailed;
  FreeFirstMatch({list, cfg::kMaxStackModePorts}, port);
  Pack({list, cfg::kMaxStackModePorts}, cfg::PhysicalPortMask());
  return kOk;
}

}  // namespace swarm
