#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>

#include "standin/models.h"

// A target's corpus, taken from what its switch meets while its recording plays: the last frame of each kind that
// arrives, the last message of each type that each queue is sent, and the stored files as the switch leaves them.
namespace fuzz {

class Seeds {
 public:
  Seeds(std::string attack, std::filesystem::path directory);

  void Frame(standin::ChipPort port, std::string_view frame);
  void Message(int key, long type, std::string_view text);

  // With the switch at rest. Gives whether there was a seed to write.
  bool Write() const;

 private:
  struct Arrival {
    standin::ChipPort port;
    std::string frame;
  };

  std::string attack_;
  std::filesystem::path directory_;
  std::map<std::string, Arrival> frames_;
  std::map<std::string, std::string> messages_;  // by name, as steps
};

}  // namespace fuzz
