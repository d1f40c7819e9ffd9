#pragma once

#include "base/codes.h"
#include "base/types.h"

namespace swarm {

namespace leaf {
struct PortDownNotice;
}  // namespace leaf

// Posts a message that begins with its type and body length to the link manager. `module` must be the fabric link
// manager's. Fails when the message could not be queued.
STK_API STK_ERRCODE VSTK_RMPRO_SendTreadMsg(const void* data, u32 length, u32 module);
STK_API STK_ERRCODE VSTK_RMPRO_StateChangeNotifyMsg(u32 new_state, u32 old_state);
STK_API STK_ERRCODE STK_RMPRO_NoticePortDownToLCM(const leaf::PortDownNotice* notice);

// The link manager has lost parents. Resets the leaf when neither master nor standby is left.
STK_API STK_ERRCODE VSTK_RMPRO_NbrLostDelAlone(void* message, u32 length);
// Programs the routes that the link manager of a running leaf has decided on.
STK_API STK_ERRCODE VSTK_RMPRO_UpdateRouteTable(void* message, u32 length);

}  // namespace swarm
