#pragma once

#include <pthread.h>

#include "base/codes.h"
#include "base/memory.h"
#include "base/types.h"

namespace swarm {

using STK_RESEND_TIMEOUT_FUNC = void (*)(void* value);

// What a sender says about a packet that it has just sent and that the peer must acknowledge.
struct STK_RESEND_MSG_INFO_S {
  u32 MessageKey;  // the acknowledgement deletes by this key
  u32 ModuleId;    // selects the list
  u32 MessageType;
  u32 MessageQueryKey;  // a second key, of the sender's choosing
  u32 ResendTimes;
  u32 ResendStep;  // sent on every ResendStep-th pass; 0 is never
  u32 StepTimes;   // where the pass counter starts
  u32 MemoryProc;
  STK_RESEND_TIMEOUT_FUNC TimeoutFunc;  // called, unlocked, when the sends are used up; may be null
  void* CallbackValue;
};

// The packet follows the node in the same allocation.
struct STK_RESEND_MSG_NODE_S {
  u32 MessageKey;
  u32 ModuleId;
  u32 MessageType;
  u32 ResendTimes;  // sends still allowed
  u32 ResendStep;
  u32 StepTimes;
  u32 InitResendTimes;
  u32 MessageQueryKey;
  STK_RESEND_TIMEOUT_FUNC TimeoutFunc;
  void* CallbackValue;
  u32 MemoryProc;
  u32 MessageLen;
  STK_RESEND_MSG_NODE_S* Next;

  void* Body() { return this + 1; }
};

struct STK_RESEND_MSG_QUE_S {
  u32 MessageCount;
  u32 FreeCount;     // nodes removed since load
  u32 MessageIndex;  // the last key handed out
  u32 WriteFlag;
  STK_RESEND_MSG_NODE_S* Head;
  STK_RESEND_MSG_NODE_S* Tail;
};

namespace pub {

inline constexpr u32 kMaxResendTimes = 2000;
inline constexpr u32 kMaxResendStep = 4;
inline constexpr u32 kMaxResendLength = 6144;
inline constexpr u32 kMaxResendKeys = 50;  // in one query

// MemoryProc: only kResendFreeValue releases the callback value with the node, as counted memory. Senders that give
// no callback value give kResendNoValue, which releases nothing, as kResendKeepValue.
enum ResendMemory : u32 { kResendKeepValue = 0, kResendNoValue = 1, kResendFreeValue = 2 };
enum ResendDeleteMode : u32 { kResendDeleteFirst = 0, kResendDeleteAll = 0xDE };
enum ResendEnd : u32 { kResendAcknowledged = 1, kResendTimedOut = 2 };

inline constexpr STK_ERRCODE kResendListEmpty = 0x57;
inline constexpr STK_ERRCODE kResendNotFound = 0x61;

}  // namespace pub

STK_API STK_RESEND_MSG_QUE_S g_astResendMsgQue[kModuleCount];
STK_API pthread_mutex_t g_stResendMsg_mutex;

STK_API STK_ERRCODE STK_ResendMsgMutexInit();
STK_API STK_ERRCODE STK_GetMsgIndexBuModule(u32 module, u32* key);

// Keeps a copy of the packet. It does not send: the first copy is the caller's to send.
STK_API STK_ERRCODE STK_RecordResendMessage(const STK_RESEND_MSG_INFO_S* info, const void* body, u32 length);

// One pass over a module's list, run from its owner's timer handling.
STK_API STK_ERRCODE STK_ResendMessage(u32 module);

// With kResendDeleteAll the result is kResendNotFound once all are gone. The type only goes into the log.
STK_API STK_ERRCODE STK_DeleteResendMessage(u32 key, u32 module, u32 message_type, u32 mode);
STK_API void STK_ProcAfterDeleteMsg(u32 reason, STK_RESEND_MSG_NODE_S* node);

namespace pub {
// Hands each copy of that type in the module's list, with its length, to `revise`, under the list's mutex: a sender
// whose copies must say what holds when they go out again brings them up to date so.
void ReviseResendMessages(u32 module, u32 message_type, void (*revise)(void* body, u32 length));
}  // namespace pub

STK_API STK_ERRCODE STK_QueryResendKey(u32 query_key, u32 module, u32 message_type, u32* key);
STK_API STK_ERRCODE STK_QueryAllResendKey(const STK_RESEND_MSG_INFO_S* query, u32 capacity, u32* keys, u32* count);
STK_API STK_ERRCODE STK_GetResendMessage(u32 key, u32 module, u32 capacity, u32 unused, void* buffer);

STK_API STK_ERRCODE STK_GetAdpResendMsgQueInfo(char* buffer);
STK_API void STK_GetAdpResendMsgQueInfoLog();
STK_API void STK_MsgQueCntExceptSort();

}  // namespace swarm
