#pragma once

#include <mutex>

#include "lab/common/boot.h"
#include "lab/common/channel.h"
#include "lab/common/status.h"
#include "lab/switch/management.h"
#include "lab/switch/worker.h"
#include "standin/chip_tables.h"

namespace lab {

// A switch's process: the board's host, with the lab at the far end of its cables.
class Host {
 public:
  explicit Host(Boot boot) : boot_(std::move(boot)) {}

  [[noreturn]] void Run();

 private:
  void ListenToBoard();
  void StartLibrary();
  void Obey(const std::string& line);
  [[noreturn]] void Reset(uint32_t cause);

  // Passes what the lab sends on to the driver's thread, up to the next advance, whose time it gives.
  standin::Time AwaitAdvance();
  void ReportIdle(standin::Time deadline);
  void Tell(const Message& message);

  Boot boot_;
  Channel lab_{kLabDescriptor};
  std::mutex lab_mutex_;  // for what is sent
  Worker driver_;         // the context of the chip driver's and the port manager's callbacks
  Management management_;

  bool lab_wants_tables_ = false;
  Status told_status_ = {};
  std::string told_tables_;
};

}  // namespace lab
