#pragma once

#include "base/log.h"
#include "base/memory.h"
#include "upg/groups/groups.h"

// The singly linked lists of the upgrade record. Nodes stay in the order of their arrival.
namespace swarm::upg {

// The link to the first node that matches, else the null link at the end. Null when a full list has no match.
template <typename Node, typename Match>
Node** LinkTo(Node*& head, Match matches) {
  Node** link = &head;
  for (u32 walked = 0; walked < kMaxListNodes; ++walked) {
    if (*link == nullptr || matches(**link)) return link;
    link = &(*link)->Next;
  }
  return nullptr;
}

template <typename Node, typename Match>
Node* FindNode(Node*& head, Match matches) {
  Node** link = LinkTo(head, matches);
  return link != nullptr ? *link : nullptr;
}

// Takes the first match out of the list and hands it to the caller.
template <typename Node, typename Match>
Node* Unlink(Node*& head, Match matches) {
  Node** link = LinkTo(head, matches);
  if (link == nullptr || *link == nullptr) return nullptr;
  return std::exchange(*link, (*link)->Next);
}

inline STK_ERRCODE NoRoomForNode() {
  log::Debug("[UPG]        : Failed to malloc memory.\r\n");
  return kFailed;
}

// The rest are for the lists whose nodes come from STK_Malloc.

// The first match takes the value; without one the value is appended.
template <typename Node, typename Match>
STK_ERRCODE PutNode(Node*& head, Match matches, Node value) {
  Node** link = LinkTo(head, matches);
  if (link != nullptr && *link == nullptr) *link = New<Node>(kModulePro).Release();
  if (link == nullptr || *link == nullptr) return NoRoomForNode();
  value.Next = (*link)->Next;
  **link = value;
  return kOk;
}

template <typename Node, typename Match>
void DeleteNode(Node*& head, Match matches) {
  if (Node* node = Unlink(head, matches)) Free(kModulePro, node);
}

template <typename Node>
void DeleteAllNodes(Node*& head) {
  while (head != nullptr) {
    Node* node = std::exchange(head, head->Next);
    Free(kModulePro, node);
  }
}

}  // namespace swarm::upg
