#include "pub/os/heartbeat_monitor.h"

#include "platform/host.h"

namespace swarm {
namespace {

constexpr u32 kCheckPeriod = 5;  // seconds
constexpr u32 kExceptionPolicy = 1;

}  // namespace

pub::HeartbeatMonitor::HeartbeatMonitor(u32* handle, Patience patience) : handle_(handle) {
  const u32 limit = static_cast<u32>(patience);
  KERN_SetHeartMon(handle_, kCheckPeriod, limit, limit);
  KERN_SetHeartMonExceptionPolicy(*handle_, kExceptionPolicy);
}

pub::HeartbeatMonitor::~HeartbeatMonitor() { KERN_StopHeartToMon(handle_); }

}  // namespace swarm
