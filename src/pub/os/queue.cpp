#include "pub/os/queue.h"

#include <sys/msg.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "base/log.h"
#include "base/memory.h"
#include "base/shared_count.h"
#include "pub/os/threads.h"

namespace swarm {
namespace {

constexpr char kLibraryPath[] = "../module/libswarm.so";
constexpr char kLineCardLibraryPath[] = "../module/libswarm_lpu.so";
constexpr u32 kCreateAttempts = 10;

// The kernel's type word is a native long, whatever the width and order of ours.
struct KernelMessage {
  long Type;
  u8 Text[pub::kMaxQueueText];
};

class ErrorText {
 public:
  explicit ErrorText(int error) : text_(strerror_r(error, buffer_, sizeof(buffer_))) {}
  const char* c_str() const { return text_; }

 private:
  char buffer_[256] = {};
  const char* text_;
};

// A positive ID, -1 with errno set, or 0 when the kernel gave nothing but 0. That ID is never handed out, since the
// owners take it for "no queue".
i32 OpenQueue(const char* path, u32 key, i32 flags) {
  const key_t system_key = ftok(path, static_cast<int>(key));
  if (system_key == -1) return -1;
  for (u32 attempt = 0; attempt < kCreateAttempts; ++attempt) {
    if (const i32 queue = msgget(system_key, flags); queue != 0) return queue;
    msgctl(0, IPC_RMID, nullptr);
  }
  return 0;
}

STK_ERRCODE Send(i32 queue, const void* message, u32 held_text, u32 text_length, i32 flags, u32 target) {
  if (message == nullptr) return kNullArgument;
  if (text_length > pub::kMaxQueueText) {
    CountShared(g_stSalLocaVar.SendTooLong);
    return pub::kQueueInvalid;
  }
  if (queue < 0) {
    CountShared(g_stSalLocaVar.SendBadQueueId);
    return pub::kQueueInvalid;
  }

  const auto* type = static_cast<const bei32*>(message);
  const u32 copied = std::min(held_text, text_length);
  KernelMessage outgoing;
  outgoing.Type = type->Get();
  std::memcpy(outgoing.Text, type + 1, copied);
  std::memset(outgoing.Text + copied, 0, text_length - copied);

  // Queue 0 is never ours, but an owner whose queue does not exist yet may give that ID.
  if (queue != 0 && msgsnd(queue, &outgoing, text_length, flags) == 0) {
    STK_WritePipe(target);
    return kOk;
  }
  const int error = queue == 0 ? EINVAL : errno;
  if (error == EAGAIN) {
    CountShared(g_stSalLocaVar.SendQueueFull);  // every thread sends
    return pub::kQueueFull;
  }
  CountShared(g_stSalLocaVar.SendFailed);
  return STK_MsgErrCode(error);
}

// msgrcv into one of our messages.
i32 Take(i32 queue, u32 text_limit, long type, i32 flags, void* message) {
  KernelMessage incoming;
  const auto length = msgrcv(queue, &incoming, std::min(text_limit, pub::kMaxQueueText), type, flags);
  if (length < 0) return -1;
  auto* type_word = static_cast<bei32*>(message);
  *type_word = static_cast<i32>(incoming.Type);
  std::memcpy(static_cast<void*>(type_word + 1), incoming.Text, static_cast<std::size_t>(length));
  return static_cast<i32>(length);
}

// Empties a queue that has just been made, and gives it up if that fails.
STK_ERRCODE ClearOrDelete(u32 key, i32 queue) {
  const STK_ERRCODE rc = STK_ClearMessageQueue(queue);
  if (rc == kOk) return kOk;
  log::Failure(log::kAdp, rc, "Clear message queue failed. KEYENUM: %d, QUEUEID: %d.", key, queue);
  STK_DelMessageQueue(&queue);
  return kAdpCallFailed;
}

void DeleteOld(i32* queue) {
  if (*queue >= 0) STK_DelMessageQueue(queue);
}

}  // namespace

STK_ERRCODE STK_CreateMsgQue(u32 key, i32 flags, i32* queue) {
  if (queue == nullptr) return kNullArgument;
  *queue = pub::kNoQueue;
  const i32 opened = OpenQueue(kLibraryPath, key, flags);
  if (opened < 0) {
    const int error = errno;
    log::Debug("[ERR]        : Create message queue failed, iMsgQid: %d, errno: %s, errnum: %d.\r\n", opened,
               ErrorText(error).c_str(), error);
    return kFailed;
  }
  if (opened == 0) {
    log::Debug("[ERR]        : Create message queue failed still, MsgKey: %d\r\n", key);
    return kFailed;
  }

  *queue = opened;
  if (const STK_ERRCODE rc = STK_ClearMessageQueue(opened); rc != kOk) {
    log::Debug("[ERR]        : Clear message queue failed, Ret:%d\r\n", rc);
  }
  return kOk;
}

STK_ERRCODE STK_CreateLPUMsgQue(u32 key, i32 flags, i32* queue) {
  if (queue == nullptr) return kNullArgument;
  *queue = pub::kNoQueue;
  const i32 opened = OpenQueue(kLineCardLibraryPath, key, flags);
  if (opened < 0) {
    log::Debug("[ERR]        : Create Msg Que: create message queue failed, iMsgQid: %d, errno: %s\r\n", opened,
               ErrorText(errno).c_str());
    return kFailed;
  }
  if (opened == 0) {
    log::Debug("[ERR]        : Create message queue failed still.\r\n");
    return kFailed;
  }
  *queue = opened;
  return kOk;
}

STK_ERRCODE STK_CreateAndClearMsgQueue(u32 key, i32* queue) {
  if (queue == nullptr) return kNullArgument;
  DeleteOld(queue);
  i32 fresh = pub::kNoQueue;
  if (const STK_ERRCODE rc = STK_CreateMsgQue(key, pub::kQueueForAll, &fresh); rc != kOk) {
    log::Failure(log::kAdp, rc, "Create message queue failed. KEYENUM: %d.", key).KeyEvent();
    return kAdpCallFailed;
  }
  if (const STK_ERRCODE rc = ClearOrDelete(key, fresh); rc != kOk) return rc;
  *queue = fresh;
  log::Debug("[INFO]       : Create message queue succeeded. KEYENUM: %d, QUEUEID: %d.\r\n", key, fresh);
  return kOk;
}

STK_ERRCODE STK_CreateAndClearLPUMsgQueue(u32 key, i32* queue) {
  if (queue == nullptr) return kNullArgument;
  DeleteOld(queue);
  i32 fresh = pub::kNoQueue;
  if (const STK_ERRCODE rc = STK_CreateLPUMsgQue(key, pub::kQueueForAll, &fresh); rc != kOk) {
    log::Failure(log::kAdp, rc, "Create message queue failed. KEYENUM: %d.", key).Debug(log::kErr).Key();
    return kAdpCallFailed;
  }
  if (const STK_ERRCODE rc = ClearOrDelete(key, fresh); rc != kOk) return rc;
  *queue = fresh;
  log::Debug("[INFO]       : Create message queue succeeded, KEYENUM: %d, QUEUEID: %d.\r\n", key, fresh);
  return kOk;
}

STK_ERRCODE STK_DelMessageQueue(i32* queue) {
  if (queue == nullptr) return kNullArgument;
  if (msgctl(*queue, IPC_RMID, nullptr) != 0) return kFailed;
  *queue = pub::kNoQueue;
  return kOk;
}

STK_ERRCODE STK_SetMessageQueue(i32 queue, u32 byte_limit) {
  if (queue < 0) return kBadParameter;
  msqid_ds state{};
  if (msgctl(queue, IPC_STAT, &state) != 0) return kFailed;
  state.msg_qbytes = byte_limit;
  return msgctl(queue, IPC_SET, &state) == 0 ? kOk : kFailed;
}

STK_ERRCODE STK_GetMessageQueue(i32 queue, STK_QUEUE_STAT_S* status) {
  if (queue < 0) return kBadParameter;
  if (status == nullptr) return kNullArgument;
  msqid_ds state{};
  if (msgctl(queue, IPC_STAT, &state) != 0) return kFailed;
  status->SendTime = static_cast<u32>(state.msg_stime);
  status->ReceiveTime = static_cast<u32>(state.msg_rtime);
  status->ChangeTime = static_cast<u32>(state.msg_ctime);
  status->ByteCount = static_cast<u32>(state.msg_cbytes);
  status->MessageCount = static_cast<u32>(state.msg_qnum);
  status->ByteLimit = static_cast<u32>(state.msg_qbytes);
  status->LastSenderPid = static_cast<u32>(state.msg_lspid);
  status->LastReceiverPid = static_cast<u32>(state.msg_lrpid);
  return kOk;
}

STK_ERRCODE STK_ClearMessageQueue(i32 queue) {
  STK_QUEUE_STAT_S status{};
  if (STK_GetMessageQueue(queue, &status) != kOk) return kFailed;
  const auto message = New<STK_QUEUE_MSG_S>(kModuleOther);
  if (!message) return kFailed;

  STK_ERRCODE result = kOk;
  for (u32 i = 0; i < status.MessageCount; ++i) {
    i32 length = 0;
    if (STK_ReadMessageQueue(queue, pub::kMaxQueueText, 0, IPC_NOWAIT, message.get(), &length) != kOk) result = kFailed;
  }
  return result;
}

STK_ERRCODE STK_WriteMessageQueue(i32 queue, const void* message, u32 text_length, i32 flags, u32 target) {
  return Send(queue, message, text_length, text_length, flags, target);
}

STK_ERRCODE STK_ReadMessageQueue(i32 queue, u32 text_limit, long type, i32 flags, void* message, i32* length) {
  if (message == nullptr || length == nullptr) return kNullArgument;
  if (queue < 0) {
    log::Debug("[ERR]        : The input iMsgQueId is invalid when read the message queue, iMsgQueId: %d\r\n", queue);
    return pub::kQueueInvalid;
  }
  *length = Take(queue, text_limit, type, flags, message);
  if (*length >= 0) return kOk;

  const int error = errno;
  if (error == ENOMSG) return pub::kQueueEmpty;
  if (error != E2BIG) {
    log::Debug("[ERR]        : Msgrcv fail. errno: %u, MsgQueId: %d\r\n", error, queue);
    return STK_MsgErrCode(error);
  }

  // Taken off cut short, so that one oversized message cannot block the queue.
  log::Debug("[ERR]        : Failed to read message queue, iMsgQueId: %d, ulMsgLen: %u, errno%d: %s\r\n", queue,
             text_limit, error, ErrorText(error).c_str());
  *length = Take(queue, text_limit, type, MSG_NOERROR, message);
  log::Debug("[INFO]       : The message real length is %d\r\n", *length);
  return pub::kQueueMessageCut;
}

STK_ERRCODE STK_MsgErrCode(i32 error_number) {
  switch (error_number) {
    case EACCES:
      return pub::kQueueDenied;
    case EINVAL:
      return pub::kQueueInvalid;
    case EIDRM:
      return pub::kQueueRemoved;
    case EINTR:
      return pub::kQueueInterrupted;
    default:
      return pub::kQueueOtherError;
  }
}

STK_ERRCODE STK_RecordTimeIntervalLog(u32 clock_result, u32 key, u32 start_seconds, u32 end_seconds) {
  constexpr u32 kSlowSeconds = 2;
  constexpr u32 kWarnEvery = 20;
  static u32 overruns = 0;

  if (clock_result != kOk) return kFailed;
  const u32 seconds = end_seconds - start_seconds;
  if (seconds > kSlowSeconds && overruns++ % kWarnEvery == 0) {
    log::Key(": Warning: Process message queue costs too much time. MsgQueue: %d, Seconds: %d.\r\n", key, seconds)
        .Debug(log::kInfo);
  }
  return kOk;
}

namespace pub {

STK_ERRCODE Post(i32 queue, const void* message, u32 size, u32 text_length, u32 target) {
  if (size < kQueueTypeSize) return kQueueInvalid;
  return Send(queue, message, size - kQueueTypeSize, text_length, IPC_NOWAIT, target);
}

Received Receive(i32 queue, void* message, long type) {
  if (message != nullptr) std::memset(message, 0, kMaxQueueMessage);
  i32 length = 0;
  const STK_ERRCODE rc = STK_ReadMessageQueue(queue, kMaxQueueText, type, IPC_NOWAIT, message, &length);
  return {rc, static_cast<u32>(std::max(length, 0))};
}

}  // namespace pub

}  // namespace swarm
