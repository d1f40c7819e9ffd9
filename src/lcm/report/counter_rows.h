#pragma once

#include "base/log.h"
#include "lcm/statistics_record.h"

// The table of packet counters that the snapshots and the diagnostic dump share.
namespace swarm {
namespace lcm {

// Where the lines of a report go: into a diagnostic dump, or behind a prefix into a stream of the debug log.
class Lines {
 public:
  explicit Lines(char* dump) : dump_(dump) {}
  explicit Lines(u32 stream, const char* prefix = "") : stream_(static_cast<log::Stream>(stream)), prefix_(prefix) {}

  template <typename... Args>
  void operator()(log::Format<Args...> text, const Args&... args) const {
    Write(log::Text(text, args...));
  }

 private:
  void Write(const log::Text& text) const;

  char* dump_ = nullptr;
  log::Stream stream_ = log::kDebugStream;
  const char* prefix_ = "";
};

// The four groups of rows, in their order.
void WriteSentControlRows(const Lines& out, const STK_LCM_STATISTIC_S& statistics);
void WriteSentTotalRows(const Lines& out, const STK_LCM_STATISTIC_S& statistics);
void WriteSentChipRows(const Lines& out, const STK_LCM_STATISTIC_S& statistics);
void WriteReceivedRows(const Lines& out, const STK_LCM_STATISTIC_S& statistics, u32 cpu_queues);

}  // namespace lcm
}  // namespace swarm
