#include "lab/switch/observer.h"

#include "lab/switch/library.h"
#include "lcm/topology/table.h"
#include "lcm/topology/unit.h"
#include "pro/records.h"
#include "pub/os/threads.h"
#include "standin/board.h"
#include "vstk/common/mode/modes.h"
#include "vstk/common/mode/run_state.h"
#include "vstk/leaf/pro/records.h"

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
  if (const auto* table = LIBRARY(STK_LCM_GetRouteTableInfo)()) {
    status.topology = Bounded(table->TopoType, Topology::kRing);
  }
  if (const auto* unit = LIBRARY(STK_LCM_GetTopoUnitInfo)()) {
    for (uint32_t i = 0; i < swarm::kStackPortCount; ++i) {
      if (unit->NbrInfo.ExistFlag[i] != 0) status.neighbours[i] = unit->NbrInfo.NbrStackId[i];
    }
  }
  return status;
}

}  // namespace

Status Observe() {
  Status status = ObserveProtocol();
  for (uint32_t module = 0; module < swarm::kModuleCount; ++module) {
    uint32_t allocations = 0;
    uint32_t releases = 0;
    LIBRARY(STK_GetMemStat)(module, &allocations, &releases);
    status.allocations[module] = static_cast<int32_t>(allocations - releases);
  }
  return status;
}

}  // namespace lab
