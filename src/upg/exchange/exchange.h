#pragma once

#include <algorithm>
#include <iterator>

#include "base/codes.h"
#include "base/packet.h"
#include "pro/packet_types.h"

namespace swarm {

struct STK_RESEND_MSG_INFO_S;
struct STK_UPG_CFG_RESTORE_MSG_S;

// A request to the other half of the stack. MsgLen bytes of payload follow it.
struct STK_UPG_SEND_MSG_S {
  u32 MsgType;
  u32 MsgLen;
};

// Payloads are runs of type-length entries; a receiver skips the types that it does not know.
struct STK_UPG_ROLLBACK_TLV_S {
  be32 Type;
  be32 Length;
  be32 RollType;  // the sender's upg::Result
  u8 Reserved[28];
};
static_assert(sizeof(STK_UPG_ROLLBACK_TLV_S) == 40);

struct STK_UPG_LEAF_REPORT_TLV_S {
  be32 Type;
  be32 Length;
  be32 LeafID;
  be32 GroupID;
  be32 LocTime;  // the end of the leaf's upgrade, in seconds since 1970
  be32 Status;
  u8 Reserved[32];
};
static_assert(sizeof(STK_UPG_LEAF_REPORT_TLV_S) == 56);

namespace upg {

// The packets that the two halves of an upgrade exchange, requests and acknowledgements.
inline constexpr u32 kExchangePackets[] = {
    kProPktRollBack,        kProPktStandbyOver,        kProPktStandbyOverAck,   kProPktOpenAllPort,
    kProPktOpenAllPortAck,  kProPktRollBackAck,        kProPktStandbyGroupOver, kProPktStandbyGroupOverAck,
    kProPktMasterGroupOver, kProPktMasterGroupOverAck, kProPktOldMasterReady,   kProPktOldMasterReadyAck,
    kProPktMasterStartUpg,  kProPktMasterStartUpgAck,
};

// Those that a lone old standby sends its old master: its requests, its answers to the old master's, and the ask of a
// parent for the groups that it lacks. None of them is a hello, which an old master of the release before counts.
inline constexpr u32 kPacketsForOldMaster[] = {
    kProPktRollBack,          kProPktStandbyOver,       kProPktOpenAllPortAck,
    kProPktRollBackAck,       kProPktStandbyGroupOver,  kProPktMasterGroupOver,
    kProPktOldMasterReadyAck, kProPktMasterStartUpgAck, kProPktUpgBatchBackup,
};

constexpr bool IsExchangePacket(u32 type) {
  return std::ranges::find(kExchangePackets, type) != std::end(kExchangePackets);
}
constexpr bool IsForOldMaster(u32 type) {
  return std::ranges::find(kPacketsForOldMaster, type) != std::end(kPacketsForOldMaster);
}

}  // namespace upg

// Requests go out of both stack ports and are resent until acknowledged; a new one replaces the last of its type.
STK_API STK_ERRCODE STK_UPG_SendUpgradeMsg(const STK_UPG_SEND_MSG_S* request);
// Goes back out of the port on which the request came.
STK_API STK_ERRCODE STK_UPG_SendUpgradeAckMsg(u32 type, const STK_CTRL_WORD_S* request);
// Records a whole packet, as just sent on one port, if it is an upgrade request. Writes the key into it.
STK_API STK_ERRCODE STK_UPG_ResendUpgradeMsg(void* packet);
STK_API STK_ERRCODE STK_UPG_ClearResendMsg(u32 type);

STK_API STK_ERRCODE STK_UPG_SendStandByOver();
STK_API STK_ERRCODE STK_UPG_SendStandByGrpOver();
STK_API STK_ERRCODE STK_UPG_SendMasterGrpOver();
STK_API STK_ERRCODE STK_UPG_SendOpenAllPort();
STK_API STK_ERRCODE STK_UPG_SendMasterStartUpg();
STK_API STK_ERRCODE STK_UPG_SendOldMasterReady();
STK_API STK_ERRCODE STK_UPG_SendProRollBack(u32 roll_type);
// Takes an upg::LineCardOrder. No line card of this product needs one.
STK_API STK_ERRCODE STK_UPG_SendLpuFastUpgrade(u32 order);
STK_API STK_ERRCODE STK_UPG_SendOpenPortStepOne(const STK_UPG_CFG_RESTORE_MSG_S* restore);

STK_API STK_ERRCODE STK_UPG_RecvProRollBack(void* packet, u32 length);
STK_API STK_ERRCODE STK_UPG_RecvProRollBackAck(void* packet, u32 length);
STK_API STK_ERRCODE STK_UPG_RecvStandByOver(void* packet, u32 length);
STK_API STK_ERRCODE STK_UPG_RecvStandByOverAck(void* packet, u32 length);
STK_API STK_ERRCODE STK_UPG_RecvOpenAllPort(void* packet, u32 length);
STK_API STK_ERRCODE STK_UPG_RecvOpenAllPortAck(void* packet, u32 length);
STK_API STK_ERRCODE STK_UPG_RecvStandByGrpOver(void* packet, u32 length);
STK_API STK_ERRCODE STK_UPG_RecvStandByGrpOverAck(void* packet, u32 length);
STK_API STK_ERRCODE STK_UPG_RecvMasterGrpOver(void* packet, u32 length);
STK_API STK_ERRCODE STK_UPG_RecvMasterGrpOverAck(void* packet, u32 length);
STK_API STK_ERRCODE STK_UPG_RecvOldMasterReady(void* packet, u32 length);
STK_API STK_ERRCODE STK_UPG_RecvOldMasterReadyAck(void* packet, u32 length);
STK_API STK_ERRCODE STK_UPG_RecvMasterStartUpg(void* packet, u32 length);
STK_API STK_ERRCODE STK_UPG_RecvMasterStartUpgAck(void* packet, u32 length);
// An isolated member has heard too much of the other half. The arguments are not read.
STK_API STK_ERRCODE STK_UPG_RecvUpgradeFailed(void* message, u32 length);

namespace upg {

enum EntryType : u32 { kEntryLeafReport = 1, kEntryRollBack = 2, kEntryReportImage = 3 };

enum LineCardOrder : u32 {
  kLineCardOpenPorts = 14,
  kLineCardClosePorts = 16,
  kLineCardUpgradeOver = 34,
  kLineCardOpenStepOne = 35,
};

// The least that is accepted of the packets of which only the front of the control block is read.
inline constexpr u32 kShortestBareLength = 112;

// The event that a failure raises in each state of an upgrade, as a roll-back received there does.
u32 ErrorEventOf(u32 state);

// Once a second: a request that is still sent until answered goes out of each stack port that did not take it when
// it was sent, once that port takes it.
void TendHeldRequests();

// With a fresh key of the protocol's resend list.
STK_RESEND_MSG_INFO_S NewResendRecord(u32 type, u32 query_key, u32 times, u32 step);

// A member of the old standby side that takes a roll-back sends it on to each neighbour until that neighbour has it:
// the member there answers it (26 on that port), or sent a roll-back of its own in on that port. A neighbour whose
// stack port is no longer protocol-up has gone, and has it as far as this member can tell; one whose resend has used
// its times answers no more. The member takes the roll-back only once every neighbour has it so: passed on once and
// taken at once, a copy lost on the way would be sent no more, for the roll-back resets the member, and the old master
// of the release before stops at the first answer of its own neighbour: the members beyond would stay on the new
// package. The answers end it port by port; every other answer of a roll-back still drops the resends of all, as a
// lone member's do.
// Sends this member's roll-back, of that roll type, on both ports; true when a neighbour has yet to have it.
bool SendRollBackOnUntilAnswered(u32 roll_type);
// Whether a neighbour has yet to have that roll-back: its port is up and its resend on that port still runs.
bool RollBackAwaitsAnswer();
// The neighbour on `port` answered the roll-back. False when no resend of it waits there.
bool NoteRollBackAnsweredOn(u32 port);
// A roll-back came in on `port`: the neighbour there has one, and what this member sends on need not reach it.
bool NoteRollBackCameIn(u32 port);
// Once a second: the roll-back sent on is taken once each neighbour has it.
void TendRollBackPassedOn();
// Whether this member of the old standby side holds the old master's roll-back, which it sends on until each
// neighbour has it: the upgrade is over for it, and it carries its side's part no further.
bool HoldsRollBackPassedOn();
// A member that must reset for another cause while it still sends a roll-back on takes the roll-back instead, so that
// it boots the package from before: true when it has so asked for its reset.
bool TakeRollBackPassedOnInstead();

}  // namespace upg

}  // namespace swarm
