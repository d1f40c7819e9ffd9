#pragma once

#include "base/codes.h"

namespace swarm {

struct STK_LCM_MEMPORT_S;
struct VSTK_DETECT_BODY_S;
struct VSTK_PRLCM_NBRINFO_BODY_S;

// Reports the leaf as found, on every second request, until the master has it.
STK_API STK_ERRCODE VSTK_PRLCM_GetNbrInfo(u32 fabric_port, const VSTK_DETECT_BODY_S* body,
                                          const STK_LCM_MEMPORT_S* member);
STK_API STK_ERRCODE VSTK_PRLCM_FindNbrProc(u8 logic_port, u8 leaf_port);
// The master enters its own find, and another parent's, in the topology.
STK_API STK_ERRCODE VSTK_PRLCM_FindNbrMasterProc(u8 logic_port, u8 leaf_port);
STK_API STK_ERRCODE VSTK_PRLCM_MasteRecvFindNbr(const VSTK_PRLCM_NBRINFO_BODY_S* report);

STK_API STK_ERRCODE VSTK_PRLCM_LostNbrProc(u32 logic_port);
// Removes the link from this parent's topology.
STK_API STK_ERRCODE VSTK_PRLCM_LostNbrFurtherProc(const VSTK_PRLCM_NBRINFO_BODY_S* report);
// The resend list's callback, with a copy of the loss report's body.
STK_API STK_ERRCODE VSTK_PRLCM_NbrChgResendTimeOut(void* report);

// A loss and a find in one step.
STK_API STK_ERRCODE VSTK_PRLCM_NbrChangeProc(u32 logic_port, const VSTK_DETECT_BODY_S* body);

namespace parent {

// The master has counted this parent lost and dropped its links to the leaves with it, while the links stayed up here:
// each port that has its leaf reports it found again, at the leaf's next detect packets, until the master that takes
// this parent back acknowledges it. No-op on a member that is not a parent. In the link thread, which owns these
// records: the protocol asks it by pro::AskLinkManagerToFindLeavesAgain.
void FindLeavesAgain();

}  // namespace parent

}  // namespace swarm
