#include "fuzz/seeds.h"

#include <fmt/format.h>

#include <algorithm>
#include <fstream>

#include "adp/frame/frame.h"
#include "base/packet.h"
#include "fuzz/attacks.h"
#include "lab/common/channel.h"
#include "standin/folder.h"
#include "standin/ports.h"

namespace fuzz {
namespace {

constexpr std::size_t kLinkHeadSize = sizeof(swarm::STK_MAC_HEAD_S);
constexpr uint32_t kQueueTargets = kTargetMask + 1;

std::string ModuleName(uint32_t module) {
  switch (module) {
    case swarm::STK_PKT_MODULE_PRO:
      return "pro";
    case swarm::STK_PKT_MODULE_LCM:
      return "lcm";
    case swarm::STK_PKT_MODULE_VSTK_ADP:
      return "fabric-adp";
    case swarm::STK_PKT_MODULE_VSTK_PRO:
      return "fabric-pro";
    default:
      return fmt::format("module{}", module);
  }
}

void Put(const std::filesystem::path& file, std::string_view bytes) { std::ofstream(file, std::ios::binary) << bytes; }

}  // namespace

Seeds::Seeds(std::string attack, std::filesystem::path directory)
    : attack_(std::move(attack)), directory_(std::move(directory)) {}

void Seeds::Frame(standin::ChipPort port, std::string_view frame) {
  if (frame.size() < kLinkHeadSize + sizeof(swarm::STK_PKT_HEAD_S)) return;
  const auto head = lab::RecordFrom<swarm::STK_PKT_HEAD_S>(frame.substr(kLinkHeadSize));
  frames_[fmt::format("{}-{}", ModuleName(head.Module), uint32_t(head.Type))] = {port, std::string(frame)};
}

void Seeds::Message(int key, long type, std::string_view text) {
  for (uint32_t target = 0; target < kQueueTargets; ++target) {
    if (QueueKey(target) != key) continue;
    std::string step(1, static_cast<char>(target));
    step += lab::BytesOf(swarm::be32(static_cast<uint32_t>(type)));
    step += text;
    // Many messages of one queue share a type and name what they are by the word after their length.
    const uint32_t kind = lab::RecordFrom<swarm::be32>(text.substr(std::min(text.size(), sizeof(swarm::be32))));
    messages_[fmt::format("queue{}-{}-{}", target, type, kind)] = std::move(step);
    return;
  }
}

bool Seeds::Write() const {
  create_directories(directory_);
  const standin::Folder folder = *standin::CurrentFolder();
  std::string single;
  if (attack_ == "frames") {
    std::vector<standin::PortState> cabled = standin::Ports();
    std::erase_if(cabled, [](const standin::PortState& port) { return !port.Carrier; });
    for (const auto& [name, arrival] : frames_) {
      const auto port = std::ranges::find(cabled, arrival.port, &standin::PortState::Chip);
      if (port == cabled.end()) continue;
      Put(directory_ / name, std::string(1, static_cast<char>(port - cabled.begin())) + arrival.frame);
    }
    return !frames_.empty();
  }
  if (attack_ == "messages") {
    for (const auto& [name, step] : messages_) Put(directory_ / name, step);
    return !messages_.empty();
  }
  if (attack_ == "text") single = standin::ReadFile(folder.ConfigurationFile());
  if (attack_ == "nvram") {
    const std::vector<uint8_t> nvram = folder.ReadNvram();
    single.assign(nvram.begin(), nvram.end());
  }
  if (attack_ == "report") single = standin::ReadFile(folder.ReportFile());
  if (single.empty()) return false;
  Put(directory_ / "after-a-run", single);
  return true;
}

}  // namespace fuzz
