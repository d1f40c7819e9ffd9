// Which ports there are and what they are called: cards, split ports and combined ports.

#include <algorithm>

#include "platform/chip.h"
#include "standin/port_state.h"
#include "standin/refusal.h"

using platform::PortName;

namespace standin {
namespace {

constexpr uint32_t kLanes = 4;

// The highest number among the card's ports of a type as it was built. Split and combined ports follow it.
uint32_t LastBuiltIn(const Panel& panel, uint32_t card, uint32_t type) {
  uint32_t last = 0;
  for (const auto& [chip, port] : panel.Ports) {
    if (port.Origin.Card != card || port.Origin.Type != type) continue;
    last = std::max(last, port.Origin.Port + (port.Division == platform::kPortCombined ? kLanes - 1 : 0));
  }
  return last;
}

// A card with its ports two apart on the chip splits them in two.
uint32_t LanesOf(Panel& panel, const PortState& port) {
  const auto taken = [&](uint32_t number) {
    const PortState* other = panel.Find(ChipPort{port.Chip.Unit, number});
    return other != nullptr && other->Origin.Type == port.Origin.Type && other->Lane <= 1;
  };
  return taken(port.Chip.Port + 2) || taken(port.Chip.Port - 2) ? 2 : kLanes;
}

std::optional<ChipPort> Split(const PortName& name, InterfaceType type) {
  Locked<Panel> panel;
  const PortState* found = panel->Find(name);
  if (found == nullptr || found->Division != platform::kPortWhole) return std::nullopt;
  if (name.Type != k40GE && name.Type != k100GE) return std::nullopt;
  const ChipPort first = found->Chip;
  const uint32_t lanes = LanesOf(*panel, *found);
  for (uint32_t lane = 1; lane < lanes; ++lane) {
    if (panel->Find(ChipPort{first.Unit, first.Port + lane}) != nullptr) return std::nullopt;
  }
  const uint32_t base = LastBuiltIn(*panel, name.Card, type) + lanes * (name.Port - 1);
  for (uint32_t lane = 1; lane <= lanes; ++lane) {
    const ChipPort chip{first.Unit, first.Port + lane - 1};
    panel->Add({{type, name.Card, base + lane}, chip});
    PortState& port = panel->Ports[chip];
    port.Division = platform::kPortSplit;
    port.Origin = name;
    port.Lane = lane;
  }
  return first;
}

std::optional<ChipPort> Combine(const PortName& first) {
  if (first.Type != k10GE || first.Port % kLanes != 1) return std::nullopt;
  Locked<Panel> panel;
  std::vector<ChipPort> parts;
  for (uint32_t i = 0; i < kLanes; ++i) {
    const PortState* part = panel->Find(PortName{first.Type, first.Card, first.Port + i});
    if (part == nullptr || part->Division != platform::kPortWhole) return std::nullopt;
    parts.push_back(part->Chip);
  }
  const uint32_t number = LastBuiltIn(*panel, first.Card, k40GE) + 1 + first.Port / kLanes;
  for (const ChipPort& part : parts) panel->Ports.erase(part);
  panel->Add({{k40GE, first.Card, number}, parts.front()});
  PortState& port = panel->Ports[parts.front()];
  port.Division = platform::kPortCombined;
  port.Origin = first;
  return parts.front();
}

bool Report(const std::optional<ChipPort>& changed) {
  const platform::PortEventHandler handler = PortManager().PortEventHandler;
  if (changed && handler != nullptr) handler(changed->Unit, changed->Port, platform::kPortEventSplitChanged);
  return changed.has_value();
}

// The port that the operator calls `name`, or that lane of it.
const PortState* FindByOrigin(const Panel& panel, const PortName& name, uint32_t lane) {
  for (const auto& [chip, port] : panel.Ports) {
    if (PanelPortOf(port.Origin) == PanelPortOf(name) && port.Lane == lane) return &port;
  }
  return nullptr;
}

int32_t NameOfPort(uint32_t unit, uint32_t number, PortName* name) {
  const auto port = FindPort(ChipPort{unit, number});
  if (!port) return FE_E_PORT;
  *name = port->Name;
  return FE_E_NONE;
}

}  // namespace

bool SplitPort(const PortName& name, InterfaceType lanes) { return Report(Split(name, lanes)); }

bool CombinePorts(const PortName& first_of_four) { return Report(Combine(first_of_four)); }

bool SetCard(uint32_t card, uint32_t card_type) {
  if (card < 1 || card > kMaxCards || !Locked<Panel>()->HasCardSlots) return false;
  ChangePorts([card](Panel&, PortState& port) { port.Enabled = port.Enabled && port.Name.Card != card; });
  ReportLostLinks();
  {
    Locked<Panel> panel;
    std::erase_if(panel->Ports, [card](const auto& entry) { return entry.second.Name.Card == card; });
    panel->Manager.Cards.erase(card);
    if (card_type != 0) {
      panel->Manager.Cards[card] = card_type;
      for (const FrontPort& port : PortsOfCard(card, card_type)) panel->Add(port);
    }
  }
  const platform::CardEventHandler handler = PortManager().CardEventHandler;
  if (handler != nullptr) handler(0, card, card_type != 0 ? platform::kCardUsable : platform::kCardUnusable);
  return true;
}

}  // namespace standin

using standin::Locked;
using standin::Panel;
using standin::PortState;

int32_t CPM_Cpmi_TypeCardPortToUnitPort(const PortName* name, uint32_t* unit, uint32_t* port) {
  STANDIN_ENTER();
  Locked<Panel> panel;
  const PortState* found = panel->Find(*name);
  if (found == nullptr) return FE_E_PORT;
  *unit = found->Chip.Unit;
  *port = found->Chip.Port;
  return FE_E_NONE;
}

int32_t CPM_Cpmi_UnitPortToTypeCardPort(uint32_t unit, uint32_t port, PortName* name) {
  STANDIN_ENTER();
  return standin::NameOfPort(unit, port, name);
}

int32_t FE_XGS_UnitPort_2_CardPort(uint32_t unit, uint32_t port, PortName* name) {
  STANDIN_ENTER();
  return standin::NameOfPort(unit, port, name);
}

int32_t CPM_Cpmi_UnitPortToDimTypeCardPort(uint32_t unit, uint32_t port, PortName* name) {
  STANDIN_ENTER();
  const auto found = standin::FindPort(standin::ChipPort{unit, port});
  if (!found) return FE_E_PORT;
  *name = found->Origin;
  return FE_E_NONE;
}

int32_t CPM_Cpmi_GetTypePortByIfNameInfo(uint32_t type, uint32_t card, uint32_t port, uint32_t lane,
                                         uint32_t* real_type, uint32_t* real_port) {
  STANDIN_ENTER();
  Locked<Panel> panel;
  const PortState* found = standin::FindByOrigin(*panel, {type, card, port}, lane);
  if (found == nullptr) return FE_E_PORT;
  *real_type = found->Name.Type;
  *real_port = found->Name.Port;
  return FE_E_NONE;
}

int32_t CPM_Cpmi_GetTypeCardPortByIfNameInfo(const PortName* name, PortName* real) {
  STANDIN_ENTER();
  Locked<Panel> panel;
  const PortState* found = standin::FindByOrigin(*panel, {standin::k10GE, name->Card, name->Port}, 0);
  if (found == nullptr || found->Division != platform::kPortCombined) return FE_E_PORT;
  *real = found->Name;
  return FE_E_NONE;
}

int32_t CPM_Cpmi_GetIfNameInfoByTypeCardPort(const PortName* real, platform::InterfaceName* name) {
  STANDIN_ENTER();
  const auto found = standin::FindPort(*real);
  if (!found) return FE_E_PORT;
  const PortName& shown = found->Division == platform::kPortCombined ? found->Origin : found->Name;
  *name = {shown.Type, shown.Card, shown.Port, found->Division};
  return FE_E_NONE;
}

int32_t CPM_Cpmi_GetCardUsable(uint32_t card, uint32_t* usable) {
  STANDIN_ENTER();
  if (card < 1 || card > standin::kMaxCards) return FE_E_PARAM;
  *usable = Locked<Panel>()->Manager.Cards.count(card);
  return FE_E_NONE;
}

int32_t CPM_Cpmi_GetCardTypeByCardID(uint32_t card, uint32_t* type) {
  STANDIN_ENTER();
  Locked<Panel> panel;
  const auto found = panel->Manager.Cards.find(card);
  if (found == panel->Manager.Cards.end()) return FE_E_NOT_FOUND;
  *type = found->second;
  return FE_E_NONE;
}

int32_t CPM_Cpmi_GetCardPresentNumber(uint32_t* count) {
  STANDIN_ENTER();
  *count = Locked<Panel>()->Manager.Cards.size();
  return FE_E_NONE;
}

int32_t CPM_Cpmi_GetAllPortInfoByCardId(uint32_t card, platform::CardPorts* ports) {
  STANDIN_ENTER();
  Locked<Panel> panel;
  if (card != 0 && !panel->Manager.Cards.contains(card)) return FE_E_NOT_FOUND;
  ports->Count = 0;
  for (const auto& [chip, port] : panel->Ports) {
    if (port.Name.Card == card && ports->Count < platform::kMaxCardPorts) ports->Ports[ports->Count++] = port.Name;
  }
  return FE_E_NONE;
}
