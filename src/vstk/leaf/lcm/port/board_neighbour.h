#pragma once

#include "base/codes.h"
#include "base/types.h"

namespace swarm {

struct VSTK_DETECT_BODY_S;
struct VSTK_RMLCM_LOGIC_PORT_S;
struct VSTK_RMLCM_MEMBER_PORT_S;

// What the host's TIPC side is told about a board of a chassis parent.
struct VSTK_TOPO_NBR_CHG_INFO_S {
  u32 ChangeType;  // leaf::BoardChange
  u32 LocalStackId;
  u32 LocalSlot;  // leaf::kChassisLeafSlot
  u32 PeerStackId;
  u32 PeerSlot;
  u32 AllLost;  // 1 when no neighbour is left behind the logic port
};

// Calls the TIPC hook. Fails only when there is none.
STK_API STK_ERRCODE VSTK_TOPO_NbrChangePro(const VSTK_TOPO_NBR_CHG_INFO_S* notice);
STK_API STK_ERRCODE VSTK_RMLCM_FillNbrChangeInfo(const VSTK_RMLCM_MEMBER_PORT_S* member,
                                                 VSTK_TOPO_NBR_CHG_INFO_S* notice, u32 change_type, u32 all_lost);

// Counts a member that was just reported up toward its board.
STK_API STK_ERRCODE VSTK_RMLCM_UpdateBoardNbrInfo(const VSTK_RMLCM_MEMBER_PORT_S* member, u32 peer_stack_id);
// On every accepted request: announces a new board, and finishes a loss that the member has pending.
STK_API STK_ERRCODE VSTK_RMLCM_GetBoardNbrInfo(const VSTK_DETECT_BODY_S* body, VSTK_RMLCM_MEMBER_PORT_S* member);
// Counts a member down. Fails when the board's loss is left to the timer.
STK_API STK_ERRCODE VSTK_RMLCM_BoardNbrLostPro(const VSTK_RMLCM_MEMBER_PORT_S* member,
                                               const VSTK_RMLCM_LOGIC_PORT_S* port);
STK_API STK_ERRCODE VSTK_RMLCM_ProcLostBoardNbr(const VSTK_RMLCM_MEMBER_PORT_S* member);
// 1 to tell the board's loss now, 0 to defer it.
STK_API u32 VSTK_RMLCM_CheckLostNbrAtOnce(u32 slot, const VSTK_RMLCM_LOGIC_PORT_S* port);
// Notes that the forwarding engine of the member's board is gone.
STK_API STK_ERRCODE VSTK_RMLCM_UpdatePeerSlotFeState(const VSTK_RMLCM_MEMBER_PORT_S* member);

namespace leaf {

enum BoardChange : u32 { kBoardFound = 1, kBoardLost = 2 };

}  // namespace leaf

}  // namespace swarm
