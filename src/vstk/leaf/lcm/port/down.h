#pragma once

#include "base/codes.h"
#include "base/log.h"
#include "base/types.h"

namespace swarm {

struct VSTK_RMLCM_LOCAL_INFO_S;
struct VSTK_RMLCM_MEMBER_PORT_S;

// Takes a member out of service, and with the last one loses the neighbour. Fails for a member that was not fully up,
// which only forgets its peer.
STK_API STK_ERRCODE VSTK_RMLCM_MemPortDownProc(VSTK_RMLCM_MEMBER_PORT_S* member, u8 logic_port);
// Turns the member's protocol state down without touching the chip.
STK_API STK_ERRCODE VSTK_RMLCM_PortStateProc(u32 logic_port, VSTK_RMLCM_MEMBER_PORT_S* member);
// Takes every protocol-up member of the logic port down.
STK_API STK_ERRCODE VSTK_RMLCM_LogPortDownProc(u32 logic_port);

// Inter-thread message 9, from the leaf protocol. Body: leaf::PortDownNotice.
STK_API STK_ERRCODE VSTK_RMLCM_RecvPortDownPro(void* body);
// Body: leaf::PortCommand.
STK_API STK_ERRCODE VSTK_RMLCM_RecvShutdownPort(void* body);
// Body: leaf::PortAttributeCommand.
STK_API STK_ERRCODE VSTK_RMLCM_RcvMngPortAttribteMsg(void* body);

namespace leaf {

// Records that a member which is to go down was never fully up. The logic port must be in use.
log::Event LogNotReallyUp(const VSTK_RMLCM_LOCAL_INFO_S& local, const VSTK_RMLCM_MEMBER_PORT_S& member, u32 logic_port);

}  // namespace leaf

}  // namespace swarm
