#include "fuzz/attacks.h"

#include <sys/msg.h>

#include <cstring>
#include <map>

#include "adp/frame/frame.h"
#include "cfg/image.h"
#include "cfg/nvram/module_id_block.h"
#include "cfg/startup/startup_check.h"
#include "cfg/text/saved_text.h"
#include "lab/common/channel.h"
#include "lab/switch/library.h"
#include "pub/crc32.h"
#include "pub/os/queue.h"
#include "standin/chip.h"
#include "standin/folder.h"
#include "standin/kernel/kernel.h"
#include "standin/ports.h"
#include "upg/report/report_file.h"
#include "vstk/common/config/saved_config.h"

namespace fuzz {
namespace {

using namespace std::chrono_literals;
using lab::BytesOf;
using lab::RecordFrom;

constexpr std::size_t kMostSteps = 8;

// Every queue of the library: any process may write to those that exist.
constexpr swarm::STK_QUEUE_KEY_E kQueues[] = {swarm::STK_QUEUE_LCM_PACKET,    swarm::STK_QUEUE_PRO_MSG,
                                              swarm::VSTK_QUEUE_LCM_PACKET,   swarm::STK_QUEUE_LCM_MSG,
                                              swarm::VSTK_QUEUE_LCM_MSG,      swarm::VSTK_QUEUE_PRO_MSG,
                                              swarm::VSTK_QUEUE_ADP,          swarm::STK_QUEUE_LCM_DETECT,
                                              swarm::STK_QUEUE_LCM_HELLO,     swarm::STK_QUEUE_LCM_TIMER,
                                              swarm::VSTK_QUEUE_LCM_DETECT,   swarm::VSTK_QUEUE_LCM_TIMER,
                                              swarm::STK_QUEUE_PRO_TIMER,     swarm::STK_QUEUE_PRO_PACKET,
                                              swarm::STK_QUEUE_PRO_HEARTBEAT, swarm::STK_QUEUE_PRO_INNER_HEARTBEAT,
                                              swarm::STK_QUEUE_FCM_MSG,       swarm::VSTK_QUEUE_PRO_TIMER,
                                              swarm::VSTK_QUEUE_PRO_PACKET,   swarm::VSTK_QUEUE_PRO_HEARTBEAT};

void ForEachStep(std::string_view input, void (*step)(uint32_t target, std::string_view bytes)) {
  for (std::size_t count = 0; count < kMostSteps && !input.empty(); ++count) {
    const std::size_t end = std::min(input.size(), input.find(kStepSeparator, 1));
    const auto control = static_cast<uint8_t>(input[0]);
    step(control & kTargetMask, input.substr(1, end - 1));
    standin::Sleep(100ms * (1 + (control >> kWaitShift)));
    input.remove_prefix(std::min(input.size(), end + kStepSeparator.size()));
  }
}

void ReceiveFrame(uint32_t target, std::string_view bytes) {
  std::vector<standin::PortState> cabled = standin::Ports();
  std::erase_if(cabled, [](const standin::PortState& port) { return !port.Carrier; });
  if (cabled.empty()) return;

  std::vector<uint8_t> frame(bytes.begin(), bytes.end());
  constexpr std::size_t kCrcOffset = sizeof(swarm::STK_MAC_HEAD_S) + offsetof(swarm::BarePacket, Ctrl.Crc);
  if (frame.size() >= kCrcOffset + sizeof(swarm::be32)) {
    std::memset(&frame[kCrcOffset], 0, sizeof(swarm::be32));
    const swarm::be32 crc = LIBRARY(STK_CalculateCrc32)(frame.data(), frame.size());
    std::memcpy(&frame[kCrcOffset], &crc, sizeof(crc));
  }
  standin::ReceiveFrame(cabled[target % cabled.size()].Chip, std::move(frame));
}

// `bytes` is the big-endian type word and the text.
void PostMessage(uint32_t target, std::string_view bytes) {
  if (bytes.size() < sizeof(swarm::be32)) return;
  const long type = RecordFrom<swarm::bei32>(bytes);
  bytes.remove_prefix(sizeof(swarm::be32));
  const std::string message = std::string(reinterpret_cast<const char*>(&type), sizeof(type)).append(bytes);
  const int queue = msgget(QueueKey(target), 0);
  msgsnd(queue, message.data(), bytes.size(), IPC_NOWAIT);
}

// What start-up does with the stored configuration, on the older models and on the newer.
void ReadStoredConfiguration() {
  LIBRARY(STK_CFG_ProcReadCfg)();
  LIBRARY(STK_CFG_Check)();
  LIBRARY(STK_ReadNvramCfg)();
  LIBRARY(STK_ReadNvramModID)();
}

void ReadText(std::string_view input) {
  standin::CurrentFolder()->SaveConfiguration(std::string(input));
  ReadStoredConfiguration();
  LIBRARY(VSTK_ADP_ReadVstkEnableCfg)();
  LIBRARY(VSTK_ADP_ReadVstkCfg)();
}

void UpdateNvramCopy() { LIBRARY(STK_UpdateNvramVar)(); }
void ReadNvramConfiguration() { LIBRARY(STK_ReadNvramCfg)(); }

void ReadNvram(std::string_view input) {
  const standin::Folder folder = *standin::CurrentFolder();
  std::vector<uint8_t> bytes(input.begin(), input.end());
  bytes.resize(folder.ReadNvram().size());
  // Each reader sees the same hostile block, written afresh before it reads.
  for (const auto read : {UpdateNvramCopy, ReadNvramConfiguration, ReadStoredConfiguration}) {
    folder.WriteNvram(0, bytes);
    read();
  }
}

void ReadReport(std::string_view input) {
  standin::WriteFile(standin::CurrentFolder()->ReportFile(), std::string(input));
  LIBRARY(STK_UPG_ReadReportFromLog)();
}

}  // namespace

int QueueKey(uint32_t target) {
  return ftok("../module/libswarm.so", static_cast<int>(kQueues[target % std::size(kQueues)]));
}

Attack FindAttack(std::string_view name) {
  if (name == "frames") return [](std::string_view input) { ForEachStep(input, ReceiveFrame); };
  if (name == "messages") return [](std::string_view input) { ForEachStep(input, PostMessage); };
  if (name == "text") return ReadText;
  if (name == "nvram") return ReadNvram;
  if (name == "report") return ReadReport;
  return nullptr;
}

}  // namespace fuzz
