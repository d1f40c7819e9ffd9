#include "lab/common/channel.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

namespace lab {
namespace {

struct Head {
  Kind kind;
  bool flag;
  swarm::BigEndian<int64_t> number;
  swarm::be32 length;
};

}  // namespace

Channel::Channel(int descriptor) : descriptor_(descriptor) {
  timeval watch = {};
  socklen_t size = sizeof(watch);
  if (getsockopt(descriptor_, SOL_SOCKET, SO_RCVTIMEO, &watch, &size) == 0 && (watch.tv_sec > 0 || watch.tv_usec > 0)) {
    watch_ = static_cast<int>(watch.tv_sec * 1000 + watch.tv_usec / 1000);
  }
}

Channel::~Channel() { close(descriptor_); }

void Channel::Put(const Message& message) {
  outgoing_ += BytesOf(Head{message.kind, message.flag, message.number, static_cast<uint32_t>(message.bytes.size())});
  outgoing_ += message.bytes;
}

bool Channel::Flush() {
  if (tape_.is_open()) tape_ << outgoing_;
  while (!outgoing_.empty()) {
    const ssize_t sent = send(descriptor_, outgoing_.data(), outgoing_.size(), MSG_NOSIGNAL);
    if (sent < 0 && errno != EINTR) return false;
    if (sent > 0) outgoing_.erase(0, sent);
  }
  return true;
}

std::optional<Message> Channel::Next() {
  const std::string_view waiting = std::string_view(incoming_).substr(consumed_);
  if (waiting.size() < sizeof(Head)) return std::nullopt;
  const auto head = RecordFrom<Head>(waiting);
  if (waiting.size() < sizeof(Head) + head.length) return std::nullopt;
  consumed_ += sizeof(Head) + head.length;
  return Message{head.kind, head.number, head.flag, std::string(waiting.substr(sizeof(Head), head.length))};
}

// The wait is a poll's, not the read's own: a reader that waits in a read on a stream socket is woken whenever its
// peer takes what it wrote, as the other end's wait for room is its wait too, and in simulated time each of those
// wake-ups costs the processor two hand-overs, at nearly every turn.
bool Channel::Read() {
  incoming_.erase(0, consumed_);
  consumed_ = 0;
  pollfd wait = {.fd = descriptor_, .events = POLLIN, .revents = 0};
  const int found = poll(&wait, 1, watch_);
  if (found < 0) return errno == EINTR;
  if (found == 0) {
    errno = EAGAIN;
    return false;
  }
  char buffer[16384];
  const ssize_t received = read(descriptor_, buffer, sizeof(buffer));
  if (received > 0) incoming_.append(buffer, received);
  return received > 0 || (received < 0 && errno == EINTR);
}

}  // namespace lab
