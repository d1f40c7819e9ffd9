#include "platform/chip_trunks.h"

#include <algorithm>
#include <cstring>

#include "standin/chip_state.h"
#include "standin/refusal.h"

namespace {

using standin::EthernetTrunk;
using standin::kChipPorts;
using standin::kModules;
using standin::kTrunks;
using standin::OnUnit;
using standin::TrunkTable;
using standin::Unit;

template <typename Operation>
int32_t OnTrunk(uint32_t unit, uint32_t trunk, Operation operation) {
  if (trunk >= kTrunks) return FE_E_PARAM;
  return OnUnit(unit, [&](Unit& chip) {
    return chip.Tables.Trunks[trunk].Exists ? operation(chip, chip.Tables.Trunks[trunk]) : FE_E_NOT_FOUND;
  });
}

// A change of a module's trunks ends any route of it by a port.
template <typename Operation>
int32_t OnRoute(uint32_t unit, uint32_t dest_mod, Operation operation) {
  if (dest_mod >= kModules) return FE_E_PARAM;
  return OnUnit(unit, [&](Unit& chip) {
    const int32_t result = operation(chip.Tables.Routes[dest_mod]);
    if (result == FE_E_NONE) chip.Settings.PortRoutes.erase(dest_mod);
    return result;
  });
}

template <typename Operation>
int32_t OnEthernetTrunk(uint32_t unit, uint32_t trunk, Operation operation) {
  return OnUnit(unit, [&](Unit& chip) {
    const auto found = chip.Settings.EthernetTrunks.find(trunk);
    if (found == chip.Settings.EthernetTrunks.end()) return FE_E_NOT_FOUND;
    operation(found->second);
    return FE_E_NONE;
  });
}

std::set<EthernetTrunk::Member> MembersOf(const platform::ModulePorts& list) {
  std::set<EthernetTrunk::Member> members;
  for (size_t i = 0; i < list.Count && i < std::size(list.Ports); ++i) members.emplace(list.ModIds[i], list.Ports[i]);
  return members;
}

bool ArePorts(const uint32_t* ports, uint32_t count) {
  return std::all_of(ports, ports + count, [](uint32_t port) { return port < kChipPorts; });
}

}  // namespace

int32_t FE_XGS_STK_CreateTrunk(uint32_t unit, uint32_t trunk) {
  STANDIN_ENTER();
  if (trunk >= kTrunks) return FE_E_PARAM;
  return OnUnit(unit, [=](Unit& chip) {
    if (standin::Remove(chip.BuiltInTrunks, trunk) == FE_E_NONE) return FE_E_NONE;
    return std::exchange(chip.Tables.Trunks[trunk].Exists, true) ? FE_E_EXISTS : FE_E_NONE;
  });
}

int32_t FE_XGS_STK_TrunkAddPort(uint32_t unit, uint32_t trunk, uint32_t port) {
  STANDIN_ENTER();
  return OnTrunk(unit, trunk, [=](Unit&, TrunkTable& table) { return standin::Insert(table.Members, port); });
}

int32_t FE_XGS_STK_TrunkDelPort(uint32_t unit, uint32_t trunk, uint32_t port) {
  STANDIN_ENTER();
  return OnTrunk(unit, trunk, [=](Unit&, TrunkTable& table) { return standin::Remove(table.Members, port); });
}

int32_t FE_XGS_STK_CheckPortInrunk(uint32_t unit, uint32_t trunk, uint32_t port, uint32_t* member) {
  STANDIN_ENTER();
  return OnTrunk(unit, trunk, [=](Unit&, TrunkTable& table) {
    *member = table.Members.Has(port);
    return FE_E_NONE;
  });
}

int32_t FE_XGS_STK_AddPortInHgtrunk(uint32_t unit, uint32_t trunk, const uint32_t* ports, uint32_t count) {
  STANDIN_ENTER();
  if (!ArePorts(ports, count)) return FE_E_PORT;
  return OnTrunk(unit, trunk, [=](Unit&, TrunkTable& table) {
    table.Members = {};
    for (uint32_t i = 0; i < count; ++i) table.Members.Set(ports[i]);
    return FE_E_NONE;
  });
}

int32_t FE_XGS_STACK_SetPortHigigTrunk(uint32_t unit, uint32_t port, uint32_t trunk) {
  STANDIN_ENTER();
  if (trunk >= kTrunks) return FE_E_PARAM;
  return OnUnit(unit, port, [=](Unit& chip) { chip.Settings.Ports[port].BaseTrunk = trunk; });
}

int32_t FE_XGS_STK_OverrideBmpSet(uint32_t unit, const platform::TrunkOverrides* overrides) {
  STANDIN_ENTER();
  if (overrides->Count > std::size(overrides->TrunkIds)) return FE_E_PARAM;
  return OnUnit(unit, [=](Unit& chip) {
    for (uint32_t i = 0; i < overrides->Count; ++i) {
      if (overrides->TrunkIds[i] >= kTrunks) return FE_E_PARAM;
      chip.Tables.Trunks[overrides->TrunkIds[i]].Override = overrides->Enable[i] != 0;
    }
    return FE_E_NONE;
  });
}

int32_t FE_XGS_STACK_HgTrunkFailoverSet(uint32_t unit, uint32_t port, uint32_t trunk, uint32_t hash_type,
                                        uint32_t enable, uint32_t count, const uint32_t* backups) {
  STANDIN_ENTER();
  if (enable == 0) count = 0;
  if (trunk >= kTrunks || count > platform::kMaxFailoverPorts || !ArePorts(backups, count)) return FE_E_PARAM;
  return OnUnit(unit, port, [=](Unit& chip) {
    chip.Settings.Ports[port].Failover = {trunk, hash_type, {backups, backups + count}};
  });
}

int32_t FE_XGS_STK_SetTrunkHashMode(uint32_t unit, uint32_t trunk, uint32_t mode) {
  STANDIN_ENTER();
  return OnTrunk(unit, trunk, [=](Unit& chip, TrunkTable&) {
    chip.Settings.TrunkHashModes[trunk] = mode;
    return FE_E_NONE;
  });
}

int32_t FE_XGS_STK_SetTrunkHashOffset(uint32_t unit, uint32_t offset) {
  STANDIN_ENTER();
  return OnUnit(unit, [=](Unit& chip) { chip.Settings.HashOffset = offset; });
}

int32_t FE_XGS_STK_SetTrunkHashFunction(uint32_t unit, uint32_t function) {
  STANDIN_ENTER();
  return OnUnit(unit, [=](Unit& chip) { chip.Settings.HashFunction = function; });
}

int32_t FE_XGS_STK_AddRouteTrunk(uint32_t unit, uint32_t trunk, uint32_t dest_mod) {
  STANDIN_ENTER();
  return OnRoute(unit, dest_mod, [=](auto& route) { return standin::Insert(route, trunk); });
}

int32_t FE_XGS_STK_DelRouteTrunk(uint32_t unit, uint32_t trunk, uint32_t dest_mod) {
  STANDIN_ENTER();
  return OnRoute(unit, dest_mod, [=](auto& route) { return standin::Remove(route, trunk); });
}

int32_t FE_XGS_STK_SetModPortTrunkOrPort(uint32_t unit, uint32_t dest_mod, const platform::RouteTarget* target) {
  STANDIN_ENTER();
  if (target->Kind == platform::kRouteToPort) {
    if (target->TrunkId >= kChipPorts || dest_mod >= kModules) return FE_E_PARAM;
    return OnUnit(unit, [=](Unit& chip) {
      chip.Tables.Routes[dest_mod] = {};
      chip.Settings.PortRoutes[dest_mod] = target->TrunkId;
    });
  }
  if (target->Kind != platform::kRouteToTrunk || target->TrunkId >= kTrunks) return FE_E_PARAM;
  return OnRoute(unit, dest_mod, [=](auto& route) {
    route = {};
    route.Set(target->TrunkId);
    return FE_E_NONE;
  });
}

int32_t FE_XGS_STK_GetModportMap(uint32_t unit, uint32_t dest_mod, uint32_t* trunks, uint32_t* count) {
  STANDIN_ENTER();
  if (dest_mod >= kModules) return FE_E_PARAM;
  return OnUnit(unit, [=](Unit& chip) {
    const std::vector<uint32_t> all = chip.Tables.Routes[dest_mod].List();
    *count = std::min<uint32_t>(all.size(), platform::kMaxTrunksPerRoute);
    std::copy_n(all.begin(), *count, trunks);
  });
}

int32_t FE_XGS_STK_GET_MODPORT_MAP_SW_TABLE(uint32_t unit, platform::RouteTable* table) {
  STANDIN_ENTER();
  return OnUnit(unit, [=](Unit& chip) {
    std::memset(table, 0, standin::kRouteTableSize);
    for (uint8_t number = 1; number <= platform::kRouteTableEntries; ++number) {
      const uint32_t module = number * standin::kModulesPerRouteEntry;
      const std::vector<uint32_t> trunks = chip.Tables.Routes[module].List();
      const auto port = chip.Settings.PortRoutes.find(module);
      if (trunks.empty() && port == chip.Settings.PortRoutes.end()) continue;
      platform::RouteTable::Entry& entry = table->Entries[number - 1];
      entry.Valid = 1;
      entry.IsTrunk = trunks.empty() ? 0 : 1;
      entry.TrunkId = static_cast<uint8_t>(trunks.empty() ? port->second : trunks.front());
      entry.Number = static_cast<uint8_t>(number << platform::kRouteNumberShift);
    }
  });
}

int32_t FE_XGS_TRUNK_CreateGroup(uint32_t unit, uint32_t trunk) {
  STANDIN_ENTER();
  return OnUnit(unit, [=](Unit& chip) {
    return chip.Settings.EthernetTrunks.try_emplace(trunk).second ? FE_E_NONE : FE_E_EXISTS;
  });
}

int32_t FE_XGS_TRUNK_DeleteGroup(uint32_t unit, uint32_t trunk) {
  STANDIN_ENTER();
  return OnUnit(
      unit, [=](Unit& chip) { return chip.Settings.EthernetTrunks.erase(trunk) != 0 ? FE_E_NONE : FE_E_NOT_FOUND; });
}

// Each of these four rewrites the trunk from the complete list that it is given. A chassis leaf fills its trunk before
// it has its module ID, so the changed port may not be named as it was when it joined.
int32_t FE_XGS_TRUNK_AddPort(uint32_t unit, uint32_t trunk, const platform::EthTrunkPorts* ports) {
  STANDIN_ENTER();
  return OnEthernetTrunk(unit, trunk, [=](EthernetTrunk& group) { group.Members = MembersOf(ports->All); });
}

int32_t FE_XGS_TRUNK_EnablePort(uint32_t unit, uint32_t trunk, const platform::EthTrunkPorts* ports) {
  STANDIN_ENTER();
  return OnEthernetTrunk(unit, trunk, [=](EthernetTrunk& group) { group.Enabled = MembersOf(ports->New); });
}

int32_t FE_XGS_TRUNK_RemovePort(uint32_t unit, uint32_t trunk, const platform::EthTrunkPorts* ports) {
  STANDIN_ENTER();
  return OnEthernetTrunk(unit, trunk, [=](EthernetTrunk& group) { group.Members = MembersOf(ports->All); });
}

int32_t FE_XGS_TRUNK_DisablePort(uint32_t unit, uint32_t trunk, const platform::EthTrunkPorts* ports) {
  STANDIN_ENTER();
  return OnEthernetTrunk(unit, trunk, [=](EthernetTrunk& group) { group.Enabled = MembersOf(ports->New); });
}

int32_t FE_XGS_TRUNK_SetFlowDistributeMode(uint32_t unit, uint32_t trunk, uint32_t hash_type) {
  STANDIN_ENTER();
  return OnEthernetTrunk(unit, trunk, [=](EthernetTrunk& group) { group.HashType = hash_type; });
}
