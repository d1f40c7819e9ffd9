#pragma once

// A switch's folder: all that outlives a reboot. These functions need no powered board.
//
//   nvram                          the 2048 bytes of /dev/nvram
//   environment                    the saved boot environment, KEY=VALUE a line
//   console                        what was written to /dev/console and /dev/comm_uart
//   tmp/stackcfg/tmpcfgforstack    the saved configuration text
//   opt/kernos/bin/iof/            the process's working directory
//   opt/kernos/bin/module/         libswarm.so, from which the queues take their keys
//   opt/kernos/data/               the upgrade report

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/ports.h"

namespace standin {

using Environment = std::map<std::string, std::string>;

class Folder {
 public:
  explicit Folder(const std::string& path);

  // Makes what is missing: the directories, blank NVRAM and an empty file in the library's place.
  void Create() const;

  // Absolute paths.
  const std::string& Path() const { return path_; }
  std::string WorkingDirectory() const { return path_ + "/opt/kernos/bin/iof"; }
  std::string ConsoleFile() const { return path_ + "/console"; }
  std::string NvramFile() const { return path_ + "/nvram"; }
  std::string ReportFile() const { return path_ + "/opt/kernos/data/upgrade.data"; }
  std::string ConfigurationFile() const { return path_ + "/tmp/stackcfg/tmpcfgforstack"; }

  std::vector<uint8_t> ReadNvram() const;
  void WriteNvram(uint32_t offset, const std::vector<uint8_t>& bytes) const;
  void EraseNvram() const;
  // What a switch with that ID and no other setting has stored.
  void FormatNvram(uint32_t stack_id) const;

  Environment ReadEnvironment() const;
  bool WriteEnvironment(const Environment& environment) const;

  // Without a text the switch has no saved configuration.
  void SaveConfiguration(const std::optional<std::string>& text) const;
  // Puts down or removes the marker file that asks the host not to reboot.
  void DisableReboot(bool disable) const;

 private:
  std::string path_;
};

// A member's saved configuration, from which ConfigurationText writes what the host would.
struct Configuration {
  struct FabricPort {
    uint32_t Slot;  // of the leaf that is bound to it
    std::vector<platform::PortName> Ports;
  };

  uint32_t Member = 1;
  uint32_t Domain = 10;
  uint32_t Priority = 100;
  uint32_t CompetitionDelay = 0;                                   // none: the line is left out
  std::map<uint32_t, std::vector<platform::PortName>> StackPorts;  // by stack port, 1 or 2
  std::map<uint32_t, FabricPort> FabricPorts;                      // by fabric port, from 1
};

// The texts of several members may be joined.
std::string ConfigurationText(const Configuration& configuration);

std::string ReadFile(const std::string& path);
bool WriteFile(const std::string& path, const std::string& content);

// The folder of the powered board, if there is one.
std::optional<Folder> CurrentFolder();

}  // namespace standin
