#include "lab/common/channel.h"

#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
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

// A record at most as long as the buffer that reads it, which takes it whole: the rest of a longer one would be lost.
constexpr std::size_t kLongestRecord = 65536;

Channel::Channel(int descriptor) : descriptor_(descriptor), buffer_(std::make_unique<char[]>(kLongestRecord)) {}

Channel::~Channel() { close(descriptor_); }

void Channel::Put(const Message& message) {
  outgoing_ += BytesOf(Head{message.kind, message.flag, message.number, static_cast<uint32_t>(message.bytes.size())});
  outgoing_ += message.bytes;
}

bool Channel::Flush() {
  if (tape_.is_open()) tape_ << outgoing_;
  std::size_t done = 0;
  while (done < outgoing_.size()) {
    const ssize_t sent =
        send(descriptor_, outgoing_.data() + done, std::min(outgoing_.size() - done, kLongestRecord), MSG_NOSIGNAL);
    if (sent < 0 && errno != EINTR) {
      outgoing_.erase(0, done);
      return false;
    }
    if (sent > 0) done += sent;
  }
  outgoing_.clear();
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

// The socket passes records, whose reader waits in the read itself: on a stream socket it would be woken whenever its
// peer took what it had written, as the other end's wait for room is its wait too, and in simulated time each of those
// wake-ups costs the processor two hand-overs, at nearly every turn. Waiting in a poll instead avoids them too, but at
// a system call more for each side of every turn.
bool Channel::Read() {
  incoming_.erase(0, consumed_);
  consumed_ = 0;
  const ssize_t received = read(descriptor_, buffer_.get(), kLongestRecord);
  if (received > 0) incoming_.append(buffer_.get(), received);
  return received > 0 || (received < 0 && errno == EINTR);
}

}  // namespace lab
