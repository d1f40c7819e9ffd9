#pragma once

#include "base/codes.h"
#include "pub/mng/reply.h"
#include "upg/report/report_time.h"
#include "upg/state.h"

namespace swarm {

namespace upg {

// The bodies of the management process's queries and of the answers, which end with a pub::ReplyTail.
// The queries for the member reports and the roll-back time are a bare pub::RequestContext.

struct GroupEntry {
  be32 GroupID;
  be32 MemberID;
  be32 CfgRestore;
};

// The answer is a count and that many entries.
struct GroupQuery {
  GroupEntry Wanted;  // MemberID 0 for all
  pub::RequestContext Context;
};

struct TimeTexts {
  char Start[kTimeTextSize];
  char End[kTimeTextSize];
  char Duration[kDurationTextSize];
};

struct StatusAnswer {
  be32 UpgradeRslt;
  be32 IsLTfUpgrade;
  be32 OldMasterID;
  be32 OldMasterStatus;
  be32 OldStandByID;
  be32 OldStandByStatus;
  be32 RollMinutes;  // of the reported upgrade
  be32 FsmState;
  char BasePacket[kPackageNameSize];
  char UpgradePackeage[kPackageNameSize];
  TimeTexts Times;
  u8 Reserved[256];
  be32 ConfiguredRollMinutes;
};
static_assert(sizeof(StatusAnswer) == 0x394);

struct StatusQuery {
  StatusAnswer Unused;
  pub::RequestContext Context;
};

// Count entries follow.
struct ReportsAnswer {
  be32 Chassis1Role;
  be32 Chassis2Role;
  STK_UPG_CHASSIS_BOARDS_S Chassis1;
  STK_UPG_CHASSIS_BOARDS_S Chassis2;
  be32 Chassis1DeviceType;
  be32 Chassis2DeviceType;
  be32 Count;
};
static_assert(sizeof(ReportsAnswer) == 148);

struct ReportEntry {
  be32 StackID;
  be32 GroupID;
  be32 Status;
  TimeTexts Times;
};
static_assert(sizeof(ReportEntry) == 124);

}  // namespace upg

STK_API STK_ERRCODE STK_UPG_RecvQueryUpgGroup(void* message, u32 length);
STK_API STK_ERRCODE STK_UPG_RecvQueryUpgStatus(void* message, u32 length);
STK_API STK_ERRCODE STK_UPG_RecvQueryUpgMemReport(void* message, u32 length);
STK_API STK_ERRCODE STK_UPG_RecvQueryUpgRollbackTimer(void* message, u32 length);

}  // namespace swarm
