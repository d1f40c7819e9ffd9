// The configuration in force: the image of the NVRAM block that every subsystem reads.
#pragma once

#include "base/codes.h"
#include "base/panel_port.h"
#include "pub/stack/nvram_layout.h"

namespace swarm {

STK_API STK_NVRAM_CFG_S* g_pstStkLocalInfo;
// Takes the place of the image's MemPort on a port-extension device.
STK_API be32 g_auiStackModePort[cfg::kMaxStackModePorts];

// Creates the image, once.
STK_API STK_ERRCODE STK_NvramCfgVar();
STK_API void STK_GlobalNvramFree();
// Null until the image is created.
STK_API STK_NVRAM_CFG_S* STK_GetNvramCfg();

// The own stack ID, or the slot of a leaf; 0xFFFFFFFF without an image.
STK_API u32 STK_GetAdpStackID();
STK_API STK_ERRCODE STK_SetRemStackID(u32 slot);
STK_API STK_ERRCODE STK_CFG_GetOldStackID(u8* old_stack_id);
STK_API STK_ERRCODE STK_CFG_SetOldStackID(u8 old_stack_id);
// The host calls it once the user has saved (or reset) the saved configuration.
STK_API STK_ERRCODE STK_CFG_SetStackVersion();

// Reload the image's port lists, and the heads of its logical ports, from NVRAM.
STK_API STK_ERRCODE STK_UpdateNvramVar();
STK_API STK_ERRCODE STK_UpdateStackPortID();

// g_auiStackModePort, never null.
STK_API be32* STK_GetLocalStackPortFor1750();
STK_API STK_ERRCODE STK_AddPortToLocalADP(STK_PANEL_PORT port);

// Dumps the image to the debug log.
STK_API STK_ERRCODE STK_GetNvramCfgInfoFromAdp();

namespace cfg {

// After a save, which writes the saved text under the ID that the member runs with: its next start, under the ID in
// NVRAM, must find its lines under that one. When the two are the same it needs no old stack ID and forgets the one
// that it had; when it takes another ID at its next start, the ID that it runs with becomes its old stack ID. A save
// that did not write the text under that ID leaves the old lines, and the old stack ID with them.
void KeepOldStackIdToTheSave();
// At start-up, before the saved text is read: a save that ended only after the member reset, as a lost merge's wait
// can run out first, wrote the text under the ID that the member runs with and left the old stack ID stored. When the
// text names nothing under the old stack ID and names the member's ID, the member forgets the old one and finds its
// lines under its ID.
void ForgetOldStackIdThatTheTextDropped();

}  // namespace cfg
}  // namespace swarm
