/*
 * Builds a management message in one zeroed block, laid out as head, body and optional tail, and
 * hands it to STK_ThreadSendMsg.
 */
#include "pub/mng/reply.h"

#include "base/log.h"
#include "pub/mng/channel.h"

namespace swarm {

namespace pub {

bool CheckContext(const RequestContext& context) {
  if (IsValidContext(context)) return true;
  log::Debug("[ERR]        : Invalid message length, MsgLen: %u, RealLen: %u\r\n", context.Length, sizeof(context));
  return false;
}

MngMessage::MngMessage(u32 module, u32 type, u64 body_size, const RequestContext* context) {
  const u64 length = body_size + (context != nullptr ? sizeof(ReplyTail) : 0);
  const u64 total = length + sizeof(STK_TLV_HEAD_S);
  // A total beyond 32 bits leaves the message empty, so the caller's test fails. A list of 2^28
  // entries of 16 bytes would otherwise wrap to a tiny block.
  if (total != static_cast<u32>(total)) return;
  bytes_ = New<u8>(module, static_cast<u32>(total));
  if (!bytes_) return;

  const STK_TLV_HEAD_S head{type, static_cast<u32>(length)};
  std::memcpy(bytes_.get(), &head, sizeof(head));
  if (context == nullptr) return;
  const ReplyTail tail{0, sizeof(RequestContext), *context};
  std::memcpy(static_cast<u8*>(Body()) + body_size, &tail, sizeof(tail));
}

STK_ERRCODE MngMessage::Send() const { return STK_ThreadSendMsg(bytes_.get(), bytes_.size()); }

void MngMessage::MoveTail(u32 body_size) {
  u8* const old_place = bytes_.get() + bytes_.size() - sizeof(ReplyTail);
  u8* const new_place = static_cast<u8*>(Body()) + body_size;
  // The two places overlap when the tail moves by less than its own 36 bytes.
  std::memmove(new_place, old_place, sizeof(ReplyTail));
  // Clears what the move left behind. With 3 of 10 entries of 16 bytes filled, the tail moves by
  // 112 bytes and the last 112 bytes become zero.
  std::memset(new_place + sizeof(ReplyTail), 0, static_cast<std::size_t>(old_place - new_place));
}

STK_ERRCODE SendNotice(u32 type) {
  const STK_TLV_HEAD_S notice{type, 0};
  return STK_ThreadSendMsg(&notice, sizeof(notice));
}

}  // namespace pub

}  // namespace swarm
