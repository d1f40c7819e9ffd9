#include "pub/os/wake_pipe.h"

#include <fcntl.h>
#include <sys/select.h>
#include <unistd.h>

#include <cerrno>

#include "adp/other_devices.h"
#include "base/log.h"
#include "lcm/queues.h"
#include "pro/thread.h"
#include "pub/os/clock.h"

namespace swarm {
namespace {

// Not above 0 while the target has no pipe.
i32 WriteEndOf(u32 target) {
  i32 descriptor = -1;
  switch (target) {
    case pub::kWakePro:
    case pub::kWakeFabricPro:
      STK_PRO_GetPipeFd(&descriptor);
      break;
    case pub::kWakeLcm:
    case pub::kWakeFabricLcm:
      STK_LCM_GetPipeFd(&descriptor);
      break;
    case pub::kWakeAdp:
    case pub::kWakeAdpAlias:
      STK_GetPipeFd(&descriptor);
      break;
    default:
      break;
  }
  return descriptor;
}

}  // namespace

i32 STK_CreatePipe(i32* descriptors) {
  if (descriptors == nullptr) return kFailed;
  i32 ends[2] = {};
  if (const i32 rc = pipe(ends); rc < 0) return rc;

  const i32 flags = fcntl(ends[pub::kPipeWrite], F_GETFL);
  if (flags < 0 || fcntl(ends[pub::kPipeWrite], F_SETFL, flags | O_NONBLOCK) < 0) {
    log::Key(": Failed to change pipe mode to nonblock type. ErrorNo = %u\r\n", errno);
  }
  descriptors[pub::kPipeRead] = ends[pub::kPipeRead];
  descriptors[pub::kPipeWrite] = ends[pub::kPipeWrite];
  return 0;
}

// A full pipe refuses the byte, but then its reader has enough others to wake by.
void STK_WritePipe(u32 target) {
  const i32 descriptor = WriteEndOf(target);
  if (descriptor <= 0) return;
  const u8 byte = 0;
  [[maybe_unused]] const auto written = write(descriptor, &byte, sizeof(byte));
}

bool pub::WaitOnPipe(i32 read_end) {
  // A thread without a usable pipe must not spin at its real-time priority.
  if (read_end < 0 || read_end >= FD_SETSIZE) {
    STK_NanoSleep(kThreadPause);
    return false;
  }
  fd_set readable;
  FD_ZERO(&readable);
  FD_SET(read_end, &readable);
  if (select(read_end + 1, &readable, nullptr, nullptr, nullptr) <= 0) return false;
  u8 byte = 0;
  return read(read_end, &byte, sizeof(byte)) > 0;
}

}  // namespace swarm
