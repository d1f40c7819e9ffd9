#pragma once

#include "base/codes.h"
#include "base/memory.h"
#include "base/packet.h"
#include "base/types.h"
#include "base/wire.h"

namespace swarm {

// Builders of what goes to the management process. Each is zeroed, counted against a module and freed by scope; test it
// before use. Send() gives the result of STK_ThreadSendMsg.
//
//   if (!pub::CheckContext(request->Context)) return kLcmBadLength;
//   pub::Reply<HeartbeatBody> reply(kModuleLcm, pub::kMngHeartbeat, request->Context);
//   if (!reply) return kLcmNoMemory;
//   reply->Switch = STK_GetStackHeartBeat();
//   return reply.Send() == kOk ? kOk : kFailed;
namespace pub {

// The message types that the management process of a stack or a parent takes. A leaf's has its own numbering.
enum MngMessageType : u32 {
  kMngStackInfo = 1,
  kMngTopology = 2,
  kMngBoardTopology = 3,
  kMngPortState = 4,
  kMngAllMemberPorts = 5,
  kMngHeartbeat = 10,
  kMngNeighbourLost = 12,
  kMngDiagnose = 13,
  kMngPacketStatistics = 14,
  kMngPortEvents = 15,
  kMngMemberJoined = 18,
  kMngPortConfigAck = 20,
  kMngErrorDown = 23,
  kMngLinkTopology = 24,
  kMngNegotiatedAsLeaf = 25,
  kMngLineCardCount = 29,
  kMngSaveConfig = 31,
  kMngDownReasons = 32,
  kMngBlockInfo = 35,
  kMngTrouble = 36,
  kMngPortFlooded = 42,
  kMngPortCheck = 44,
  kMngAlarm = 45,
  kMngKpi = 46,
};

// By this the management process matches an answer to its request.
struct RequestContext {
  be32 Length;  // its own
  u8 Opaque[24];
};
static_assert(sizeof(RequestContext) == 28);

// The end of every answer.
struct ReplyTail {
  be32 Reserved;
  be32 ContextLength;
  RequestContext Context;
};
static_assert(sizeof(ReplyTail) == 36);

inline bool IsValidContext(const RequestContext& context) { return context.Length == sizeof(RequestContext); }

// IsValidContext, with the "Invalid message length" line for a bad one.
bool CheckContext(const RequestContext& context);

// A head of type and length, a body and, in an answer, the tail.
class MngMessage {
 public:
  MngMessage(u32 module, u32 type, u64 body_size, const RequestContext* context);

  explicit operator bool() const { return static_cast<bool>(bytes_); }
  void* Body() const { return bytes_.get() + sizeof(STK_TLV_HEAD_S); }
  STK_ERRCODE Send() const;

 protected:
  // Moves the tail forward to follow the first `body_size` bytes of the body. The message keeps its length.
  void MoveTail(u32 body_size);

 private:
  Owned<u8> bytes_;
};

template <typename Fields>
class TypedMngMessage : public MngMessage {
  static_assert(alignof(Fields) == 1, "a body is a record of big-endian fields");

 public:
  using MngMessage::MngMessage;
  Fields* operator->() const { return static_cast<Fields*>(Body()); }
  Fields& operator*() const { return *operator->(); }
};

// A message that nobody asked for. `Fields` starts at offset 8.
template <typename Fields>
class Report : public TypedMngMessage<Fields> {
 public:
  Report(u32 module, u32 type) : TypedMngMessage<Fields>(module, type, sizeof(Fields), nullptr) {}
};

// An answer. `Fields` starts at offset 8 and ends before the zero word that opens the tail.
template <typename Fields>
class Reply : public TypedMngMessage<Fields> {
 public:
  Reply(u32 module, u32 type, const RequestContext& context)
      : TypedMngMessage<Fields>(module, type, sizeof(Fields), &context) {}
};

// An answer whose body is a count, the size of the entries and the entries.
template <typename Entry>
class ListReply : public MngMessage {
  static_assert(alignof(Entry) == 1, "an entry is a record of big-endian fields");

 public:
  ListReply(u32 module, u32 type, const RequestContext& context, u32 count)
      : MngMessage(module, type, sizeof(Counts) + u64{count} * sizeof(Entry), &context) {
    if (*this) *static_cast<Counts*>(Body()) = {count, static_cast<u32>(count * sizeof(Entry))};
  }

  u32 Count() const { return static_cast<Counts*>(Body())->Count; }
  Entry& operator[](u32 index) const {
    return static_cast<Entry*>(static_cast<void*>(static_cast<Counts*>(Body()) + 1))[index];
  }

  // For the answers whose tail follows the last entry that was filled, however many were announced.
  void EndAfter(u32 filled) {
    if (filled < Count()) MoveTail(static_cast<u32>(sizeof(Counts) + filled * sizeof(Entry)));
  }

 private:
  struct Counts {
    be32 Count;
    be32 Bytes;
  };
};

// Sends a message that is only a type.
STK_ERRCODE SendNotice(u32 type);

}  // namespace pub

}  // namespace swarm
