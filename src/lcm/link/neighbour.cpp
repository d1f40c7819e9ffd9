#include "lcm/link/neighbour.h"

#include <atomic>

#include "adp/board/box_answers.h"
#include "adp/chip/blocks.h"
#include "base/log.h"
#include "lcm/link/neighbour_report.h"
#include "lcm/local_info.h"
#include "lcm/report/events.h"
#include "lcm/report/trouble.h"
#include "lcm/topology/blocking.h"
#include "lcm/topology/chassis_sync.h"
#include "lcm/topology/last_link.h"
#include "lcm/topology/processing.h"
#include "lcm/topology/protocol_records.h"
#include "lcm/topology/sync.h"
#include "lcm/topology/unit_list.h"
#include "pro/election/state_machine.h"
#include "pro/member/info_sync.h"
#include "pro/member/query.h"
#include "pub/mng/trouble.h"
#include "pub/mng/user_log.h"
#include "pub/os/clock.h"
#include "pub/stack/member_record.h"
#include "vstk/parent/link/detect/neighbour_report.h"

namespace swarm {

using namespace lcm;

namespace {

constexpr u32 kLoggedAsUp = 1;  // the last parameter of a stack port's user log
constexpr STK_ERRCODE kChangeFailed = 0x11030011;
constexpr u32 kInAnyStack = 1;  // the block is cleared also in a stack of more than two

bool IsElecting() { return STK_PRO_GetStkStatus(pro::kLocalRecord) == STK_STATE_ELECTING; }

// The links that members reported found and the master has taken, by the reporter's stack ID - 1 and stack port - 1.
// A report of such a link that arrives soon after it was taken is a copy of the one taken: the copy that went the
// other way round a ring, which may come after the reporter has already acknowledged the topology sync that shows it
// the link. Any later report of the link follows a loss that the master never heard of, or is a resend by a member
// that has not seen that sync yet: the master cannot tell the two apart, nor whether an acknowledgement lost on the
// way means that the member has seen the sync, and a members' list too many costs less than members dropped for good.
// A member that lost the link finds it again a second or more after it first found it: it finds a neighbour by its
// hellos, which come once a second.
struct TakenLink {
  Mac Reporter;
  Mac Neighbour;
  u32 Term = 0;     // of this member's times as master, the one in which it took the link
  u64 TakenAt = 0;  // in microseconds of the wall clock
};
TakenLink g_taken_links[kMaxMembers][kStackPortCount];

// In microseconds: far longer than a frame takes round a ring of 16, and half of the time between two hellos.
constexpr u64 kCopyTravelTime = 500'000;

// Bumped by the protocol thread when this member becomes master, before it takes the role; read by the link thread
// after it has seen the role (see lcm::ForgetTakenLinks).
std::atomic<u32> g_term{1};

// The term of the role that the link thread has read before: a caller acts as master only once it has seen the role.
// The acquire fence keeps that load of the role before the term's load.
u32 CurrentTerm() {
  std::atomic_thread_fence(std::memory_order_acquire);
  return g_term.load(std::memory_order_relaxed);
}

u64 Now() {
  u32 seconds = 0;
  u32 microseconds = 0;
  STK_GetExactCurrentTime(&seconds, &microseconds);
  return u64{seconds} * 1'000'000 + microseconds;
}

TakenLink* TakenLinkOf(const NeighbourReport& report) {
  if (!IsLocalStackPort(report.Net, report.StackPort) || report.StackId - 1 >= kMaxMembers) return nullptr;
  return &g_taken_links[report.StackId - 1][report.StackPort - 1];
}

// A clock set back or moved on makes the link forgotten, which costs no more than a members' list.
bool IsCopyOfTaken(const TakenLink& taken, const NeighbourReport& report, u64 now) {
  if (taken.Term != CurrentTerm() || taken.Reporter != report.Mac ||
      taken.Neighbour != report.NbrInfo.NbrMac[report.StackPort - 1]) {
    return false;
  }
  return now >= taken.TakenAt && now - taken.TakenAt < kCopyTravelTime;
}

// Whether a member reports found a link that the topology holds although the master has not just taken it from the
// member. The member then counted the link lost, and so dropped the members behind it, without its loss having
// reached the master.
bool ReplacedALoss(const NeighbourReport& report, TopoNode* units, u64 now) {
  const TakenLink* taken = TakenLinkOf(report);
  if (taken == nullptr) return false;
  const TopoNode* reporter = STK_TopoGetUnit(&report.Mac, units);
  if (reporter == nullptr) return false;
  const u32 index = report.StackPort - 1;
  const bool held = reporter->NbrInfo.ExistFlag[index] == 1 && report.NbrInfo.ExistFlag[index] == 1 &&
                    reporter->NbrInfo.NbrMac[index] == report.NbrInfo.NbrMac[index];
  if (!held || !IsCopyOfTaken(*taken, report, now)) return held;
  log::Debug("[INFO][LCM]  : The found link was taken a moment ago, this report is a copy.\r\n\r\n");
  return false;
}

void RememberTaken(const NeighbourReport& report, u64 now) {
  TakenLink* taken = TakenLinkOf(report);
  if (taken == nullptr || IsCopyOfTaken(*taken, report, now)) return;
  *taken = {.Reporter = report.Mac,
            .Neighbour = report.NbrInfo.NbrMac[report.StackPort - 1],
            .Term = CurrentTerm(),
            .TakenAt = now};
}

// The stack ports whose found link this member has reported to a master that has not yet shown it in a topology sync.
// Kept beside the port records and written with them, by the link thread alone (the protocol's shutdown of the ports
// in a configuration clash is posted to it): the protocol clears the report flags when this member becomes master
// itself, and no report of the link would then reach a master.
bool g_unconfirmed_found[kStackPortCount];

// The stack ports whose link this member found as master while the neighbour was no member yet: the link is then in no
// topology sync, so a standby that takes over before the neighbour joins has no picture of it, and it would count the
// neighbour alone when it joins. A link the master found is never reported, so this member reports it once it runs
// under another master (ReportLinksFoundAsMaster). Written by the link thread alone, with the port records.
bool g_found_as_master[kStackPortCount];

// The protocol's records of the local member, by its stack ID and as its own record.
void TellProtocol(const STK_LCM_NBR_INFO_S& table, u32 stack_id) {
  ProtocolRecords records;
  records.Table(stack_id, table);
  records.Table(pro::kLocalRecord, table);
}

STK_ERRCODE ReportFound(STK_LCM_LOCAL_INFO_S& local, u32 stack_port) {
  if (STK_PRO_IsActiveMaster() != 0) {
    log::Debug("[INFO]       : I am master, process nbr-found packet.\r\n");
    g_unconfirmed_found[stack_port - 1] = false;
    g_found_as_master[stack_port - 1] =
        STK_TopoGetUnit(&local.NbrInfo.NbrMac[stack_port - 1], STK_LCM_GetTopoUnitInfo()) == nullptr;
    STK_LCM_FindNbrMasterPro(kFoundByMaster, nullptr, kLocalNet, stack_port);
  } else {
    log::Debug("[INFO]       : I'm not master, forward nbr-found packet.\r\n\r\n");
    const NeighbourReport report = LocalReport(kNeighbourFound, local, stack_port);
    log::Debug(
        "[INFO]       : Set NbrInfoAckFlag of Stack port. (NetID = %u, PortID = %u, Flag = %u(find-not-ack))\r\n\r\n",
        kLocalNet, stack_port - 1, kFoundPending);
    local.Port(stack_port).NbrInfoAckFlag = kFoundPending;
    g_unconfirmed_found[stack_port - 1] = true;
    if (STK_LCM_ForwNbrinfo(kLocalNet, stack_port, &report) != kOk) return kLcmSendFailed;
  }
  TellProtocol(local.NbrInfo, local.StackId);
  return kOk;
}

void BlockStackPort(STK_LCM_LOCAL_INFO_S& local, u32 stack_port) {
  if (const STK_ERRCODE rc = STK_SetAllSrcBlockPoint(kLocalNet, stack_port); rc != kOk) {
    log::Debug(
        "[ERR][LCM]   : Set Stack port srcmod block failed when process lost neighbor. (Stack port = %d)\r\n\r\n",
        stack_port);
    log::FailureRecord(log::kLcm, rc,
                       "Set stack port source mod block failed when process lost neighbor. STACKPORT: %d.", stack_port);
  } else {
    log::Debug(
        "[INFO][LCM]  : Set Stack port srcmod block succeeded when process lost neighbor. (Stack port = %d)\r\n\r\n",
        stack_port);
  }
  if (const STK_ERRCODE rc = STK_SetLogPortSTPBlock(stack_port, kBlocked); rc != kOk) {
    log::Debug("[ERR][LCM]   : Set Stack port STP block failed when process lost neighbor. (Stack port = %d)\r\n\r\n",
               stack_port);
    log::FailureRecord(log::kLcm, rc, "Set Stack port STP block failed when process lost neighbor. STACKPORT: %d.",
                       stack_port);
  } else {
    log::Debug(
        "[INFO][LCM]  : Set Stack port STP block succeeded when process lost neighbor. (Stack port = %d)\r\n\r\n",
        stack_port);
    local.Port(stack_port).STPBlockState = kBlocked;
  }
  STK_SetDul2480BlockPoint(static_cast<u8>(local.NbrInfo.NbrStackId[stack_port - 1]), stack_port, kUnblocked,
                           kInAnyStack);
}

void ForgetNeighbour(STK_LCM_LOCAL_INFO_S& local, u32 stack_port) {
  STK_LCM_STACKPORT_S& port = local.Port(stack_port);
  port.RecvHelloPort = kInvalidPort;
  port.ProState = kPortDown;
  port.HelloOverTimeCnt = 0;
  port.ProUpMemberPortNum = 0;
  port.HelloSndCnt = 0;
  port.HelloRecvCnt = 0;
  port.NbrChgCnt = 0;
  CopyNeighbour({.SlotId = local.NbrInfo.SlotId}, stack_port, local.NbrInfo);
  g_unconfirmed_found[stack_port - 1] = false;
  g_found_as_master[stack_port - 1] = false;
}

void ReportLost(const NeighbourReport& report, STK_LCM_LOCAL_INFO_S& local) {
  const u32 stack_port = report.StackPort;
  if (STK_PRO_IsActiveMaster() == 0) {
    log::Debug(
        "[INFO]       : Set ulNbrInfoAckFlag of Stack port. (NetID = %u, portID = %u, flag = %u(lost-not-ack))\r\n\r\n",
        kLocalNet, stack_port - 1, kLostPending);
    local.Port(stack_port).NbrInfoAckFlag = kLostPending;
  }
  if (STK_LCM_ForwNbrinfo(kLocalNet, stack_port, &report) != kOk) {
    log::Debug("[ERR][LCM]   : Send forward-nbrlost packet failed. (out Stack port = %d)\r\n\r\n",
               OtherStackPort(stack_port));
  }
  if (VSTK_PRLCM_ForwardPrNbrinfo(&report) != kOk) {
    log::Debug("[ERR][LCM]   : Send forward-nbrlost packet to remote failed. (out Stack port = %d)\r\n\r\n",
               OtherStackPort(stack_port));
  }
  if (const STK_ERRCODE rc = STK_LCM_LostNbrFurtherPro(&report); rc != kOk) {
    log::Debug("[ERR][LCM]   : Self-process nbrlost failed.\r\n\r\n");
    log::FailureRecord(log::kLcm, rc, "Process lost neighbor self failed.");
  }
  TellProtocol(report.NbrInfo, local.StackId);
}

void RecountUpMembers(STK_LCM_STACKPORT_S& port) {
  u32 count = 0;
  for (const STK_LCM_MEMPORT_S& member : Members(port)) {
    if (member.ProState == kPortUp) ++count;
  }
  port.ProUpMemberPortNum = count;
}

}  // namespace

void lcm::ForgetTakenLinks() {
  // The role that the protocol thread writes next must not be seen before the new term. An exchange alone does not
  // keep it after: its acquiring half orders its load, not its store, and the role is a plain word that the link
  // thread loads plainly, so nothing synchronises with it. The role is stored and loaded whole, as every record's word
  // that another thread reads: this release fence orders the term's store before the role's store, and the link
  // thread's acquire fence (CurrentTerm) its load of the role before its load of the term. A link thread that has seen
  // the new role so sees the new term, on a weakly ordered CPU too (lwsync on PowerPC, at both ends).
  g_term.fetch_add(1, std::memory_order_relaxed);
  std::atomic_thread_fence(std::memory_order_release);
}

void lcm::ForgetUnconfirmedFoundLinks() {
  for (bool& unconfirmed : g_unconfirmed_found) unconfirmed = false;
  for (bool& found : g_found_as_master) found = false;
}

void lcm::ConfirmFoundLinks(const STK_LCM_NBR_INFO_S& synced) {
  const STK_LCM_LOCAL_INFO_S* local = STK_LCM_GetLCMLocalInfo();
  if (local == nullptr) return;
  const STK_LCM_NBR_INFO_S& own = local->NbrInfo;
  for (const u32 number : StackPortIds()) {
    const u32 index = number - 1;
    if (synced.ExistFlag[index] == own.ExistFlag[index] && synced.NbrMac[index] == own.NbrMac[index] &&
        synced.NbrStackId[index] == own.NbrStackId[index]) {
      g_unconfirmed_found[index] = false;
    }
  }
}

void lcm::TakeUnconfirmedFoundLinks() {
  STK_LCM_LOCAL_INFO_S* local = STK_LCM_GetLCMLocalInfo();
  if (local == nullptr) return;
  if (STK_PRO_IsActiveMaster() == 0 || STK_PRO_GetStkStatus(pro::kLocalRecord) != STK_STATE_RUNNING) return;
  for (auto [number, port] : StackPorts(*local)) {
    if (!g_unconfirmed_found[number - 1]) continue;
    if (port.ProState != kPortUp || local->NbrInfo.ExistFlag[number - 1] != 1) {
      g_unconfirmed_found[number - 1] = false;
      continue;
    }
    log::DebugAndKey(
        "[INFO][LCM]  : The master's topology lacks the link that this member found before it became master, LCM find neighbor again. STKPORT: %u, %u.\r\n\r\n",
        kLocalNet, number);
    if (const STK_ERRCODE rc = STK_LCM_FindNbrPro(kLocalNet, static_cast<u8>(number), 0); rc != kOk) {
      log::Debug("[ERR][LCM]   : LCM find neighbor failed again. RETCODE: 0x%x, STKPORT: %u, %u.\r\n\r\n", rc,
                 kLocalNet, number);
    }
  }
}

void lcm::ReportLinksFoundAsMaster(const STK_LCM_NBR_INFO_S& synced) {
  STK_LCM_LOCAL_INFO_S* local = STK_LCM_GetLCMLocalInfo();
  if (local == nullptr) return;
  const bool electing = STK_PRO_GetStkStatus(pro::kLocalRecord) == STK_STATE_ELECTING;
  for (auto [number, port] : StackPorts(*local)) {
    const u32 index = number - 1;
    if (!g_found_as_master[index]) continue;
    g_found_as_master[index] = false;
    const STK_LCM_NBR_INFO_S& own = local->NbrInfo;
    // Gone since, or known to the master after all; one that elects joins its master with its whole table.
    if (port.ProState != kPortUp || own.ExistFlag[index] != 1 || electing) continue;
    if (synced.ExistFlag[index] == own.ExistFlag[index] && synced.NbrMac[index] == own.NbrMac[index] &&
        synced.NbrStackId[index] == own.NbrStackId[index]) {
      continue;
    }
    log::DebugAndKey(
        "[INFO][LCM]  : The master's topology lacks the link that this member found while it was master, report it. STKPORT: %u, %u.\r\n\r\n",
        kLocalNet, number);
    log::Debug(
        "[INFO]       : Set NbrInfoAckFlag of Stack port. (NetID = %u, PortID = %u, Flag = %u(find-not-ack))\r\n\r\n",
        kLocalNet, index, kFoundPending);
    port.NbrInfoAckFlag = kFoundPending;
    g_unconfirmed_found[index] = true;
    const NeighbourReport report = LocalReport(kNeighbourFound, *local, number);
    if (STK_LCM_ForwNbrinfo(kLocalNet, number, &report) != kOk) {
      log::Debug("[ERR][LCM]   : Send nbr-found packet failed, the timer sends it again. (Stack port = %u)\r\n\r\n",
                 number);
    }
  }
}

// A member tells of each change of its links by a report of its own, which the master takes as it comes: a record of
// the member that lacks a link that its found report brought left before the find, however late it comes, or the
// member has lost the link since, and its loss report, or its neighbour's, drops the link.
void lcm::KeepLinksFoundSince(const STK_LCM_NBR_INFO_S& unit, const Mac& member, u32 stack_id,
                              STK_LCM_NBR_INFO_S& record) {
  if (stack_id - 1 >= kMaxMembers) return;
  for (u32 stack_port : StackPortIds()) {
    const u32 index = stack_port - 1;
    if (unit.ExistFlag[index] != 1 || record.ExistFlag[index] == 1) continue;
    const TakenLink& taken = g_taken_links[stack_id - 1][index];
    if (taken.Term != CurrentTerm() || taken.Reporter != member || taken.Neighbour != unit.NbrMac[index]) continue;
    log::Debug(
        "[INFO][LCM]  : The record of member %u lacks the link on its stack port %u that its found report brought, "
        "keep the link.\r\n\r\n",
        stack_id, stack_port);
    CopyNeighbour(unit, stack_port, record);
  }
}

void lcm::CopyNeighbour(const STK_LCM_NBR_INFO_S& from, u32 stack_port, STK_LCM_NBR_INFO_S& to) {
  const u32 index = stack_port - 1;
  to.NbrMac[index] = from.NbrMac[index];
  to.ExistFlag[index] = from.ExistFlag[index];
  to.NbrState[index] = from.NbrState[index];
  to.NbrStackId[index] = from.NbrStackId[index];
  to.NetPort[index] = from.NetPort[index];
  to.SlotId = from.SlotId;
}

STK_ERRCODE STK_LCM_FindNbrPro(u32 net, u8 stack_port, u32 tell_operator) {
  log::Debug("[INFO][LCM]  : Stackport found new neighbor. (Stack port = %d)\r\n\r\n", stack_port);
  if (!IsStackPortId(stack_port)) return kLcmCallFailed;
  STK_LCM_LOCAL_INFO_S* local = STK_LCM_GetLCMLocalInfo();
  TopoNode* own_unit = STK_LCM_GetTopoUnitInfo();
  if (net != kLocalNet || local == nullptr || own_unit == nullptr) return kFailed;

  CopyNeighbour(local->NbrInfo, stack_port, own_unit->NbrInfo);
  local->Port(stack_port).ProState = kPortUp;
  log::Debug("[INFO][LCM]  : Turn pro state of stack port up. (port = %d)\r\n\r\n", stack_port);
  if (tell_operator == 1) {
    pub::UserLog(pub::kUserLog, pub::kLogLogicPortUp, "[%u][%u][%u]", local->StackId, stack_port, kLoggedAsUp);
    STK_LCM_WriteStackPortEventMsg(stack_port, "The interface Stack-Port is up.");
  }
  if (!WriteStackPortTrouble(local->StackId, stack_port, pub::kTroubleClear)) return kLcmNullArgument;

  if (!IsElecting()) {
    if (const STK_ERRCODE rc = ReportFound(*local, stack_port); rc != kOk) return rc;
  }
  if (STK_PRO_IsActiveMaster() != 0) TellFabricOf(*own_unit);
  return kOk;
}

STK_ERRCODE STK_LCM_FindNbrMasterPro(u32 found_by, const NeighbourReport* report, u32 net, u32 stack_port) {
  const STK_LCM_LOCAL_INFO_S* local = STK_LCM_GetLCMLocalInfo();
  TopoNode* units = STK_LCM_GetTopoUnitInfo();
  if (net != kLocalNet || local == nullptr || units == nullptr) return kFailed;

  if (found_by == kFoundByMember) {
    if (report == nullptr) return kLcmNullArgument;
    // The member and those that passed its loss on count those members again only from the members' list.
    const u64 now = Now();
    if (ReplacedALoss(*report, units, now)) {
      log::Debug("[INFO][LCM]  : The found link is in the topology already, send the members' list again.\r\n\r\n");
      pro::SendMembersAgain();
    }
    if (const STK_ERRCODE rc = STK_LCM_RefreshTopoNbrInfo(report, units); rc != kOk) {
      log::Debug("[ERR][LCM]   : STK Refresh Topo Nbr Info fail---%d\r\n\r\n", rc);
      log::FailureRecord(log::kLcm, rc, "Master refresh TOPO neighbor failed when find neighbor.");
      return kFailed;
    }
    RememberTaken(*report, now);
  } else if (found_by == kFoundByMaster) {
    STK_LCM_MasterFindLastNbrInfo(stack_port);
    // A neighbour without a unit is worked in when the protocol passes its member information on.
    if (IsStackPortId(stack_port) && STK_TopoGetUnit(&local->NbrInfo.NbrMac[stack_port - 1], units) == nullptr)
      return kOk;
  }

  log::Debug("[INFO][LCM]  :  Find Nbr MasterPro: Find topo unit, begin topo and table proc...\r\n\r\n");
  if (const STK_ERRCODE rc = STK_LCM_TopoAndTableProc(); rc != kOk) {
    log::Debug("[ERR][LCM]   : Set topo and table fail. (errcode = 0x%x)\r\n\r\n", rc);
    log::FailureRecord(log::kLcm, rc, "Master process TOPO failed when find neighbor.");
    return kFailed;
  }
  STK_LCM_SndTopoSync();
  STK_LCM_SendInnerChassisTopoSync();
  return kOk;
}

STK_ERRCODE STK_LCM_LostNbrPro(u32 net, u8 stack_port) {
  log::Debug("[ERR][LCM]   : Lost neighbor. (Net Chip Id = %d, stack port = %d)\r\n\r\n", net, stack_port);
  if (net != kLocalNet) return kFailed;
  if (!IsStackPortId(stack_port)) {
    log::Debug("[ERR][LCM]   : Wrong Stack port input. (Stack port = %d)\r\n\r\n", stack_port);
    return kFailed;
  }
  STK_LCM_LOCAL_INFO_S* local = STK_LCM_GetLCMLocalInfo();
  if (local == nullptr) return kFailed;

  if (STK_GetNetChipId() == kLocalNet) BlockStackPort(*local, stack_port);
  log::DebugAndKey("[INFO][LCM]  : Turn link state of stack port down. (Stack port = %d)\r\n\r\n", stack_port);
  RememberLostNeighbour(stack_port, local->NbrInfo.NbrMac[stack_port - 1]);
  ForgetNeighbour(*local, stack_port);

  const Owned<NeighbourReport> report = New<NeighbourReport>(kModuleLcm);
  if (!report) {
    log::Debug("[ERR][LCM]   : Malloc failed for pstSndNbrinfoMsg\r\n\r\n");
    return kNoMemory;
  }
  *report = LocalReport(kNeighbourLost, *local, stack_port);
  if (!IsElecting()) ReportLost(*report, *local);
  return kOk;
}

STK_ERRCODE STK_LCM_LostNbrFurtherPro(const NeighbourReport* report) {
  TopoNode* units = STK_LCM_GetTopoUnitInfo();
  if (units == nullptr) return kFailed;
  STK_LCM_ClearLastUpLink(report);

  log::Debug("[INFO][LCM]  : Refresh topo neighbor info when lost neighbor\r\n\r\n");
  if (const STK_ERRCODE rc = STK_LCM_RefreshTopoNbrInfo(report, units); rc != kOk) {
    log::Debug("[INFO][LCM]  : Refresh topo neighbor info failed when lost neighbor\r\n\r\n");
    log::FailureRecord(log::kLcm, rc, "Refresh TOPO neighbor failed when lost neighbor.");
    return kFailed;
  }
  if (const STK_ERRCODE rc = STK_LCM_TopoAndTableProc(); rc != kOk) {
    log::Debug("[INFO][LCM]  : Calc topo and set forwarding table failed when lost neighbor\r\n\r\n");
    log::FailureRecord(log::kLcm, rc, "Process TOPO failed when lost neighbor.");
    return kFailed;
  }
  PublishTopology();
  return kOk;
}

STK_ERRCODE STK_LCM_NbrChangePro(u32 net, u8 stack_port) {
  STK_LCM_LOCAL_INFO_S* local = STK_LCM_GetLCMLocalInfo();
  if (local == nullptr) return kChangeFailed;
  const STK_LCM_NBR_INFO_S with_newcomer = local->NbrInfo;
  if (STK_LCM_LostNbrPro(net, stack_port) != kOk) return kChangeFailed;
  CopyNeighbour(with_newcomer, stack_port, local->NbrInfo);
  // The loss has zeroed the count, but the member ports are still up, and nothing is sent on a port that counts none.
  RecountUpMembers(local->Port(stack_port));
  return STK_LCM_FindNbrPro(net, stack_port, 0) == kOk ? kOk : kChangeFailed;
}

}  // namespace swarm
