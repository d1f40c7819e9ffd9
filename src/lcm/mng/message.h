#pragma once

#include "base/log.h"

namespace swarm::lcm {

// What the length check of one kind of management message goes by.
struct MessageForm {
  const char* Name;
  u32 MinLength;
};

// The entry of a handler. A short message is logged and handled all the same: what it lacks reads as zeros.
template <typename Message = void>
Message* ViewMessage(void* message, u32 length, const MessageForm& form) {
  if (message != nullptr) log::IsShort(length, form.MinLength, form.Name);
  return static_cast<Message*>(message);
}

}  // namespace swarm::lcm
