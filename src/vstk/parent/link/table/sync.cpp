/*
 * Carries the master's link table to the other parents and settles each reported port against it.
 * The master enters a report in g_stAllPortLink and sends the whole table out on its stack ports;
 * a parent that is not master merges what it receives into its own copy, position by position, and
 * passes the packet on. Two repeat loops are closed here: a reporter repeats its report until a
 * sync returns its ReportIndex, and the master repeats a sync about its own port until an
 * acknowledgement returns the sync's PacketIndex. The merge has to come before the reporter's
 * check, which reads the merged table.
 */
#include "vstk/parent/link/table/sync.h"

#include "adp/board/system_mac.h"
#include "base/log.h"
#include "lcm/local_info.h"
#include "pro/records.h"
#include "pub/debug_log.h"
#include "vstk/parent/link/alarm/sync.h"
#include "vstk/parent/link/conditions.h"
#include "vstk/parent/link/detect/verdicts.h"
#include "vstk/parent/link/mng/port_reports.h"
#include "vstk/parent/link/packets.h"
#include "vstk/parent/link/port/down.h"
#include "vstk/parent/link/ports.h"
#include "vstk/parent/link/relay.h"
#include "vstk/parent/link/table/packets.h"
#include "vstk/parent/link/table/report.h"
#include "vstk/parent/link/table/update.h"

namespace swarm {

using namespace parent;

namespace {

using Sync = VSTK_PRLCM_LINK_SYNC_PKT_S;
using Entry = VSTK_PRLCM_PORT_LINK_S::Entry;

// Shared by all table syncs on the resend list, while each entry also has a key of its own.
// StopOlderSyncs can so find the entries without having kept their keys.
constexpr u32 kSyncQueryKey = 0x05000000;
constexpr u32 kSyncRepeats = 30;

// An older table must not arrive after a newer one.
void StopOlderSyncs() {
  u32 key = 0;
  // The count bounds the loop at the number of resend keys, so it ends even if StopOneResend went
  // on finding entries.
  for (u32 left = pub::kMaxResendKeys; left > 0 && StopOneResend(kSyncQueryKey, kVstkPktLinkSync, key); --left) {
    log::Debug("[INFO][LCM]  : Delete the last port info sync resend message, message key %d.\r\n", key);
  }
}

// With `repeat`, each call takes a new key, so the syncs for two stack ports are two entries on
// the resend list and are stopped one by one. The key is written into the body before the packet
// is kept, because the acknowledgement brings PacketIndex back and VSTK_PRLCM_LinkResendMsgProc
// looks the entry up by it.
STK_ERRCODE SendSync(Sync& sync, u32 stack_port, bool repeat) {
  if (repeat) {
    sync.Ctrl.SendMode = STK_SEND_MODE_STACK_PORT;
    sync.Ctrl.OutPort = stack_port;
    sync.Body.PacketIndex = NewResendKey();
    KeepForResend(
        sync.Head,
        {.Key = sync.Body.PacketIndex, .QueryKey = kSyncQueryKey, .Times = kSyncRepeats, .Step = kEverySecond});
  }
  const STK_ERRCODE result = SendOnStackPort(sync, stack_port);
  if (result != kOk) {
    log::Debug("[ERR][LCM]   : Failed to sync all link info. (Stack portid = %u)\r\n\r\n", stack_port);
    log::FailureRecord(log::kLcm, result, "Failed to sync all link info. STACK PORT: %u.", stack_port);
  }
  return result;
}

// The length leaves out the head, because the pointer that is handed over starts at Ctrl.
STK_ERRCODE Relay(const Sync& sync, u32 in_stack_port) {
  return VSTK_PRLCM_ForwardPacket(&sync.Ctrl, sizeof(sync) - sizeof(sync.Head), in_stack_port, kVstkPktLinkSync);
}

// The master's table is the fabric's: a parent takes it, and passes it on, from its own master alone, and not from
// another stack's master that a cable between two fabrics' free stack ports has made its neighbour. The sync names no
// sender, and a fabric's two parents are neighbours: it is the master's when the neighbour on the stack port that it
// came in by is this parent's master.
bool IsFromOwnMaster(const Sync& sync) {
  const STK_PRO_GLOBAL_INFO_S* global = STK_PRO_GetStkSwitchGlobalInfo();
  const STK_LCM_LOCAL_INFO_S* stack = STK_LCM_GetLCMLocalInfo();
  const u32 stack_port = sync.Ctrl.RecvStackPort;
  // Stack port IDs count from 1 and the neighbour arrays from 0, so port 1 reads element 0. The ID
  // has to pass this check before it serves as an index.
  if (global == nullptr || stack == nullptr || !IsStackPortId(stack_port)) return false;
  const STK_LCM_NBR_INFO_S& neighbours = stack->NbrInfo;
  return neighbours.ExistFlag[stack_port - 1] == 1 && neighbours.NbrMac[stack_port - 1] == global->ActiveMasterMac;
}

// Answers in the received buffer itself. Naming the other stack port as the one it came in by
// turns the packet back toward the master. The type is set back at the end, because the caller
// still relays the same buffer as a sync.
void Acknowledge(Sync& sync) {
  const u32 stack_port = sync.Ctrl.RecvStackPort;
  sync.Body.PacketType = kLinkSyncAck;
  Relay(sync, OtherStackPort(stack_port));
  log::Debug("[INFO][LCM]  : Standby send port sync link ack msg to master.(send logic port: %d)\r\n", stack_port);
  sync.Body.PacketType = kLinkSync;
}

// Merges one position of the master's table into ours. An up entry for a different port always
// gives way, even to a free one. An accepted entry that is not up yet stays where the master's
// position is free, since the master may not have entered that port so far.
void TakeEntry(VSTK_PRLCM_PORT_LINK_S& links, Entry& ours, const Entry& theirs) {
  if (ours.IsFree() || ours.Holds(theirs.PanelPort)) {
    ours = theirs;
  } else if (ours.PortState == lcm::kPortUp) {
    log::Debug("[ERR][LCM]   : Inconsistent up port, need cover, oldPort: %x, newPort: %x\r\n", ours.PanelPort,
               theirs.PanelPort);
    ours = theirs;
  } else if (ours.DownReason == kVerdictAccepted && !theirs.IsFree()) {
    // The confirmation moves to a free position, and a later position may move it again. If ours
    // has port A at 0 and the master has B at 0 and C at 1, A goes to 1, then on to 2 when
    // position 1 is merged.
    if (Entry* spare = FreeEntry(links)) {
      *spare = ours;
    } else {
      log::Debug("[ERR][LCM]   : Valid port too many, need cover, oldPort: %x, newPort: %x\r\n", ours.PanelPort,
                 theirs.PanelPort);
    }
    ours = theirs;
  }
}

}  // namespace

STK_ERRCODE VSTK_PRLCM_MasterPortStateChg(const VSTK_PRLCM_PORT_LINK_INFO_S* report) {
  STK_LCM_LOCAL_INFO_S* stack = STK_LCM_GetLCMLocalInfo();
  if (report == nullptr || stack == nullptr) return kFailed;
  // Allocated before anything is changed, so that running out of memory leaves the table as it was
  // and the older syncs still repeating.
  const Owned<Sync> sync = NewFlaggedPacket<Sync>(kVstkPktLinkSync);
  if (!sync) return kLcmNoMemory;
  VSTK_PRLCM_LINK_SYNC_S& body = sync->Body;
  body.PacketType = kLinkSync;
  // The reporter's own index goes back to it, and it stops repeating the report by that index.
  body.ReportIndex = report->PacketIndex;
  body.PanelPort = report->PanelPort;
  body.ReporterMAC = report->ReporterMAC;
  body.FabricPort = static_cast<u8>(report->LocalLogPort);

  StopOlderSyncs();
  // The result is not looked at: a refused report is synced as well, and the reporter learns of
  // the refusal by not finding its port in the table. The update has to come before the table is
  // copied into the body.
  VSTK_PRLCM_MasterUpdateLinkInfo(report);
  if (report->PanelPort == 0 && stack->NbrLostSyncFlag != 1) {
    log::Debug("[INFO][LCM]  : Master syn Fabric-Port protocol alarm flag info, LocalLogPort: %u, PanelPort: %u\r\n",
               report->LocalLogPort, report->PanelPort);
    VSTK_PRLCM_SendFabPortBatchMsg();
  }
  // Cleared after every report, whatever its panel port, so the flag suppresses the batch message
  // for one report at most.
  stack->NbrLostSyncFlag = 0;
  if (const u32 owner = PanelPort(report->PanelPort).Slot(); owner != stack->StackId) {
    VSTK_PRLCM_ReportPortState(report->PanelPort, report->PortState, owner, report->PeerSlot, 0, 0);
  }

  // Another parent repeats its report until the sync arrives, so only our own changes need repeats.
  body.Table = g_stAllPortLink;
  return OnUpStackPorts(
      [&](u32 stack_port) { return SendSync(*sync, stack_port, report->ReporterMAC == stack->SysMac); });
}

// Only a sync about this board's own port was given a key by SendSync. An acknowledgement that
// names another reporter therefore stops nothing, and still returns kOk.
STK_ERRCODE VSTK_PRLCM_LinkResendMsgProc(const VSTK_PRLCM_LINK_SYNC_S* sync) {
  Mac board{};
  STK_GetBoardMAC(Mac::kSize, &board);
  if (IsPeerMac(board) && sync->ReporterMAC == board) StopResending(sync->PacketIndex, kVstkPktLinkSync);
  return kOk;
}

STK_ERRCODE VSTK_PRLCM_RecvLinkInfoSync(void* packet, u32 length) {
  Sync* sync = log::CheckedView<Sync>(packet, length, "RecvLinkInfoSync");
  if (sync == nullptr) return kLcmNullArgument;
  const VSTK_PRLCM_LOCAL_INFO_S* local = g_pstPRLCMLocalInfo;
  if (local == nullptr) return kFailed;
  const VSTK_PRLCM_LINK_SYNC_S& body = sync->Body;
  log::Debug(
      "[INFO][LCM]  : Receive all link sync packet, the packet is received from the port. (Fabic port: %u, memberport: %x), LogParam:%u.\r\n",
      body.FabricPort, body.PanelPort, STK_GetLogCnt());

  if (IsActiveMaster()) {
    // The master takes in acknowledgements only; a sync that reaches it is dropped without
    // touching the table or being relayed.
    if (body.PacketType != kLinkSyncAck) return kOk;
    const STK_ERRCODE result = VSTK_PRLCM_LinkResendMsgProc(&body);
    log::Debug("[INFO][LCM]  : Master delete port sync link resend msg.RetCode: %d\r\n", result);
    return result;
  }
  // Acknowledgements are not tested here. They skip the merge below and are just relayed on toward
  // the master.
  if (body.PacketType == kLinkSync && !IsFromOwnMaster(*sync)) {
    log::Debug("[INFO][LCM]  : Drop the link sync that another stack's master sent. (Stack port: %u)\r\n",
               sync->Ctrl.RecvStackPort);
    return kOk;
  }
  if (body.PacketType == kLinkSync) {
    VSTK_PRLC_SlaveUpdateAllLink(&body, &g_stAllPortLink);
    // The merge may have taken away the last up link toward a held leaf, so the leaves are checked
    // right after it.
    CheckHeldAloneLeaves();
    // The reporter sends no acknowledgement: the master repeats only syncs about its own ports, so
    // there is nothing to stop there.
    if (body.ReporterMAC == local->MAC) {
      VSTK_PRLCM_SlaveLinkSyncProc(&body);
      StopResending(body.ReportIndex, kVstkPktPortLinkInfo);
      log::Debug("[INFO][LCM]  : Delete port up report resending message. Memberport: 0x%x, Index: %u.\r\n\r\n",
                 body.PanelPort, body.ReportIndex);
    } else {
      Acknowledge(*sync);
    }
  }
  return Relay(*sync, sync->Ctrl.RecvStackPort);
}

STK_ERRCODE VSTK_PRLC_SlaveUpdateAllLink(const VSTK_PRLCM_LINK_SYNC_S* sync, VSTK_PRLCM_ALL_PORT_LINK_S* table) {
  for (u32 index = 0; index < vstk::kFabricPortCount; ++index) {
    const VSTK_PRLCM_PORT_LINK_S& theirs = sync->Table.Link[index];
    VSTK_PRLCM_PORT_LINK_S& ours = table->Link[index];
    ours.PeerMAC = theirs.PeerMAC;
    ours.UpPortCnt = theirs.UpPortCnt;
    ours.PeerSlot = theirs.PeerSlot;
    ours.PeerDevType = theirs.PeerDevType;
    ours.PeerBoardType = theirs.PeerBoardType;
    for (u32 position = 0; position < vstk::kMaxFabricMemberPorts; ++position) {
      TakeEntry(ours, ours.Member[position], theirs.Member[position]);
    }
    // Merging by position can leave one port at two positions. If ours has an accepted port A at 2
    // while the master has A at 0 and nothing at 2, both positions hold A afterwards.
    VSTK_PRLCM_ClearAllLinkRepeatPort(&ours);
  }
  return kOk;
}

// Goes from the last position down to 1 and clears an entry whose port is found at another
// position first. With port A at 0, 1 and 2, positions 2 and 1 are cleared and 0 remains; position
// 0 has nothing before it to repeat.
STK_ERRCODE VSTK_PRLCM_ClearAllLinkRepeatPort(VSTK_PRLCM_PORT_LINK_S* links) {
  for (u32 position = vstk::kMaxFabricMemberPorts - 1; position > 0; --position) {
    Entry& entry = links->Member[position];
    const Entry* first = entry.IsFree() ? nullptr : FindEntry(*links, entry.PanelPort);
    if (first == nullptr || first == &entry) continue;
    log::Debug(
        "[INFO][LCM]  : Local all link info is repeated. MemPort count:%d, PortIndex: %d , Repeat PanelPort:%x.\n\r\n",
        position, first - links->Member, entry.PanelPort);
    entry = {};
  }
  return kOk;
}

STK_ERRCODE VSTK_PRLCM_SlaveLinkSyncProc(const VSTK_PRLCM_LINK_SYNC_S* sync) {
  if (g_pstPRLCMLocalInfo == nullptr) return kFailed;
  // The port number comes from the packet and selects the record in LinksOf, so it is checked
  // first.
  if (!vstk::IsFabricPort(sync->FabricPort)) {
    log::Debug("[ERR][LCM]   : Invalid logic port, LogPort %u\r\n", sync->FabricPort);
    return kFailed;
  }
  STK_LCM_MEMPORT_S* member = FindMember(sync->FabricPort, sync->PanelPort);
  if (member == nullptr) {
    log::Debug(
        "[ERR][LCM]   : Get Phy port pointer failed in Receive link sync. InitLogPort: %u, InitPhyPort: %x\r\n\r\n",
        sync->FabricPort, sync->PanelPort);
    return kLcmCallFailed;
  }
  const Entry* entry = FindEntry(LinksOf(sync->FabricPort), sync->PanelPort);
  // Absence from the merged table is the master's refusal, so a port that is up here goes down. In
  // the opposite case, up in the table but not here, the actual state is reported once, without
  // repeats. Where both sides agree nothing is done.
  if (entry == nullptr && IsUp(*member)) {
    log::Debug("[ERR][LCM]   : Master notify that the port cannot changes up, LogPort: %u, PhyPort: %x\r\n\r\n",
               sync->FabricPort, sync->PanelPort);
    VSTK_PRLCM_MemPortDownProc(sync->FabricPort, member);
  } else if (entry != nullptr && entry->PortState == lcm::kPortUp && !IsUp(*member)) {
    VSTK_PRLCM_ReportLinkChg(sync->FabricPort, 0, 0, 0, member);
  }
  return kOk;
}

}  // namespace swarm
