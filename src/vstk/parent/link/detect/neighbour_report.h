#pragma once

#include "base/codes.h"
#include "base/mac.h"

namespace swarm {

namespace lcm {
struct NeighbourReport;
}
struct VSTK_PRLCM_NBRINFO_BODY_S;

namespace parent {

struct ChangedNeighbour {
  Mac Address;
  u8 Flag;
};

// The entries of a report's table for the port that changed; zeros when it names no fabric port.
ChangedNeighbour ChangedNeighbourOf(const VSTK_PRLCM_NBRINFO_BODY_S& report);

// Stops repeating this parent's earlier reports about fabric logical port `logic_port`: a newer change replaces them.
void ForgetReportsOn(u32 logic_port);

// The port has lost its neighbour: an acknowledgement of a find reported before is no longer about the link that the
// port may find next.
void ForgetFindsOn(u32 logic_port);

// Another parent is lost from the stack. It may start again with its keys counted from the beginning, so no report of
// it that was taken counts any more as the one whose copies may still come.
void ForgetTakenLosses();

}  // namespace parent

// Sends a report out of the stack ports but `logic_port`, which is where the change happened or the report came in.
// This parent's own loss reports are repeated until the master answers.
STK_API STK_ERRCODE VSTK_PRLCM_ForwNbrinfo(u32 logic_port, const VSTK_PRLCM_NBRINFO_BODY_S* report);
STK_API STK_ERRCODE VSTK_PRLCM_RecvNbrinfo(void* packet, u32 length);
// The master acknowledges a report; another parent takes the acknowledgement.
STK_API STK_ERRCODE VSTK_PRLCM_AfterNbrChgProc(void* packet);
STK_API STK_ERRCODE VSTK_PRLCM_MasterNbrChgAck(u8 logic_port, const VSTK_PRLCM_NBRINFO_BODY_S* report);

// Passes the body of the stack's own neighbour packet on to every leaf.
STK_API STK_ERRCODE VSTK_PRLCM_ForwardPrNbrinfo(const lcm::NeighbourReport* record);
STK_API void VSTK_PRLCM_NbrInfoPktHostToNet(lcm::NeighbourReport* record);
STK_API void VSTK_PRLCM_NbrInfoPktNetToHost(lcm::NeighbourReport* record);

}  // namespace swarm
