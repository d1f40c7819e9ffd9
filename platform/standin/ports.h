#pragma once

// The port and card manager of the powered board, and the far ends of its cables.
//
// Every port starts disabled, as a service port. Its link is up while it transmits (it is enabled and not dark) and has
// a carrier, which whoever models the cable gives it while the far end transmits.

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/ports.h"
#include "standin/journal.h"
#include "standin/models.h"

namespace standin {

struct PortState {
  platform::PortName Name;
  ChipPort Chip;
  uint32_t Division = platform::kPortWhole;
  platform::PortName Origin;  // the port that was split, the first of those that were combined, or else Name
  uint32_t Lane = 0;          // from 1 in a split port

  bool Enabled = false;
  bool Dark = false;
  bool Carrier = false;
  uint32_t Type = platform::kServicePort;
  uint32_t Speed = 0;  // Mbit/s
  uint32_t CrcErrors = 0;

  // Settings that are only kept.
  uint32_t InitType = 0;
  uint32_t Attribute = 0;
  uint32_t Negotiation = 0;
  uint32_t WorkMode = 0;
  uint32_t CopperMode = 0;
  uint32_t SwitchType = 0;
  bool ParametersSet = false;

  bool Transmits() const { return Enabled && !Dark; }
  bool LinkUp() const { return Transmits() && Carrier; }
};

std::vector<PortState> Ports();
std::optional<PortState> FindPort(ChipPort port);
std::optional<PortState> FindPort(const platform::PortName& name);

// A port has begun or ceased to transmit.
struct TransmitterChange {
  ChipPort Port;
  bool On;
};
inline Journal<TransmitterChange>& TransmitterChanges() { return Journal<TransmitterChange>::Instance(); }

// Changes a port from outside the library: its carrier, its error count, an operator's shutdown. A link that is lost
// by it is reported to the library before it returns.
void ChangePort(ChipPort port, const std::function<void(PortState&)>& change);
void SetCarrier(ChipPort port, bool carrier);

// Runs the library's port-down callback, in the calling thread, for each link lost since the last time. A link that
// the library itself takes down waits for this, as the manager reports it from a thread of its own.
void ReportLostLinks();

// The host opens the service ports once it has started. While the board's open-port type is 1 they stay as they are,
// and open when it returns to 0.
void OpenServicePorts();

// These tell the library through its callbacks, where it has registered them, and fail for ports that do not lend
// themselves to it.
bool SplitPort(const platform::PortName& name, InterfaceType lanes);
bool CombinePorts(const platform::PortName& first_of_four);
// Card type 0 pulls the card out.
bool SetCard(uint32_t card, uint32_t card_type);

struct PortManagerState {
  platform::PortDownHandler PortDownHandler = nullptr;
  platform::PortEventHandler PortEventHandler = nullptr;
  platform::CardEventHandler CardEventHandler = nullptr;
  platform::PortStateQuery PortStateQuery = nullptr;

  std::map<uint32_t, uint32_t> Cards;  // the type of each card that is present
  std::map<uint32_t, std::string> StackMasks;
  uint32_t SplitFlag = 0;
  uint32_t CopperNegotiates = 0;
};

PortManagerState PortManager();
void SetCopperNegotiation(bool negotiates);

}  // namespace standin
