#pragma once

#include "base/codes.h"
#include "base/packet.h"
#include "upg/groups/groups.h"
#include "upg/state.h"

namespace swarm {

// The report as backups carry it. The Reserved part of each member report is left zero.
struct STK_UPG_BACKUP_REPORT_S {
  be32 Kind;  // upg::kEntryReportImage
  be32 Length;
  STK_UPG_REPORT_S Report;
  be32 Count;
  STK_UPG_MEMBER_REPORT_S Members[upg::kMaxStoredReports];
};
static_assert(sizeof(STK_UPG_BACKUP_REPORT_S) == 3668);

struct STK_UPG_GROUP_ENTRY_S {
  be32 StackID;
  swarm::Mac Mac;
  u8 Reserved1[2];
  be32 GroupID;
  u8 Reserved2[40];
};
static_assert(sizeof(STK_UPG_GROUP_ENTRY_S) == 56);

// The standby's request. In the master's reply, Count entries and a STK_UPG_BACKUP_REPORT_S follow.
struct STK_UPG_GROUP_REQUEST_PKT_S {
  STK_PKT_HEAD_S Head;
  STK_CTRL_WORD_S Ctrl;
  be32 RequestOrReply;  // upg::BatchDirection
  be32 Count;
  be32 RollTime;
  be32 UpgradeMode;
  u8 Reserved[40];
};
static_assert(sizeof(STK_UPG_GROUP_REQUEST_PKT_S) == 228);

// One later change, or its acknowledgement. DataLength bytes follow: one of the next two records.
struct STK_UPG_INFO_REAL_BACKUP_PKT_S {
  STK_PKT_HEAD_S Head;
  STK_CTRL_WORD_S Ctrl;
  be32 BackupOrAck;  // upg::RealBackupDirection
  be32 DataType;     // upg::RealBackupData
  be32 SeqNum;
  u8 Reserved[36];
  be32 DataLength;
};
static_assert(sizeof(STK_UPG_INFO_REAL_BACKUP_PKT_S) == 224);

struct STK_UPG_GROUP_BACKUP_S {
  be32 MemberID;
  be32 GroupID;
  swarm::Mac Mac;
  u8 Reserved[82];
};
static_assert(sizeof(STK_UPG_GROUP_BACKUP_S) == 96);

struct STK_UPG_LOCAL_BACKUP_S {
  be32 RollTime;
  be32 UpgradeMode;
  u8 Reserved[40];
};
static_assert(sizeof(STK_UPG_LOCAL_BACKUP_S) == 48);

// Between the two main boards. A request ends before Image.
struct STK_UPG_BATCH_BACKUP_PKT_S {
  STK_PKT_HEAD_S Head;
  STK_CTRL_WORD_S Ctrl;
  be32 BackupKind;  // upg::BoardBackupKind
  be32 SeqNum;
  STK_UPG_BASE_INFO_S Base;
  STK_UPG_TIMER_INFO_S Timers;
  STK_UPG_BACKUP_REPORT_S Image;
};
static_assert(sizeof(STK_UPG_BATCH_BACKUP_PKT_S) == 4128);
static_assert(offsetof(STK_UPG_BATCH_BACKUP_PKT_S, Image) == 460);

// To the standby member.
STK_API STK_ERRCODE STK_UPG_RequestBatchBackup();
STK_API STK_ERRCODE STK_UPG_RcvBatchBackupUpgInfo(void* packet, u32 length);
STK_API STK_ERRCODE STK_UPG_RealBackupGrpInfo(const STK_UPG_GROUP_PAIR_S* pair, const Mac* mac);
STK_API STK_ERRCODE STK_UPG_RealBackupLocalInfo();
STK_API STK_ERRCODE STK_UPG_RcvRealBackupUpgInfo(void* packet, u32 length);
STK_API STK_ERRCODE STK_UPG_ResendUpgGroup();

// To the second main board.
STK_API STK_ERRCODE STK_UPG_SendBackupInfo(u32 kind);
STK_API STK_ERRCODE STK_UPG_SendBatchBackupReq();
STK_API STK_ERRCODE STK_UPG_RecvBatchReqProc(void* packet, u32 length);
STK_API STK_ERRCODE STK_UPG_RecvBatchBackupInfo(const STK_CTRL_WORD_S* ctrl);

// These fill an image from the local report, and take one over.
STK_API STK_ERRCODE STK_UPG_SendBackupReport(STK_UPG_BACKUP_REPORT_S* image);
STK_API STK_ERRCODE STK_UPG_RecvBackupReport(const STK_UPG_BACKUP_REPORT_S* image);

// Packets are held in wire order on every CPU, so these leave them as they are.
STK_API void STK_UPG_GroupRequestHostToNet(STK_CTRL_WORD_S* ctrl);
STK_API void STK_UPG_GroupRequestNetToHost(STK_CTRL_WORD_S* ctrl);
STK_API void STK_UPG_InfoRealBackupHostToNet(STK_CTRL_WORD_S* ctrl);
STK_API void STK_UPG_InfoRealBackupNetToHost(STK_CTRL_WORD_S* ctrl);
STK_API void STK_UPG_BatchBackupHostToNet(STK_CTRL_WORD_S* ctrl);
STK_API void STK_UPG_BatchBackupNetToHost(STK_CTRL_WORD_S* ctrl);

namespace upg {

// A member's word to its master about the upgrade that set its package (AskMasterForEndedReport,
// SendEndedReportToMaster) is neither a request nor a reply: a master of the release before takes any reply addressed
// to it as its standby's backup, its roll-back time and mode and its report (cleared, or replaced by the member's), and
// ignores any other direction.
enum BatchDirection : u32 { kBatchRequest = 0, kBatchReply = 1, kBatchWordToMaster = 2 };
enum RealBackupDirection : u32 { kRealBackup = 0, kRealBackupAck = 1 };
enum RealBackupData : u32 { kDataGroupEntry = 1, kDataLocalInfo = 2 };
enum BoardBackupKind : u32 { kBoardBackupRequest = 1, kBoardBackupBatch = 2, kBoardBackupRealTime = 4 };

// A member that has just become standby, by designation or by handing the stack over, forgets its groups and asks its
// master for them, outside an upgrade and in a stack of more than one member: the master sends it no change before
// that batch.
void TakeGroupsFromMaster(u32 stack_members);

// An old standby parent whose upgrade started before it was standby holds no groups, and its half cannot run without
// them: it asks its old master for them once a second until it has them, and words its half over only then. Any member
// answers the ask addressed to it with its groups, to the member that asked.
bool AwaitsGroupsOfOldMaster();
STK_ERRCODE AskOldMasterForGroups();

// A master that has just taken the stack over by a hand-over sends its standby, the old master, the batch unasked, on
// the same terms: a standby of the release before asks only when it is named.
void GiveGroupsToStandby(u32 stack_members);

// The side's master hands a member that joined it on the side's package with no upgrade of its own the side's report,
// from which the member takes part as one of the side's old standbys.
STK_ERRCODE SendSideReportTo(u32 stack_id, const Mac& mac);

// A master answers the side's report that an old standby sends it with its own, from which the member tells whether
// the master ended the upgrade or leads the side.
STK_ERRCODE SendOwnReportTo(u32 stack_id, const Mac& mac);

// A member that booted the package of an upgrade without taking part asks its master for the report of that upgrade
// with a report that names no upgrade. A master answers with its own when that one has ended: an answer is then no
// ask in turn.
STK_ERRCODE AskMasterForEndedReport();

// A member tells its master, which runs another package, of the upgrade that it ended well, with its own report.
STK_ERRCODE SendEndedReportToMaster();

}  // namespace upg

}  // namespace swarm
