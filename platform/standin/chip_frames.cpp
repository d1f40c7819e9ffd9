// Frames to and from the CPU, and their counters.

#include <algorithm>
#include <bit>
#include <cstring>

#include "standin/chip_state.h"
#include "standin/port_state.h"
#include "standin/refusal.h"

namespace standin {
namespace {

std::optional<std::vector<uint32_t>> AddressedPorts(const Unit& chip, const platform::TxDescriptor& descriptor) {
  std::vector<uint32_t> ports;
  if (descriptor.Mode == platform::kTxToPorts || descriptor.Mode == platform::kTxToModule) {
    for (uint32_t word = 0; word < std::size(descriptor.PortMap); ++word) {
      for (uint32_t bits = descriptor.PortMap[word]; bits != 0; bits &= bits - 1) {
        ports.push_back(32 * word + std::countr_zero(bits));
      }
    }
  } else if (descriptor.Mode == platform::kTxEthernet && descriptor.GroupId == 0) {
    ports.push_back(descriptor.DestPort);
  } else if (descriptor.Mode == platform::kTxEthernet || descriptor.Mode == platform::kTxBroadcast) {
    const auto group = chip.Settings.Layer2Groups.find(descriptor.GroupId);
    if (group != chip.Settings.Layer2Groups.end()) ports = group->second.List();
  } else {
    return std::nullopt;
  }
  return ports;
}

bool IsLinkUp(ChipPort port) {
  Locked<Panel> panel;
  const PortState* found = panel->Find(port);
  return found != nullptr && found->LinkUp();
}

}  // namespace

std::optional<uint32_t> ReceiveFrame(ChipPort port, std::vector<uint8_t> frame) {
  if (!IsLinkUp(port)) return std::nullopt;
  platform::ReceiveHook hook{};
  {
    Locked<Chips> chips;
    hook = chips->Receiver;
    ++chips->FramesReceived;
  }
  if (hook.Handler == nullptr) return std::nullopt;
  frame.shrink_to_fit();  // so that a sanitizer sees a read past its end
  platform::RxInfo info{};
  info.Unit = port.Unit;
  info.SourcePort = port.Port;
  return hook.Handler(port.Unit, frame.data(), frame.size(), &info, hook.Cookie);
}

}  // namespace standin

using standin::Chips;
using standin::Locked;
using standin::OnUnit;
using standin::Unit;

int32_t FE_COMMON_NI_IoCtlUfdp(uint32_t operation, uint32_t frame_class, const platform::ReceiveHook* hook,
                               uint32_t /*flags*/) {
  STANDIN_ENTER();
  if (frame_class != platform::kStackFrameClass || hook->Handler == nullptr) return FE_E_PARAM;
  Locked<Chips> chips;
  if (operation == platform::kAddReceiveHook) {
    chips->Receiver = *hook;
    return FE_E_NONE;
  }
  if (operation != platform::kRemoveReceiveHook) return FE_E_PARAM;
  if (chips->Receiver.Handler != hook->Handler) return FE_E_NOT_FOUND;
  chips->Receiver = {};
  return FE_E_NONE;
}

int32_t FE_XGS_NI_SendPkt(uint32_t unit, const platform::TxDescriptor* descriptor, uint32_t length,
                          const uint8_t* frame) {
  STANDIN_ENTER();
  standin::SentFrame sent{unit, {}, {}, {frame, frame + length}};
  std::memcpy(&sent.Descriptor, descriptor, standin::kTxDescriptorSize);
  const int32_t result = OnUnit(unit, [&](Unit& chip) {
    auto ports = standin::AddressedPorts(chip, *descriptor);
    if (!ports) return FE_E_PARAM;
    sent.Ports = std::move(*ports);
    std::erase_if(sent.Ports, [&](uint32_t port) {
      if (standin::IsLinkUp({unit, port})) return false;
      ++chip.Settings.Ports[port].FramesDropped;
      return true;
    });
    for (const uint32_t port : sent.Ports) {
      standin::PortSettings& settings = chip.Settings.Ports[port];
      ++settings.FramesSent;
      settings.BytesSent += length;
    }
    return FE_E_NONE;
  });
  if (result == FE_E_NONE) standin::SentFrames().Add(sent);
  return result;
}

uint32_t FE_XGS_QOS_Get_StackQueue8Enable(uint32_t unit, uint32_t port) {
  STANDIN_ENTER();
  return OnUnit(unit, port, [](Unit&) {}) == FE_E_NONE;
}

// The first word counts the frames received and the second those sent.
int32_t FE_XGS_NI_GetStackCounter(platform::StackCounters* counters) {
  STANDIN_ENTER();
  Locked<Chips> chips;
  *counters = {{chips->FramesReceived}};
  for (const Unit& chip : chips->Units) {
    for (const auto& [port, settings] : chip.Settings.Ports) counters->Words[1] += settings.FramesSent;
  }
  return FE_E_NONE;
}

// A port's queues share their counters: the frames sent, the bytes sent, and the frames dropped while the link was
// down. The byte count is in a word of the block that the library does not read.
int32_t FE_XGS_QOS_GetPortQueueStat(uint32_t unit, uint32_t port, uint32_t /*queue*/, uint32_t /*flags*/,
                                    platform::QueueCounters* counters) {
  STANDIN_ENTER();
  return OnUnit(unit, port, [=](Unit& chip) {
    const standin::PortSettings& settings = chip.Settings.Ports[port];
    std::memset(counters, 0, standin::kQueueStatSize);
    counters->Total = settings.FramesSent;
    std::memcpy(reinterpret_cast<uint8_t*>(counters) + standin::kQueueBytesAt, &settings.BytesSent,
                sizeof settings.BytesSent);
    counters->Discard = settings.FramesDropped;
  });
}

// A frame leaves the moment it is sent, so no cell is ever waiting.
int32_t FE_XGS_STK_Get_OP_PORT_TOTAL_COUNT_CELLr(uint32_t unit, uint32_t port, uint32_t* cells) {
  STANDIN_ENTER();
  return OnUnit(unit, port, [=](Unit&) { *cells = 0; });
}
