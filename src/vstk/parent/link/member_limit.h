#pragma once

#include "base/codes.h"
#include "base/fabric_limits.h"
#include "base/packet.h"

namespace swarm {

// The master names the parents that stay when a fabric is configured on a larger stack.
struct VSTK_PRLCM_ULTRA_SPEC_PKT_S {
  struct Members {
    be32 Index;  // resend key
    be32 Count;
    be32 StackId[vstk::kMaxParents];
    u8 Reserved[64];
  };

  STK_PKT_HEAD_S Head;
  STK_CTRL_WORD_S Ctrl;
  Members Body;
};
static_assert(sizeof(VSTK_PRLCM_ULTRA_SPEC_PKT_S) == 252);

STK_API STK_ERRCODE VSTK_PRLCM_UltraSpecificationCheck();
// Relays the packet, and resets a member that it does not name.
STK_API STK_ERRCODE VSTK_PRLCM_RecvUltraSpecification(void* packet, u32 length);

STK_API void VSTK_PRLCM_UltraSpecifyPktHostToNet(VSTK_PRLCM_ULTRA_SPEC_PKT_S::Members* body);
STK_API void VSTK_PRLCM_UltraSpecifyPktNetToHost(VSTK_PRLCM_ULTRA_SPEC_PKT_S::Members* body);

}  // namespace swarm
