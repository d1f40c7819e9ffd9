#include "standin/chip_state.h"
#include "standin/refusal.h"

namespace {

using platform::AclEntry;
using standin::OnUnit;
using standin::Unit;

template <typename Operation>
int32_t OnPipe(uint32_t unit, uint32_t pipe, Operation operation) {
  return OnUnit(unit, [&](Unit& chip) { return pipe < chip.Pipes ? operation(chip) : FE_E_PARAM; });
}

int32_t Add(Unit& chip, AclEntry& entry, uint32_t pipe) {
  entry.EntryId = ++chip.LastAclEntry;
  chip.Settings.AclRules[entry.EntryId] = {pipe, entry};
  return FE_E_NONE;
}

}  // namespace

int32_t FE_XGS_ACL_GetPipeNum(uint32_t unit, uint32_t* count) {
  STANDIN_ENTER();
  return OnUnit(unit, [=](Unit& chip) { *count = chip.Pipes; });
}

int32_t FE_XGS_ACL_CreateGroup(uint32_t unit, const platform::AclGroup* group, uint32_t pipe) {
  STANDIN_ENTER();
  return OnPipe(unit, pipe, [=](Unit& chip) {
    return chip.Settings.AclGroups.try_emplace({group->GroupId, pipe}, *group).second ? FE_E_NONE : FE_E_EXISTS;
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
  return OnPipe(unit, pipe, [=](Unit& chip) {
    if (!chip.Settings.AclGroups.contains({entry->GroupId, pipe})) return FE_E_NOT_FOUND;
    for (const auto& [id, rule] : chip.Settings.AclRules) {
      if (rule.Pipe != pipe || rule.Entry.GroupId != entry->GroupId) continue;
      if (rule.Entry.UserFieldValue != entry->UserFieldValue) continue;
      entry->EntryId = id;
      return FE_E_EXISTS;
    }
    return Add(chip, *entry, pipe);
  });
}

int32_t FE_XGS_ACL_UpdateEntry(uint32_t unit, uint32_t entry_id, uint32_t operation, AclEntry* entry, uint32_t pipe) {
  STANDIN_ENTER();
  return OnPipe(unit, pipe, [=](Unit& chip) {
    const auto rule = chip.Settings.AclRules.find(entry_id);
    if (rule == chip.Settings.AclRules.end() || rule->second.Pipe != pipe) return FE_E_NOT_FOUND;
    AclEntry& stored = rule->second.Entry;
    if (operation == platform::kAclUpdateMatch) {
      stored.Match.Ports = entry->Match.Ports;
      stored.InPorts = entry->InPorts;
    } else if (operation == platform::kAclUpdateActions) {
      stored.Actions = entry->Actions;
      stored.EgressMask = entry->EgressMask;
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
  return OnPipe(unit, pipe, [=](Unit& chip) { return Add(chip, *entry, pipe); });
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
