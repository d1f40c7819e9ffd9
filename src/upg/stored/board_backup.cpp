// The backup of the upgrade record to the second main board of a chassis.
#include "adp/board/box_answers.h"
#include "adp/frame/send.h"
#include "base/log.h"
#include "pro/send.h"
#include "upg/product.h"
#include "upg/stored/backup.h"

namespace swarm {
namespace {

using Packet = STK_UPG_BATCH_BACKUP_PKT_S;

// With the sizes asserted in the header this is 4128 - 3668 = 460 bytes, so a request carries the
// Base and Timers fields but no report.
constexpr u32 kRequestSize = offsetof(Packet, Image);

struct Slots {
  u32 Own = 0;
  u32 Peer = 0;
};

// Own may already be filled when the peer's slot fails to read, so the slots are usable only after
// a true return.
bool ReadSlots(Slots& slots) {
  if (STK_GetBoardSlotID(&slots.Own) != kOk) {
    log::Debug("[UPG]        : Failed to get board slot ID.\r\n");
    return false;
  }
  if (STK_GetPeerBoardSlotID(&slots.Peer) != kOk) {
    log::Debug("[UPG]        : Failed to get peer board slot ID.\r\n");
    return false;
  }
  return true;
}

// With size at kRequestSize the packet has no room for Image, so only a caller that passes
// sizeof(Packet) may fill it. An empty result means that no memory was had, and callers must test
// for it.
Owned<Packet> NewBackup(const Slots& slots, u32 kind, u32 size) {
  Owned<Packet> packet = pro::NewProPacket<Packet>(kProPktUpgBoardBackup, size);
  if (!packet) return packet;
  pro::AddressToPeerBoard(packet->Ctrl, slots.Peer);
  pro::UseInteriorMacs(packet->Ctrl, slots.Own, slots.Peer);
  packet->BackupKind = kind;
  return packet;
}

bool Send(const Owned<Packet>& packet) {
  STK_UPG_BatchBackupHostToNet(&packet->Ctrl);
  return STK_SendPacket(packet.get(), packet.size()) == kOk;
}

}  // namespace

STK_ERRCODE STK_UPG_SendBackupInfo(u32 kind) {
  STK_UPG_INFO_S& info = g_stUpgradeInfo;
  Slots slots;
  if (!upg::OnMasterBoard() || !ReadSlots(slots)) return kFailed;
  const bool is_batch = kind == upg::kBoardBackupBatch;
  // A real-time backup is refused until a batch has gone out and set BatchBackupOver to 1; any
  // kind other than these two is refused as well.
  if (!is_batch && (kind != upg::kBoardBackupRealTime || info.BatchBackupOver != 1)) return kFailed;

  const auto backup = NewBackup(slots, kind, sizeof(Packet));
  if (!backup) return kProNoMemory;
  // The casts pick out the two base parts of the global record, so that just these are copied into
  // the packet.
  backup->Base = static_cast<const STK_UPG_BASE_INFO_S&>(info);
  backup->Timers = static_cast<const STK_UPG_TIMER_INFO_S&>(info);
  STK_UPG_SendBackupReport(&backup->Image);
  if (is_batch) {
    info.BatchBackupOver = 1;
  } else {
    // The number is raised before it is stored: with RealSeqNum at 4, this backup carries 5. A
    // batch does not advance it.
    backup->SeqNum = ++info.RealSeqNum;
    info.RealBackupOver = 1;
  }
  return Send(backup) ? kOk : kProSendFailed;
}

STK_ERRCODE STK_UPG_SendBatchBackupReq() {
  if (!upg::OnSlaveBoard()) return kFailed;
  log::Debug("[UPG]        : The board slave send batch upgrade backup request message to board master.\r\n");
  Slots slots;
  if (!ReadSlots(slots)) return kFailed;
  const auto request = NewBackup(slots, upg::kBoardBackupRequest, kRequestSize);
  if (!request) return kProNoMemory;
  // A failed send is only logged, so kOk does not tell the caller that the request left.
  if (!Send(request)) log::Debug("[UPG]        : Failed to send batch backup packet.\r\n");
  return kOk;
}

STK_ERRCODE STK_UPG_RecvBatchReqProc(void* packet, u32 length) {
  Packet* backup = ViewPacket<Packet>(packet);
  if (backup == nullptr) return kProNullArgument;
  // The minimum is a request's size less the TLV head, so that a request, which has no Image,
  // passes. A shorter packet is dropped with kOk.
  if (pro::IsShortPacket(length, kRequestSize - sizeof(STK_TLV_HEAD_S), "BatchReqProc")) return kOk;
  STK_UPG_BatchBackupNetToHost(&backup->Ctrl);
  if (backup->BackupKind == upg::kBoardBackupRequest) {
    // The role is checked in the call: on a board that is not the master it sends nothing, and its
    // result is not passed on.
    STK_UPG_SendBackupInfo(upg::kBoardBackupBatch);
  } else if (backup->BackupKind == upg::kBoardBackupBatch || backup->BackupKind == upg::kBoardBackupRealTime) {
    STK_UPG_RecvBatchBackupInfo(&backup->Ctrl);
  }
  return kOk;
}

// The second main board accepts a backup but keeps its own state.
STK_ERRCODE STK_UPG_RecvBatchBackupInfo(const STK_CTRL_WORD_S*) { return kOk; }

}  // namespace swarm
