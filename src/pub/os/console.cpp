#include "pub/os/console.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstring>

#include "base/log.h"
#include "platform/board_driver.h"
#include "platform/safe_string.h"
#include "pub/os/device_node.h"

namespace swarm {
namespace {

constexpr i32 kNoHandle = -1;

// False, with errno set, when the write failed. A text that does not fit is dropped.
STK_PRINTF(2, 0) bool Print(i32 handle, const char* format, va_list arguments) {
  char text[1000] = {};
  if (vsprintf_s(text, sizeof(text), format, arguments) < 0) return true;
  return write(handle, text, strnlen(text, sizeof(text) - 1)) >= 0;
}

}  // namespace

void STK_OutPut2Console(const char* format, ...) {
  const pub::DeviceNode console(platform::kConsoleNode, O_RDWR);
  if (!console) {
    log::DebugAndKey("[ERR]        : Open console failed, Handle: %d, errno: %d\r\n", kNoHandle, console.Error());
    return;
  }
  va_list arguments;
  va_start(arguments, format);
  if (!Print(console.Descriptor(), format, arguments)) {
    log::DebugAndKey("[ERR]        : Failed to write to console, Handle: %d, errno: %d\r\n", console.Descriptor(),
                     errno);
  }
  va_end(arguments);
}

void STK_OutPutCOMMUART(i32 handle, const char* format, ...) {
  if (handle == kNoHandle) {
    log::Debug("[ERR]        : OutPut Handle is INVALID.\r\n");
    return;
  }
  va_list arguments;
  va_start(arguments, format);
  if (!Print(handle, format, arguments)) {
    log::Debug("[ERR]        : Failed to write to comm_uart, Handle: %d, errno: %d\r\n", handle, errno);
  }
  va_end(arguments);
}

u32 STK_InPutCOMMUART(i32 handle, u32 length, void* buffer) {
  if (handle == kNoHandle) {
    log::Debug("[ERR]        : Input Handle is INVALID.\r\n");
    return 0;
  }
  if (read(handle, buffer, length) >= 0) return 1;
  log::Debug("[ERR]        : Failed to read to comm_uart, Handle: %d, errno: %d\r\n", handle, errno);
  return 0;
}

}  // namespace swarm
