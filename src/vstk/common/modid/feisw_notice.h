#pragma once

#include "base/codes.h"
#include "vstk/common/modid/arrangement.h"

namespace swarm {

namespace vstk {

enum ModChange : u32 { kModDeleted = 0, kModAdded = 1 };
inline constexpr u32 kAllModIds = kModIdCount;

// VSTK_PRO_SendModInfoToFeisw, with a log line when it fails.
STK_ERRCODE NotifyFeisw(u32 mod_id, u32 change);

}  // namespace vstk

// The master tells the forwarding-engine process (FEISW) of one module ID, or of vstk::kAllModIds.
STK_API STK_ERRCODE VSTK_PRO_SendModInfoToFeisw(u32 mod_id, u32 change);

// The chip unit of its owner that carries a module ID, and its index there, counted from 1.
STK_API STK_ERRCODE VSTK_PRO_GetModUsedUint(u32 mod_id, u32* unit, u32* index);
STK_API STK_ERRCODE VSTK_PRO_GetLeafModUsedUint(u32 mod_id, u32* unit, u32* index);
STK_API STK_ERRCODE VSTK_PRO_GetModSupportPort(u32 mod_id, u32* max_port);

// Management messages 18, 19 and 10.
STK_API STK_ERRCODE VSTK_PRO_RecvFeiswStartWork(void* message, u32 length);
STK_API STK_ERRCODE VSTK_PRO_RecvFeiswModInfoAck(void* message, u32 length);
STK_API STK_ERRCODE VSTK_PRO_RecvModFromMng(void* message, u32 length);

}  // namespace swarm
