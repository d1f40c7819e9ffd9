#pragma once

#include <fcntl.h>
#include <unistd.h>

#include "base/log.h"
#include "pub/os/device_node.h"
#include "pub/stack/nvram_layout.h"

namespace swarm {

namespace cfg {

// The NVRAM device, open for a scope. A transfer succeeds only when it is complete.
class NvramDevice : public pub::DeviceNode {
 public:
  explicit NvramDevice(i32 flags = O_RDWR) : DeviceNode(kNvramDevice, flags) {}

  bool Seek(u32 offset) const { return lseek(Descriptor(), static_cast<off_t>(offset), SEEK_SET) >= 0; }
  bool SeekOrLog(u32 offset) const {
    if (Seek(offset)) return true;
    log::Debug("[ERR]        : Seek CFG file fail.\r\n");
    return false;
  }
  bool Read(void* buffer, u32 length) const { return Complete(read(Descriptor(), buffer, length), length); }
  bool Write(const void* buffer, u32 length) const { return Complete(write(Descriptor(), buffer, length), length); }

  static bool Complete(ssize_t moved, u32 length) { return moved == static_cast<ssize_t>(length); }
};

inline void LogNvramReadFailure(STK_ERRCODE rc) {
  log::Failure(log::kAdp, rc, "Failed to read configuration in NVRAM.");
}

}  // namespace cfg

}  // namespace swarm
