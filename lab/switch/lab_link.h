#pragma once

#include <mutex>

#include "lab/common/status.h"
#include "lab/switch/host.h"
#include "standin/chip_tables.h"

namespace lab {

// Joins a host to the lab, which holds the far ends of its cables and its clock.
class LabLink {
 public:
  explicit LabLink(const Boot& boot);

  [[noreturn]] void Run();

 private:
  // Passes what the lab sends on to the host, up to the next advance, whose time it gives.
  standin::Time AwaitAdvance();
  void ReportIdle(standin::Time deadline);
  void Tell(const Message& message);

  bool real_time_;
  Channel lab_{kLabDescriptor};
  std::mutex sending_;

  bool lab_wants_tables_ = false;
  Status told_status_ = {};
  standin::ChipTables told_tables_;  // as the lab has them, which before the first are the empty ones
  uint32_t tables_version_ = 0;

  Host host_;
};

}  // namespace lab
