#include "lab/switch/observer.h"

#include <algorithm>
#include <bit>

#include "cfg/forward_model.h"
#include "lab/switch/library.h"
#include "lcm/local_info.h"
#include "lcm/topology/table.h"
#include "pro/records.h"
#include "pub/board/device_type.h"
#include "pub/fabric/ability_role.h"
#include "pub/fabric/modes.h"
#include "pub/fabric/run_state.h"
#include "pub/os/threads.h"
#include "standin/board.h"
#include "vstk/common/mode/forward_model.h"
#include "vstk/leaf/pro/records.h"
#include "vstk/parent/link/ports.h"
#include "vstk/parent/link/records.h"
#include "vstk/parent/protocol/lc_list.h"
#include "vstk/parent/topology/store.h"

namespace lab {
namespace {

// The library's states, roles and topology types are numbered as the lab's are.
template <typename Enum>
Enum Bounded(uint32_t value, Enum last) {
  return static_cast<Enum>(value <= static_cast<uint32_t>(last) ? value : 0);
}

Status ObserveLeaf() {
  return {.role = Role::kLeaf,
          .state = Bounded(LIBRARY(VSTK_RMPRO_GetLocalRuningStatus)(), State::kRunning),
          .id = standin::Driver().SlotId};
}

Status ObserveProtocol() {
  const swarm::STK_PRO_SWITCH_INFO_S* self = LIBRARY(STK_PRO_GetSwitchInfo)();
  const swarm::STK_PRO_GLOBAL_INFO_S* stack = LIBRARY(STK_PRO_GetStkSwitchGlobalInfo)();
  if (self == nullptr || stack == nullptr) return {};

  uint32_t mode = swarm::STK_RUNNING_STATE_TYPE_BUTT;
  LIBRARY(STK_GetSwitchMode)(&mode);
  if (swarm::vstk::IsLeafMode(mode)) return ObserveLeaf();

  Status status = {.role = Bounded(self->LocalRole, Role::kSlave),
                   .state = Bounded(self->State, State::kRunning),
                   .id = self->StackId,
                   .priority = self->Priority,
                   .members = stack->StackSwitchNum};
  for (uint32_t id = 1; id <= swarm::kMaxMembers; ++id) {
    const uint32_t held = self[id].StackId;
    if (held < 1 || held > swarm::kMaxMembers) continue;
    status.counted = status.counted | (1U << (id - 1));
    status.member_macs[id - 1] = std::bit_cast<std::array<uint8_t, 6>>(self[id].Mac);
  }
  if (const auto* table = LIBRARY(STK_LCM_GetRouteTableInfo)()) {
    status.topology = Bounded(table->TopoType, Topology::kRing);
  }
  // The member's own neighbour table, from its neighbours' hellos, as its management process is told it. The local
  // topology unit takes its table from the master's topology, which names a neighbour that the master renumbered as it
  // joined by the ID that it had before.
  if (const auto* local = LIBRARY(STK_LCM_GetLCMLocalInfo)()) {
    for (uint32_t i = 0; i < swarm::kStackPortCount; ++i) {
      if (local->NbrInfo.ExistFlag[i] != 0) status.neighbours[i] = local->NbrInfo.NbrStackId[i];
    }
  }
  return status;
}

uint32_t ForwarderOf(uint32_t slot) {
  const swarm::VSTK_PRTOPO_TOTAL_INFO_S* store = LIBRARY(VSTK_PRTOPO_GetPRTopoTotalInfo)();
  if (store == nullptr) return 0;
  for (const auto& leaf : store->RMUnit) {
    const uint32_t parent = leaf.Links.ForwPRIndex;
    if (swarm::parent::InUse(leaf) && leaf.RMSlotID == slot && swarm::parent::IsUnitIndex(parent)) {
      return store->PRUnit[parent].StackID;
    }
  }
  return 0;
}

void ObserveParent(FabricStatus& fabric) {
  LeafStatus* next = fabric.leaves;
  for (const auto& leaf : swarm::vstk::LcRecords(LIBRARY(VSTK_PRPRO_GetLCInfoHead)(), std::size(fabric.leaves))) {
    *next++ = {static_cast<uint8_t>(leaf.Slot), static_cast<uint8_t>(ForwarderOf(leaf.Slot)),
               std::bit_cast<decltype(next->mac)>(leaf.MAC), static_cast<uint8_t>(leaf.ModId[0])};
  }
  const swarm::VSTK_PRLCM_LOCAL_INFO_S* local = LIBRARY(VSTK_PRLCM_GetLCMLocalInfo)();
  if (local == nullptr) return;
  LinkStatus* link = fabric.links;
  for (const auto& port : local->FabricPort) {
    for (const auto& member : swarm::parent::Members(port)) {
      if (link == std::end(fabric.links)) return;
      *link++ = {static_cast<uint16_t>(member.PanelPort), static_cast<uint8_t>(member.CheckRet)};
    }
  }
}

void ObserveFabric(Status& status) {
  FabricStatus& fabric = status.fabric;
  std::copy_n(LIBRARY(g_ulModArrageAndSyn)->ModOwner, std::size(fabric.module_owners), fabric.module_owners);
  if (status.role != Role::kLeaf) return ObserveParent(fabric);
  fabric.parents_flood = LIBRARY(VSTK_ADP_GetRemoteForward)() != swarm::kForwardDistributed;
}

}  // namespace

bool IsParentCapable() { return LIBRARY(VSTK_ADP_IsTorParentAbilityRole)(LIBRARY(STK_GetDeviceTypeVar)()) == 1; }

Status Observe() {
  Status status = ObserveProtocol();
  ObserveFabric(status);
  for (uint32_t module = 0; module < swarm::kModuleCount; ++module) {
    uint32_t allocations = 0;
    uint32_t releases = 0;
    LIBRARY(STK_GetMemStat)(module, &allocations, &releases);
    status.allocations[module] = static_cast<int32_t>(allocations - releases);
  }
  return status;
}

}  // namespace lab
