#pragma once

#include "base/mac.h"
#include "base/wire.h"

namespace swarm {
namespace upg {

inline constexpr u32 kPackageNameSize = 256;
inline constexpr u32 kMaxStoredReports = 26;  // member reports that fit the file and a backup

enum Result : u32 {
  kResultNone = 0,
  kResultRunning = 1,
  kResultSuccess = 2,
  kResultStandbyTimeout = 3,
  kResultMasterTimeout = 4,
  kResultInvalidSoftware = 5,
  kResultHeardWhileIsolated = 6,
  kResultStrangerJoined = 7,
  kResultJoinFailed = 8,
  kResultStandbyGroupTimeout = 9,
  kResultMasterStateInvalid = 10,
  kResultUnknownException = 11,
  kResultPreloadFailed = 12,
};

enum MemberStatus : u32 {
  kStatusUpgrading = 1,
  kStatusWaiting = 2,
  kStatusFinished = 3,
  kStatusFailed = 4,
};

}  // namespace upg

// The host's date-time record as reports store it. All zero means "not set".
struct STK_UPG_TIME_S {
  be16 Year;
  u8 Month;
  u8 Day;
  u8 Hour;
  u8 Minute;
  u8 Second;
  u8 HostByte;
  be32 HostWord;
};
static_assert(sizeof(STK_UPG_TIME_S) == 12);

struct STK_UPG_REPORT_S {
  be32 IsLTfUpgrade;  // 1 when the upgrade runs in groups
  be32 Rolltime;      // seconds
  be32 UpgradeRslt;   // upg::Result
  be32 OldMasterID;
  be32 OldStandByID;
  char BasePacket[upg::kPackageNameSize];
  char UpgradePackeage[upg::kPackageNameSize];
  STK_UPG_TIME_S StartTime;
  STK_UPG_TIME_S EndTime;
  be32 ReportFsmState;
  Mac OldMasterMAC;
  u8 Reserved1[2];
  Mac OldStandByMAC;
  u8 Chassis1Role;
  u8 Chassis2Role;
  be32 Chassis1OnLine;  // this and the next three: bit n is slot n
  be32 Chassis1Reg;
  be32 Chassis2OnLine;
  be32 Chassis2Reg;
  u8 Chassis1DeviceType;
  u8 Chassis2DeviceType;
  u8 Reserved2[46];
};
static_assert(sizeof(STK_UPG_REPORT_S) == 640);
static_assert(offsetof(STK_UPG_REPORT_S, Chassis1Role) == 0x23E);

struct STK_UPG_MEMBER_REPORT_S {
  be32 StackID;  // member ID or leaf slot
  be32 GroupID;
  be32 Status;  // upg::MemberStatus
  STK_UPG_TIME_S StartTime;
  STK_UPG_TIME_S EndTime;
  u8 Reserved[80];
};
static_assert(sizeof(STK_UPG_MEMBER_REPORT_S) == 116);

struct STK_UPG_REPORT_NODE_S {
  STK_UPG_MEMBER_REPORT_S Report;
  STK_UPG_REPORT_NODE_S* Next;
};

}  // namespace swarm
