#pragma once

#include "base/codes.h"
#include "base/mac.h"
#include "base/types.h"

namespace swarm {

struct VSTK_DETECT_BODY_S;

// Turns the logic port up and sets its trunk's hash mode.
STK_API STK_ERRCODE VSTK_RMLCM_FindNbrProc(u32 logic_port, u32 peer_logic_port);
// Takes the parent, the system master and the standby from a request. The logic port must be in use.
STK_API STK_ERRCODE VSTK_RMLCM_UpdateLocalInfo(u32 logic_port, const VSTK_DETECT_BODY_S* body);
// A leaf forwards no neighbour information: this only checks its arguments.
STK_API STK_ERRCODE VSTK_RMLCM_ForwNbrinfo(u32 logic_port, const void* neighbour);
STK_API STK_ERRCODE VSTK_RMLCM_RecvNbrChg(void* packet, u32 length);
// Copies the leaf protocol's system master and standby. Called from the protocol thread.
STK_API STK_ERRCODE STK_RMLCM_MacModify(const Mac* master, const Mac* standby);

namespace leaf {
// The standby that the master which the link manager follows has designated: the leaf's detect requests name it from
// then on, as they do once the parents' requests have named it. Called from the protocol thread.
void TakeDesignatedStandby(const Mac& master, const Mac& standby);
}  // namespace leaf

}  // namespace swarm
