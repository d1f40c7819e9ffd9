#pragma once

#include "base/codes.h"
#include "base/packet.h"

namespace swarm {

struct VSTK_PRLCM_ACL_RULE_MSG_S {
  STK_TLV_HEAD_S Head;
  be32 IsNewRule;
};
static_assert(sizeof(VSTK_PRLCM_ACL_RULE_MSG_S) == 12);

// For the forwarding engine, from any thread: has the link thread change to the other kind of ACL rules.
STK_API STK_ERRCODE VSTK_PRLCM_NotifyUpdateAclRule(u32 is_new_rule);

// Management messages that the stack's link manager passes on.
STK_API STK_ERRCODE VSTK_PRLCM_UpdateEnhashInfo(const void* message);
STK_API STK_ERRCODE STK_PRLCM_RcvMngOpticalPresent(const void* message);

}  // namespace swarm
