// The ports' state and settings.

#include "platform/chip.h"
#include "standin/port_state.h"
#include "standin/refusal.h"
#include "standin/wiring.h"

namespace standin {
namespace {

using Changes = std::vector<TransmitterChange>;

// Runs one change on a port and compares its state before and after. The caller holds the panel's
// lock and passes the list of transmitter changes on to Announce once the lock is gone. A link
// that goes from up to down is queued in LostLinks, while one that comes up is not. Losing the
// carrier on a transmitting port, for instance, queues a lost link but adds no transmitter change,
// as Transmits ignores the carrier.
template <typename Change>
void Apply(Panel& panel, PortState& port, Change change, Changes& changes) {
  // Both are read before the change runs, since they are computed from the fields it may
  // overwrite.
  const bool transmitted = port.Transmits();
  const bool was_up = port.LinkUp();
  change(port);
  if (was_up && !port.LinkUp()) panel.LostLinks.push_back(port.Chip);
  if (transmitted != port.Transmits()) changes.push_back({port.Chip, port.Transmits()});
}

// Called after the panel's lock has been released, so the journal is not entered with the lock
// held.
void Announce(const Changes& changes) {
  for (const TransmitterChange& change : changes) TransmitterChanges().Add(change);
}

// The common path of the single-port calls, reads as well as writes. An unknown port gives
// FE_E_PORT, and `change` does not run. Lost links are only queued here; ReportLostLinks passes
// them on later.
template <typename Change>
int32_t OnPort(uint32_t unit, uint32_t number, Change change) {
  Changes changes;
  {
    Locked<Panel> panel;
    PortState* port = panel->Find(ChipPort{unit, number});
    if (port == nullptr) return FE_E_PORT;
    Apply(*panel, *port, change, changes);
  }
  Announce(changes);
  return FE_E_NONE;
}

// The cast narrows to the field's own type, so for a bool field such as Dark any nonzero value is
// stored as true.
template <typename Field>
int32_t Set(uint32_t unit, uint32_t number, Field PortState::*field, uint32_t value) {
  return OnPort(unit, number, [&](PortState& port) { port.*field = static_cast<Field>(value); });
}

// `member` may be a field, a method such as LinkUp, or a lambda, as std::invoke takes them all. A
// bool result arrives as 0 or 1. For an unknown port `*value` is left as it was.
template <typename Member>
int32_t Get(uint32_t unit, uint32_t number, Member member, uint32_t* value) {
  return OnPort(unit, number, [&](PortState& port) { *value = std::invoke(member, port); });
}

int32_t SetType(uint32_t unit, uint32_t port, uint32_t type) {
  return type > platform::kStackPortByMedium ? FE_E_PARAM : Set(unit, port, &PortState::Type, type);
}

// Only 0 and 1 are accepted. Closing a port whose link is up queues a lost link through Apply.
int32_t Enable(uint32_t unit, uint32_t number, uint32_t enable) {
  return enable > 1 ? FE_E_PARAM : Set(unit, number, &PortState::Enabled, enable);
}

// Opens a port only if it is a service port, none are being held and its unit is not sealed.
// Otherwise the port keeps its state; this never closes one.
void OpenIfAllowed(Panel& panel, PortState& port) {
  if (port.Type != platform::kServicePort || panel.ServicePortsHeld) return;
  if (!panel.SealedUnits.contains(port.Chip.Unit)) port.Enabled = true;
}

}  // namespace

PortState* Panel::Find(ChipPort port) {
  const auto found = Ports.find(port);
  return found != Ports.end() ? &found->second : nullptr;
}

// Tries the remembered place first and falls back to a scan in the order of the chip ports. A hint
// is trusted only if a port still exists there and still bears the whole name, so stale hints need
// no clearing: the next successful scan overwrites them. A name that is not found leaves no new
// hint.
PortState* Panel::Find(const platform::PortName& name) {
  const auto named = [&](const PortState& port) {
    return port.Name.Port == name.Port && port.Name.Type == name.Type && port.Name.Card == name.Card;
  };
  const uint32_t key = PanelPortOf(name);
  if (const auto hint = NameHints.find(key); hint != NameHints.end()) {
    PortState* port = Find(hint->second);
    if (port != nullptr && named(*port)) return port;
  }
  for (auto& [chip, port] : Ports) {
    if (!named(port)) continue;
    NameHints[key] = chip;
    return &port;
  }
  return nullptr;
}

// Replaces whatever the map holds for this chip port. The fields not named here return to their
// defaults, so the port is whole, disabled and a service port again.
void Panel::Add(const FrontPort& port) {
  Ports[port.Chip] = {.Name = port.Name, .Chip = port.Chip, .Origin = port.Name, .Speed = SpeedOf(port.Name.Type)};
}

// The interface type is the index into the table: type 2 gives 40,000 Mbit/s. Type 4 and anything
// past the end give 0.
uint32_t SpeedOf(uint32_t interface_type) {
  constexpr uint32_t kSpeeds[] = {1'000, 10'000, 40'000, 100'000, 0, 25'000};
  return interface_type < std::size(kSpeeds) ? kSpeeds[interface_type] : 0;
}

// Replaces the whole panel under one lock, so no reader meets a half-built one. Registered
// callbacks, name hints, sealed units and the hold on service ports are cleared along with the
// ports.
void ResetPorts(const Model& model) {
  Locked<Panel> panel;
  *panel = {};
  panel->HasCardSlots = !model.Cards.empty();
  for (const FrontPort& port : model.Ports) panel->Add(port);
  // Cards are numbered from 1 but stored from 0, so card 1 is model.Cards[0].
  for (uint32_t card = 1; card <= model.Cards.size(); ++card) {
    panel->Manager.Cards[card] = model.Cards[card - 1];
    for (const FrontPort& port : PortsOfCard(card, model.Cards[card - 1])) panel->Add(port);
  }
}

// Returns copies in the order of the chip ports; later changes to the panel do not show in them.
std::vector<PortState> Ports() {
  Locked<Panel> panel;
  std::vector<PortState> ports;
  ports.reserve(panel->Ports.size());
  for (const auto& [chip, port] : panel->Ports) ports.push_back(port);
  return ports;
}

std::optional<PortState> FindPort(ChipPort port) {
  Locked<Panel> panel;
  const PortState* found = panel->Find(port);
  return found != nullptr ? std::optional(*found) : std::nullopt;
}

std::optional<PortState> FindPort(const platform::PortName& name) {
  Locked<Panel> panel;
  const PortState* found = panel->Find(name);
  return found != nullptr ? std::optional(*found) : std::nullopt;
}

// All ports change under a single lock, and the announcements follow together. `change` should use
// the panel it is handed, as the lock is already held. Lost links stay queued.
void ChangePorts(const std::function<void(Panel&, PortState&)>& change) {
  Changes changes;
  {
    Locked<Panel> panel;
    for (auto& [chip, port] : panel->Ports) {
      Apply(
          *panel, port, [&](PortState& changed) { change(*panel, changed); }, changes);
    }
  }
  Announce(changes);
}

// An unknown port is ignored without notice. The report afterwards covers the whole queue, so it
// also delivers links that earlier calls of the library took down.
void ChangePort(ChipPort port, const std::function<void(PortState&)>& change) {
  OnPort(port.Unit, port.Port, change);
  ReportLostLinks();
}

void SetCarrier(ChipPort port, bool carrier) {
  ChangePort(port, [carrier](PortState& state) { state.Carrier = carrier; });
}

// Emptying the queue first means each loss is taken once, even if the handler causes further ones.
// Without a handler the losses are dropped, not kept for a later registration. The handler runs
// with no lock held, so it may call back into the port manager.
void ReportLostLinks() {
  const std::vector<ChipPort> lost = std::exchange(Locked<Panel>()->LostLinks, {});
  const platform::PortDownHandler handler = Locked<Panel>()->Manager.PortDownHandler;
  if (handler == nullptr) return;
  for (const ChipPort& port : lost) handler(port.Unit, port.Port);
}

// The wish is recorded even while the ports are held: OpenIfAllowed then opens nothing, and
// HoldServicePorts finds the flag on release.
void OpenServicePorts() {
  {
    Locked<Panel> panel;
    panel->OpenWhenReleased = true;
  }
  ChangePorts(OpenIfAllowed);
}

void HoldServicePorts(bool hold) {
  {
    Locked<Panel> panel;
    const bool was_held = std::exchange(panel->ServicePortsHeld, hold);
    // Only a change from held to released goes on, and only if the host has already asked for open
    // ports. Releasing twice does nothing the second time.
    if (hold || !was_held || !panel->OpenWhenReleased) return;
  }
  ChangePorts(OpenIfAllowed);
}

PortManagerState PortManager() { return Locked<Panel>()->Manager; }

void SetCopperNegotiation(bool negotiates) { Locked<Panel>()->Manager.CopperNegotiates = negotiates ? 1 : 0; }

}  // namespace standin

using standin::Locked;
using standin::Panel;
using standin::PortState;

int32_t CPM_Cpmi_GetPortLinkStatus(uint32_t unit, uint32_t port, uint32_t* up) {
  STANDIN_ENTER();
  return standin::Get(unit, port, &PortState::LinkUp, up);
}

int32_t CPM_Cpmi_GetPortLinkStatusWithConfig(uint32_t unit, uint32_t port, uint32_t* up) {
  STANDIN_ENTER();
  return standin::Get(unit, port, &PortState::LinkUp, up);
}

int32_t CPM_Cpmi_GetPortEnable(uint32_t unit, uint32_t port, uint32_t* enabled) {
  STANDIN_ENTER();
  return standin::Get(unit, port, &PortState::Enabled, enabled);
}

int32_t CPM_Cpmi_GetPortSpeed(uint32_t unit, uint32_t port, uint32_t* megabits) {
  STANDIN_ENTER();
  return standin::Get(unit, port, &PortState::Speed, megabits);
}

int32_t CPM_Cpmi_GetPortCrcCounter(uint32_t unit, uint32_t port, uint32_t* count) {
  STANDIN_ENTER();
  return standin::Get(unit, port, &PortState::CrcErrors, count);
}

int32_t CPM_Cpmi_GetPortIsDivide(uint32_t unit, uint32_t port, uint32_t* flag) {
  STANDIN_ENTER();
  return standin::Get(unit, port, &PortState::Division, flag);
}

// A port typed by its medium is a stack port like any other.
int32_t CPM_Cpmi_StkGetPortType(uint32_t unit, uint32_t port, uint32_t* type) {
  STANDIN_ENTER();
  // Reads back as 0 for a service port and 1 for any other type, not as the number that was set.
  return standin::Get(
      unit, port, [](const PortState& state) { return state.Type != platform::kServicePort; }, type);
}

int32_t CPM_Cpmi_StkGet40GCopIsAnMode(uint32_t* mode) {
  STANDIN_ENTER();
  *mode = Locked<Panel>()->Manager.CopperNegotiates;
  return FE_E_NONE;
}

int32_t CPM_Cpmi_SetPortEnable(uint32_t unit, uint32_t port, uint32_t enable) {
  STANDIN_ENTER();
  return standin::Enable(unit, port, enable);
}

int32_t CPM_Cpmi_SetPortEnableEx(uint32_t unit, uint32_t port, uint32_t enable) {
  STANDIN_ENTER();
  return standin::Enable(unit, port, enable);
}

// Covers every service port of the unit and leaves its stack ports alone. Opening respects the
// hold and the seal, while closing always takes effect. A unit without such ports still gives
// FE_E_NONE.
int32_t CPM_Cpmi_StkSetPortEnabel_X(uint32_t unit, uint32_t enable) {
  STANDIN_ENTER();
  standin::ChangePorts([=](Panel& panel, PortState& port) {
    if (port.Chip.Unit != unit || port.Type != platform::kServicePort) return;
    if (enable != 0) {
      standin::OpenIfAllowed(panel, port);
    } else {
      port.Enabled = false;
    }
  });
  return FE_E_NONE;
}

int32_t CPM_Cpmi_Optical_Disable_Set_Stack(uint32_t unit, uint32_t port, uint32_t dark) {
  STANDIN_ENTER();
  return standin::Set(unit, port, &PortState::Dark, dark);
}

int32_t CPM_Cpmi_StkSetPortType(uint32_t unit, uint32_t port, uint32_t type) {
  STANDIN_ENTER();
  return standin::SetType(unit, port, type);
}

int32_t CPM_Cpmi_StkSetPortTypeNP(uint32_t unit, uint32_t port, uint32_t type) {
  STANDIN_ENTER();
  return standin::SetType(unit, port, type);
}

int32_t CPM_Cpmi_StkSetPortTypeForOldVer(uint32_t unit, uint32_t port, uint32_t type) {
  STANDIN_ENTER();
  return standin::SetType(unit, port, type);
}

int32_t CPM_Cpmi_StkSetPortType2Dir(uint32_t unit, uint32_t port, uint32_t type) {
  STANDIN_ENTER();
  return standin::SetType(unit, port, type);
}

int32_t CPM_Cpmi_StkSetPortInitType(uint32_t unit, uint32_t port, uint32_t init_type) {
  STANDIN_ENTER();
  return standin::Set(unit, port, &PortState::InitType, init_type);
}

int32_t CPM_Cpmi_StkSetPortAttrbute(uint32_t unit, uint32_t port, uint32_t attribute) {
  STANDIN_ENTER();
  return standin::Set(unit, port, &PortState::Attribute, attribute);
}

// Takes no value: it only records that the call was made for this port.
int32_t CPM_Cpmi_StkSetPortParam(uint32_t unit, uint32_t port) {
  STANDIN_ENTER();
  return standin::Set(unit, port, &PortState::ParametersSet, 1);
}

int32_t CPM_Cpmi_StkSetPortNegotiation(uint32_t unit, uint32_t port, uint32_t enable) {
  STANDIN_ENTER();
  return standin::Set(unit, port, &PortState::Negotiation, enable);
}

int32_t CPM_Cpmi_StkSet25GPorWorkMode(uint32_t unit, uint32_t port, uint32_t mode) {
  STANDIN_ENTER();
  return standin::Set(unit, port, &PortState::WorkMode, mode);
}

int32_t CPM_Cpmi_StkSet40gCopHgMode(uint32_t unit, uint32_t port, uint32_t mode) {
  STANDIN_ENTER();
  return standin::Set(unit, port, &PortState::CopperMode, mode);
}

int32_t CPM_Cpmi_StkSet40gCopperSwitchType(uint32_t unit, uint32_t port, uint32_t mode) {
  STANDIN_ENTER();
  return standin::Set(unit, port, &PortState::SwitchType, mode);
}

int32_t CPM_Cpmi_StkSetPortSplitFlag(uint32_t value) {
  STANDIN_ENTER();
  Locked<Panel>()->Manager.SplitFlag = value;
  return FE_E_NONE;
}

int32_t CPM_Cpmi_StkSetPortSplitMask(uint32_t card, const char* mask) {
  STANDIN_ENTER();
  if (card > standin::kMaxCards) return FE_E_PARAM;
  // The mask is copied into a string, so the caller keeps its buffer. A later mask for the same
  // card replaces it.
  Locked<Panel>()->Manager.StackMasks[card] = mask;
  return FE_E_NONE;
}

// A later handler replaces the earlier one, and NULL ends the reports. It is ReportLostLinks that
// calls it.
int32_t CPM_Notify_Stack_PortDownFuctionRegister(platform::PortDownHandler handler) {
  STANDIN_ENTER();
  Locked<Panel>()->Manager.PortDownHandler = handler;
  return FE_E_NONE;
}

int32_t CPM_Notify_Stack_PortEvtFuctionRegister(platform::PortEventHandler handler) {
  STANDIN_ENTER();
  Locked<Panel>()->Manager.PortEventHandler = handler;
  return FE_E_NONE;
}

int32_t CPM_Cpmi_NotifyCardEventFunctionRegister(platform::CardEventHandler handler) {
  STANDIN_ENTER();
  Locked<Panel>()->Manager.CardEventHandler = handler;
  return FE_E_NONE;
}

int32_t CPM_Cpmi_GetStkPortProtocolStsFunctionRegister(platform::PortStateQuery query) {
  STANDIN_ENTER();
  Locked<Panel>()->Manager.PortStateQuery = query;
  return FE_E_NONE;
}

// All three results come from one look at the port under the lock, so they agree with each other.
// An enabled but dark port with a carrier gives up 0, local fault 0 and remote fault 1.
int32_t FE_XGS_PORT_GET_LINK_FAULT(uint32_t unit, uint32_t port, uint32_t* up, uint32_t* local_fault,
                                   uint32_t* remote_fault) {
  STANDIN_ENTER();
  return standin::OnPort(unit, port, [=](const PortState& state) {
    *up = state.LinkUp();
    *local_fault = !state.Carrier;
    *remote_fault = !state.Transmits();
  });
}

int32_t FE_XGS_PortIsDivide(uint32_t unit, uint32_t port, uint32_t* divided) {
  STANDIN_ENTER();
  return standin::Get(unit, port, &PortState::Division, divided);
}

// Only marks the unit, so ports that are already open stay open. The mark lasts until ResetPorts.
int32_t FE_XGS_PORT_SetEnable_flag_X(uint32_t unit) {
  STANDIN_ENTER();
  Locked<Panel>()->SealedUnits.insert(unit);
  return FE_E_NONE;
}
