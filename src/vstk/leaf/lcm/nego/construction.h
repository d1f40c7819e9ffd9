#pragma once

#include "base/codes.h"
#include "base/types.h"

namespace swarm {

// Builds the channels and the construction that the switch mode asks for. Returns the multicast group's result.
STK_API STK_ERRCODE VSTK_RMLCM_LeafTypeInit();

// HiGig uplinks in the fabric trunks, with the flood block between them.
STK_API STK_ERRCODE VSTK_RMLCM_TorLeafConstruct();
STK_API STK_ERRCODE VSTK_RMLCM_TorLeafDestruct();
// One Eth-Trunk a logic port.
STK_API STK_ERRCODE VSTK_RMLCM_ChassisLeafConstruct();
STK_API STK_ERRCODE VSTK_RMLCM_ChassisLeafDestruct();
// Both constructions, for as long as the type is open.
STK_API STK_ERRCODE VSTK_RMLCM_LeafConstruct();
// Leaves the port modes as they are.
STK_API STK_ERRCODE VSTK_RMLCM_LeafDestruct();
// Creates the tor leaf's trunks and sub-trunks. Failures are only logged.
STK_API STK_ERRCODE VSTK_RMLCM_CreateTrunk();

}  // namespace swarm
