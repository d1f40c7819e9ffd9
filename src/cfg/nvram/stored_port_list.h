// Editing a stored member-port list. Ports are compared under the mask of STK_GetPhyPortBase.
#pragma once

#include "base/codes.h"
#include "base/panel_port.h"
#include "cfg/nvram/nvram_store.h"

namespace swarm {

// An add overwrites with cfg::kFreePort those of `ports` that it drops.
STK_API void STK_AddOrDelPortCfg(STK_NVRAM_ACCESS_S* request, be32* ports, u32 port_count, u32 capacity, be32* list);
STK_API STK_ERRCODE STK_AddPortCfg(be32* ports, u32 port_count, u32 capacity, be32* list, u32* not_added);
// Drops the ports that are empty or already in `list`; `port_count` comes back as the number that is left.
STK_API STK_ERRCODE STK_DelRepeatPort(be32* ports, u32 capacity, u32* port_count, const be32* list);
STK_API STK_ERRCODE STK_DeletePortCfg(const be32* ports, u32 port_count, u32 capacity, be32* list, u32* not_found);

// Removes repeated ports and moves the rest to the front.
STK_API STK_ERRCODE STK_CompressPortCfg(i32 length_in_bytes, be32* list);
// `list` has cfg::kMaxStackModePorts entries.
STK_API STK_ERRCODE STK_DelPortFromLocalADP(STK_PANEL_PORT port, be32* list);

}  // namespace swarm
