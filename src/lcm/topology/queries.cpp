#include "lcm/topology/queries.h"

#include <algorithm>
#include <cstdlib>

#include "base/log.h"
#include "lcm/topology/table.h"
#include "lcm/topology/unit_list.h"
#include "platform/safe_string.h"

namespace swarm {
namespace {

constexpr u32 kReservedUnits = 2;
constexpr u32 kReleaseOffset = 5;
constexpr u32 kReleaseDigits = 3;

}  // namespace

STK_ERRCODE STK_GetNeighborPort(const lcm::UnitPort* port, u32* net_and_port) {
  if (port == nullptr || net_and_port == nullptr) {
    log::Debug("[ERR]        : Get neighbor port. (input-para=null)\r\n");
    return kLcmNullArgument;
  }
  if (port->Unit == nullptr) {
    log::Debug("[ERR]        : Get neighbor port, local topology unit is null.\r\n");
    return kLcmNullArgument;
  }
  if (!lcm::IsLocalStackPort(port->Net, port->StackPort)) return kLcmBadParameter;

  const lcm::NeighbourPort& far_end = port->Unit->NbrInfo.NetPort[port->StackPort - 1];
  net_and_port[0] = far_end.NbrChip;
  net_and_port[1] = far_end.NbrStackport;
  return kOk;
}

STK_ERRCODE STK_TOPO_GetDevNumByLogPort(u32 stack_port, u32 capacity, u32* reached) {
  if (reached == nullptr) return kNullArgument;
  if (!IsStackPortId(stack_port)) return kBadParameter;
  const STK_LCM_TOPO_TABLE_S* table = STK_LCM_GetRouteTableInfo();
  if (table == nullptr) return kFailed;

  std::fill_n(reached, capacity, 0);
  for (u32 member : MemberIds()) {
    if (table->OutStackport[member] != stack_port) continue;
    if (member > capacity) return kFailed;
    reached[member - 1] = 1;
  }
  return kOk;
}

STK_ERRCODE STK_TOPO_GetMemberDevice(u32 capacity, u32* count, u8* present) {
  if (count == nullptr || present == nullptr) {
    log::Debug("[ERR]        : Get topo info failed. (input-para=null)\r\n");
    return kNullArgument;
  }
  *count = 0;
  const lcm::TopoNode* units = STK_LCM_GetTopoUnitInfo();
  if (units == nullptr) {
    log::Debug("[ERR]        : Topo unit link is null.\r\n");
    return kNoLocalInfo;
  }

  u32 seen = 0;
  for (const lcm::TopoNode& unit : lcm::Units(units, STK_MEMBER_NUM_MAX + 1)) {
    if (seen >= std::min(capacity, STK_MEMBER_NUM_MAX)) {
      log::Debug("[ERR]        : Too many topo unit, UnitNum: %u, BufLen: %u\r\n", seen, capacity);
      return kFailed;
    }
    const u32 id = unit.StackId;
    if (id == 0 || id > capacity) {
      log::Debug("[ERR]        : Too many topo unit, UnitNum: %u, BufLen: %u, StackId: %u\r\n", seen, capacity, id);
      return kBadMemberId;
    }
    present[id - 1] = 1;
    ++seen;
  }
  *count = seen;
  return kOk;
}

STK_ERRCODE STK_TOPO_GetAllResveUnit(const lcm::TopoNode* units, u32 capacity, u32* ids, u32* count, u32 wanted) {
  if (units == nullptr || ids == nullptr || count == nullptr) return kNullArgument;
  if (capacity < wanted) return kBadParameter;

  *count = 0;
  const u32 limit = std::min({std::max(wanted, 1U), capacity, STK_MEMBER_NUM_MAX});
  for (const lcm::TopoNode& unit : lcm::Units(units, limit)) ids[(*count)++] = unit.StackId;
  return kOk;
}

STK_ERRCODE STK_LCM_GetAllResveDev(u32 capacity, u32* ids, u32* count) {
  const lcm::TopoNode* units = STK_LCM_GetTopoUnitInfo();
  if (units == nullptr) return kFailed;
  return STK_TOPO_GetAllResveUnit(units, capacity, ids, count, kReservedUnits);
}

STK_ERRCODE STK_GetAllTopoUnitInfo(STK_TOPO_UNIT_S* units, u32 capacity, u32* count) {
  if (units == nullptr || count == nullptr) return kNullArgument;
  const lcm::TopoNode* head = STK_LCM_GetTopoUnitInfo();
  if (head == nullptr) return kRecordNotAllocated;

  *count = 0;
  for (const STK_TOPO_UNIT_S& unit : lcm::Units(head, std::min(capacity, STK_MEMBER_NUM_MAX))) units[(*count)++] = unit;
  return kOk;
}

u32 STK_IsLinkTopoAlarm() {
  const STK_LCM_TOPO_TABLE_S* table = STK_LCM_GetRouteTableInfo();
  const lcm::TopoNode* units = STK_LCM_GetTopoUnitInfo();
  return table != nullptr && units != nullptr && STK_TopoGetUnitNum(units) > lcm::kPair &&
         table->TopoType == lcm::kTopoLink;
}

u16 STK_Topo_GetVersionRnumber(const char* version) {
  if (version == nullptr) return kNullArgument;

  char digits[kReleaseDigits + 1] = {};
  const char* start = version + strnlen(version, kReleaseOffset);
  if (const auto rc = strncpy_s(digits, sizeof(digits), start, kReleaseDigits); rc != 0) {
    log::Debug("[INFO]       : Failed to copy buffer version, Ret=%u\r\n", rc);
  }
  return static_cast<u16>(std::strtoul(digits, nullptr, 10));
}

}  // namespace swarm
