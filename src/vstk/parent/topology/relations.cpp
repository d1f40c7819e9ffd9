#include "vstk/parent/topology/relations.h"

#include <algorithm>

#include "cfg/image.h"
#include "pro/records.h"
#include "pub/os/mutex.h"
#include "vstk/parent/topology/adaptation.h"
#include "vstk/parent/topology/parent_units.h"
#include "vstk/parent/topology/queries.h"
#include "vstk/parent/topology/store.h"

namespace swarm {

using namespace parent;

namespace {

using Relation = VSTK_PRTOPO_TOTAL_INFO_S::Relation;

struct Snapshot {
  Relation Entry[vstk::kFabricPortCount] = {};
};

// Either thread replaces the whole table, so it is only ever copied in or out.
pthread_mutex_t table_mutex = PTHREAD_MUTEX_INITIALIZER;

bool Load(Snapshot& snapshot) {
  const VSTK_PRTOPO_TOTAL_INFO_S* store = g_pstPRTopoTotalInfo;
  if (store == nullptr) return false;
  const pub::ScopedLock lock(table_mutex);
  std::copy_n(store->RemoteRelation, vstk::kFabricPortCount, snapshot.Entry);
  return true;
}

void Save(const Snapshot& snapshot) {
  VSTK_PRTOPO_TOTAL_INFO_S* store = g_pstPRTopoTotalInfo;
  if (store == nullptr) return;
  const pub::ScopedLock lock(table_mutex);
  std::copy_n(snapshot.Entry, vstk::kFabricPortCount, store->RemoteRelation);
}

LeafRelation RelationNow(u32 slot) {
  u32 type = 0;
  u32 stack_ids[vstk::kMaxParents] = {};
  if (VSTK_PRTOPO_PUB_GetRMTopoType(slot, &type, stack_ids) != kOk) return kRelationEmpty;
  if (type == kLeafDualHomed) return kLinkedToBoth;
  if (type == kLeafUnlinked) return kLinkedToNone;
  if (stack_ids[0] == 0) return kRelationEmpty;
  return stack_ids[0] == STK_GetAdpStackID() ? kLinkedToLocal : kLinkedToOther;
}

}  // namespace

void parent::ClearRelations() { Save({}); }

STK_ERRCODE VSTK_PRTOPO_PUB_SetRemoteTopoRelation() {
  const VSTK_PRTOPO_TOTAL_INFO_S* store = g_pstPRTopoTotalInfo;
  if (store == nullptr) return kFailed;
  Snapshot snapshot;
  for (auto [branch, leaf] : Branches(*store)) {
    if (InUse(leaf)) snapshot.Entry[vstk::FabricPortOf(branch) - 1] = {leaf.RMSlotID, RelationNow(leaf.RMSlotID)};
  }
  Save(snapshot);
  return kOk;
}

STK_ERRCODE VSTK_PRTOPO_GetRemoteTopoRelation(u32 slot, u32* relation) {
  Snapshot snapshot;
  if (relation == nullptr || !vstk::IsLeafSlot(slot) || !Load(snapshot)) return kFailed;
  for (const Relation& entry : snapshot.Entry) {
    if (entry.SlotID != slot) continue;
    *relation = entry.Type;
    return kOk;
  }
  return kFailed;
}

u32 VSTK_PRTOPO_PUB_IsRemoteTopoRelationEmpty() {
  Snapshot snapshot;
  if (!Load(snapshot)) return kFailed;
  for (const Relation& entry : snapshot.Entry) {
    if (entry.SlotID != 0 || entry.Type != kRelationEmpty) return 0;
  }
  return 1;
}

STK_ERRCODE VSTK_PRTOPO_PUB_GetDadNotifyProRemote(u32* count, u32* slots) {
  Snapshot snapshot;
  if (count == nullptr || slots == nullptr || !Load(snapshot)) return kFailed;
  // The leaves on both parents go with the standby once it holds the backup, and with the master until then.
  const bool shared_leaves_go = IsSystemMaster() == (STK_PRO_GetBatchBackupFinish() == 1);
  *count = 0;
  for (const Relation& entry : snapshot.Entry) {
    if (entry.Type == kLinkedToOther || (entry.Type == kLinkedToBoth && shared_leaves_go))
      slots[(*count)++] = entry.SlotID;
  }
  return kOk;
}

u32 VSTK_PRTOPO_PUB_IsRemotePresent(u32 slot) {
  u32 relation = kRelationEmpty;
  if (VSTK_PRTOPO_GetRemoteTopoRelation(slot, &relation) != kOk) return 0;
  u32 has_neighbour = 1;
  VSTK_PRTOPO_IsNbrExist(STK_GetAdpStackID(), &has_neighbour);
  u32 home = kHomeUndecided;
  VSTK_PRTOPO_PUB_GetRemoteHomeType(&home);

  if (relation == kLinkedToOther) return has_neighbour == 1 && home == kHomeUndecided;
  if (relation == kLinkedToBoth) return home != kHomeToOther;
  return relation == kLinkedToLocal;
}

STK_ERRCODE VSTK_PRTOPO_PUB_SetRemoteHomeType(u32 type) {
  VSTK_PRTOPO_TOTAL_INFO_S* store = g_pstPRTopoTotalInfo;
  if (store == nullptr) return kFailed;
  const u32 held = store->LeafHomeToMeType;
  const bool reverses =
      (held == kHomeToLocal && type == kHomeToOther) || (held == kHomeToOther && type == kHomeToLocal);
  if (!reverses) store->LeafHomeToMeType = type;
  return kOk;
}

STK_ERRCODE VSTK_PRTOPO_PUB_GetRemoteHomeType(u32* type) {
  const VSTK_PRTOPO_TOTAL_INFO_S* store = g_pstPRTopoTotalInfo;
  if (type == nullptr || store == nullptr) return kFailed;
  *type = store->LeafHomeToMeType;
  return kOk;
}

}  // namespace swarm
