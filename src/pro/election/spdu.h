#pragma once

#include "base/codes.h"
#include "base/packet.h"
#include "pub/stack/member_record.h"

namespace swarm {

// The election's hello. The master sends it once a step and the other members relay it.
struct STK_PRO_SPDU_S {
  STK_PKT_HEAD_S Head;
  STK_CTRL_WORD_S Ctrl;
  be32 DomainId;
  be32 StackId;
  be32 LocalSlot;
  be32 BoardRole;
  be32 PeerSlot;
  be32 PeerPresent;  // the sender has a second main board
  be32 Role;
  swarm::Mac Mac;
  u8 Reserved1;
  u8 RemoteNum;  // the sender's leaves
  be32 State;
  be32 Priority;
  be32 DevType;
  be32 PresentDevBitmap;
  char Version[pro::kOwnVersionSize];
  u8 Reserved2[13];
  be16 CCFlag;
  u8 Reserved3[4];
  be32 TlvType;  // the base form, which older releases send, ends before this word
  be32 TlvLength;
  be32 MemberNum;
};
static_assert(sizeof(STK_PRO_SPDU_S) == 280);
static_assert(offsetof(STK_PRO_SPDU_S, Version) == 0xE0);

STK_API STK_ERRCODE STK_PRO_SendSpdu();
STK_API STK_ERRCODE STK_PRO_RecvSpduProc(void* packet, u32 length);
STK_API STK_ERRCODE STK_PRO_RecvSpduFromMaster(STK_CTRL_WORD_S* ctrl);
STK_API STK_ERRCODE STK_PRO_RecvSpduFromOther(STK_CTRL_WORD_S* ctrl);
STK_API void STK_PRO_GetMemberNumFromSpdu(const STK_CTRL_WORD_S* ctrl, u32* member_count);
// This member's leaves. The count is written whatever the result.
STK_API STK_ERRCODE STK_PRO_GetRemoteNum(u32* leaf_count);

namespace pro {

inline constexpr u32 kSpduBaseSize = offsetof(STK_PRO_SPDU_S, TlvType);
inline constexpr u32 kSpduTlvMemberCount = 1;

// Records take a whole version field from an SPDU, which reaches past its 25 characters into the fields behind.
void CopySpduVersion(char (&version)[kVersionSize], const STK_PRO_SPDU_S& spdu);

// True when `mac` under `stack_id` is another switch with the master's MAC, whose hellos this member refuses, and
// another ID than the master's tells it.
bool IsCloneOfMaster(const Mac& mac, u32 stack_id);
// Once a step: a clone whose hellos have stopped for a few steps is forgotten.
void CountStepOfHellos();
// This member elects again: a clone heard before it ran was heard before a run that has ended, and is heard before the
// next only when its hellos come again before that one.
void ForgetClonesHeardBeforeRunning();

// The serial number of the last hello that this member took from `master` as its master; 0 when the last that it took
// was another's.
u32 LastHelloSerialOf(const Mac& master);

}  // namespace pro

}  // namespace swarm
