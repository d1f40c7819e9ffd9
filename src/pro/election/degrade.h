#pragma once

#include "base/codes.h"
#include "base/packet.h"

namespace swarm {

struct STK_PRO_SPDU_S;

// The old master's notice that the standby takes over, and the new master's answer.
struct STK_PRO_MASTER_DEGRADE_PKT_S {
  STK_PKT_HEAD_S Head;
  STK_CTRL_WORD_S Ctrl;
  be32 StackId;  // the sender's
  be32 SlotId;
  be32 isISSU;
  be32 SeqNo;
  Mac MasterMac;  // the sender
  u8 Reserved1[2];
  Mac StandbyMac;  // the addressee
  u8 Reserved2[26];
};
static_assert(sizeof(STK_PRO_MASTER_DEGRADE_PKT_S) == 228);
static_assert(offsetof(STK_PRO_MASTER_DEGRADE_PKT_S, StandbyMac) == 0xC4);

// The host's handler of the board's active/standby state. It only posts to the protocol thread.
STK_API STK_ERRCODE STK_MasterDegradeCheck(u32 state);
STK_API STK_ERRCODE STK_PRO_RcvHaMasterDegradeProc(void* message, u32 length);
STK_API STK_ERRCODE STK_PRO_MasterDegradeNotify();
STK_API STK_ERRCODE STK_PRO_RecvMasterDegradeProc(void* packet, u32 length);
STK_API STK_ERRCODE STK_PRO_MasterDegradeAck();
STK_API STK_ERRCODE STK_PRO_RecvMasterDegradeAckProc(void* packet, u32 length);
STK_API u32 STK_PRO_IsMasterDegardeAck();
STK_API void STK_PRO_MasterDegardeCheck();

namespace pro {

inline constexpr u32 kHostStateStandby = 2;

// The master hands the stack over to its standby, as when the host asks it to; false without a standby.
bool HandOverToStandby();

// A slave whose own standby took the stack over in a hand-over that it missed makes the sender of this hello its
// master, as the degrade would have; true when it did.
bool FollowMissedSwitchover(const STK_PRO_SPDU_S& spdu);
// The same, once this member knows by the new master's hello or members' list that it missed the hand-over: the
// sender becomes its master.
void FollowMasterOfMissedHandOver(const Mac& mac, u32 id, u32 slot);

// A hello of the master that this member, standby now, handed the stack to: its degrade has arrived.
void NoteHelloOfMaster(const Mac& master);
// A hello or a designation of `master`, which runs as master: when this member handed the stack to it, it leads the
// stack in this member's place, which its acknowledgement, reaching only its neighbours, would have told.
void NoteNamedMasterRuns(const Mac& master);
// A running master's hello (by its serial number) or designation (0): one of the master that handed the stack over in
// the degrade that this member took, sent after that degrade, ends the degrade's copies that it sends on.
void NoteOldMasterRunsAgain(const Mac& sender, u32 hello_serial);

// A member that elects again has left the stack of every hand-over it sent or took: it passes none of them on again.
void ForgetHandOvers();

// This member, standby now, handed the stack over in a degrade that no master has answered since, nor has the master
// that it names been heard: no member leads the stack in its place yet. The standby that it named is given.
bool AwaitsNamedMaster(u32& standby_id, Mac& standby);

// This member sent or took the degrade numbered seq that handed the stack from one master to the other, or took its
// master otherwise: from a hello, or as the standby that took over on a split.
void NoteHandOver(const Mac& from, const Mac& to, u32 seq);
void NoteMasterTakenOtherwise();
// Whether this member handed the stack over to `master` in the last hand-over that it knows, and has not elected since.
bool HandedStackTo(const Mac& master);
// Whether a degrade numbered no higher than the last that this member sent or took is taken all the same: it comes
// from the master that the member follows, hands the stack to the standby that it counts (itself, on the standby),
// and is not from before the stack came to that master.
bool TakesDegradeNumberedNoHigher(const STK_PRO_MASTER_DEGRADE_PKT_S& degrade, const Mac& master, const Mac& standby);

}  // namespace pro

}  // namespace swarm
