#pragma once

#include "base/log.h"
#include "base/packet.h"
#include "pro/message_types.h"

// Messages on the protocol's thread queue. Their handlers are given a pointer to the head's Type and the length of the
// whole message, in a buffer that reads as zeros beyond what arrived.
namespace swarm {

template <typename Body>
struct STK_PRO_THREAD_MSG_S {
  STK_MSG_HEAD_S Head;  // Module is the STK_PRO_THREAD_MSG_SRC_E
  Body Data;

  static constexpr STK_PRO_THREAD_MSG_S For(u32 source, u32 type) {
    return {STK_MSG_HEAD_S::For(source, type, sizeof(STK_PRO_THREAD_MSG_S)), {}};
  }
  // What a handler is given.
  void* FromType() { return &Head.Type; }
};

namespace pro {

inline u32 MessageType(const void* message) { return static_cast<const STK_TLV_HEAD_S*>(message)->Type; }

// Null for a null message.
template <typename Body>
Body* MessageBody(void* message) {
  if (message == nullptr) return nullptr;
  return static_cast<Body*>(static_cast<void*>(static_cast<u8*>(message) + sizeof(STK_TLV_HEAD_S)));
}

// MessageBody, with the length line for a short message, which is handled all the same.
template <typename Body>
Body* CheckedBody(void* message, u32 length, const char* name) {
  if (message != nullptr) log::IsShort(length, sizeof(STK_PRO_THREAD_MSG_S<Body>), name, log::kErrPro);
  return MessageBody<Body>(message);
}

}  // namespace pro
}  // namespace swarm
