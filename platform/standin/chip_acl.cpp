#include <cstring>

#include "standin/chip_state.h"
#include "standin/driver_records.h"
#include "standin/refusal.h"

namespace {

using platform::AclEntry;
using platform::AclGroup;
using standin::OnUnit;
using standin::Unit;

// The records as the driver knows them. It takes them whole and writes an added entry's ID back at its own offset,
// whatever the caller declared.
constexpr size_t kGroupBytes = 1740;
constexpr size_t kEntryBytes = 1448;
constexpr size_t kEntryIdAt = 0x574;

template <typename Record>
Record Whole(const Record* record, size_t bytes) {
  Record copy;
  std::memcpy(&copy, record, bytes);
  return copy;
}

AclEntry Taken(const char* function, uint32_t unit, uint32_t pipe, const AclEntry* entry, uint32_t entry_id = 0,
               uint32_t operation = 0) {
  const AclEntry taken = Whole(entry, kEntryBytes);
  standin::AclCalls().Add({function, unit, pipe, entry_id, operation, taken});
  return taken;
}

void GiveEntryId(AclEntry* entry, uint32_t id) {
  std::memcpy(reinterpret_cast<uint8_t*>(entry) + kEntryIdAt, &id, sizeof id);
}

template <typename Operation>
int32_t OnPipe(uint32_t unit, uint32_t pipe, Operation operation) {
  return OnUnit(unit, [&](Unit& chip) { return pipe < chip.Pipes ? operation(chip) : FE_E_PARAM; });
}

int32_t Add(Unit& chip, const AclEntry& taken, AclEntry* entry, uint32_t pipe) {
  AclEntry stored = taken;
  stored.EntryId = ++chip.LastAclEntry;
  chip.Settings.AclRules[stored.EntryId] = {pipe, stored};
  GiveEntryId(entry, stored.EntryId);
  return FE_E_NONE;
}

}  // namespace

int32_t FE_XGS_ACL_GetPipeNum(uint32_t unit, uint32_t* count) {
  STANDIN_ENTER();
  return OnUnit(unit, [=](Unit& chip) { *count = chip.Pipes; });
}

int32_t FE_XGS_ACL_CreateGroup(uint32_t unit, const AclGroup* group, uint32_t pipe) {
  STANDIN_ENTER();
  return OnPipe(unit, pipe, [=](Unit& chip) {
    const AclGroup taken = Whole(group, kGroupBytes);
    return chip.Settings.AclGroups.try_emplace({taken.GroupId, pipe}, taken).second ? FE_E_NONE : FE_E_EXISTS;
  });
}

int32_t FE_XGS_ACL_DestroyGroup(uint32_t unit, uint32_t group_id) {
  STANDIN_ENTER();
  return OnUnit(unit, [=](Unit& chip) {
    const auto is_group = [=](const auto& group) { return group.second.GroupId == group_id; };
    if (std::erase_if(chip.Settings.AclGroups, is_group) == 0) return FE_E_NOT_FOUND;
    std::erase_if(chip.Settings.AclRules, [=](const auto& rule) { return rule.second.Entry.GroupId == group_id; });
    return FE_E_NONE;
  });
}

int32_t FE_XGS_ACL_AddEntry(uint32_t unit, AclEntry* entry, uint32_t pipe) {
  STANDIN_ENTER();
  const AclEntry taken = Taken(__func__, unit, pipe, entry);
  return OnPipe(unit, pipe, [&](Unit& chip) {
    if (!chip.Settings.AclGroups.contains({taken.GroupId, pipe})) return FE_E_NOT_FOUND;
    for (const auto& [id, rule] : chip.Settings.AclRules) {
      if (rule.Pipe != pipe || rule.Entry.GroupId != taken.GroupId) continue;
      if (rule.Entry.UserFieldValue != taken.UserFieldValue) continue;
      GiveEntryId(entry, id);
      return FE_E_EXISTS;
    }
    return Add(chip, taken, entry, pipe);
  });
}

int32_t FE_XGS_ACL_UpdateEntry(uint32_t unit, uint32_t entry_id, uint32_t operation, AclEntry* entry, uint32_t pipe) {
  STANDIN_ENTER();
  const AclEntry taken = Taken(__func__, unit, pipe, entry, entry_id, operation);
  return OnPipe(unit, pipe, [&](Unit& chip) {
    const auto rule = chip.Settings.AclRules.find(entry_id);
    if (rule == chip.Settings.AclRules.end() || rule->second.Pipe != pipe) return FE_E_NOT_FOUND;
    AclEntry& stored = rule->second.Entry;
    if (operation == platform::kAclUpdateMatch) {
      stored.MatchPorts = taken.MatchPorts;
      stored.InPorts = taken.InPorts;
    } else if (operation == platform::kAclUpdateActions) {
      stored.Actions = taken.Actions;
      stored.EgressMask = taken.EgressMask;
    } else {
      return FE_E_PARAM;
    }
    return FE_E_NONE;
  });
}

int32_t FE_XGS_ACL_DeleteEntry(uint32_t unit, uint32_t entry_id) {
  STANDIN_ENTER();
  return OnUnit(unit,
                [=](Unit& chip) { return chip.Settings.AclRules.erase(entry_id) != 0 ? FE_E_NONE : FE_E_NOT_FOUND; });
}

int32_t xgs_acl_addrule_broad_isolote(uint32_t unit, AclEntry* entry, uint32_t pipe) {
  STANDIN_ENTER();
  const AclEntry taken = Taken(__func__, unit, pipe, entry);
  return OnPipe(unit, pipe, [&](Unit& chip) { return Add(chip, taken, entry, pipe); });
}

int32_t xgs_acl_CalcPortMapByTbTp(uint32_t add, uint32_t unit, uint32_t port, platform::AclPortMap* map) {
  STANDIN_ENTER();
  if (port / 32 >= std::size(map->Words)) return FE_E_PORT;
  return OnUnit(unit, [=](Unit&) {
    uint32_t& word = map->Words[port / 32];
    word = add != 0 ? word | 1U << port % 32 : word & ~(1U << port % 32);
  });
}

int32_t xgs_acl_creat_cpcar_group8bydevice(uint32_t unit) {
  STANDIN_ENTER();
  return OnUnit(unit, [](Unit& chip) { chip.Settings.CpuRateGroup = true; });
}

int32_t xgs_acl_egressmask_from_cpu(uint32_t unit) {
  STANDIN_ENTER();
  return OnUnit(unit, [](Unit& chip) { chip.Settings.CpuEgressMask = true; });
}
