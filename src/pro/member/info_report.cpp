#include "pro/member/info_report.h"

#include <cstring>

#include "adp/board/identity.h"
#include "adp/board/member_boards.h"
#include "adp/other_devices.h"
#include "base/model.h"
#include "lcm/queries.h"
#include "pro/converters.h"
#include "pro/link_notice.h"
#include "pro/member/assign.h"
#include "pro/records.h"
#include "pro/send.h"
#include "pub/board/attributes.h"
#include "pub/board/compatibility.h"
#include "pub/board/device_type.h"
#include "pub/board/flags.h"

namespace swarm {
namespace {

using Report = STK_PRO_STK_INFO_PKT_S;

bool IsDue(u32 type, const STK_PRO_SWITCH_INFO_S& local) {
  if (type != kProPktInfo) return local.RecInfoRefFlag != 1;
  if (local.Assigned == 1) return false;
  // The first report has only just left, with the change of state.
  if (STK_GetFirstInfoPacket() == 1) {
    log::Debug("[INFO][PRO]  : The second info packet is forbidden!\r\n");
    return false;
  }
  return true;
}

// The master records a member one state on from the state that it reports: a joining member reports COLLECTING and
// is recorded as RUNNING.
STK_ERRCODE SendReport(u32 type, u32 state) {
  auto report = pro::NewProPacket<Report>(type);
  if (!report) return kProNoMemory;
  pro::AddressToMaster(report->Ctrl);
  STK_PRO_FillStkInfoPacket(&report->Ctrl);
  report->State = state;
  STK_PRO_SetSelfAllMod(CountOf(report->ModId), report->ModId);
  pro::ReadCpuPort(report->CpuPortMod, report->CpuPortPort);
  if (STK_PRO_GetMngNbrInfo(&report->NbrInfo) != kOk) return kProQueryFailed;
  if (STK_PRO_IsMngNbrExist() != 1) return kOk;

  STK_PRO_DumpInfoPacket(&report->Ctrl);
  STK_PRO_DumpInfoNbrInfo(&report->Ctrl);
  STK_PRO_InfoHostToNet(&report->Ctrl);
  return pro::Send(report);
}

}  // namespace

STK_ERRCODE STK_PRO_SendStkInfoReport(u32 type) {
  const pro::Records records;
  if (!records) return kProNullArgument;
  if (STK_IsBoardSlave() == 1) return kFailed;
  if (pro::IsMaster()) return kOk;
  if (records.local->State != STK_STATE_COLLECTING) return kFailed;
  if (!IsDue(type, *records.local)) return kOk;
  return SendReport(type, STK_STATE_COLLECTING);
}

STK_ERRCODE STK_PRO_FillStkInfoPacket(STK_CTRL_WORD_S* report) {
  auto* fields = ViewPacket<Report>(report);
  if (fields == nullptr) return kProNullArgument;
  const STK_PRO_SWITCH_INFO_S* local = pro::LocalRecord();
  if (local == nullptr) return kProNoMemory;
  pro::CopyIdentity(*fields, *local);
  pro::CopyBoards(*fields, *local);
  fields->DevType = local->DevType;
  fields->State = local->State;
  fields->Priority = local->Priority;
  fields->Role = fields->LocalRole = STK_PRO_GetBoardStkRole(pro::kLocalRecord);
  fields->MPUType = local->MPUType;
  std::memcpy(fields->Version, local->Version, sizeof(fields->Version));
  fields->BoardType = pro::QueryOrZero(STK_GetDeviceType);
  fields->CardBmp = pro::QueryOrZero(STK_GetDeviceCardBmp);
  fields->MpuPackFlag = pro::QueryOrZero(STK_ADP_GetMpuPackBoardFlag);
  fields->DeviceType = pro::OwnDeviceCode();
  return kOk;
}

STK_ERRCODE STK_PRO_SetSelfAllMod(u32 capacity, u8* mod_ids) {
  if (!Model(STK_GetDeviceTypeVar()).IsNetworkProcessor()) return kOk;
  u32 ids[pro::kModIdsPerRecord] = {};
  u32 count = 0;
  const STK_ERRCODE rc = STK_GetAllSelfMod(CountOf(ids), &count, ids);
  if (rc != kOk || count > capacity || mod_ids == nullptr) {
    log::Debug("[ERR][PRO]   : Failed to get mod, Ret: %x, ModCnt: %u, BufLen: %u\r\n", rc, count, capacity);
    return kFailed;
  }
  u32 index = 0;
  for (u32 id : FirstOf(ids, count)) {
    if (id > UINT8_MAX) {
      log::Debug("[ERR][PRO]   : Invalid mod ID,  ModID: %u, Loop: %u\r\n", id, index);
      return kFailed;
    }
    mod_ids[index++] = static_cast<u8>(id);
  }
  return kOk;
}

STK_ERRCODE STK_PRO_GetMngNbrInfo(STK_LCM_NBR_INFO_S* table) {
  if (table == nullptr) return kProNullArgument;
  return STK_LCM_GetNbrinfo(table, sizeof(*table));
}

u32 STK_PRO_IsMngNbrExist() {
  STK_LCM_NBR_INFO_S table{};
  return STK_PRO_GetMngNbrInfo(&table) == kOk && pro::HasNeighbour(table);
}

void STK_PRO_DumpInfoPacket(const STK_CTRL_WORD_S* report) {
  const auto* fields = ViewPacket<Report>(report);
  if (fields == nullptr) return;
  log::Debug(
      "[INFO][PRO]  : The info packet(Domain= %d, Stack Id= %d, Mac= %02x:%02x:%02x:%02x:%02x:%02x, Device Type= 0x%x, "
      "State= %d, Priority= %d, Role= %d, Local Slot= %d, Peer Slot= %d).\r\n",
      fields->DomainId, fields->StackId, fields->Mac, fields->DevType, fields->State, fields->Priority, fields->Role,
      fields->LocalSlot, fields->PeerSlot);
}

void STK_PRO_DumpInfoNbrInfo(const STK_CTRL_WORD_S* report) {
  if (report != nullptr) pro::LogNeighbours(ViewPacket<Report>(report)->NbrInfo);
}

namespace pro {

STK_ERRCODE ReportAgainAsJoining(bool new_loss) {
  const Records records;
  if (!records) return kProNullArgument;
  if (STK_IsBoardSlave() == 1 || !IsSlave()) return kFailed;
  if (records.local->State != STK_STATE_RUNNING || records.local->Assigned != 1) return kFailed;
  log::Debug("[INFO][PRO]  : Master has lost me(StackID=%u), report myself to it again as a joining member.\r\n",
             records.local->StackId);
  // The master that lost this member may have started again under the same MAC meanwhile, unnoticed as its hellos
  // came back before this member counted them lost, and numbers its lists afresh. The serial number of a list taken
  // before is no measure of those that take this member back: a higher one would refuse them all. A list of the master
  // that has not taken it back yet leaves this member out, and is refused for that. Forgotten at the first report of
  // a loss only: a later one keeps the number of a list that took the member back meanwhile.
  if (new_loss) {
    if (records.local->InfoSyncSeriNum != 0) {
      log::Debug("[INFO][PRO]  : Slave clear info-sync packet serial number on reporting itself again.\r\n\r\n");
      records.local->InfoSyncSeriNum = 0;
    }
    // So is the number of the last topology taken, which the link thread keeps: such a master numbers its topologies
    // afresh as well.
    pro::AskLinkManagerToForgetTopoSeq();
  }
  // A parent's links to its leaves went from the master's topology with it; a joining parent reports them once it
  // runs, and this one, whose links stayed up, would report none. The link thread owns the records of those links.
  pro::AskLinkManagerToFindLeavesAgain();
  ExpectAssignOfAnyId();
  return SendReport(kProPktInfo, STK_STATE_COLLECTING);
}

namespace {

// A running slave or standby refreshes its record to the master as a collecting member does, saying why first.
template <typename Say>
STK_ERRCODE RefreshToMaster(Say say) {
  const Records records;
  if (!records) return kProNullArgument;
  if (STK_IsBoardSlave() == 1 || IsMaster()) return kFailed;
  say(records.local->StackId);
  return SendReport(kProPktInfoRefresh, STK_STATE_COLLECTING);
}

}  // namespace

STK_ERRCODE ReportNeighboursAgain() {
  return RefreshToMaster([](u32 own_id) {
    log::Debug(
        "[INFO][PRO]  : The info-sync packet does not hold my neighbors(StackID=%u), refresh them to the master "
        "before acknowledging it.\r\n",
        own_id);
  });
}

bool MayReportAgain() { return (IsSlave() || IsStandby()) && STK_IsBoardSlave() != 1; }

STK_ERRCODE AskForMembersList(u32 unrecorded) {
  return RefreshToMaster([unrecorded](u32 own_id) {
    log::Debug(
        "[INFO][PRO]  : The master's hellos list members(0x%x) that I have no record of(StackID=%u), refresh myself "
        "to the master for its members' list.\r\n",
        unrecorded, own_id);
  });
}

bool NamesOtherNeighbours(const STK_LCM_NBR_INFO_S& recorded, const STK_LCM_NBR_INFO_S& own) {
  for (u32 i = 0; i < kStackPortCount; ++i) {
    const bool listed = recorded.ExistFlag[i] == 1;
    if (listed != (own.ExistFlag[i] == 1)) return true;
    if (listed && recorded.NbrMac[i] != own.NbrMac[i]) return true;
  }
  return false;
}

void LogNeighbours(const STK_LCM_NBR_INFO_S& table) {
  for (u32 i = 0; i < kStackPortCount; ++i) {
    log::Debug(
        "[INFO][PRO]  : Neighbor on stack port %u(Exist= %d, Mac= %02x:%02x:%02x:%02x:%02x:%02x, State= %d, "
        "Stack Id= %d, Net Id= %d, Stack Port= %d).\r\n",
        i + 1, table.ExistFlag[i], table.NbrMac[i], table.NbrState[i], table.NbrStackId[i], table.NetPort[i].NbrChip,
        table.NetPort[i].NbrStackport);
  }
}

u32 OwnDeviceCode() {
  const u32 code = QueryOrZero(STK_GetSelfDevType);
  return code <= kDevCodeLast ? code : u32{kDevCodeNone};
}

void ReadCpuPort(be16& module, be16& port) {
  be16 cpu_port[] = {module, port};
  STK_GetCpuPortTBTP(cpu_port);
  module = cpu_port[0];
  port = cpu_port[1];
}

}  // namespace pro

}  // namespace swarm
