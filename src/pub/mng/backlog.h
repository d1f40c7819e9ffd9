#pragma once

#include <pthread.h>

#include <cstring>

#include "base/memory.h"
#include "base/types.h"
#include "pub/os/mutex.h"

namespace swarm {

namespace pub {

inline constexpr u32 kMaxBacklog = 100;

// Records made before the management process runs, oldest first. The mutex is valid from load.
template <typename Node>
struct Backlog {
  pthread_mutex_t Mutex = PTHREAD_MUTEX_INITIALIZER;
  u32 Count = 0;
  Node* Head = nullptr;
};

// A node's text follows it in the same allocation, and is always terminated.
template <typename Node>
char* TextAfter(Node& node) {
  return static_cast<char*>(static_cast<void*>(&node + 1));
}

// Appends a copy of `fields` and the text, unless the backlog is full or memory is short.
template <typename Node>
void Keep(Backlog<Node>& backlog, const Node& fields, const char* text, u32 length) {
  const ScopedLock lock(backlog.Mutex);
  if (backlog.Count >= kMaxBacklog) return;
  Owned<Node> node = New<Node>(kModuleLog, static_cast<u32>(sizeof(Node) + length + 1));
  if (!node) return;
  *node = fields;
  std::memcpy(TextAfter(*node), text, length);

  Node** end = &backlog.Head;
  while (*end != nullptr) end = &(*end)->Next;
  *end = node.Release();
  ++backlog.Count;
}

// Hands each node to `use`, oldest first, and frees it.
template <typename Node, typename Use>
void Drain(Backlog<Node>& backlog, Use use) {
  const ScopedLock lock(backlog.Mutex);
  while (Node* node = backlog.Head) {
    use(*node);
    backlog.Head = node->Next;
    --backlog.Count;
    Free(kModuleLog, node);
  }
}

template <typename Node>
void Discard(Backlog<Node>& backlog) {
  Drain(backlog, [](const Node&) {});
}

}  // namespace pub

}  // namespace swarm
