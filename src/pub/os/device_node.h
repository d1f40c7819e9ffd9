#pragma once

#include "base/types.h"

namespace swarm {

namespace pub {

// A device node or file, open for a scope.
class DeviceNode {
 public:
  DeviceNode(const char* path, i32 flags, u32 mode = 0);
  // Takes over a descriptor that is already open, such as a socket.
  explicit DeviceNode(i32 descriptor);
  ~DeviceNode() { Close(); }
  DeviceNode(const DeviceNode&) = delete;
  DeviceNode& operator=(const DeviceNode&) = delete;

  explicit operator bool() const { return descriptor_ >= 0; }
  i32 Descriptor() const { return descriptor_; }
  // The errno of a failed open, kept since logging may change errno.
  i32 Error() const { return error_; }

  void Close();

 private:
  i32 descriptor_;
  i32 error_;
};

}  // namespace pub

}  // namespace swarm
