#include "lcm/topology/unit_list.h"

#include <algorithm>
#include <atomic>
#include <utility>

#include "adp/chip/module_ids.h"
#include "base/log.h"
#include "base/model.h"
#include "lcm/topology/protocol_records.h"
#include "lcm/topology/sync_packet.h"
#include "pro/member/query.h"
#include "pro/records.h"
#include "pub/debug_log.h"
#include "pub/stack/member_record.h"
#include "vstk/common/front/topology_front.h"
#include "vstk/common/modid/arrangement.h"

namespace swarm {
namespace {

constexpr u32 kModIdsPerUnit = lcm::kUnitModIds;

// A unit's neighbour table is rewritten in place while another thread may be copying it, and a copy that overlaps a
// change can hold half of each table. So the version is odd while the link manager's thread works, and a copy counts
// only when the version was the same even number before and after it. On a weakly ordered CPU that needs two fences.
// The writer's odd count must reach other threads before any of the table's stores: an acquiring increment orders
// only later loads (on PowerPC its isync holds back no store), so a release fence follows the increment and keeps
// every later store behind it; the even count releases, which keeps the stores before it. The reader's first load
// acquires, which keeps its copy after it, and an acquire fence keeps its copy before its second load.
std::atomic<u32> g_units_version;

void Describe(STK_TOPO_UNIT_S& unit, const STK_PRO_SWITCH_INFO_S& member) {
  unit.StackId = member.StackId;
  unit.Mac = member.Mac;
  unit.NbrInfo = member.NbrInfo;
  std::copy_n(member.ModId, kModIdsPerUnit, unit.ModId);
}

// The last unit, or null when the list is full: it holds as many units as a walk may follow, or runs on beyond them.
lcm::TopoNode* LastUnit(lcm::TopoNode* units) {
  lcm::TopoNode* last = units;
  u32 count = 0;
  for (lcm::TopoNode& unit : lcm::Units(units)) {
    last = &unit;
    ++count;
  }
  return count < STK_MEMBER_NUM_MAX ? last : nullptr;
}

STK_ERRCODE Append(lcm::TopoNode* units, const STK_TOPO_UNIT_S& image) {
  lcm::TopoNode* last = LastUnit(units);
  if (last == nullptr) {
    log::Debug("[ERR]        : Add topo unit failed. (num >= STK_MEMBER_NUM_MAX)\r\n");
    return kFailed;
  }
  lcm::TopoNode* node = lcm::NewTopoNode();
  if (node == nullptr) return kLcmNoMemory;
  static_cast<STK_TOPO_UNIT_S&>(*node) = image;
  std::fill_n(node->LinkFiller, CountOf(node->LinkFiller), 0);
  lcm::LinkNext(*last, node);
  return kOk;
}

void RecordModIds(const STK_TOPO_UNIT_S& image, lcm::ProtocolRecords& records) {
  u32 ids[kModIdsPerUnit];
  if (lcm::SyncedModIds(image.StackId, image.ModId, ids)) {
    log::Debug("[ERR]        : Syn modid is invalid, calc modid(StackId=%d).\r\n", image.StackId);
  }
  records.ModIds(image.StackId, kModIdsPerUnit, ids);
  log::Debug("[INFO]       : Stack topo update modid: %d, %d, %d, (StackId %d), NbrStkId: %u, %u.\r\n", ids[0], ids[1],
             ids[2], image.StackId, image.NbrInfo.NbrStackId[0], image.NbrInfo.NbrStackId[1]);
}

// A standby that takes over hands the members' records to its own link manager, which builds its topology from them. A
// member's report of a found link travels only towards the master, and the members' list follows only when members come
// or go, so the master's topology is the one account of a link that came back which reaches every member. The protocol
// may have replaced the record by the time its thread comes to the table, so it keeps the table only while the record
// is still of the same switch.
void TellProtocolOf(const STK_TOPO_UNIT_S& image, lcm::ProtocolRecords& records) {
  records.TableWhileHeldBy(image.StackId, image.Mac, image.NbrInfo);
}

void SetAckFlags(lcm::TopoNode& local, u32 flag) {
  for (lcm::TopoNode& unit : lcm::Units(local.Next)) unit.TopoSyncAckFlag = flag;
}

}  // namespace

bool lcm::SyncedModIds(u32 stack_id, const u8* given, u32 (&ids)[kUnitModIds]) {
  const bool derived = given[0] == 0 || Model().IsNetworkProcessor();
  for (u32 i = 0; i < kUnitModIds; ++i) ids[i] = derived ? stack_id * adp::kMaxModIdsPerSlot + i : given[i];
  return derived;
}

lcm::ChangingUnits::ChangingUnits() {
  g_units_version.fetch_add(1, std::memory_order_relaxed);
  std::atomic_thread_fence(std::memory_order_release);
}

lcm::ChangingUnits::~ChangingUnits() { g_units_version.fetch_add(1, std::memory_order_release); }

u32 lcm::UnitsVersion() { return g_units_version.load(std::memory_order_acquire); }

bool lcm::UnitsUnchangedSince(u32 version) {
  std::atomic_thread_fence(std::memory_order_acquire);
  return version % 2 == 0 && g_units_version.load(std::memory_order_relaxed) == version;
}

void lcm::TellFabricOf(const STK_TOPO_UNIT_S& unit) {
  VSTK_TOPO_AddPRUnitOrRefreshNbrInfo(&unit.Mac, unit.StackId, &unit.NbrInfo);
}

u32 STK_TopoGetUnitNum(const lcm::TopoNode* units) {
  if (units == nullptr) {
    log::Debug("[ERR]        : Get topo unit num. (input-para=null)\r\n");
    return 0;
  }
  u32 count = 0;
  for (; units != nullptr && count < STK_MEMBER_NUM_MAX; units = lcm::NextOf(*units)) ++count;
  if (units != nullptr) log::Debug("[ERR]        : Get topo unit num. (num >= STK_MEMBER_NUM_MAX)\r\n");
  return count;
}

lcm::TopoNode* STK_TopoGetUnit(const Mac* mac, lcm::TopoNode* units) {
  if (mac == nullptr || units == nullptr) {
    log::Debug("[ERR]        : Get topo unit. (input-para=null)\r\n");
    return nullptr;
  }
  for (lcm::TopoNode& unit : lcm::Units(units)) {
    if (unit.Mac == *mac) return &unit;
  }
  return nullptr;
}

STK_ERRCODE STK_TopoAddUnit(const STK_PRO_SWITCH_INFO_S* member, lcm::TopoNode* units) {
  if (member == nullptr || units == nullptr) {
    log::Debug("[ERR]        : Add topo unit failed. (input-para=null)\r\n");
    return kLcmNullArgument;
  }
  if (!IsMemberId(member->StackId)) return kFailed;

  STK_TOPO_UNIT_S unit{};
  Describe(unit, *member);
  if (const STK_ERRCODE rc = Append(units, unit); rc != kOk) return rc;

  log::Debug("[INFO]       : Topo unit modid is %d, %d, %d.\r\n", unit.ModId[0], unit.ModId[1], unit.ModId[2]);
  log::Debug("[INFO]       : Add topo unit success. (Stack=%d, Mac=%x:%x:%x:%x:%x:%x)\r\n", unit.StackId, unit.Mac);
  lcm::TellFabricOf(unit);
  return kOk;
}

STK_ERRCODE STK_TopoRefreshUnit(lcm::TopoNode* unit, const STK_PRO_SWITCH_INFO_S* member) {
  if (unit == nullptr || member == nullptr) {
    log::Debug("[ERR]        : Refresh topo unit failed. (input-para=null)\r\n");
    return kLcmNullArgument;
  }
  if (!IsMemberId(member->StackId)) return kFailed;

  Describe(*unit, *member);
  log::Debug("[INFO]       : Refresh topo unit success. (Stack=%d)\r\n", unit->StackId);
  return kOk;
}

STK_ERRCODE STK_ClearTopoString(lcm::TopoNode* units) {
  if (units == nullptr) {
    log::Debug("[ERR]        : Clear topo-string. (input-para=null)\r\n");
    return kLcmNullArgument;
  }
  // To the very end: a node left over would be lost to the pool.
  lcm::TopoNode* next = units->Next;
  lcm::LinkNext(*units, nullptr);
  while (next != nullptr) lcm::FreeTopoNode(std::exchange(next, next->Next));
  return kOk;
}

STK_ERRCODE STK_CreateTopoString(const lcm::TopoSyncBody* sync, lcm::TopoNode* units) {
  if (sync == nullptr || units == nullptr) {
    log::Debug("[ERR]        : Create topo string failed. (input-para=null)\r\n");
    return kLcmNullArgument;
  }
  if (sync->SwitchNum > STK_MEMBER_NUM_MAX) {
    STK_ClearTopoString(units);
    log::Debug("[ERR]        : Total num of topo string is exceed. (SwitchNum=%d)\r\n", sync->SwitchNum);
    return kFailed;
  }
  const auto images = lcm::ImagesOf(*sync);
  for (const STK_TOPO_UNIT_S& image : images) {
    if (!IsMemberId(image.StackId)) return kFailed;
  }

  STK_ClearTopoString(units);
  log::Debug("[INFO]       : Create topo units. (topo-num=%u)\r\n", sync->SwitchNum);
  lcm::ProtocolRecords records;  // sent on every way out, also with the units built so far
  for (const STK_TOPO_UNIT_S& image : images) {
    if (image.Mac == units->Mac) {
      units->NbrInfo = image.NbrInfo;
      std::copy_n(image.ModId, kModIdsPerUnit, units->ModId);
    } else {
      if (const STK_ERRCODE rc = Append(units, image); rc != kOk) return rc;
      TellProtocolOf(image, records);
    }
    lcm::TellFabricOf(image);
    RecordModIds(image, records);
  }
  return kOk;
}

u32 STK_IsTopoSyncEnd(const lcm::TopoNode* units) {
  if (units == nullptr) {
    log::Debug("[ERR]        : Check topology synchronize data end. (input-para=null)\r\n");
    return 0;
  }
  for (const lcm::TopoNode& unit : lcm::Units(units)) {
    if (unit.TopoSyncAckFlag != 0) continue;
    log::Debug(
        "[INFO]       : Has not received topo-syn-ack. (StackID=%u, Mac=0x%02x:%02x:%02x:%02x:%02x:%02x), LogParam:%u.\r\n",
        unit.StackId, unit.Mac, STK_GetLogCnt());
    return 0;
  }
  return 1;
}

void STK_SetTopoSyncAckFlag(lcm::TopoNode* units, u32 flag) {
  if (units == nullptr) {
    log::Debug("[ERR]        : Set topo sync ack flag. (input-point=null)\r\n");
  } else if (flag > 1) {
    log::Debug("[ERR]        : Set topo sync ack flag, ack flag(%u) invalid.\r\n", flag);
  } else {
    SetAckFlags(*units, flag);
    log::Debug("[INFO]       : Set all topo syn ack flag to %u success.\r\n", flag);
  }
}

void STK_LCM_SetAllTopoSyncAckFlag(u32 flag) {
  if (lcm::TopoNode* units = STK_LCM_GetTopoUnitInfo()) STK_SetTopoSyncAckFlag(units, flag);
}

void STK_ClearTopoSyncAckFlag(lcm::TopoNode* units) {
  if (units == nullptr) {
    log::Debug("[ERR]        : Clear topology synchronize ack flag, input-para is null.\r\n");
    return;
  }
  SetAckFlags(*units, 0);
}

}  // namespace swarm
