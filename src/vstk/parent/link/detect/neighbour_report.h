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
