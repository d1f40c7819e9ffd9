#include "pub/os/device_node.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace swarm {

pub::DeviceNode::DeviceNode(const char* path, i32 flags, u32 mode) : DeviceNode(open(path, flags, mode)) {}

pub::DeviceNode::DeviceNode(i32 descriptor) : descriptor_(descriptor), error_(descriptor < 0 ? errno : 0) {}

void pub::DeviceNode::Close() {
  if (descriptor_ >= 0) close(descriptor_);
  descriptor_ = -1;
}

}  // namespace swarm
