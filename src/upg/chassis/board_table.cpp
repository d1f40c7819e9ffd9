#include "upg/chassis/board_table.h"

#include "adp/board/box_answers.h"
#include "base/log.h"
#include "cfg/image.h"
#include "pro/records.h"
#include "pro/send.h"
#include "pub/debug_log.h"
#include "upg/product.h"
#include "upg/report/report_file.h"

namespace swarm {
namespace {

using Packet = STK_UPG_ALL_BOARD_INFO_PKT_S;
using Boards = STK_UPG_CHASSIS_BOARDS_S;
using SlotBytes = u8[upg::kBoardSlots];
using DifferenceLine = log::Format<u8, u8, u8, u8, u32>;

constexpr DifferenceLine kDifferentBoard =
    "[UPG]        : Different board info. RecordOnline: %u, SynOnLine: %u, RecordRegState: %u, SynRegState: %u, Loop: %u\r\n";
constexpr u32 kNoSlot = 0;

// What the report holds of one chassis, which it knows by number where the table knows it as own or other.
struct ChassisRecord {
  u8& Role;
  u8& DeviceType;

  bool Matches(u32 role, u32 device_type) const { return Role == role && DeviceType == device_type; }
  void Take(u32 role, u32 device_type) const {
    Role = static_cast<u8>(role);
    DeviceType = static_cast<u8>(device_type);
  }
};

ChassisRecord RecordOf(bool first) {
  STK_UPG_REPORT_S& report = g_stUpgradeInfo.Report;
  return first ? ChassisRecord{report.Chassis1Role, report.Chassis1DeviceType}
               : ChassisRecord{report.Chassis2Role, report.Chassis2DeviceType};
}

ChassisRecord OwnRecord() { return RecordOf(upg::IsFirstChassis()); }
ChassisRecord OtherRecord() { return RecordOf(!upg::IsFirstChassis()); }

bool SlotDiffers(const Boards& recorded, const Boards& received, u32 slot, DifferenceLine line) {
  if (recorded.Online[slot] == received.Online[slot] && recorded.Registered[slot] == received.Registered[slot])
    return false;
  log::Debug(line, recorded.Online[slot], received.Online[slot], recorded.Registered[slot], received.Registered[slot],
             slot);
  return true;
}

u32 FirstDifference(const Boards& recorded, const Boards& received, DifferenceLine line) {
  for (u32 slot : upg::BoardSlots()) {
    if (SlotDiffers(recorded, received, slot, line)) return slot;
  }
  return kNoSlot;
}

void TakeSlot(Boards& recorded, const Boards& received, u32 slot) {
  recorded.Online[slot] = received.Online[slot];
  recorded.Registered[slot] = received.Registered[slot];
}

// Also brings the report's role and device type of this chassis up to date.
Owned<Packet> NewTablePacket(u32 type, u32 kind) {
  Owned<Packet> packet = pro::NewProPacket<Packet>(type);
  if (!packet) return packet;
  const ChassisRecord own = OwnRecord();
  const ChassisRecord other = OtherRecord();
  own.Take(STK_PRO_GetStkRole(), pro::QueryOrZero(STK_GetSelfDeviceType));
  packet->NotifyOrAck = kind;
  packet->StackID = STK_GetAdpStackID();
  packet->Role = own.Role;
  packet->DeviceType = own.DeviceType;
  packet->PeerRole = other.Role;
  packet->PeerDeviceType = other.DeviceType;
  packet->BoardState = g_stUpgradeInfo.BoardState;
  return packet;
}

STK_ERRCODE SendTable(Owned<Packet>& packet, u32 resend, u32& pending) {
  if (const STK_ERRCODE rc = STK_PRO_SendMsg(packet.get()); rc != kOk) {
    log::Debug("[UPG]        : Failed to send all board info sync msg, Ret: %x.\r\n", rc);
  }
  if (packet.Free() != kOk) return kFailed;
  if (resend == upg::kUntilAcknowledged) pending = 1;
  return kOk;
}

void TakeOtherChassis(const Packet& notify) {
  Boards& recorded = g_stUpgradeInfo.BoardState.Other;
  bool changed = false;
  for (u32 slot : upg::BoardSlots()) {
    if (!SlotDiffers(recorded, notify.BoardState.Own, slot, kDifferentBoard)) continue;
    TakeSlot(recorded, notify.BoardState.Own, slot);
    changed = true;
  }
  if (const ChassisRecord other = OtherRecord(); !other.Matches(notify.Role, notify.DeviceType)) {
    using Line = log::Format<u8, be32, u8, be32>;
    const Line line =
        upg::IsFirstChassis()
            ? Line(
                  "[UPG]        : <TEST><UPG><SelfChassis=1> RecordRole:%x,  SynRole:%x, RecordDevice:%x,  SynDevice:%x, \r\n")
            : Line(
                  "[UPG]        : <TEST><UPG><SelfChassis=2> RecordRole:%x,  SynRole:%x, RecordDevice:%x,  SynDevice:%x, \r\n");
    log::Debug(line, other.Role, notify.Role, other.DeviceType, notify.DeviceType);
    other.Take(notify.Role, notify.DeviceType);
    changed = true;
  }
  STK_UPG_SyncAllBoardInfo(upg::kOnce, upg::kBoardSyncAck);
  if (!changed) return;
  STK_UPG_WriteAllBoardInfoToMem();
  STK_UPG_SyncAllBoardToSlave(upg::kUntilAcknowledged, upg::kBoardSyncNotify);
}

bool OtherChassisLags(const Packet& ack) {
  const u32 slot = FirstDifference(g_stUpgradeInfo.BoardState.Own, ack.BoardState.Other, kDifferentBoard);
  const ChassisRecord own = OwnRecord();
  if (own.Matches(ack.PeerRole, ack.PeerDeviceType)) return slot != kNoSlot;
  log::Debug(
      "[UPG]        : <TEST><UPG><SelfChassis=1><ACK> RecordRole:%x,  SynRole:%x, RecordDevice:%x,  SynDevice:%x, \r\n",
      own.Role, ack.PeerRole, own.DeviceType, ack.PeerDeviceType);
  return true;
}

// One slot a notify; the master board repeats it until the tables agree.
void TakeFromMasterBoard(const Packet& notify) {
  Boards& recorded = g_stUpgradeInfo.BoardState.Other;
  const u32 slot = FirstDifference(
      recorded, notify.BoardState.Other,
      "[UPG]        : Different board info. LocalOnline: %u, peerOnLine: %u, RegState: %u, PeerRegState: %u, Loop: %u\r\n");
  if (slot != kNoSlot) TakeSlot(recorded, notify.BoardState.Other, slot);
  const ChassisRecord other = OtherRecord();
  const bool changed = slot != kNoSlot || !other.Matches(notify.PeerRole, notify.PeerDeviceType);
  other.Take(notify.PeerRole, notify.PeerDeviceType);
  if (changed) STK_UPG_WriteAllBoardInfoToMem();
  STK_UPG_SyncAllBoardToSlave(upg::kOnce, upg::kBoardSyncAck);
}

bool SlaveBoardLags(const Packet& ack) {
  const u32 slot = FirstDifference(
      g_stUpgradeInfo.BoardState.Other, ack.BoardState.Other,
      "[UPG]        : Different master board info. LocalOnline: %u, peerOnLine: %u, RegState: %u, PeerRegState: %u, Loop: %u\r\n");
  return slot != kNoSlot || !OtherRecord().Matches(ack.PeerRole, ack.PeerDeviceType);
}

u32 BitmapOf(const SlotBytes& bytes) {
  u32 bitmap = 0;
  for (u32 slot : upg::BoardSlots()) {
    if (bytes[slot] == 1) bitmap |= 1U << slot;
  }
  return bitmap;
}

void Unpack(u32 bitmap, SlotBytes& bytes, u32 chassis_index, u32 kind) {
  for (u32 slot : upg::BoardSlots()) {
    bytes[slot] = (bitmap >> slot) & 1;
    log::Debug(
        "[UPG]        : Print all new board info, \tVAR: %d, \tulDevNum = %u, \tulLoop = %u, \tulSlotNum = %u\r\n",
        bytes[slot], chassis_index, kind, slot);
  }
}

void UnpackChassis(u32 chassis_index, u32 online, u32 registered, Boards& boards) {
  enum Kind : u32 { kOnline, kRegistered };
  Unpack(online, boards.Online, chassis_index, kOnline);
  Unpack(registered, boards.Registered, chassis_index, kRegistered);
}

void LogBitmaps(log::Format<be32, be32, be32, be32, u32> line) {
  const STK_UPG_REPORT_S& report = g_stUpgradeInfo.Report;
  log::Debug(line, report.Chassis1OnLine, report.Chassis1Reg, report.Chassis2OnLine, report.Chassis2Reg,
             STK_GetLogCnt());
}

void LogNewBitmaps() {
  LogBitmaps(
      "[UPG]        : Print all new board info, Local-OnLine: %x, Local-Reg: %x, Peer-OnLine: %x, Peer-Reg: %x, LogCnt:%u.\r\n");
}

}  // namespace

STK_ERRCODE STK_UPG_SyncAllBoardInfo(u32 resend, u32 kind) {
  if (!upg::IsUpgrading() || !upg::IsChassisDevice() || !upg::OnMasterBoard()) return kOk;
  log::Debug("[UPG]        : Begin to sync all board info msg, ResendFlag: %u, MsgType: %u, LogCnt:%u.\r\n", resend,
             kind, STK_GetLogCnt());
  auto packet =
      NewTablePacket(kProPktAllBoardInfo, kind == upg::kBoardSyncNotify ? upg::kBoardSyncNotify : upg::kBoardSyncAck);
  if (!packet) return kProNoMemory;
  packet->Ctrl.OutPort = pro::kBothStackPorts;
  packet->Ctrl.DestMember = pro::kAllMembers;
  log::Debug("[UPG]        : <TEST><UPG> SelfDeviceType:%d\r\n", packet->DeviceType);
  return SendTable(packet, resend, g_stUpgradeInfo.AllBoardSyncFlag);
}

STK_ERRCODE STK_UPG_SyncAllBoardToSlave(u32 resend, u32 kind) {
  if (!upg::IsUpgrading() || !upg::IsChassisDevice()) return kOk;
  if ((kind == upg::kBoardSyncNotify) != upg::OnMasterBoard()) return kOk;
  log::Debug(
      "[UPG]        : Begin to send all board info to slave, SyncBoardInfo: %u, ResendFlag: %u, MsgType: %u.\r\n",
      g_stUpgradeInfo.AllBoardToSlaveFlag, resend, kind);
  u32 peer_slot = 0;
  if (const STK_ERRCODE rc = STK_GetPeerBoardSlotID(&peer_slot); rc != kOk) {
    log::Debug("[UPG]        : Get peer board slot id fail when sync all board info. Ret: %#x\r\n\r\n", rc);
    return kOk;
  }
  u32 present = pub::kSlotAbsent;
  if (STK_GetSlotPresent(peer_slot, &present) != kOk || present != pub::kSlotPresent) return kOk;

  auto packet = NewTablePacket(kProPktAllBoardInfoFromMaster, kind);
  if (!packet) return kProNoMemory;
  pro::AddressToPeerBoard(packet->Ctrl, peer_slot);
  return SendTable(packet, resend, g_stUpgradeInfo.AllBoardToSlaveFlag);
}

STK_ERRCODE STK_UPG_RecvAllBoardInfo(void* packet, u32 length) {
  const Packet* table = ViewPacket<Packet>(packet);
  if (table == nullptr) return kProNullArgument;
  if (!upg::IsUpgrading() || !upg::OnMasterBoard() || pro::IsShortPacket<Packet>(length, "AllBoardInfo")) return kOk;
  log::Debug(
      "[UPG]        : Receive all board sync message. PeerStackID: %u, PeerRole: %u, PeerDeviceType: %u, NotifyOrAck: %u,  LogCnt:%u.\r\n",
      table->StackID, table->Role, table->DeviceType, table->NotifyOrAck, STK_GetLogCnt());
  if (table->NotifyOrAck == upg::kBoardSyncNotify) {
    TakeOtherChassis(*table);
  } else if (table->NotifyOrAck == upg::kBoardSyncAck) {
    g_stUpgradeInfo.AllBoardSyncFlag = OtherChassisLags(*table);
  } else {
    log::Debug("[UPG]        : Receive unknown message when syn board info between chassis.\r\n");
  }
  return kOk;
}

STK_ERRCODE STK_UPG_RecvAllBoardInfoFromMaster(void* packet, u32 length) {
  const Packet* table = ViewPacket<Packet>(packet);
  if (table == nullptr) return kProNullArgument;
  if (!upg::IsUpgrading() || pro::IsShortPacket<Packet>(length, "AllBoardInfoFromMaster")) return kOk;
  log::Debug(
      "[UPG]        : Receive all board sync message from master. StartRole: %u, NotifyOrAck: %u, PeerStackID: %u\r\n",
      table->PeerRole, table->NotifyOrAck, table->StackID);
  if (table->NotifyOrAck == upg::kBoardSyncNotify) {
    if (upg::OnSlaveBoard()) TakeFromMasterBoard(*table);
  } else if (table->NotifyOrAck == upg::kBoardSyncAck) {
    if (upg::OnMasterBoard()) g_stUpgradeInfo.AllBoardToSlaveFlag = SlaveBoardLags(*table);
  } else {
    log::Debug("[UPG]        : Receive unknown message when syn board info between board.\r\n");
  }
  return kOk;
}

void STK_UPG_WriteAllBoardInfoToMem() {
  STK_UPG_REPORT_S& report = g_stUpgradeInfo.Report;
  LogBitmaps(
      "[UPG]        : Print all old board info, Chassis1-OnLine: %x, Chassis1-Reg: %x, Chassis2-OnLine: %x, Chassis2-Reg: %x, LogCnt:%u.\r\n");
  log::Debug("[UPG]        : Print all old board info, Chassis1-DeviceType: %x, Chassis2-DeviceType: %x.\r\n",
             report.Chassis1DeviceType, report.Chassis2DeviceType);
  report.Chassis1OnLine = BitmapOf(upg::FirstChassisBoards().Online);
  report.Chassis1Reg = BitmapOf(upg::FirstChassisBoards().Registered);
  report.Chassis2OnLine = BitmapOf(upg::SecondChassisBoards().Online);
  report.Chassis2Reg = BitmapOf(upg::SecondChassisBoards().Registered);
  LogNewBitmaps();
  STK_UPG_WriteReportToLog();
}

void STK_UPG_ReadAllBoardInfo() {
  const STK_UPG_REPORT_S& report = g_stUpgradeInfo.Report;
  LogBitmaps(
      "[UPG]        : Print all old board info, Local-OnLine: %x, Local-Reg: %x, Peer-OnLine: %x, Peer-Reg: %x, LogCnt:%u.\r\n");
  UnpackChassis(0, report.Chassis1OnLine, report.Chassis1Reg, upg::FirstChassisBoards());
  UnpackChassis(1, report.Chassis2OnLine, report.Chassis2Reg, upg::SecondChassisBoards());
  LogNewBitmaps();
}

bool upg::IsFirstChassis() { return STK_GetAdpStackID() == 1; }

STK_UPG_CHASSIS_BOARDS_S& upg::FirstChassisBoards() {
  return IsFirstChassis() ? g_stUpgradeInfo.BoardState.Own : g_stUpgradeInfo.BoardState.Other;
}

STK_UPG_CHASSIS_BOARDS_S& upg::SecondChassisBoards() {
  return IsFirstChassis() ? g_stUpgradeInfo.BoardState.Other : g_stUpgradeInfo.BoardState.Own;
}

}  // namespace swarm
