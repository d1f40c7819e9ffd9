#pragma once

#include "base/codes.h"
#include "base/types.h"

namespace swarm {

struct VSTK_GLOBAL_PORT_S;

// Allocates the local info afresh. The bare "no memory" reason means that there is no NVRAM image.
STK_API STK_ERRCODE VSTK_RMLCM_GlobalVarInit();
// Builds the logic ports and member chains from the uplink port list, then seeds the view of the parents.
STK_API STK_ERRCODE VSTK_RMLCM_ChanelGlobalVarInit();
// The build step alone: "all processed" when it built the chains, 0 when it refused the port count.
STK_API STK_ERRCODE VSTK_RMLCM_RemoteGlobalInit(const VSTK_GLOBAL_PORT_S* uplinks);
STK_API void VSTK_RMLCM_InitLocalGlobalVar();
// Refreshes the local info and the stack link manager's records from the configuration.
STK_API STK_ERRCODE VSTK_RMLCM_GlobalVarRestor();
// Raises *count to the model's limit of uplink ports; the caller presets leaf::kDefaultMaxUplinks.
STK_API void VSTK_RMLCM_GetMaxPortCnt(u32* count);

// These three release every member and the local info, and leave the chip alone.
STK_API void VSTK_RMLCM_GlobalVarFree();
STK_API STK_ERRCODE VSTK_RMLCM_FreeChanelGlobalVar();
STK_API STK_ERRCODE VSTK_RMLCM_FreeRMLocalResouce();
// Takes every member out of service and releases it, then the local info.
STK_API STK_ERRCODE VSTK_RMLCM_FreeAllMemPort();
// Takes the members of one interface type out of service and releases them. MemberNum stays.
STK_API STK_ERRCODE VSTK_RMLCM_FreeMemPort(u32 interface_type);

namespace leaf {

inline constexpr u32 kDefaultMaxUplinks = 4;

}  // namespace leaf

}  // namespace swarm
