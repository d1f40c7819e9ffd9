#pragma once

#include "base/codes.h"
#include "base/packet.h"

namespace swarm {

struct STK_PRO_CANDIDATE_S {
  u32 Unused[3];
  swarm::Mac Mac;
  u8 LeafNum;
  u8 Reserved1;
  u32 State;
  u32 Priority;
  u8 Reserved2;
  u8 ErrorDownFlag;
  u8 Reserved3[2];
};
static_assert(sizeof(STK_PRO_CANDIDATE_S) == 32);

// Non-zero when the sender of the SPDU would be a better master than the present one.
STK_API u32 STK_PRO_IsHigherPriority(const STK_CTRL_WORD_S* ctrl);
// kOk when the leaf counts decide, and then *sender_wins is 1 or 0.
STK_API STK_ERRCODE STK_PRO_CompPriorityByLTFRemoteNum(const STK_CTRL_WORD_S* ctrl, u32* sender_wins);
// 1 when the sender is better, 0 when it is worse, kFailed when these keys do not decide.
STK_API u32 STK_PRO_CompareStatePriorityVerPeerOnline(const STK_CTRL_WORD_S* ctrl);
// As memcmp.
STK_API i32 STK_PRO_CompareMacAddr(const Mac* a, const Mac* b);

// These give a pro::Ranking, or an error code.
STK_API u32 STK_PRO_PrioritCompare(const STK_PRO_CANDIDATE_S* a, const STK_PRO_CANDIDATE_S* b);
STK_API u32 STK_PRO_PriorCompareByLeaf(const STK_PRO_CANDIDATE_S* a, const STK_PRO_CANDIDATE_S* b);
STK_API u32 STK_PRO_PriorCompareByErrDwn(const STK_PRO_CANDIDATE_S* a, const STK_PRO_CANDIDATE_S* b);
STK_API u32 STK_PRO_PriorCompareByUplinkPort(const STK_PRO_CANDIDATE_S* a, const STK_PRO_CANDIDATE_S* b,
                                             u32 uplink_port_type);
// Ranks two members for the standby role.
STK_API u32 STK_PRO_PriorityCompare(u32 id_a, u32 id_b);

namespace pro {

enum Ranking : u32 { kSecondWins = 0, kFirstWins = 1, kNoWinner = 0xFFFFFFFF };

}  // namespace pro

}  // namespace swarm
