#pragma once

#include "base/codes.h"
#include "base/packet.h"
#include "base/ranges.h"
#include "upg/state.h"

namespace swarm {

// Which boards of two chassis are online and registered. It goes to the other chassis and to the second main board,
// and is repeated until the acknowledgement shows the same values.
struct STK_UPG_ALL_BOARD_INFO_PKT_S {
  STK_PKT_HEAD_S Head;
  STK_CTRL_WORD_S Ctrl;
  be32 NotifyOrAck;  // upg::BoardSyncKind
  u8 Reserved1[16];
  be32 StackID;
  be32 Role;
  be32 PeerRole;  // what the sender has recorded for the other chassis
  STK_UPG_BOARD_STATE_S BoardState;
  be32 DeviceType;
  be32 PeerDeviceType;
  u8 Reserved2[24];
};
static_assert(sizeof(STK_UPG_ALL_BOARD_INFO_PKT_S) == 364);
static_assert(offsetof(STK_UPG_ALL_BOARD_INFO_PKT_S, DeviceType) == 0x14C);

// resend is an upg::BoardSyncRepeat.
STK_API STK_ERRCODE STK_UPG_SyncAllBoardInfo(u32 resend, u32 kind);
STK_API STK_ERRCODE STK_UPG_SyncAllBoardToSlave(u32 resend, u32 kind);
STK_API STK_ERRCODE STK_UPG_RecvAllBoardInfo(void* packet, u32 length);
STK_API STK_ERRCODE STK_UPG_RecvAllBoardInfoFromMaster(void* packet, u32 length);

// From the table into the report and its file, and back.
STK_API void STK_UPG_WriteAllBoardInfoToMem();
STK_API void STK_UPG_ReadAllBoardInfo();

namespace upg {

enum BoardSyncKind : u32 { kBoardSyncNotify = 1, kBoardSyncAck = 2 };
enum BoardSyncRepeat : u32 { kOnce = 0, kUntilAcknowledged = 1 };

constexpr Numbers BoardSlots() { return {1, kBoardSlots - 1}; }

// The member with ID 1 is chassis 1; any other is chassis 2.
bool IsFirstChassis();
STK_UPG_CHASSIS_BOARDS_S& FirstChassisBoards();
STK_UPG_CHASSIS_BOARDS_S& SecondChassisBoards();

}  // namespace upg

}  // namespace swarm
