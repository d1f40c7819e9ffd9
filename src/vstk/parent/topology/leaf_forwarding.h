#pragma once

#include "base/codes.h"

namespace swarm {

// For the leaf on each branch 3..26: which parent floods to it, how its fabric port is blocked and where its unicast
// leaves. Unchanged values are not programmed again.

// A way to a leaf through another parent.
struct VSTK_PRTOPO_CANDIDATE_S {
  u32 PRUnitIndex;
  u32 Distance;
  u32 Stackport;
};

// Another parent takes the master's choice, `forwarder`. The master keeps a valid one, or takes the smallest MAC.
STK_API STK_ERRCODE VSTK_PRTOPO_RefreshRMForwLink(u32 branch, u32 forwarder);
STK_API STK_ERRCODE VSTK_PRTOPO_SetBranchNewForwPRLink(u32 branch, u32 index);
STK_API STK_ERRCODE VSTK_PRTOPO_ClearRMForwLink(u32 branch);
STK_API STK_ERRCODE VSTK_PRTOPO_SetBranchIsolateState(u32 branch, i32 state);

STK_API STK_ERRCODE VSTK_PRTOPO_SetBranchBlockState(u32 branch, i32 state);
STK_API STK_ERRCODE VSTK_PRTOPO_RefreshBlockState(u32 branch);
STK_API STK_ERRCODE VSTK_PRTOPO_ClearBlockState(u32 branch);

STK_API STK_ERRCODE VSTK_PRTOPO_RefreshToRMForwTable(u32 branch);
STK_API STK_ERRCODE VSTK_PRTOPO_RefreshToAllRMForwTable();
// The out branch that a refresh would choose, or 0.
STK_API u32 VSTK_PRTOPO_GetOutPRBranchID(u32 branch);
// The stack port of the nearer of two candidates, or 0.
STK_API u32 VSTK_PRTOPO_GetOutStackport(const VSTK_PRTOPO_CANDIDATE_S* candidates);
STK_API STK_ERRCODE VSTK_PRTOPO_SetForwTable(u32 branch, u32 out_branch);

}  // namespace swarm
