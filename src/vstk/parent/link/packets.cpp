#include "vstk/parent/link/packets.h"

#include <atomic>
#include <cstring>

#include "base/stack_limits.h"
#include "lcm/local_info.h"

namespace swarm::parent {

namespace {

constexpr u32 kNoKey = 0xFFFFFFFF;

std::atomic<u32> last_key{0};

STK_RESEND_MSG_INFO_S Describe(const STK_PKT_HEAD_S& head, const Repeats& repeats) {
  return {.MessageKey = repeats.Key,
          .ModuleId = kModuleVstkLcm,
          .MessageType = head.Type,
          .MessageQueryKey = repeats.QueryKey,
          .ResendTimes = repeats.Times,
          .ResendStep = repeats.Step,
          .MemoryProc = pub::kResendNoValue};
}

}  // namespace

bool IsStackPortUp(u32 stack_port) {
  const STK_LCM_LOCAL_INFO_S* stack = STK_LCM_GetLCMLocalInfo();
  return stack != nullptr && IsStackPortId(stack_port) && stack->Port(stack_port).ProState == lcm::kPortUp;
}

u32 NewResendKey() {
  u32 key = 0;
  STK_GetMsgIndexBuModule(kModuleVstkLcm, &key);
  last_key = key;
  return key;
}

u32 LastResendKey() { return last_key; }

STK_ERRCODE KeepForResend(const STK_PKT_HEAD_S& head, const Repeats& repeats) {
  const STK_RESEND_MSG_INFO_S info = Describe(head, repeats);
  return STK_RecordResendMessage(&info, &head, head.Total());
}

STK_ERRCODE KeepForResend(const STK_PKT_HEAD_S& head, const Repeats& repeats, STK_RESEND_TIMEOUT_FUNC timed_out,
                          const void* value, u32 value_size) {
  Owned<u8> copy = New<u8>(kModuleVstkLcm, value_size);
  if (!copy) return KeepForResend(head, repeats);
  std::memcpy(copy.get(), value, value_size);

  STK_RESEND_MSG_INFO_S info = Describe(head, repeats);
  info.MemoryProc = pub::kResendFreeValue;
  info.TimeoutFunc = timed_out;
  info.CallbackValue = copy.get();
  const STK_ERRCODE result = STK_RecordResendMessage(&info, &head, head.Total());
  if (result == kOk) copy.Release();
  return result;
}

void StopResending(u32 key, u32 type) { STK_DeleteResendMessage(key, kModuleVstkLcm, type, lcm::kDeleteOneResend); }

bool StopOneResend(u32 query_key, u32 type, u32& key) {
  key = kNoKey;
  return STK_QueryResendKey(query_key, kModuleVstkLcm, type, &key) == kOk && key != kNoKey &&
         STK_DeleteResendMessage(key, kModuleVstkLcm, type, lcm::kDeleteOneResend) == kOk;
}

u32 StopAllResends(u32 query_key, u32 type) {
  u32 count = 0;
  for (u32 key = 0; StopOneResend(query_key, type, key);) ++count;
  return count;
}

}  // namespace swarm::parent
