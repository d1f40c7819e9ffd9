#pragma once

#include <string>

#include "lab/common/channel.h"
#include "pub/os/queue.h"

// The library's queues as another process sees them. It has no wake-up pipe, so a message waits for the next tick.
namespace lab {

// Posts `{type, length, body}`, the form that the link managers take.
void PostToLinkManager(swarm::STK_QUEUE_KEY_E key, uint32_t type, const std::string& body = {});

// Posts `{source, total - 8, type, total - 16, data}` to the protocol thread.
void PostToProtocol(uint32_t type, const std::string& data = {});
// The same to a leaf's protocol.
void PostToLeafProtocol(uint32_t type, const std::string& data = {});

}  // namespace lab
