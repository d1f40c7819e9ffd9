#pragma once

#include <sys/ipc.h>

#include "base/codes.h"
#include "base/types.h"
#include "base/wire.h"
#include "pub/os/wake_pipe.h"

namespace swarm {

// The management process finds the queues by these numbers.
enum STK_QUEUE_KEY_E : u32 {
  STK_QUEUE_LCM_TIMER = 100,
  STK_QUEUE_LCM_MSG = 101,
  STK_QUEUE_LCM_PACKET = 102,
  STK_QUEUE_LCM_DETECT = 103,
  STK_QUEUE_LCM_HELLO = 104,
  STK_QUEUE_PRO_TIMER = 110,
  STK_QUEUE_PRO_MSG = 111,
  STK_QUEUE_PRO_PACKET = 112,
  STK_QUEUE_PRO_HEARTBEAT = 113,
  STK_QUEUE_PRO_INNER_HEARTBEAT = 114,
  STK_QUEUE_FCM_MSG = 121,
  VSTK_QUEUE_LCM_TIMER = 140,
  VSTK_QUEUE_LCM_MSG = 141,
  VSTK_QUEUE_LCM_PACKET = 142,
  VSTK_QUEUE_LCM_DETECT = 143,
  VSTK_QUEUE_PRO_TIMER = 150,
  VSTK_QUEUE_PRO_MSG = 151,
  VSTK_QUEUE_PRO_PACKET = 152,
  VSTK_QUEUE_PRO_HEARTBEAT = 153,
  VSTK_QUEUE_ADP = 200,
};

namespace pub {

inline constexpr i32 kNoQueue = -1;
inline constexpr i32 kQueueForGroup = IPC_CREAT | 0660;
inline constexpr i32 kQueueForAll = IPC_CREAT | 0666;

// A message is a type word and then its text. The lengths that the queue functions take are those of the text.
inline constexpr u32 kQueueTypeSize = 4;
inline constexpr u32 kMaxQueueText = 6140;
inline constexpr u32 kMaxQueueMessage = kQueueTypeSize + kMaxQueueText;

// The type words of timer ticks.
inline constexpr u32 kProTick = 0xF64C;
inline constexpr u32 kLcmTick = 1;

inline constexpr STK_ERRCODE kQueueDenied = 0x51;
inline constexpr STK_ERRCODE kQueueInvalid = 0x52;
inline constexpr STK_ERRCODE kQueueRemoved = 0x53;
inline constexpr STK_ERRCODE kQueueInterrupted = 0x54;
inline constexpr STK_ERRCODE kQueueFull = 0x55;
inline constexpr STK_ERRCODE kQueueMessageCut = 0x56;
inline constexpr STK_ERRCODE kQueueEmpty = 0x57;
inline constexpr STK_ERRCODE kQueueOtherError = 0x58;

}  // namespace pub

struct STK_QUEUE_MSG_S {
  be32 Type;
  be32 Length;                      // of the body, by the senders' convention
  u8 Body[pub::kMaxQueueText - 4];  // what a handler is given; of a packet, its control block
};
static_assert(sizeof(STK_QUEUE_MSG_S) == pub::kMaxQueueMessage);

struct STK_QUEUE_STAT_S {
  u32 Reserved[2];
  u32 SendTime;
  u32 ReceiveTime;
  u32 ChangeTime;
  u32 ByteCount;
  u32 MessageCount;
  u32 ByteLimit;
  u32 LastSenderPid;
  u32 LastReceiverPid;
};

// Creates or opens the queue and empties it. The ID is kNoQueue until that has succeeded, and never 0.
STK_API STK_ERRCODE STK_CreateMsgQue(u32 key, i32 flags, i32* queue);
// The line card's twin, which leaves the queue as it finds it.
STK_API STK_ERRCODE STK_CreateLPUMsgQue(u32 key, i32 flags, i32* queue);

// Deletes the queue that *queue names, if any, and makes an empty one that all may use.
STK_API STK_ERRCODE STK_CreateAndClearMsgQueue(u32 key, i32* queue);
STK_API STK_ERRCODE STK_CreateAndClearLPUMsgQueue(u32 key, i32* queue);

STK_API STK_ERRCODE STK_DelMessageQueue(i32* queue);
STK_API STK_ERRCODE STK_SetMessageQueue(i32 queue, u32 byte_limit);
STK_API STK_ERRCODE STK_GetMessageQueue(i32 queue, STK_QUEUE_STAT_S* status);
STK_API STK_ERRCODE STK_ClearMessageQueue(i32 queue);

// `message` holds a big-endian type word and `text_length` bytes. Safe in a signal handler.
STK_API STK_ERRCODE STK_WriteMessageQueue(i32 queue, const void* message, u32 text_length, i32 flags, u32 target);
STK_API STK_ERRCODE STK_ReadMessageQueue(i32 queue, u32 text_limit, long type, i32 flags, void* message, i32* length);
STK_API STK_ERRCODE STK_MsgErrCode(i32 error_number);

// The ID of one of the queues that other modules write, else kNoQueue. An owner's error code is passed on as the ID.
STK_API STK_ERRCODE STK_GetMsgQueueID(u32 key, i32* queue);

// Warns, every twentieth time, that draining a queue took more than two seconds.
STK_API STK_ERRCODE STK_RecordTimeIntervalLog(u32 clock_result, u32 key, u32 start_seconds, u32 end_seconds);

namespace pub {

// Posts `text_length` bytes of text without waiting. `size` is what the message really holds, its type word included;
// the text beyond it is zeros. Safe in a signal handler.
STK_ERRCODE Post(i32 queue, const void* message, u32 size, u32 text_length, u32 target);

// Posts with the whole message's size as the text length, which is what most receivers' length checks expect.
template <typename Message>
STK_ERRCODE PostPadded(i32 queue, const Message& message, u32 target) {
  static_assert(alignof(Message) == 1, "a message is a record of big-endian fields");
  return Post(queue, &message, sizeof(Message), sizeof(Message), target);
}

// Posts the message and not a byte more.
template <typename Message>
STK_ERRCODE PostExact(i32 queue, const Message& message, u32 target) {
  static_assert(alignof(Message) == 1, "a message is a record of big-endian fields");
  return Post(queue, &message, sizeof(Message), sizeof(Message) - kQueueTypeSize, target);
}

// A thread's buffer for its queue reads. A packet is queued without the first half of its head; the headroom stands in
// for that half, so that a view of the whole packet stays inside the buffer.
struct ReceiveBuffer {
  u8 Headroom[8];
  STK_QUEUE_MSG_S Message;
};

struct Received {
  STK_ERRCODE Result;
  u32 Length;  // of the text

  explicit operator bool() const { return Result == kOk; }
};

// Zeroes `message`, which is a ReceiveBuffer's, and reads one message into it without waiting. Type 0 is any type.
Received Receive(i32 queue, void* message, long type = 0);

}  // namespace pub

}  // namespace swarm
