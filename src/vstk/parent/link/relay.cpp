#include "vstk/parent/link/relay.h"

#include <cstring>

#include "base/log.h"
#include "lcm/local_info.h"
#include "vstk/parent/link/packets.h"

namespace swarm {

using namespace parent;

STK_ERRCODE VSTK_PRLCM_ForwardPacket(const void* ctrl, u32 length, u32 in_stack_port, u32 type) {
  if (ctrl == nullptr) return kLcmNullArgument;
  if (!IsStackPortId(in_stack_port)) {
    log::FailureRecord(log::kLcm, kFailed, "STACK port exceed before forward vstk packet. StackPort: %u.",
                       in_stack_port);
    log::Debug("[ERR][LCM]   : Invalid Stack portID. (Stack portID = %u)\r\n\r\n", in_stack_port);
    return kLcmBadParameter;
  }
  if (STK_LCM_GetLCMLocalInfo() == nullptr) return kFailed;
  if (length < sizeof(STK_CTRL_WORD_S) || length > pub::kMaxResendLength) return kLcmBadLength;
  const Owned<BarePacket> copy = NewLinkPacket<BarePacket>(type, sizeof(STK_PKT_HEAD_S) + length);
  if (!copy) return kLcmNoMemory;
  std::memcpy(&copy->Ctrl, ctrl, length);

  const u32 out_port = OtherStackPort(in_stack_port);
  if (!IsStackPortUp(out_port)) return kOk;
  const STK_ERRCODE result = SendOnStackPort(*copy, out_port);
  if (result == kOk) return kOk;
  log::Debug("[ERR][LCM]   : Forward vstk packet failed. (Stack portid = %u)\r\n\r\n", out_port);
  log::FailureRecord(log::kLcm, result, "Forward vstk packet failed. STACK PORT: %u.", out_port);
  return kLcmSendFailed;
}

}  // namespace swarm
