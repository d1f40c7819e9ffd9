#pragma once

#include "base/codes.h"
#include "base/packet.h"
#include "pub/stack/member_record.h"

namespace swarm {

// A collecting member's description of itself, sent to the master as Info or InfoRefresh.
struct STK_PRO_STK_INFO_PKT_S {
  STK_PKT_HEAD_S Head;
  STK_CTRL_WORD_S Ctrl;
  be32 StackId;
  be32 DomainId;
  be32 Enable;
  swarm::Mac Mac;
  u8 Reserved1[2];
  be32 DevType;
  be32 State;
  be32 Priority;
  be32 Role;
  u8 Reserved2[16];
  be32 MPUType;
  be32 LocalSlot;
  be32 PeerSlot;
  u8 Reserved3[4];
  be32 LocalRole;
  be32 PeerRole;
  be32 ConfSynFlag;
  be32 BatBackupFlag;
  be32 BoardSlaReg;
  u8 Reserved4[8];
  STK_LCM_NBR_INFO_S NbrInfo;
  be32 DeviceType;
  be32 CardBmp;
  be32 MpuPackFlag;
  u8 Reserved5[32];
  be16 CpuPortMod;
  be16 CpuPortPort;
  be32 BoardType;
  u8 ModId[pro::kModIdsPerRecord];
  char Version[pro::kVersionSize];
  u8 Reserved6[6];
};
static_assert(sizeof(STK_PRO_STK_INFO_PKT_S) == 428);
static_assert(offsetof(STK_PRO_STK_INFO_PKT_S, NbrInfo) == 0x10C);
static_assert(offsetof(STK_PRO_STK_INFO_PKT_S, Version) == 0x17C);

// type is kProPktInfo or kProPktInfoRefresh. kOk also when no report is due.
STK_API STK_ERRCODE STK_PRO_SendStkInfoReport(u32 type);
STK_API STK_ERRCODE STK_PRO_FillStkInfoPacket(STK_CTRL_WORD_S* report);
STK_API STK_ERRCODE STK_PRO_SetSelfAllMod(u32 capacity, u8* mod_ids);
STK_API STK_ERRCODE STK_PRO_GetMngNbrInfo(STK_LCM_NBR_INFO_S* table);
STK_API u32 STK_PRO_IsMngNbrExist();
STK_API void STK_PRO_DumpInfoPacket(const STK_CTRL_WORD_S* report);
STK_API void STK_PRO_DumpInfoNbrInfo(const STK_CTRL_WORD_S* report);

namespace pro {

// A running slave that its master no longer lists sends the Info report of a joining member under its own ID, so that
// the master takes it back as it takes one that joins; the first report of a loss (`new_loss`) forgets the serial
// numbers of the master's lists and topologies taken before. kFailed on any other switch.
STK_ERRCODE ReportAgainAsJoining(bool new_loss);
// A running member whose record in its master's list holds neighbours other than its own sends its InfoRefresh, with
// the neighbours that it has, before it acknowledges the list. kFailed on the master and a standby main board.
STK_ERRCODE ReportNeighboursAgain();
// Whether this member reports itself to its master again when the master has lost it or a member's record: a slave or a
// standby, on the main board.
bool MayReportAgain();
// A running member whose master's hellos list members that it holds no record of sends its InfoRefresh, which makes the
// master send it its members' list again. kFailed on the master and a standby main board.
STK_ERRCODE AskForMembersList(u32 unrecorded);
// Whether a record's neighbour table names other neighbours than `own`: a stack port with a neighbour in one and none
// in the other, or with another neighbour's MAC.
bool NamesOtherNeighbours(const STK_LCM_NBR_INFO_S& recorded, const STK_LCM_NBR_INFO_S& own);
inline bool HasNeighbour(const STK_LCM_NBR_INFO_S& table) { return table.ExistFlag[0] == 1 || table.ExistFlag[1] == 1; }

void LogNeighbours(const STK_LCM_NBR_INFO_S& table);

// The finer device code of this switch as records carry it: 0 when it is unknown.
u32 OwnDeviceCode();

// Lets the adaptation layer fill in the module and port of this switch's CPU.
void ReadCpuPort(be16& module, be16& port);

}  // namespace pro

}  // namespace swarm
