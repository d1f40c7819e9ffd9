#include "standin/folder.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/board_driver.h"
#include "standin/models.h"

namespace standin {
namespace {

namespace fs = std::filesystem;
using platform::DriverWord;

constexpr uint32_t kNone = 0xFFFFFFFF;

template <size_t N>
struct StoredPorts {
  StoredPorts() { std::fill_n(Ports, N, kNone); }

  uint8_t Magic[2] = {0x12, 0x34};
  uint8_t Counts[2] = {};
  DriverWord Ports[N];
};

// The stack's block of NVRAM as a switch leaves the factory.
struct FactoryBlock {
  DriverWord Magic = 0x12345678;
  DriverWord Reserved = 0;
  DriverWord Domain = kNone;
  DriverWord Enable = 0x33334444;
  DriverWord StackId = 1;
  DriverWord Priority = 100;
  DriverWord LinkType = 0;
  DriverWord StackMode = 0x55556666;
  uint8_t VlansAndUpgrade[152] = {};
  DriverWord Version = 0xA5A50004;
  uint8_t Flags[8] = {};
  StoredPorts<64> MemberPorts;
  uint8_t Gap[16] = {};
  StoredPorts<32> StackPorts[2];
  uint8_t Tail[8] = {};
};
static_assert(sizeof(FactoryBlock) == 744);

void PutFile(const std::string& path, const std::optional<std::string>& content) {
  if (content) {
    WriteFile(path, *content);
  } else {
    fs::remove(path);
  }
}

std::string MemberPortBlock(uint32_t member, const platform::PortName& port, const std::string& binding) {
  return "interface " + InterfaceName(member, port) + "\n port mode stack\n " + binding + "\n#\n";
}

}  // namespace

std::string ReadFile(const std::string& path) {
  std::ostringstream content;
  content << std::ifstream(path, std::ios::binary).rdbuf();
  return content.str();
}

bool WriteFile(const std::string& path, const std::string& content) {
  // A switch can lose power at any moment, so the file changes all at once.
  const std::string draft = path + ".new";
  std::ofstream file(draft, std::ios::binary);
  file << content;
  file.close();
  std::error_code error;
  if (file) fs::rename(draft, path, error);
  return file && !error;
}

Folder::Folder(const std::string& path) : path_(fs::absolute(path).string()) {}

void Folder::Create() const {
  for (const char* directory : {"/opt/kernos/bin/iof", "/opt/kernos/bin/module", "/opt/kernos/data", "/tmp/stackcfg"}) {
    fs::create_directories(path_ + directory);
  }
  const std::string library = path_ + "/opt/kernos/bin/module/libswarm.so";
  if (!fs::exists(library)) WriteFile(library, "");
  if (!fs::exists(NvramFile())) EraseNvram();
}

std::vector<uint8_t> Folder::ReadNvram() const {
  const std::string content = ReadFile(NvramFile());
  return {content.begin(), content.end()};
}

void Folder::WriteNvram(uint32_t offset, const std::vector<uint8_t>& bytes) const {
  std::fstream file(NvramFile(), std::ios::binary | std::ios::in | std::ios::out);
  file.seekp(offset);
  file << std::string(bytes.begin(), bytes.end());
}

void Folder::EraseNvram() const { WriteFile(NvramFile(), std::string(platform::kNvramSize, '\xFF')); }

void Folder::FormatNvram(uint32_t stack_id) const {
  FactoryBlock block;
  block.StackId = stack_id;
  std::vector<uint8_t> bytes(sizeof block);
  std::memcpy(bytes.data(), &block, sizeof block);
  EraseNvram();
  WriteNvram(0, bytes);
}

Environment Folder::ReadEnvironment() const {
  Environment environment;
  std::istringstream lines(ReadFile(path_ + "/environment"));
  for (std::string key, value; std::getline(lines, key, '=') && std::getline(lines, value);) environment[key] = value;
  return environment;
}

bool Folder::WriteEnvironment(const Environment& environment) const {
  std::string lines;
  for (const auto& [key, value] : environment) {
    if (!value.empty()) lines.append(key).append("=").append(value).append("\n");
  }
  return WriteFile(path_ + "/environment", lines);
}

void Folder::SaveConfiguration(const std::optional<std::string>& text) const { PutFile(ConfigurationFile(), text); }

void Folder::DisableReboot(bool disable) const {
  PutFile(WorkingDirectory() + "/_dc_reboot_function_disable_", disable ? std::optional(std::string()) : std::nullopt);
}

std::string ConfigurationText(const Configuration& configuration) {
  const std::string member = std::to_string(configuration.Member);
  std::ostringstream text;
  text << "#\nstack member " << member << " domain " << configuration.Domain << "\nstack member " << member
       << " priority " << configuration.Priority << "\n";
  if (configuration.CompetitionDelay != 0) {
    text << "stack member " << member << " competition-delay " << configuration.CompetitionDelay << "\n";
  }
  text << "#\n";
  for (const auto& [number, ports] : configuration.StackPorts) {
    text << "interface Stack-Port" << member << "/" << number << "\n#\n";
  }
  for (const auto& [number, fabric] : configuration.FabricPorts) {
    text << "interface Fabric-Port" << number << "\n port bind member " << fabric.Slot << "\n#\n";
  }
  for (const auto& [number, ports] : configuration.StackPorts) {
    const std::string binding = "stack-port " + member + "/" + std::to_string(number);
    for (const auto& port : ports) text << MemberPortBlock(configuration.Member, port, binding);
  }
  for (const auto& [number, fabric] : configuration.FabricPorts) {
    const std::string binding = "fabric-port " + std::to_string(number);
    for (const auto& port : fabric.Ports) text << MemberPortBlock(configuration.Member, port, binding);
  }
  return text.str();
}

}  // namespace standin
