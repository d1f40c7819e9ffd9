// Module IDs, blocks and port settings, and the copies that tests and the lab look at.

#include <bit>
#include <cstring>
#include <string>

#include "standin/chip_state.h"
#include "standin/port_state.h"
#include "standin/ports.h"
#include "standin/refusal.h"
#include "standin/wiring.h"

namespace standin {
namespace {

constexpr uint32_t kPortsPerModule = 64;

PortSet SetOf(const platform::AclPortMap& map) {
  PortSet ports;
  for (uint32_t port = 0; port < 32 * std::size(map.Words); ++port)
    ports.Set(port, map.Words[port / 32] >> port % 32 & 1);
  return ports;
}

UnitTables TablesOf(const Unit& unit) {
  UnitTables tables = unit.Tables;
  for (const auto& [id, rule] : unit.Settings.AclRules) {
    const platform::AclEntry& entry = rule.Entry;
    const Isolation isolation{entry.Opcode, SetOf(entry.InPorts), SetOf(entry.EgressMask)};
    const bool masks = (entry.Actions.Masking & platform::kActionEgressMask) != 0 && isolation.In != PortSet{};
    if (masks && tables.IsolationCount < kMaxIsolations) tables.Isolations[tables.IsolationCount++] = isolation;
  }
  return tables;
}

template <typename Field>
int32_t SetPort(uint32_t unit, uint32_t port, Field PortSettings::*field, uint32_t value) {
  return OnUnit(unit, port, [=](Unit& chip) { chip.Settings.Ports[port].*field = static_cast<Field>(value); });
}

int32_t HandOver(const std::string& dump, char** text, uint32_t* length) {
  *text = strdup(dump.c_str());
  *length = dump.size();
  return FE_E_NONE;
}

}  // namespace

void ResetChips(const Model& model, uint32_t acl_pipes) {
  Locked<Chips> chips;
  *chips = {std::vector<Unit>(model.Units), model.Modules, model.ModuleLimit, model.CellFabric};
  for (Unit& unit : chips->Units) {
    unit.Pipes = acl_pipes;
    unit.Settings.Vlans.Set(1);
    if (model.Units == 1) continue;
    for (const uint32_t trunk : {0, 1}) {
      unit.Tables.Trunks[trunk].Exists = true;
      unit.BuiltInTrunks.Set(trunk);
    }
    unit.Tables.Trunks[0].Members.Set(kInnerPort);
    unit.Tables.Ports[kInnerPort].LinkUp = true;
  }
}

ChipTables Tables() {
  ChipTables tables;
  {
    Locked<Chips> chips;
    tables.UnitCount = chips->Units.size();
    for (size_t unit = 0; unit < chips->Units.size(); ++unit) tables.Units[unit] = TablesOf(chips->Units[unit]);
  }
  Locked<Panel> panel;
  for (const auto& entry : panel->Ports) {
    const PortState& port = entry.second;
    tables.Units[port.Chip.Unit].Ports[port.Chip.Port].LinkUp = port.LinkUp();
  }
  return tables;
}

uint32_t TablesVersion() { return Locked<Chips>::Touches() + Locked<Panel>::Touches(); }

UnitSettings Settings(uint32_t unit) { return Locked<Chips>()->Units.at(unit).Settings; }

PortTable TableOf(ChipPort port) { return Tables().Units.at(port.Unit).Ports.at(port.Port); }

PortSettings SettingsOf(ChipPort port) { return Locked<Chips>()->Units.at(port.Unit).Settings.Ports[port.Port]; }

std::vector<uint32_t> TrunkMembers(uint32_t trunk, uint32_t unit) {
  return Locked<Chips>()->Units.at(unit).Tables.Trunks.at(trunk).Members.List();
}

std::vector<uint32_t> RoutesTo(uint32_t mod_id, uint32_t unit) {
  return Locked<Chips>()->Units.at(unit).Tables.Routes.at(mod_id).List();
}

}  // namespace standin

using standin::Chips;
using standin::Locked;
using standin::OnUnit;
using standin::PortSettings;
using standin::Unit;

uint32_t FE_XGS_GetUnitNum() {
  STANDIN_ENTER();
  return Locked<Chips>()->Units.size();
}

int32_t FE_XGS_STK_GET_MY_MODID(uint32_t unit, platform::OwnModule* module) {
  STANDIN_ENTER();
  return OnUnit(unit, [=](Unit& chip) {
    const std::vector<uint32_t>& ids = chip.Settings.ModIds;
    std::memset(module, 0, standin::kOwnModuleSize);
    module->ModId = ids.empty() ? 0 : ids.front();
  });
}

int32_t FE_XGS_STK_SET_MY_MODID(uint32_t unit, uint32_t count, const uint32_t* mod_ids) {
  STANDIN_ENTER();
  Locked<Chips> chips;
  if (unit != 0) return FE_E_UNIT;
  if (count != chips->Modules) return FE_E_PARAM;
  for (Unit& chip : chips->Units) {
    chip.Settings.ModIds.clear();
    chip.Tables.OwnModules = {};
  }
  for (uint32_t i = 0; i < count; ++i) {
    Unit& chip = chips->Units[i % chips->Units.size()];
    chip.Settings.ModIds.push_back(mod_ids[i]);
    chip.Tables.OwnModules.Set(mod_ids[i]);
  }
  return FE_E_NONE;
}

int32_t FE_XGS_STK_GET_MODID_INFO(uint32_t unit, uint32_t* count, uint32_t* highest_mod_id,
                                  uint32_t* ports_per_module) {
  STANDIN_ENTER();
  Locked<Chips> chips;
  if (unit >= chips->Units.size()) return FE_E_UNIT;
  *count = chips->Modules;
  *highest_mod_id = standin::kModules - 1;
  *ports_per_module = standin::kPortsPerModule;
  return FE_E_NONE;
}

int32_t FE_XGS_STACK_GetAllModportMax(uint32_t unit, uint32_t* module_count, uint32_t* highest_ports) {
  STANDIN_ENTER();
  Locked<Chips> chips;
  if (unit >= chips->Units.size()) return FE_E_UNIT;
  *module_count = chips->Modules;
  std::fill_n(highest_ports, chips->Modules, standin::kPortsPerModule - 1);
  return FE_E_NONE;
}

int32_t FE_XGS_STK_SetSTPBlock(uint32_t unit, uint32_t port, uint32_t block) {
  STANDIN_ENTER();
  return OnUnit(unit, port, [=](Unit& chip) { chip.Tables.Ports[port].StpBlocked = block != 0; });
}

int32_t FE_XGS_STK_GET_STP_STATE(uint32_t unit, uint32_t port, uint32_t* blocked) {
  STANDIN_ENTER();
  return OnUnit(unit, port, [=](Unit& chip) { *blocked = chip.Tables.Ports[port].StpBlocked; });
}

int32_t FE_XGS_STK_SetBlock(uint32_t unit, uint32_t port, uint32_t source_mod, uint32_t block) {
  STANDIN_ENTER();
  if (source_mod >= standin::kModules) return FE_E_PARAM;
  return OnUnit(unit, port, [=](Unit& chip) { chip.Tables.Ports[port].BlockedSources.Set(source_mod, block != 0); });
}

// Lists the lowest blocked modules among those that a stack can have.
int32_t FE_XGS_STK_GET_SRC_MOD_INGRESS_MASK_BLOCK(uint32_t unit, uint32_t port, uint32_t* mod_ids, uint32_t* blocked) {
  STANDIN_ENTER();
  const uint32_t limit = Locked<Chips>()->ModuleLimit;
  return OnUnit(unit, port, [=](Unit& chip) {
    const std::vector<uint32_t> sources = chip.Tables.Ports[port].BlockedSources.List();
    for (uint32_t i = 0; i < platform::kBlockReadBackEntries; ++i) {
      blocked[i] = i < sources.size() && sources[i] < limit;
      mod_ids[i] = blocked[i] != 0 ? sources[i] : 0;
    }
  });
}

int32_t FE_XGS_PORT_SetFloodBlock(uint32_t unit, uint32_t /*flags*/, uint32_t in_port, uint32_t out_port, uint32_t kind,
                                  uint32_t block) {
  STANDIN_ENTER();
  if (!std::has_single_bit(kind) || standin::FloodIndex(kind) >= standin::kFloodKinds) return FE_E_PARAM;
  return OnUnit(unit, std::max(in_port, out_port), [=](Unit& chip) {
    chip.Tables.Ports[in_port].FloodBlocks[standin::FloodIndex(kind)].Set(out_port, block != 0);
  });
}

int32_t FE_XGS_PORT_GetInternalLbPort(uint32_t unit, uint32_t* port) {
  STANDIN_ENTER();
  return OnUnit(unit, [=](Unit&) { *port = standin::kLoopbackPort; });
}

int32_t FE_XGS_MAC_SetPortMacLearningMode(uint32_t unit, uint32_t port, uint32_t mode) {
  STANDIN_ENTER();
  return standin::SetPort(unit, port, &PortSettings::LearningMode, mode);
}

int32_t FE_XGS_MAC_SetPortStaticMove(uint32_t unit, uint32_t port, uint32_t mode) {
  STANDIN_ENTER();
  return standin::SetPort(unit, port, &PortSettings::StaticMove, mode);
}

int32_t FE_XGS_IPMC_SetHgL2Enable(uint32_t unit, uint32_t port, uint32_t enable) {
  STANDIN_ENTER();
  return standin::SetPort(unit, port, &PortSettings::HiGigLayer2, enable);
}

int32_t FE_XGS_STACK_SetPortLookupMode(uint32_t unit, uint32_t port, uint32_t mode, uint32_t enable) {
  STANDIN_ENTER();
  if (mode != platform::kFabricLookupMode) return FE_E_PARAM;
  return OnUnit(unit, port, [=](Unit& chip) {
    const bool was_on = std::exchange(chip.Settings.Ports[port].FabricLookup, enable != 0);
    return was_on && enable != 0 ? FE_E_EXISTS : FE_E_NONE;
  });
}

int32_t FE_XGS_QOS_STACK_CHANGE_FABRIC_SCHE(uint32_t unit, uint32_t port, uint32_t /*schedule*/) {
  STANDIN_ENTER();
  return standin::SetPort(unit, port, &PortSettings::FabricSchedule, 1);
}

int32_t FE_XGS_STK_SetLedMode(uint32_t unit, uint32_t port, uint32_t on) {
  STANDIN_ENTER();
  return standin::SetPort(unit, port, &PortSettings::Led, on);
}

uint32_t FE_XGS_GetBoardTypeOutDune() {
  STANDIN_ENTER();
  return Locked<Chips>()->CellFabric;
}

uint32_t FE_XGS_Get_Unit_By_Tb_Tp(uint16_t tb, uint16_t /*tp*/) {
  STANDIN_ENTER();
  Locked<Chips> chips;
  return chips->Units.back().Tables.OwnModules.Has(tb) ? chips->Units.size() - 1 : 0;
}

// A chip with two module IDs has its upper ports in the second.
uint32_t FE_XGS_GetPortByTbTp(uint16_t tb, uint16_t tp) {
  STANDIN_ENTER();
  Locked<Chips> chips;
  const std::vector<uint32_t>& ids = chips->Units.front().Settings.ModIds;
  return ids.size() > 1 && ids[1] == tb ? tp + standin::kPortsPerModule : tp;
}

int32_t FE_XGS_STACK_DumpPortInfo(uint32_t unit, uint32_t port, char** text, uint32_t* length) {
  STANDIN_ENTER();
  return OnUnit(unit, port, [=](Unit& chip) {
    return standin::HandOver("port " + std::to_string(port) +
                                 (chip.Tables.Ports[port].StpBlocked ? " blocked" : " forwarding") + ", sent " +
                                 std::to_string(chip.Settings.Ports[port].FramesSent),
                             text, length);
  });
}

int32_t FE_XGS_STACK_DumpChipInfo(uint32_t unit, char** text, uint32_t* length) {
  STANDIN_ENTER();
  return OnUnit(unit, [=](Unit& chip) {
    return standin::HandOver(
        "unit " + std::to_string(unit) + ", ACL entries " + std::to_string(chip.Settings.AclRules.size()), text,
        length);
  });
}

void FE_XGS_STACK_SdkFreeMem(char* text) {
  standin::Gate::Of(__func__).Enter();
  std::free(text);
}
