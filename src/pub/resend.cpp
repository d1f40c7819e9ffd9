#include "pub/resend.h"

#include "adp/frame/send.h"
#include "base/log.h"
#include "base/ranges.h"
#include "pub/os/mutex.h"
#include "pub/os/threads.h"

namespace swarm {
namespace {

using Node = STK_RESEND_MSG_NODE_S;
using List = STK_RESEND_MSG_QUE_S;

constexpr u32 kMostDeletedAtOnce = 32;
constexpr u32 kReservedKey = 0xFFFFFFFF;
constexpr STK_ERRCODE kBadKeyCapacity = AdpError(0x214);
constexpr STK_ERRCODE kUnlinkFailed = 0x217;

// Ends a list that holds more nodes than it counts at `last`, its node number `count`. The rest cannot be trusted, so
// it is reported and not released.
void CutAfter(List& list, Node& last, u32 count) {
  u32 leaked = 0;
  for (Node& node : Linked(last.Next, &Node::Next, pub::kMaxResendTimes)) {
    log::Debug("[INFO]       : Leak memory, ResendMsgNode%u: %p, MsgKey: %u, ModuleId: %u, MsgType: %u\r\n", leaked++,
               &node, node.MessageKey, node.ModuleId, node.MessageType);
  }
  u32 allocations = 0;
  u32 releases = 0;
  STK_GetMemStat(kModuleMsgQueue, &allocations, &releases);
  log::Debug("[ERR]        : ApplyMemCnt: %lu, FreeMemCnt: %u, maybe leak %u memory module\r\n", allocations, releases,
             leaked);
  last.Next = nullptr;
  list.Tail = &last;
  list.MessageCount = count;
}

// What a walk logs, with the stored and the real count, when it has to repair the list.
struct RepairLines {
  log::Format<u32, u32> too_long;
  log::Format<u32, u32> too_short;
};
constexpr RepairLines kRecordLines = {
    "[ERR]        : Record: message queue is inconsistent with message count, MsgCnt: %u, real MsgCnt: %u\r\n",
    "[ERR]        : Invalid global message count, MsgCnt: %u, real MsgCnt: %u\r\n"};
constexpr RepairLines kDeleteLines = {
    "[ERR]        : Delete: message queue is inconsistent with message count, MsgCnt: %u, real MsgCnt: %u\r\n",
    "[ERR]        : Delete: MsgCnt: %u, real MsgCnt: %u\r\n"};

// The first node that matches. A walk that finds none leaves the list's count and tail true.
template <typename Matches>
Node* FindRepairing(List& list, const RepairLines& lines, Matches matches) {
  u32 count = 0;
  Node* last = nullptr;
  for (Node* node = list.Head; node != nullptr; last = node, node = node->Next) {
    if (matches(*node)) return node;
    if (++count <= list.MessageCount) continue;
    log::Debug(lines.too_long, list.MessageCount, count);
    CutAfter(list, *node, count);
    return nullptr;
  }
  if (count < list.MessageCount) log::Debug(lines.too_short, list.MessageCount, count);
  list.MessageCount = count;
  list.Tail = last;
  return nullptr;
}

auto Nodes(const List& list) { return Linked(list.Head, &Node::Next, list.MessageCount); }

void Append(List& list, Node* node) {
  if (list.Head != nullptr && list.Tail == nullptr)
    FindRepairing(list, kRecordLines, [](const Node&) { return false; });
  (list.Head == nullptr ? list.Head : list.Tail->Next) = node;
  list.Tail = node;
  ++list.MessageCount;
}

void UnlinkAfter(List& list, Node* previous, Node& node) {
  (previous == nullptr ? list.Head : previous->Next) = node.Next;
  if (list.Tail == &node) list.Tail = previous;
  node.Next = nullptr;
  ++list.FreeCount;
}

bool Unlink(List& list, Node& node) {
  Node* previous = nullptr;
  for (Node& candidate : Linked(list.Head, &Node::Next, list.MessageCount + 1)) {
    if (&candidate == &node) {
      UnlinkAfter(list, previous, node);
      return true;
    }
    previous = &candidate;
  }
  return false;
}

bool CountDown(List& list) {
  if (list.MessageCount == 0) {
    log::Debug("[ERR]        : Message count error.\r\n");
    return false;
  }
  --list.MessageCount;
  return true;
}

STK_ERRCODE CheckModule(u32 module) {
  if (module < kModuleCount) return kOk;
  log::Debug("[ERR]        : Invalid module, ModuleId: %u\r\n", module);
  return kAdpBadParameter;
}

// kOk when the module's list has something to search. The caller holds the mutex.
STK_ERRCODE CheckSearchable(u32 module) {
  if (const STK_ERRCODE rc = CheckModule(module); rc != kOk) return rc;
  List& list = g_astResendMsgQue[module];
  if (list.Head != nullptr) return kOk;
  if (list.MessageCount != 0) log::Debug("[ERR]        : Invalid message count, MsgCnt: %d\r\n", list.MessageCount);
  list.MessageCount = 0;
  list.Tail = nullptr;
  return pub::kResendListEmpty;
}

STK_ERRCODE CheckRecord(const STK_RESEND_MSG_INFO_S* info, const void* body, u32 length) {
  if (info == nullptr || body == nullptr) {
    log::Debug("[ERR]        : Message information(%p) or MsgBody(%p) is NULL.\r\n", info, body);
    return kAdpNullArgument;
  }
  if (length == 0 || length > pub::kMaxResendLength) {
    log::Debug("[ERR]        : Invalid message length, MsgLen: %u\r\n", length);
    return kAdpBadParameter;
  }
  if (info->ResendStep > pub::kMaxResendStep || info->ResendTimes > pub::kMaxResendTimes) {
    log::Debug("[ERR]        : Invalid resend information, ResendStep: %u, ResendTimes: %u\r\n", info->ResendStep,
               info->ResendTimes);
    return kAdpBadParameter;
  }
  return CheckModule(info->ModuleId);
}

// Sends the node if its step has come round. True when that was its last send.
bool SendIfDue(Node& node) {
  ++node.StepTimes;
  if (node.ResendStep == 0 || node.StepTimes % node.ResendStep != 0) return false;
  STK_SendPacket(node.Body(), node.MessageLen);
  if (node.ResendTimes <= 1) return true;
  --node.ResendTimes;
  return false;
}

// One pass. Gives the nodes that have run out, in order, as a chain of their own.
Node* Pass(List& list) {
  const pub::ScopedLock lock(g_stResendMsg_mutex);
  Node* expired = nullptr;
  Node** expired_end = &expired;
  Node* last_kept = nullptr;
  u32 kept = 0;
  while (Node* node = last_kept == nullptr ? list.Head : last_kept->Next) {
    if (SendIfDue(*node)) {
      UnlinkAfter(list, last_kept, *node);
      if (CountDown(list))
        log::Debug("[INFO]       : Delete one resend message, MsgCnt: %u, MsgHead: %p.\r\n", list.MessageCount,
                   list.Head);
      *expired_end = node;
      expired_end = &node->Next;
      continue;
    }
    last_kept = node;
    if (++kept > list.MessageCount) {
      log::Debug(
          "[ERR]        : Resend: message queue is inconsistent with message count, MsgCnt: %u, real MsgCnt: %u\r\n",
          list.MessageCount, kept);
      CutAfter(list, *node, kept);
    }
  }
  return expired;
}

void Retire(pub::ResendEnd reason, Node* node) {
  STK_ProcAfterDeleteMsg(reason, node);
  Free(kModuleMsgQueue, node);
}

}  // namespace

STK_RESEND_MSG_QUE_S g_astResendMsgQue[kModuleCount];
pthread_mutex_t g_stResendMsg_mutex = PTHREAD_MUTEX_INITIALIZER;

STK_ERRCODE STK_ResendMsgMutexInit() {
  pthread_mutex_init(&g_stResendMsg_mutex, nullptr);
  return kOk;
}

STK_ERRCODE STK_GetMsgIndexBuModule(u32 module, u32* key) {
  if (key == nullptr) {
    log::Debug("[ERR]        : Message index is NULL\r\n");
    return kAdpNullArgument;
  }
  if (const STK_ERRCODE rc = CheckModule(module); rc != kOk) return rc;
  const pub::ScopedLock lock(g_stResendMsg_mutex);
  const u32 index = ++g_astResendMsgQue[module].MessageIndex;
  *key = index == kReservedKey ? 0 : index;
  return kOk;
}

STK_ERRCODE STK_RecordResendMessage(const STK_RESEND_MSG_INFO_S* info, const void* body, u32 length) {
  List* list = info != nullptr && info->ModuleId < kModuleCount ? &g_astResendMsgQue[info->ModuleId] : nullptr;
  if (const STK_ERRCODE rc = CheckRecord(info, body, length); rc != kOk || list == nullptr) {
    log::Debug("[ERR]        : Parameter check error, Ret: %x, MsgQueHead: %p\r\n", rc, list);
    return kFailed;
  }
  auto node = New<Node>(kModuleMsgQueue, static_cast<u32>(sizeof(Node) + length));
  if (!node) {
    log::Debug("[ERR]        : Failed to malloc memory, MsgKey: %u, ModuleId: %u, MsgType: %u\r\n", info->MessageKey,
               info->ModuleId, info->MessageType);
    return kAdpCallFailed;
  }
  *node = {.MessageKey = info->MessageKey,
           .ModuleId = info->ModuleId,
           .MessageType = info->MessageType,
           .ResendTimes = info->ResendTimes,
           .ResendStep = info->ResendStep,
           .StepTimes = info->StepTimes,
           .InitResendTimes = info->ResendTimes,
           .MessageQueryKey = info->MessageQueryKey,
           .TimeoutFunc = info->TimeoutFunc,
           .CallbackValue = info->CallbackValue,
           .MemoryProc = info->MemoryProc,
           .MessageLen = length,
           .Next = nullptr};
  std::memcpy(node->Body(), body, length);

  const pub::ScopedLock lock(g_stResendMsg_mutex);
  Append(*list, node.Release());
  return kOk;
}

STK_ERRCODE STK_ResendMessage(u32 module) {
  if (module >= kModuleCount) {
    log::Debug("[ERR]        : invalid module when resend message, uiModuleId: %u\r\n", module);
    return kAdpBadParameter;
  }
  // The mutex is free again here, since a time-out function may record a new message.
  Node* expired = Pass(g_astResendMsgQue[module]);
  while (expired != nullptr) Retire(pub::kResendTimedOut, std::exchange(expired, expired->Next));
  return kOk;
}

void STK_ProcAfterDeleteMsg(u32 reason, STK_RESEND_MSG_NODE_S* node) {
  if (node == nullptr) return;
  if (reason == pub::kResendTimedOut && node->TimeoutFunc != nullptr) node->TimeoutFunc(node->CallbackValue);
  if (node->MemoryProc == pub::kResendFreeValue && STK_Free(node->ModuleId, &node->CallbackValue) != kOk) {
    log::Debug(
        "[ERR]        : need to free memory but pointer is null, ModuleId: %u, MsgType: %u, messageIndex: %u\r\n",
        node->ModuleId, node->MessageType, node->MessageKey);
  }
}

STK_ERRCODE STK_DeleteResendMessage(u32 key, u32 module, u32 message_type, u32 mode) {
  const pub::ScopedLock lock(g_stResendMsg_mutex);
  if (const STK_ERRCODE rc = CheckSearchable(module); rc != kOk) return rc;
  List& list = g_astResendMsgQue[module];

  const u32 most = mode == pub::kResendDeleteAll ? kMostDeletedAtOnce : 1;
  for (u32 deleted = 0; deleted < most; ++deleted) {
    if (list.Head == nullptr) {
      log::Debug("[ERR]        : Have deleted %u message.\r\n", deleted);
      return pub::kResendNotFound;
    }
    Node* node = FindRepairing(list, kDeleteLines, [key](const Node& each) { return each.MessageKey == key; });
    if (node == nullptr) return pub::kResendNotFound;
    if (!Unlink(list, *node)) {
      log::Debug("[ERR]        : The message node error, deleted %u message, ResendMsgTmp: %p\r\n", deleted, node);
      return kUnlinkFailed;
    }
    Retire(pub::kResendAcknowledged, node);
    CountDown(list);
    log::Debug(
        "[INFO]       : Delete resend message, MsgKey: %u, ModuleId: %u, MsgType: %u, MsgCnt: %u, MsgHead: %p.\r\n",
        key, module, message_type, list.MessageCount, list.Head);
  }
  return kOk;
}

void pub::ReviseResendMessages(u32 module, u32 message_type, void (*revise)(void* body, u32 length)) {
  if (CheckModule(module) != kOk || revise == nullptr) return;
  const pub::ScopedLock lock(g_stResendMsg_mutex);
  for (Node& node : Nodes(g_astResendMsgQue[module])) {
    if (node.MessageType == message_type) revise(node.Body(), node.MessageLen);
  }
}

STK_ERRCODE STK_QueryResendKey(u32 query_key, u32 module, u32 message_type, u32* key) {
  if (key == nullptr) {
    log::Debug("[ERR]        : pointer of MsgKey is NULL.\r\n");
    return kAdpNullArgument;
  }
  const pub::ScopedLock lock(g_stResendMsg_mutex);
  if (const STK_ERRCODE rc = CheckSearchable(module); rc != kOk) return rc;
  for (const Node& node : Nodes(g_astResendMsgQue[module])) {
    if (node.MessageQueryKey != query_key || node.MessageType != message_type) continue;
    *key = node.MessageKey;
    return kOk;
  }
  return kFailed;
}

STK_ERRCODE STK_QueryAllResendKey(const STK_RESEND_MSG_INFO_S* query, u32 capacity, u32* keys, u32* count) {
  if (keys == nullptr || count == nullptr) {
    log::Debug("[ERR]        : pointer of MsgKey(%p) or MsgCnt(%p) is NULL.\r\n", keys, count);
    return kAdpNullArgument;
  }
  if (query == nullptr) {
    log::Debug("[ERR]        : Query parameter is NULL.\r\n");
    return kAdpNullArgument;
  }
  if (capacity == 0 || capacity > pub::kMaxResendKeys) {
    log::Debug("[ERR]        : The buffer length is invalid, BufLen: %u\r\n", capacity);
    return kBadKeyCapacity;
  }

  *count = 0;
  const pub::ScopedLock lock(g_stResendMsg_mutex);
  if (const STK_ERRCODE rc = CheckSearchable(query->ModuleId); rc != kOk) return rc;
  for (const Node& node : Nodes(g_astResendMsgQue[query->ModuleId])) {
    if (node.MessageQueryKey != query->MessageQueryKey || node.MessageType != query->MessageType) continue;
    if (*count == capacity) {
      log::Debug("[ERR]        : Too many resend message, MsgCnt: %u, BufLen: %u\r\n", *count, capacity);
      break;
    }
    keys[(*count)++] = node.MessageKey;
  }
  return *count == 0 ? kFailed : kOk;
}

STK_ERRCODE STK_GetResendMessage(u32 key, u32 module, u32 capacity, u32 /*unused*/, void* buffer) {
  const pub::ScopedLock lock(g_stResendMsg_mutex);
  if (const STK_ERRCODE rc = CheckSearchable(module); rc != kOk) return rc;
  const List& list = g_astResendMsgQue[module];
  for (Node& node : Nodes(list)) {
    if (node.MessageKey != key) continue;
    if (buffer == nullptr || node.MessageLen > capacity) {
      log::Debug("[ERR]        : The buffer of message is too small, BufLen: %u, MsgLen: %u\r\n", capacity,
                 node.MessageLen);
      return kFailed;
    }
    std::memcpy(buffer, node.Body(), node.MessageLen);
    return kOk;
  }
  log::Debug("[ERR]        : Can not find the message, MsgKey: %u, MsgModule: %u, MsgCnt: %u, MsgHead: %p\r\n", key,
             module, list.MessageCount, list.Head);
  return kFailed;
}

void STK_MsgQueCntExceptSort() {}

}  // namespace swarm
