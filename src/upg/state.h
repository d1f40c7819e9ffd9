#pragma once

#include "base/codes.h"
#include "base/mac.h"
#include "base/wire.h"
#include "upg/report/report_record.h"

namespace swarm {

enum STK_UPG_STATE_E : u32 {
  STK_UPG_STATE_IDLE = 0,
  STK_UPG_STATE_STANDBY = 1,        // the old standby upgrades
  STK_UPG_STATE_STANDBY_GROUP = 2,  // its leaves upgrade
  STK_UPG_STATE_MASTER_GROUP = 3,   // the old master and its leaves upgrade
};

namespace upg {

enum Role : u8 {
  kRoleNone = 0,
  kRoleOldMaster = 1,
  kRoleOldStandby = 2,
};

enum Group : u32 {
  kNoGroup = 0,
  kGroup1 = 1,
  kGroup2 = 2,
};

// What a member or a leaf does with its service ports.
enum PortOperation : u32 {
  kPortOperNone = 0,
  kPortOperOpen = 1,
  kPortOperCloseAll = 2,
  kPortOperCloseManagement = 3,
  kPortOperClosePanel = 4,
  kPortOperOpenStepOne = 5,
};

// UpgradeMode: the old master forwards for a few seconds more, or shuts all its ports at once.
enum Mode : u32 { kModeRebootDelay = 0, kModeNoRebootDelay = 1 };

inline constexpr STK_ERRCODE kNoMemberRecords = ProError(0);
inline constexpr u32 kDefaultRollbackSeconds = 3600;
inline constexpr u8 kRebootDelaySeconds = 4;
inline constexpr u8 kMaxPacketsWhileIsolated = 15;  // RecvProPakct above this fails the upgrade
inline constexpr u32 kBoardSlots = 32;              // slot 0 is unused

}  // namespace upg

// The base and timer parts travel byte for byte in the backup to the second main board.
struct STK_UPG_BASE_INFO_S {
  u8 FsmState;      // STK_UPG_STATE_E
  u8 UpgradeRole;   // upg::Role
  u8 UpgradeRslt;   // never set; the result is Report.UpgradeRslt
  u8 RecvProPakct;  // hellos and SPDUs heard while isolated; the link manager posts those that it hears
  be32 UpgradeState;
  be32 MyGroupID;
  be32 PeerMemberID;
  be32 MstGrpDownPort;  // upg::PortOperation
  be32 StdGrpUpPort;
  be32 BatchGroupOver;  // the group batch has gone out (master) or come in (standby)
  be32 CfgRestore;
  be32 OnlineState;
  be32 PeerOnlineState;
  be32 SetDADErrorDown;
  be32 DADIsErrordown;
  be32 UpgradeReboot;
  be32 LocalInfoBackup;  // roll-back time and mode wait for the standby's acknowledgement
  be32 OldMasterJoinIn;
  be32 UpgradeMode;
  Mac OldMasterMac;
  u8 RebootDelay;  // seconds
  u8 RebootDelaySet;
  Mac OldStandbyMac;
  u8 BaseReserved1[2];
  be32 SeqNum;
  u8 BaseReserved2[76];
};
static_assert(sizeof(STK_UPG_BASE_INFO_S) == 160);
static_assert(offsetof(STK_UPG_BASE_INFO_S, SeqNum) == 80);

// All in seconds. Each timer is a count, a time-out and a running flag.
struct STK_UPG_TIMER_INFO_S {
  be32 ConfigTimerCnt;  // the roll-back time
  be32 StandbyTimerCnt;
  be32 StandbyTimerOut;
  be32 StandbyTimer;
  be32 LeafGrpTimerCnt;
  be32 LeafGrpTimerOut;
  be32 LeafGrpTimer;
  be32 MasterGrpTimeCnt;
  be32 MasterGrpTimerOut;
  be32 MasterGrpTimer;
  u8 TimerReserved[80];
};
static_assert(sizeof(STK_UPG_TIMER_INFO_S) == 120);

// The link thread walks these nodes, so they are never handed back to the allocator.
struct STK_UPG_GROUP_NODE_S {
  u32 StackID;  // member ID or leaf slot
  swarm::Mac Mac;
  u32 GroupID;
  u32 CfgRestore;
  u32 OnlineState;
  u32 DownPort;  // upg::PortOperation
  u32 OpenPort;
  STK_UPG_GROUP_NODE_S* Next;
};

// A group change that the standby has not acknowledged.
struct STK_UPG_GROUP_RSD_NODE_S {
  u32 StackID;
  u32 GroupID;
  swarm::Mac Mac;
  STK_UPG_GROUP_RSD_NODE_S* Next;
};

struct STK_UPG_LEAF_INFO_S {
  be32 GroupID;
  u8 Reserved[80];
};
static_assert(sizeof(STK_UPG_LEAF_INFO_S) == 84);

// Upgrade information that a leaf has not acknowledged.
struct STK_UPG_LEAF_RSD_NODE_S {
  u32 SlotID;
  STK_UPG_LEAF_INFO_S Info;
  STK_UPG_LEAF_RSD_NODE_S* Next;
};

struct STK_UPG_CHASSIS_BOARDS_S {
  u8 Online[upg::kBoardSlots];
  u8 Registered[upg::kBoardSlots];
};

struct STK_UPG_BOARD_STATE_S {
  STK_UPG_CHASSIS_BOARDS_S Own;
  STK_UPG_CHASSIS_BOARDS_S Other;
};
static_assert(sizeof(STK_UPG_BOARD_STATE_S) == 128);

struct STK_UPG_INFO_S : STK_UPG_BASE_INFO_S, STK_UPG_TIMER_INFO_S {
  STK_UPG_GROUP_NODE_S* GroupList;
  STK_UPG_GROUP_RSD_NODE_S* GroupResendList;
  STK_UPG_LEAF_RSD_NODE_S* LeafResendList;
  u32 BatchBackupOver;  // this and the next two: the backup to the second main board
  u32 RealSeqNum;
  u32 RealBackupOver;
  u32 ChangePortAttr;  // the link manager is to restore the stack ports' attributes; it posts the clear once it has
  STK_UPG_REPORT_S Report;
  STK_UPG_REPORT_NODE_S* ReportList;
  STK_UPG_BOARD_STATE_S BoardState;
  u32 AllBoardSyncFlag;     // the other chassis has not acknowledged the board table
  u32 AllBoardToSlaveFlag;  // nor has the second main board
};

STK_API STK_UPG_INFO_S g_stUpgradeInfo;

namespace upg {

inline bool IsUpgrading() { return g_stUpgradeInfo.UpgradeState == 1; }
inline bool IsOldMaster() { return g_stUpgradeInfo.UpgradeRole == kRoleOldMaster; }
inline bool IsOldStandby() { return g_stUpgradeInfo.UpgradeRole == kRoleOldStandby; }
inline bool IsOldMasterIn(STK_UPG_STATE_E state) { return IsOldMaster() && g_stUpgradeInfo.FsmState == state; }
inline bool IsOldStandbyIn(STK_UPG_STATE_E state) { return IsOldStandby() && g_stUpgradeInfo.FsmState == state; }

// The first half of an upgrade, in which the old master still carries the traffic.
inline bool IsStandbyHalf() {
  return g_stUpgradeInfo.FsmState == STK_UPG_STATE_STANDBY || g_stUpgradeInfo.FsmState == STK_UPG_STATE_STANDBY_GROUP;
}

// This main board, or the other one of its chassis, is the master of the stack.
bool IsOnMasterMember();

// The master and the standby of the stack as its members know them as the upgrade starts, and whether this member
// takes the start as the old master. A standby that has just taken over from a master that it lost, and has not yet
// said so, takes it as the others, which still count the lost master as theirs, do: as an old standby of that master,
// and itself the standby.
struct RolesAtStart {
  bool OnMaster;
  u32 MasterId;
  Mac MasterMac;
  u32 StandbyId;
  Mac StandbyMac;
};
// False without the protocol's records.
bool ReadRolesAtStart(RolesAtStart& roles);

// How this member keeps apart from the rest of the stack in an upgrade, as its senders and receivers read it. An old
// standby keeps apart as the column of its side's row says (upg/side/side.h). A member about to reboot keeps away
// from every stack port, and so does an old master whose old standbys have all left it, or that came back as a
// running master.
enum class Apart : u8 {
  kNot,            // it speaks to every member as any member does
  kFromOldMaster,  // an old standby: only the upgrade's own packets go toward the old master, which runs the release
                   // before and must hear from the old standby side only what a lone old standby would send it
  kFromEveryPort,  // it keeps away from every stack port
};
Apart KeepsApart();

// True while this member stays apart from the other half of the stack: keeping away from every stack port, or an old
// standby alone in the standby's half.
bool IsIsolated();

// The MAC is that of the old master of this upgrade.
bool IsOldMasterMac(const Mac& mac);

// The old master of this upgrade has joined this old standby's stack since this member booted: its own half is over,
// and the old master is a member of the side's stack from then on, whichever of its members it comes to lead. An old
// standby boots again at the start of each upgrade that it takes part in, so the note holds for one upgrade.
bool OldMasterJoinedSide();
void NoteOldMasterJoinedSide();

// An old standby side that has waited that long without a word of the old master, while a way may lead to it, counts
// it lost and carries the traffic; a side that no way leads from to the old master waits no second (upg/side/side.h).
inline constexpr u32 kOldMasterLossSeconds = 50;

// The link thread notes a hello of an old master that the side counted lost, which ends the side's hold at once.
void NoteOldMasterHeardAgain();

// The state that this old master's report had reached before the start that resumed its upgrade: the standby's half
// (1 or 2) when it restarted out of turn and booted the new package while its old standbys still upgraded, rather
// than by the reset of its own half. Idle when it was reset by its half, has no sound report, or runs no upgrade.
u32 StateBeforeRestart();
void NoteStateBeforeRestart(u32 state);
inline bool RestartedInStandbyHalf() {
  const u32 state = StateBeforeRestart();
  return state == STK_UPG_STATE_STANDBY || state == STK_UPG_STATE_STANDBY_GROUP;
}

// What the protocol learns of the upgrade's state, written here for it.
// The link manager heard a hello or an SPDU while this member was isolated.
void NoteHeardWhileIsolated();
// The link manager has restored the stack ports' attributes.
void NotePortAttributesRestored();
// The second main board left: the batch backup to it starts again once it is back.
void ForgetBatchBackupToBoard();
// The standby left: the group batch goes to the next one again.
void ForgetGroupBatchToStandby();
// This member became master: the group batch and its local information go to its standby again.
void ForgetBackupToStandby();

}  // namespace upg
}  // namespace swarm
