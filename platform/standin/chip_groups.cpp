#include "platform/chip_groups.h"

#include "standin/chip_state.h"
#include "standin/driver_records.h"
#include "standin/refusal.h"

namespace {

using standin::GroupPortsCall;
using standin::OnUnit;
using standin::Unit;

std::vector<standin::ListedPort> ListOf(uint32_t count, const uint32_t* is_trunk, const uint32_t* units,
                                        const uint32_t* ports) {
  std::vector<standin::ListedPort> list;
  for (uint32_t i = 0; i < count; ++i) list.push_back({is_trunk != nullptr ? is_trunk[i] : 0, units[i], ports[i]});
  return list;
}

// Keeps the whole record, as many bytes as the driver reads whatever the caller declared.
void Remember(GroupPortsCall call, const void* record, size_t size) {
  const auto* bytes = static_cast<const uint8_t*>(record);
  call.Bytes.assign(bytes, bytes + size);
  standin::GroupPortsCalls().Add(call);
}

// Applies `change` to those of the listed ports that are on the unit. Gives the last answer that was not a success.
template <typename Ports, typename Change>
int32_t ForListedPorts(uint32_t unit, const Ports& list, Change change) {
  int32_t result = FE_E_NONE;
  for (uint32_t i = 0; i < list.Count; ++i) {
    if (list.Units[i] != unit) continue;
    const int32_t answer = list.Ports[i] < standin::kChipPorts ? change(list.Ports[i]) : FE_E_PORT;
    if (answer != FE_E_NONE) result = answer;
  }
  return result;
}

int32_t ChangeLayer2Group(uint32_t unit, const platform::Layer2GroupPorts& list,
                          int32_t (*change)(standin::PortSet&, uint32_t)) {
  return OnUnit(unit, [&](Unit& chip) {
    const auto group = chip.Settings.Layer2Groups.find(list.GroupId);
    if (group == chip.Settings.Layer2Groups.end()) return FE_E_NOT_FOUND;
    return ForListedPorts(unit, list, [&](uint32_t port) { return change(group->second, port); });
  });
}

void RememberLayer2(uint32_t unit, const platform::Layer2GroupPorts& ports) {
  if (!standin::GroupPortsCalls().Heard()) return;
  Remember({.Unit = unit,
            .Kind = platform::kLayer2Group,
            .GroupId = ports.GroupId,
            .Flags = ports.Flags,
            .Count = ports.Count,
            .Ports = ListOf(ports.Count, ports.IsTrunk, ports.Units, ports.Ports),
            .VlanId = ports.VlanId},
           &ports, standin::kLayer2GroupPortsSize);
}

}  // namespace

int32_t FE_XGS_VLAN_Create(uint32_t unit, uint16_t vlan) {
  STANDIN_ENTER();
  if (vlan == 0) return FE_E_PARAM;
  return OnUnit(unit, [=](Unit& chip) { return standin::Insert(chip.Settings.Vlans, vlan); });
}

int32_t FE_XGS_VLAN_AddMember(uint32_t unit, uint32_t port, uint16_t vlan, uint32_t tagged) {
  STANDIN_ENTER();
  return OnUnit(unit, port, [=](Unit& chip) {
    if (!chip.Settings.Vlans.Has(vlan)) return FE_E_NOT_FOUND;
    standin::PortSettings& settings = chip.Settings.Ports[port];
    settings.TaggedVlans.Set(vlan, tagged != 0);
    return standin::Insert(settings.Vlans, vlan);
  });
}

int32_t FE_XGS_VLAN_DelMember(uint32_t unit, uint32_t port, uint16_t vlan) {
  STANDIN_ENTER();
  return OnUnit(unit, port, [=](Unit& chip) {
    standin::PortSettings& settings = chip.Settings.Ports[port];
    settings.TaggedVlans.Set(vlan, false);
    return standin::Remove(settings.Vlans, vlan);
  });
}

int32_t FE_XGS_MC_CreateMc(uint32_t unit, uint32_t group, uint32_t kind) {
  STANDIN_ENTER();
  if (group >= standin::kGroups || kind > platform::kIpGroup) return FE_E_PARAM;
  return OnUnit(unit, [=](Unit& chip) {
    if (kind == platform::kIpGroup) return standin::Insert(chip.Settings.IpGroups, group);
    return chip.Settings.Layer2Groups.try_emplace(group).second ? FE_E_NONE : FE_E_EXISTS;
  });
}

int32_t FE_XGS_L2MC_AddOutPortByMCID(uint32_t unit, const platform::Layer2GroupPorts* ports) {
  STANDIN_ENTER();
  RememberLayer2(unit, *ports);
  return ChangeLayer2Group(unit, *ports, standin::Insert);
}

int32_t FE_XGS_L2MC_DelOutPortByMCID(uint32_t unit, const platform::Layer2GroupPorts* ports) {
  STANDIN_ENTER();
  RememberLayer2(unit, *ports);
  return ChangeLayer2Group(unit, *ports, standin::Remove);
}

int32_t FE_XGS_IPMC_ConfigPorts(uint32_t unit, const platform::IpGroupPorts* ports) {
  STANDIN_ENTER();
  // A port joins every group of its chip one call at a time: thousands, which a long run neither keeps nor hears.
  if (standin::GroupPortsCalls().Heard()) {
    Remember({.Unit = unit,
              .Kind = platform::kIpGroup,
              .GroupId = ports->GroupId,
              .Count = ports->Count,
              .Ports = ListOf(ports->Count, nullptr, ports->Units, ports->Ports),
              .Operation = ports->Operation,
              .IsHiGig = ports->IsHiGig,
              .VlanId = ports->VlanId},
             ports, standin::kIpGroupPortsSize);
  }
  return OnUnit(unit, [=](Unit& chip) {
    if (!chip.Settings.IpGroups.Has(ports->GroupId)) return FE_E_NOT_FOUND;
    return ForListedPorts(unit, *ports, [&](uint32_t port) {
      auto& groups = chip.Settings.Ports[port].IpGroups;
      return ports->Operation == platform::kIpGroupAdd ? standin::Insert(groups, ports->GroupId)
                                                       : standin::Remove(groups, ports->GroupId);
    });
  });
}

int32_t FE_XGS_L3MC_DeleteHg(uint32_t unit, uint32_t port) {
  STANDIN_ENTER();
  return OnUnit(unit, port, [=](Unit& chip) { chip.Settings.Ports[port].IpGroups = {}; });
}
