#include "support/switch.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "base/log.h"
#include "base/packet.h"
#include "cfg/image.h"
#include "cfg/ports/member_port_table.h"
#include "platform/messages.h"
#include "pro/dispatch.h"
#include "pro/thread.h"
#include "pub/board/device_type.h"
#include "pub/mng/channel.h"
#include "pub/os/queue.h"
#include "pub/resend.h"
#include "pub/stack/nvram_layout.h"
#include "pub/startup.h"
#include "standin/kernel/kernel.h"

namespace swarm::test {
namespace {

constexpr size_t kLinkHeadSize = 20;

Setup powered;

// Holds the folder of each board that the test powers on.
class Scratch {
 public:
  Scratch() : path_((std::filesystem::temp_directory_path() / "swarm-test-XXXXXX").string()) {
    if (mkdtemp(path_.data()) == nullptr) std::abort();
  }
  ~Scratch() {
    std::error_code ignored;
    if (getpid() == owner_) std::filesystem::remove_all(path_, ignored);
  }

  const standin::Folder& NewFolder() { return folder_.emplace(path_ + "/" + std::to_string(++folders_)); }
  const standin::Folder& LastFolder() const { return folder_.value(); }

 private:
  std::string path_;
  pid_t owner_ = getpid();
  int folders_ = 0;
  std::optional<standin::Folder> folder_;
};

Scratch& TheScratch() {
  static Scratch scratch;
  return scratch;
}

std::vector<Bytes> MessagesTo(u32 sub_interface, std::optional<u32> type) {
  std::vector<Bytes> payloads;
  for (const standin::Message& message : standin::Messages().All()) {
    if (message.SubInterface != sub_interface) continue;
    Bytes payload(message.Bytes.begin() + sizeof(STK_MNG_MSG_HEAD_S), message.Bytes.end());
    if (!type || As<be32>(payload) == *type) payloads.push_back(std::move(payload));
  }
  return payloads;
}

}  // namespace

void PowerOn(const Setup& setup) {
  powered = setup;
  if (!setup.RealTime && !standin::IsTimeSimulated()) standin::SimulateTime();

  const standin::Folder& folder = TheScratch().NewFolder();
  folder.Create();
  if (setup.StackId != 0) folder.FormatNvram(setup.StackId);
  folder.SaveConfiguration(setup.SavedText);
  folder.WriteEnvironment(setup.Environment);

  standin::Board board = setup.Board;
  board.BoardType = setup.BoardType != 0 ? setup.BoardType : standin::UsualBoardType(setup.DeviceType);
  standin::PowerOn(folder.Path(), board);
  if (setup.BoardType == 0 && board.BoardType == standin::kUnknownBoard) STK_SetDeviceVar(setup.DeviceType);
}

std::vector<u32> DumpedResendMemoryModes(u32 module) {
  std::string dump(log::kDumpSize, '\0');
  STK_GetAdpResendMsgQueInfo(dump.data());
  const size_t section = dump.find("ModuleCount: " + std::to_string(module) + "\r\n");
  if (section == std::string::npos) return {};
  const std::string_view columns = "MemoryProc MessageLen\r\n";
  const size_t rows = dump.find(columns, section) + columns.size();
  std::istringstream nodes(dump.substr(rows, dump.find("----", rows) - rows));
  constexpr size_t kMemoryColumn = 8;  // of the ten that each node prints
  std::vector<u32> modes;
  u32 value = 0;
  for (size_t column = 0; nodes >> value; column = (column + 1) % 10) {
    if (column == kMemoryColumn) modes.push_back(value);
  }
  return modes;
}

const standin::Folder& Folder() { return TheScratch().LastFolder(); }

std::string StackText(u32 device_type, u32 member, u32 width) {
  const standin::Model model = standin::ModelOf(standin::UsualBoardType(device_type));
  standin::Configuration configuration{.Member = member};
  for (u32 i = 0; i < 2 * width; ++i) configuration.StackPorts[1 + i / width].push_back(model.StackPorts.at(i));
  return standin::ConfigurationText(configuration);
}

void LoadIdentity() {
  const u32 board_type = standin::CurrentBoard().BoardType;
  STK_SetDeviceVar(board_type == standin::kUnknownBoard ? powered.DeviceType : standin::ModelOf(board_type).DeviceType);
  STK_SetBoardType();
  STK_ADP_InitAllPortCfgVar();
  STK_NvramCfgVar();
  if (STK_NVRAM_CFG_S* image = STK_GetNvramCfg()) image->StackID = powered.StackId;
}

STK_ERRCODE StartUp() {
  STK_ADP_InitAllPortCfgVar();
  return STK_Entry();
}

void OpenManagementChannel() {
  STK_ADP_SetMngPidAndCid(kMngPid, kMngCid);
  STK_ADP_SetMngRunstate(pub::kMngRunning, pub::kMngKindStack);
}

void Run(std::chrono::microseconds duration) { standin::Sleep(duration); }

u32 LetProtocolTakeItsMessages(u32 most) {
  u32 taken = 0;
  pub::ReceiveBuffer buffer{};
  while (taken < most) {
    const pub::Received received = pub::Receive(STK_PRO_GetLocalThreadQueueID(), &buffer.Message);
    if (!received) break;
    STK_PRO_ThreadMsgProc(&buffer.Message, received.Length);
    buffer = {};
    ++taken;
  }
  return taken;
}

STK_PANEL_PORT StackPort(u32 index) {
  const standin::Model model = standin::ModelOf(standin::CurrentBoard().BoardType);
  return PanelPort(standin::PanelPortOf(model.StackPorts.at(index))).WithSlot(powered.StackId);
}

standin::PortState StateOf(STK_PANEL_PORT port) { return standin::FindPort(standin::NameOf(port)).value(); }

standin::ChipPort ChipPortOf(STK_PANEL_PORT port) { return StateOf(port).Chip; }

void LinkUp(STK_PANEL_PORT port) {
  standin::ChangePort(ChipPortOf(port), [](standin::PortState& state) { state.Enabled = state.Carrier = true; });
}

void LinkDown(STK_PANEL_PORT port) { standin::SetCarrier(ChipPortOf(port), false); }

std::string LogText(std::optional<u32> stream) {
  std::string text;
  for (const standin::DumpPiece& piece : standin::Dump().All()) {
    if (!stream || piece.Stream == *stream) text += piece.Text;
  }
  return text;
}

std::string ConsoleText() {
  std::string text;
  for (const standin::ConsoleText& piece : standin::Console().All()) text += piece.Text;
  return text;
}

u32 TimesLogged(std::string_view text) {
  const std::string log = LogText();
  u32 times = 0;
  for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) ++times;
  return times;
}

::testing::AssertionResult Logged(std::string_view text) {
  std::string all = LogText() + ConsoleText();
  for (const standin::LogRecord& record : standin::Records().All()) all += record.Line() + "\n";
  if (all.find(text) != std::string::npos) return ::testing::AssertionSuccess();
  constexpr size_t kShown = 1200;
  const std::string log = LogText();
  return ::testing::AssertionFailure() << "the log ends:\n" << log.substr(log.size() - std::min(log.size(), kShown));
}

std::vector<standin::LogRecord> RecordsWithId(u32 id) {
  std::vector<standin::LogRecord> records = standin::Records().All();
  std::erase_if(records, [id](const standin::LogRecord& record) { return record.Id != id; });
  return records;
}

std::vector<Bytes> MngMessages(std::optional<u32> type) { return MessagesTo(platform::kToManagement, type); }

std::vector<Bytes> FeiswMessages(std::optional<u32> type) { return MessagesTo(platform::kToForwardingEngine, type); }

std::vector<SentPacket> SentPackets() {
  std::vector<SentPacket> packets;
  for (const standin::SentFrame& frame : standin::SentFrames().All()) {
    if (frame.Bytes.size() < kLinkHeadSize) continue;
    const auto head = As<STK_PKT_HEAD_S>(frame.Bytes, kLinkHeadSize);
    SentPacket packet{head.Module, head.Type, {}, {frame.Bytes.begin() + kLinkHeadSize, frame.Bytes.end()}};
    for (const u32 number : frame.Ports) {
      if (const auto port = standin::FindPort(standin::ChipPort{frame.Unit, number})) {
        packet.Ports.push_back(standin::PanelPortOf(port->Name));
      }
    }
    packets.push_back(std::move(packet));
  }
  return packets;
}

std::vector<SentPacket> SentPackets(u32 module, u32 type) {
  std::vector<SentPacket> packets = SentPackets();
  std::erase_if(packets, [=](const SentPacket& packet) { return packet.Module != module || packet.Type != type; });
  return packets;
}

std::optional<u32> Receive(STK_PANEL_PORT port, Bytes frame) {
  return standin::ReceiveFrame(ChipPortOf(port), std::move(frame));
}

void Forget() {
  standin::ClearJournals();
  standin::ResetCalls();
}

u32 OpenDescriptors() {
  constexpr int kLimit = 256;
  u32 count = 0;
  for (int descriptor = 0; descriptor < kLimit; ++descriptor) count += fcntl(descriptor, F_GETFD) >= 0 ? 1 : 0;
  return count;
}

}  // namespace swarm::test
