#pragma once

#include <filesystem>
#include <fstream>
#include <string_view>

#include "standin/kernel/kernel.h"

namespace lab {

// A classic pcap file of Ethernet frames, stamped with the lab's clock.
class Capture {
 public:
  explicit Capture(const std::filesystem::path& path);
  void Add(standin::Time time, std::string_view frame);

 private:
  std::ofstream file_;
};

}  // namespace lab
