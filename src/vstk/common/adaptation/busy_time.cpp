#include "vstk/common/adaptation/busy_time.h"

#include <algorithm>
#include <utility>

#include "base/log.h"
#include "pub/os/clock.h"
#include "vstk/common/config/records.h"

namespace swarm {
namespace {

constexpr VSTK_ADP_LOCAL_S& local = g_stParAdpLocal;

// In seconds.
constexpr u32 kLong = 3;
constexpr u32 kVeryLong = 10;
constexpr u32 kLongestCredible = 40;

constexpr u32 kVeryLongLogStep = 10;

// The link thread writes the start and the end of a pass into g_stParAdpLocal; the adaptation thread keeps its
// measure of the pass here, as its own, rather than in the record's BusyTime, so that one thread writes that record.
u32 measured_busy = 0;  // seconds
u32 seen_start = 0;
u32 logged_busy = 0;
u32 very_long_count = 0;

// A long pass is logged once for each second it reaches, a very long one at every tenth measurement.
bool IsWorthLogging(u32 start, u32 busy) {
  if (std::exchange(seen_start, start) != start) logged_busy = 0;
  if (busy >= kVeryLong) return very_long_count++ % kVeryLongLogStep == 0;
  return busy >= kLong && std::exchange(logged_busy, busy) != busy;
}

}  // namespace

void VSTK_ADP_StartCPUBusyTime() {
  u32 now = 0;
  local.BusyStart = STK_GetCurrentTime(&now) == kOk ? now : 0;
  local.BusyRunning = 1;
}

// The measure is the adaptation thread's, which clears it at its next pass; until then a read sees no pass running.
void VSTK_ADP_EndCPUBusyTime() { local.BusyRunning = 0; }

// A measure of an earlier spell is never longer than the time since this one started.
u32 VSTK_ADP_GetCPUBusyTime() {
  if (local.BusyRunning != 1) return 0;
  u32 now = 0;
  const u32 since_start = STK_GetCurrentTime(&now) == kOk ? now - local.BusyStart : 0;
  return std::min(measured_busy, since_start);
}

STK_ERRCODE VSTK_ADP_UpdateCPUBusyTime() {
  u32 now = 0;
  if (STK_GetCurrentTime(&now) != kOk) {
    log::Debug("[ERR]        : Failed to get system current time\r\n");
    return kFailed;
  }
  if (local.BusyRunning != 1) {
    measured_busy = 0;
    return kOk;
  }
  const u32 start = local.BusyStart;
  const u32 busy = now - start;
  if (busy > kLongestCredible) {
    log::Debug("[ERR]        : Invalid time, CurrentTime: %u, StartBusyTime: %u\r\n", now, start);
    return kFailed;
  }
  measured_busy = busy;
  if (IsWorthLogging(start, busy)) log::Debug("[INFO]       : Time(%u) is too long\r\n", busy);
  return kOk;
}

}  // namespace swarm
