#pragma once

// Messages to the host's other processes.

#include "platform/api.h"

namespace platform {

inline constexpr uint32_t kMessageInterface = 0x10;
inline constexpr uint32_t kToManagement = 0x305;
inline constexpr uint32_t kToForwardingEngine = 0x373;

}  // namespace platform

// A buffer for one message to `process`, or NULL. It is not cleared.
PLATFORM_API void* MQS_MsgAlloc(uint32_t process, uint32_t size);
// Takes the buffer back whether or not the message could be sent.
PLATFORM_API uint32_t KERN_SEND_MSG(uint32_t process, uint32_t interface, uint32_t sub_interface, void* buffer,
                                    uint32_t length);
