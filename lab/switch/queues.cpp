#include "lab/switch/queues.h"

#include <sys/msg.h>

#include <cstring>

#include "base/packet.h"
#include "lab/switch/logbook.h"
#include "pro/message_types.h"

namespace lab {
namespace {

// Like the library's own senders, it gives the whole message's size as the length of the text.
void Post(swarm::STK_QUEUE_KEY_E key, long type, std::string text) {
  text.append(swarm::pub::kQueueTypeSize, '\0');
  std::string message(sizeof(type), '\0');
  std::memcpy(message.data(), &type, sizeof(type));
  message += text;
  const int queue = msgget(ftok("../module/libswarm.so", static_cast<int>(key)), 0);
  if (msgsnd(queue, message.data(), text.size(), 0) != 0) {
    NoteInLogbook("cannot post to queue " + std::to_string(key) + ": " + std::strerror(errno));
  }
}

std::string WithLength(const std::string& body) { return BytesOf(swarm::be32(body.size())) + body; }

}  // namespace

void PostToLinkManager(swarm::STK_QUEUE_KEY_E key, uint32_t type, const std::string& body) {
  Post(key, static_cast<long>(type), WithLength(body));
}

void PostToProtocol(uint32_t type, const std::string& data) {
  Post(swarm::STK_QUEUE_PRO_MSG, swarm::kProSourceManagement,
       WithLength(BytesOf(swarm::be32(type)) + WithLength(data)));
}

void PostToLeafProtocol(uint32_t type, const std::string& data) {
  Post(swarm::VSTK_QUEUE_PRO_MSG, swarm::kProSourceManagement,
       WithLength(BytesOf(swarm::be32(type)) + WithLength(data)));
}

}  // namespace lab
