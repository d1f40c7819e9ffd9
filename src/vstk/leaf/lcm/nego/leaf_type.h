#pragma once

#include "base/codes.h"
#include "base/types.h"

namespace swarm {

struct VSTK_DETECT_BODY_S;
struct VSTK_DETECT_PKT_S;

// Once a second: proposes the other type when the current one has found no parent for its period.
STK_API STK_ERRCODE VSTK_RMLCM_LeafNegoTimePro();
// Flips the type, and the uplinks' port mode with it.
STK_API STK_ERRCODE VSTK_RMLCM_ChangeCurrentNegoType();
// Settles the type on a parent's request, and takes down the construction that lost.
STK_API STK_ERRCODE VSTK_RMLCM_LTFLeafNegoProc(const VSTK_DETECT_BODY_S* body, const VSTK_DETECT_PKT_S* request);
// Records the current type as the one that won.
STK_API STK_ERRCODE VSTK_RMLCM_SetNegoRst();
// Makes the next boot a leaf's.
STK_API STK_ERRCODE VSTK_RMLCM_SetVstackModeEnv();
// Sets the MTU of the internal interface for a chassis leaf.
STK_API STK_ERRCODE VSTK_RMLCM_SetMTU();
// Flips the type when it does not fit the port mode that the operator asks for.
STK_API void VSTK_LCM_ProcPortTypeChgMsg(u32 port_mode);

}  // namespace swarm
