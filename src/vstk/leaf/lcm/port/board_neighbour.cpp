/*
 * Keeps a record for each parent board of a chassis and tells the TIPC hook when a board is found
 * or lost. Members reported up raise the board's PortUpNum, the first one marks the board absent,
 * and a later detect request turns that mark into a found notice. Members going down lower the
 * count, and at zero the loss is told at once or put off through LostDelay. The records also hold
 * each board's engine state, which helps decide whether the uplink ports are enabled. Notices are
 * built from these records, so a record must be current before its change is announced.
 */
#include "vstk/leaf/lcm/port/board_neighbour.h"

#include "base/log.h"
#include "pub/mng/channel.h"
#include "vstk/common/adaptation/tipc.h"
#include "vstk/common/packets/detect.h"
#include "vstk/leaf/lcm/records.h"
#include "vstk/leaf/lcm/run_state.h"
#include "vstk/leaf/lcm/walks.h"

namespace swarm {
namespace {

// What the TIPC hook is told.
enum TipcNode : u32 { kAllNeighbours = 6, kOneBoard = 7 };
enum TipcEvent : u32 { kNodeAdded = 1, kNodeRemoved = 2 };

// Values of AllLost in a notice. They matter only for a loss, where kAllLost makes the hook call
// cover all neighbours instead of one board.
constexpr u32 kSomeLeft = 0;
constexpr u32 kAllLost = 1;
constexpr u32 kDelayStart = 1;

// Sends nothing when the notice cannot be filled, for example because the member's peer slot is
// not a parent board. Callers get no result, so their own bookkeeping goes on either way.
void Announce(const leaf::Member& member, leaf::BoardChange change, u32 all_lost = kSomeLeft) {
  VSTK_TOPO_NBR_CHG_INFO_S notice{};
  if (VSTK_RMLCM_FillNbrChangeInfo(&member, &notice, change, all_lost) == kOk) VSTK_TOPO_NbrChangePro(&notice);
}

// The board in the given slot is left out of the scan because it is the one being lost. With
// boards A and B, losing A gives true only if B has NbrAbsent set.
bool AreOtherBoardsAbsent(const leaf::LocalInfo& local, u32 slot) {
  for (u32 other : leaf::ParentBoards()) {
    if (other != slot && local.BoardNbr[other].NbrAbsent == 0) return false;
  }
  return true;
}

bool IsAnyEngineWorking(const leaf::LocalInfo& local) {
  for (u32 slot : leaf::ParentBoards()) {
    if (local.BoardNbr[slot].FeState == leaf::kEngineWorks) return true;
  }
  return false;
}

bool CheckLostSlot(u32 slot) {
  if (leaf::IsParentBoard(slot)) return true;
  log::Debug("[INFO][LCM]  : Peer slot id %u is invalid when lost nbr.\r\n", slot);
  return false;
}

// Enabling and disabling pass CPM the same kUpLpuNotice, so UpLpuStatus is what differs between
// them, and it is written before the call. A failed call is logged and leaves the status enabled.
void EnablePorts(leaf::LocalInfo& local) {
  local.UpLpuStatus = leaf::kUpLpuEnabled;
  log::Debug("[INFO][LCM]  : Notify CPM to enable port after mng start work\r\n");
  if (CPM_StkSetLeafUpLpuStatus(leaf::kUpLpuNotice) != kOk) {
    log::Debug("[ERR][LCM]   : Failed to notify CPM to enable port after mng start work\r\n");
  }
}

}  // namespace

STK_ERRCODE VSTK_TOPO_NbrChangePro(const VSTK_TOPO_NBR_CHG_INFO_S* notice) {
  if (notice == nullptr) return kNullArgument;
  const vstk::TipcNodeHook hook = VSTK_GetTipcHookFun();
  if (hook == nullptr) {
    log::Debug("[ERR]        : The tipc hook function is null.\r\n");
    return kFailed;
  }

  // A ChangeType other than found or lost calls no hook and still returns kOk. A hook that returns
  // an error is logged but not passed on to the caller.
  u32 rc = kOk;
  if (notice->ChangeType == leaf::kBoardFound) {
    rc = hook(kOneBoard, notice->PeerStackId, notice->PeerSlot, kNodeAdded);
  } else if (notice->ChangeType == leaf::kBoardLost) {
    rc = hook(notice->AllLost == kAllLost ? kAllNeighbours : kOneBoard, notice->PeerStackId, notice->PeerSlot,
              kNodeRemoved);
  }
  if (rc != kOk) log::Debug("[ERR]        : Notify tipc node failed . Ret:%#x\r\n", rc);
  return kOk;
}

STK_ERRCODE VSTK_RMLCM_FillNbrChangeInfo(const VSTK_RMLCM_MEMBER_PORT_S* member, VSTK_TOPO_NBR_CHG_INFO_S* notice,
                                         u32 change_type, u32 all_lost) {
  if (member == nullptr || notice == nullptr) return kNullArgument;
  const leaf::LocalInfo* local = VSTK_RMLCM_GetLCMLocalInfo();
  if (local == nullptr) return kFailed;
  // The slot indexes BoardNbr below, so it has to be checked before the notice is built.
  const u32 slot = leaf::PeerSlotOf(*member);
  if (!leaf::IsParentBoard(slot)) {
    log::Debug("[INFO][LCM]  : The peer slotid %d is invalid when fill nbr change info.\r\n", slot);
    return kFailed;
  }
  *notice = {.ChangeType = change_type,
             .LocalStackId = local->StackId,
             .LocalSlot = leaf::kChassisLeafSlot,
             .PeerStackId = local->BoardNbr[slot].PeerStackId,
             .PeerSlot = slot,
             .AllLost = all_lost};
  return kOk;
}

STK_ERRCODE VSTK_RMLCM_UpdateBoardNbrInfo(const VSTK_RMLCM_MEMBER_PORT_S* member, u32 peer_stack_id) {
  if (!leaf::HasChassisParent()) return kOk;
  if (member == nullptr) return kNullArgument;
  // Only members reported up are counted, so the caller has to set the member's ReportState before
  // calling.
  if (!leaf::IsReportedUp(*member)) return kOk;
  leaf::LocalInfo* local = VSTK_RMLCM_GetLCMLocalInfo();
  if (local == nullptr) return kFailed;
  const u32 slot = leaf::PeerSlotOf(*member);
  if (!leaf::IsParentBoard(slot)) {
    log::Debug("[INFO][LCM]  : Peer slot id %u is invalid when update nbr info.\r\n", slot);
    return kFailed;
  }

  VSTK_RMLCM_BOARD_NBR_S& board = local->BoardNbr[slot];
  // The count is tested before it is raised, so only the first port of a board asks for a found
  // notice. From 0 the board is marked absent and the count becomes 1; a second port finds 1,
  // leaves the mark alone and makes it 2.
  if (board.PortUpNum == 0) board.NbrAbsent = 1;
  board.PeerStackId = peer_stack_id;
  ++board.PortUpNum;
  log::Debug(
      "[INFO][LCM]  : Update new panelport %#x up info for board nbr success(now up num %u), peer slot id %u, peer stack id is %u.\r\n",
      member->PanelPort, board.PortUpNum, slot, peer_stack_id);
  return kOk;
}

STK_ERRCODE VSTK_RMLCM_GetBoardNbrInfo(const VSTK_DETECT_BODY_S* body, VSTK_RMLCM_MEMBER_PORT_S* member) {
  if (body == nullptr || member == nullptr) return kFailed;
  if (!leaf::HasChassisParent()) return kOk;
  leaf::LocalInfo* local = VSTK_RMLCM_GetLCMLocalInfo();
  if (local == nullptr) return kFailed;
  const u32 slot = leaf::PeerSlotOf(*member);
  if (!leaf::IsParentBoard(slot)) {
    log::Debug("[INFO][LCM]  : Peer slot id %u is invalid when get nbr info.\r\n", slot);
    return kLcmBadParameter;
  }

  VSTK_RMLCM_BOARD_NBR_S& board = local->BoardNbr[slot];
  board.FeState = body->FEWorkState;
  // Ports are enabled once, when the board's engine works and management is running. The status
  // test keeps later requests from notifying CPM again.
  if (local->UpLpuStatus != leaf::kUpLpuEnabled && board.FeState == leaf::kEngineWorks && pub::IsMngRunning())
    EnablePorts(*local);

  // NbrAbsent is cleared with the notice, so further requests from this board do not announce it
  // again. A loss delay still running is cancelled, because the board is back.
  if (board.NbrAbsent == 1 && leaf::IsReportedUp(*member)) {
    board.NbrAbsent = 0;
    board.LostDelay = 0;
    Announce(*member, leaf::kBoardFound);
    log::Debug(
        "[KEY]        : Find new board nbr, notice tipc success, PanelPort: %#x, PeerSlotId: %u, PeerStackID: %u, PortUpNum: %d.\r\n\r\n",
        member->PanelPort, slot, board.PeerStackId, board.PortUpNum)
        .Key();
  }
  // Finishes a loss for a member that was taken back from reported up while its detect exchange
  // goes on. The pending mark is dropped even if VSTK_RMLCM_ProcLostBoardNbr only starts the
  // delay.
  if (member->BoardLostPending == 1 && board.NbrAbsent == 0 && !leaf::IsReportedUp(*member)) {
    VSTK_RMLCM_ProcLostBoardNbr(member);
    member->BoardLostPending = 0;
  }
  return kOk;
}

STK_ERRCODE VSTK_RMLCM_BoardNbrLostPro(const VSTK_RMLCM_MEMBER_PORT_S* member, const VSTK_RMLCM_LOGIC_PORT_S* port) {
  if (!leaf::HasChassisParent()) return kOk;
  if (member == nullptr || port == nullptr) return kNullArgument;
  leaf::LocalInfo* local = VSTK_RMLCM_GetLCMLocalInfo();
  const u32 slot = leaf::PeerSlotOf(*member);
  if (local == nullptr || !CheckLostSlot(slot)) return kFailed;

  VSTK_RMLCM_BOARD_NBR_S& board = local->BoardNbr[slot];
  // The guard keeps the unsigned count from wrapping when a loss arrives for a board whose count
  // is already 0.
  if (board.PortUpNum > 0) {
    --board.PortUpNum;
    log::Debug("[INFO][LCM]  : New board member port down, PeerSlotId: %u, PeerStackId: %u, NowPortUpNum: %u.\r\n",
               slot, board.PeerStackId, board.PortUpNum);
  }
  // Other ports still reach this board, for example after a count of 2 fell to 1, so the board
  // itself is not lost. Only when the logic port has no protocol-up member left, yet still has its
  // up state, is the loss of all neighbours told. Callers must therefore lower ProUpMemberNum
  // before this call and change ProState after it.
  if (board.PortUpNum > 0) {
    if (port->ProUpMemberNum == 0 && port->ProState == leaf::kPortUp) {
      Announce(*member, leaf::kBoardLost, kAllLost);
      log::Debug("[INFO][LCM]  : Lost all nbr, notice tipc success, PeerSlotId: %u, PeerStackId: %u.\r\n", slot,
                 board.PeerStackId);
    }
    return kOk;
  }

  // This was the board's last counted port, so its engine no longer counts as working, whether the
  // loss is told now or delayed.
  VSTK_RMLCM_UpdatePeerSlotFeState(member);
  if (VSTK_RMLCM_CheckLostNbrAtOnce(slot, port) != 1) {
    log::Debug("[ERR][LCM]   : Delete the board nbr wait for mement, PeerSlotId: %u, PanelPort: %#x.\r\n", slot,
               member->PanelPort);
    // The failure result tells the caller that no notice was sent and that the loss now waits on
    // LostDelay.
    board.LostDelay = kDelayStart;
    return kFailed;
  }
  Announce(*member, leaf::kBoardLost);
  log::Debug("[INFO][LCM]  : Lost board nbr, notice tipc success, PeerSlotId: %d, PeerStackId: %d.\r\n", slot,
             board.PeerStackId);
  board.LostDelay = 0;
  return kOk;
}

STK_ERRCODE VSTK_RMLCM_ProcLostBoardNbr(const VSTK_RMLCM_MEMBER_PORT_S* member) {
  if (member == nullptr) return kNullArgument;
  const u32 slot = leaf::PeerSlotOf(*member);
  leaf::LocalInfo* local = VSTK_RMLCM_GetLCMLocalInfo();
  if (!CheckLostSlot(slot) || local == nullptr) return kFailed;

  VSTK_RMLCM_BOARD_NBR_S& board = local->BoardNbr[slot];
  // With no other board present the loss is only delayed: the board keeps NbrAbsent at 0 and its
  // engine state, and no notice goes out.
  if (AreOtherBoardsAbsent(*local, slot)) {
    board.LostDelay = kDelayStart;
    return kOk;
  }
  log::Debug("[INFO][LCM]  : Lost new board nbr. PeerSlotId: %d, PortUpNum: %d.\r\n", slot, board.PortUpNum);
  // PeerStackId is not cleared with the other fields, because Announce still reads it from this
  // record.
  board.NbrAbsent = 1;
  board.LostDelay = 0;
  board.FeState = 0;
  Announce(*member, leaf::kBoardLost);
  log::Debug("[INFO][LCM]  : Lost board nbr, notice tipc success. PeerSlotId: %u, PeerStackID: %u.\r\n", slot,
             board.PeerStackId);
  return kOk;
}

// A loss is deferred only when the logic port still has protocol-up members and no other board is
// present. If ProUpMemberNum is 2 and the other boards are absent the answer is 0; if one of them
// is present, or ProUpMemberNum is 0, it is 1.
u32 VSTK_RMLCM_CheckLostNbrAtOnce(u32 slot, const VSTK_RMLCM_LOGIC_PORT_S* port) {
  const leaf::LocalInfo* local = VSTK_RMLCM_GetLCMLocalInfo();
  if (local == nullptr || port == nullptr || port->ProUpMemberNum == 0) return 1;
  return AreOtherBoardsAbsent(*local, slot) ? 0 : 1;
}

STK_ERRCODE VSTK_RMLCM_UpdatePeerSlotFeState(const VSTK_RMLCM_MEMBER_PORT_S* member) {
  if (!leaf::HasChassisParent()) return kOk;
  if (member == nullptr) return kNullArgument;
  leaf::LocalInfo* local = VSTK_RMLCM_GetLCMLocalInfo();
  if (local == nullptr) return kFailed;
  const u32 slot = leaf::PeerSlotOf(*member);
  if (!leaf::IsParentBoard(slot)) {
    log::Debug("[ERR][LCM]   : Peer slot id %u is invalid when update fe status.\r\n", slot);
    return kFailed;
  }

  u32& engine = local->BoardNbr[slot].FeState;
  if (engine != leaf::kEngineWorks) return kOk;
  // Cleared before IsAnyEngineWorking scans the boards, or this board would still count as working
  // and the ports would stay enabled.
  engine = 0;
  // Ports are disabled only if they were enabled, management is not running and no parent board
  // has a working engine. Either management or one engine is enough to keep them.
  if (local->UpLpuStatus != leaf::kUpLpuEnabled || pub::IsMngRunning() || IsAnyEngineWorking(*local)) return kOk;

  local->UpLpuStatus = leaf::kUpLpuDisabled;
  log::Debug("[INFO][LCM]  : Notify CPM to disable port when up lpu offline\r\n");
  if (const STK_ERRCODE rc = CPM_StkSetLeafUpLpuStatus(leaf::kUpLpuNotice); rc != kOk) {
    log::Debug("[ERR][LCM]   : Failed to notify CPM to disable port when up lpu offline, Ret: %x\r\n", rc);
    return kFailed;
  }
  return kOk;
}

}  // namespace swarm
