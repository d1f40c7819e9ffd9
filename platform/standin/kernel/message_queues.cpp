// System V message queues in simulated time: private to the process, with the kernel's limits and errors.

#include <sys/msg.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <deque>
#include <map>
#include <vector>

#include "standin/kernel/scheduler.h"

using standin::IsTimeSimulated;

namespace {

constexpr std::size_t kLongestText = 8192;        // kernel.msgmax
constexpr std::size_t kDefaultByteLimit = 16384;  // kernel.msgmnb

struct Message {
  long type;
  std::vector<char> text;
};

struct Queue {
  // The second test bounds empty messages, which add no bytes. At the default limit two texts of
  // 8192 bytes fill the queue: one more byte has to wait, but an empty message still fits.
  bool HasRoom(std::size_t size) const { return bytes + size <= byte_limit && messages.size() < byte_limit; }

  // Type 0 is the oldest of all; a negative type the oldest of the lowest type up to its magnitude.
  std::deque<Message>::iterator Find(long type) {
    // In an empty queue begin() equals end(), so this too reports that nothing was found.
    if (type == 0) return messages.begin();
    if (type > 0) return std::ranges::find(messages, type, &Message::type);
    // min_element gives the first of equals, which is the oldest. With types 7, 3, 3 queued, -5
    // finds the first 3; with only the 7 it finds none.
    const auto lowest = std::ranges::min_element(messages, {}, &Message::type);
    return lowest != messages.end() && lowest->type <= -type ? lowest : messages.end();
  }

  key_t key = IPC_PRIVATE;
  std::deque<Message> messages;
  std::size_t bytes = 0;
  std::size_t byte_limit = kDefaultByteLimit;
  time_t sent_at = 0;
  time_t received_at = 0;
  time_t changed_at = 0;
};

// Never destroyed, since blocked threads may outlive main(). Adding or erasing one queue in a map
// leaves references to the others valid.
std::map<int, Queue>& Queues() {
  static auto* queues = new std::map<int, Queue>;
  return *queues;
}

Queue* FindQueue(int id) {
  const auto found = Queues().find(id);
  return found != Queues().end() ? &found->second : nullptr;
}

standin::QueueWatch& Watch() {
  static auto* watch = new standin::QueueWatch;
  return *watch;
}

int Fail(int error) {
  errno = error;
  return -1;
}

// Gives 0 once `possible` holds for the queue, else the error that ends the call.
template <typename Condition>
int Await(int id, int flags, int would_block, Condition possible) {
  // A queue that is missing from the start gives EINVAL; one that is removed during the wait gives
  // EIDRM below.
  if (FindQueue(id) == nullptr) return EINVAL;
  if (possible(*FindQueue(id))) return 0;
  if ((flags & IPC_NOWAIT) != 0) return would_block;
  // Other threads run during the wait and may erase the queue, so each check looks it up again by
  // ID instead of holding a reference. Once this returns, nothing else runs before the caller
  // acts, so the room or message found is still there.
  standin::WaitUntil([&] { return FindQueue(id) == nullptr || possible(*FindQueue(id)); });
  return FindQueue(id) != nullptr ? 0 : EIDRM;
}

}  // namespace

void standin::WatchQueues(QueueWatch watch) { Watch() = std::move(watch); }

extern "C" {

int msgget(key_t key, int flags) noexcept {
  if (!IsTimeSimulated()) return STANDIN_LIBC(msgget)(key, flags);
  // IDs are not used again, so a thread waiting on a removed queue cannot wake up to a newer one.
  static int next_id = 0;
  if (key != IPC_PRIVATE) {
    for (const auto& [id, queue] : Queues()) {
      // An existing key gives its queue's ID; only IPC_CREAT and IPC_EXCL together make that an
      // error.
      if (queue.key == key) return (flags & IPC_CREAT) != 0 && (flags & IPC_EXCL) != 0 ? Fail(EEXIST) : id;
    }
    if ((flags & IPC_CREAT) == 0) return Fail(ENOENT);
  }
  Queues()[next_id] = {.key = key, .changed_at = time(nullptr)};
  return next_id++;
}

int msgsnd(int id, const void* message, size_t size, int flags) {
  if (!IsTimeSimulated()) return STANDIN_LIBC(msgsnd)(id, message, size, flags);
  long type = 0;
  // The caller's buffer begins with the type, and size counts only the text after it.
  std::memcpy(&type, message, sizeof(type));
  if (type < 1 || size > kLongestText) return Fail(EINVAL);
  if (const int error = Await(id, flags, EAGAIN, [&](Queue& queue) { return queue.HasRoom(size); })) return Fail(error);

  Queue& queue = *FindQueue(id);
  const char* text = static_cast<const char*>(message) + sizeof(type);
  queue.messages.push_back({type, {text, text + size}});
  queue.bytes += size;
  queue.sent_at = time(nullptr);
  // The watch sees the message after it is queued. The text it gets points into the sender's
  // buffer, so it must copy what it wants to keep.
  if (Watch() && queue.key != IPC_PRIVATE) Watch()(queue.key, type, {text, size});
  return 0;
}

ssize_t msgrcv(int id, void* buffer, size_t limit, long type, int flags) {
  if (!IsTimeSimulated()) return STANDIN_LIBC(msgrcv)(id, buffer, limit, type, flags);
  const auto has_one = [type](Queue& queue) { return queue.Find(type) != queue.messages.end(); };
  if (const int error = Await(id, flags, ENOMSG, has_one)) return Fail(error);

  Queue& queue = *FindQueue(id);
  const auto message = queue.Find(type);
  // The message stays queued, so the caller can try again with a larger buffer.
  if (message->text.size() > limit && (flags & MSG_NOERROR) == 0) return Fail(E2BIG);
  const std::size_t size = std::min(limit, message->text.size());
  std::memcpy(buffer, &message->type, sizeof(type));
  std::copy_n(message->text.begin(), size, static_cast<char*>(buffer) + sizeof(type));
  // The whole text is taken off, even when only part was copied: 100 bytes read with a limit of 40
  // return 40 but free 100. This has to precede the erase, which invalidates the iterator.
  queue.bytes -= message->text.size();
  queue.messages.erase(message);
  queue.received_at = time(nullptr);
  return static_cast<ssize_t>(size);
}

int msgctl(int id, int command, msqid_ds* status) noexcept {
  if (!IsTimeSimulated()) return STANDIN_LIBC(msgctl)(id, command, status);
  Queue* queue = FindQueue(id);
  if (queue == nullptr) return Fail(EINVAL);
  switch (command) {
    case IPC_STAT:
      *status = {};
      status->msg_stime = queue->sent_at;
      status->msg_rtime = queue->received_at;
      status->msg_ctime = queue->changed_at;
      status->__msg_cbytes = queue->bytes;
      status->msg_qnum = queue->messages.size();
      status->msg_qbytes = queue->byte_limit;
      return 0;
    case IPC_SET:
      // Queued messages stay even if they exceed a lowered limit; senders then wait until enough
      // is read.
      queue->byte_limit = status->msg_qbytes;
      queue->changed_at = time(nullptr);
      return 0;
    case IPC_RMID:
      // The unread messages go with the queue, and threads waiting on it end with EIDRM.
      Queues().erase(id);
      return 0;
    default:
      return Fail(EINVAL);
  }
}

}  // extern "C"
