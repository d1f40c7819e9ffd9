#pragma once

#include "base/mac.h"
#include "base/stack_limits.h"
#include "base/wire.h"
#include "pub/stack/neighbour_table.h"

namespace swarm {

enum STK_PRO_ROLE_E : u32 {
  STK_ROLE_UNKNOWN = 0,
  STK_ROLE_MASTER = 1,
  STK_ROLE_STANDBY = 2,
  STK_ROLE_SLAVE = 3,
};

enum STK_PRO_STATE_E : u32 {
  STK_STATE_DEPENDUPON = 0,
  STK_STATE_ELECTING = 1,
  STK_STATE_COLLECTING = 2,
  STK_STATE_RUNNING = 3,
};

namespace pro {

inline constexpr u32 kLocalRecord = 0;  // index of the record that describes this switch
inline constexpr u32 kRecordCount = kMaxMembers + 1;
inline constexpr u32 kVersionSize = 42;
inline constexpr u32 kOwnVersionSize = 25;  // the part of a version field that this release fills
inline constexpr u32 kModIdsPerRecord = 4;

// Why a member holds its ports error-down.
enum ErrorDownReason : u32 {
  kErrorDownNone = 0,
  kErrorDownMemberLimit = 1,
  kErrorDownParentLimit = 2,
  kErrorDownCfgConflict = 3,
  kErrorDownNoParentModel = 4,
};

}  // namespace pro

// What the stack knows of one member. It travels whole, in the info sync and to the link manager.
struct STK_PRO_SWITCH_INFO_S {
  be32 StackId;  // 0 while the record is free
  be32 DomainId;
  be32 Enable;
  swarm::Mac Mac;
  u8 Reserved1[2];
  be32 DevType;  // STK_DEVICE_TYPE
  be32 State;    // STK_PRO_STATE_E
  be32 Priority;
  be32 Role;      // never set; the role in use is LocalRole
  be32 Assigned;  // 1 once the member has acknowledged its ID
  be32 SysUpTime;
  be32 RegisterFlag;
  be32 ForceFlag;
  be32 MPUType;
  be32 LocalSlot;  // slot of the main board; 0 on a box
  be32 PeerSlot;
  be32 PeerOnline;
  be32 LocalRole;  // STK_PRO_ROLE_E
  be32 PeerRole;
  be32 ConfSynFlag;
  be32 BatBackupFlag;
  be32 BoardSlaReg;     // the second main board has registered
  be32 RecSPDUFlag;     // some SPDU has been heard
  be32 RecInfoRefFlag;  // the master has answered the last information refresh
  u8 PortStatus[2];
  u8 Reserved2[2];
  STK_LCM_NBR_INFO_S NbrInfo;
  be32 SysErrordown;  // pro::ErrorDownReason
  be32 BoardType;
  be32 DeviceType;               // STK_DEV_TYPE, 0 when unknown
  be32 StandbyDesignateAckFlag;  // on the master's local record: bit ID - 1 for each member that acknowledged
  be32 InfoSyncSeriNum;
  be32 CardBmp;
  be16 CpuPortMod;
  be16 CpuPortPort;
  be32 MpuPackFlag;
  u8 Reserved3[16];
  u8 DadEnhancedFlag;
  u8 UplinkPortTypeFlag;
  u8 ErrordownFlag;
  u8 Reserved4;
  u8 ModId[pro::kModIdsPerRecord];
  char Version[pro::kVersionSize];  // not always terminated
  u8 Reserved5[6];
  u8 BatBackupReq;
  u8 StkInfoSyncAckFlag;
  u8 CCFlag;  // 1 on a switch that yields to every other master
  u8 Reserved6;
};
static_assert(sizeof(STK_PRO_SWITCH_INFO_S) == 264);
static_assert(offsetof(STK_PRO_SWITCH_INFO_S, NbrInfo) == 0x64);
static_assert(offsetof(STK_PRO_SWITCH_INFO_S, Version) == 0xD4);

namespace pro {

// Groups of fields that the member record shares with the packets that describe a member.

void CopyIdentity(auto& to, const auto& from) {
  to.StackId = from.StackId;
  to.DomainId = from.DomainId;
  to.Enable = from.Enable;
  to.Mac = from.Mac;
}

// Without LocalRole, which a record takes through STK_PRO_SetBoardStkRole.
void CopyBoards(auto& to, const auto& from) {
  to.LocalSlot = from.LocalSlot;
  to.PeerSlot = from.PeerSlot;
  to.PeerRole = from.PeerRole;
  to.ConfSynFlag = from.ConfSynFlag;
  to.BatBackupFlag = from.BatBackupFlag;
  to.BoardSlaReg = from.BoardSlaReg;
}

}  // namespace pro
}  // namespace swarm
