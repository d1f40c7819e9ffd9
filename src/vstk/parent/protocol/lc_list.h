#pragma once

#include "base/codes.h"
#include "pub/fabric/packets/lc_record.h"

namespace swarm {

// The leaves that have announced themselves. Only the protocol thread adds and removes records; the link thread walks
// them too, so they come from a pool.

STK_API VSTK_PRPRO_LC_INFO_HEAD_S* g_stVstkRmSwitchInfoHead;
// Reserved; stays zero.
STK_API VSTK_PRPRO_LC_INFO_S g_stVstkGlobalPRSwitchInfo;

// `packet` is the control block of an LC-INFO packet. Makes the sender's record or refreshes it.
STK_API STK_ERRCODE VSTK_PRPRO_AddLCInfo(void* packet);
// Takes a new MAC for a known slot only at the sixth packet that carries one.
STK_API STK_ERRCODE VSTK_PRPRO_RefreshAntiquatedLCInfo(void* packet);
// Makes or updates a record from a synchronised copy.
STK_API STK_ERRCODE VSTK_PRPRO_AddLCInfobyLCNode(const VSTK_PRPRO_LC_INFO_S* record);
STK_API STK_ERRCODE VSTK_PRPRO_DelLCInfo(u32 slot);
// Removes the record that the same leaf has under another slot.
STK_API STK_ERRCODE VSTK_PRPRO_DeleteRedundantLCInfo(u32 new_slot, const Mac* mac);
// The bookkeeping for a record that has aged out.
STK_API STK_ERRCODE VSTK_PRPRO_DelReduntRem(u32 slot);
// Leaves the host's slots as they are.
STK_API STK_ERRCODE VSTK_PRPRO_ClearLCInfo();
STK_API STK_ERRCODE VSTK_PRPRO_OfflineAndClearAllLC();

STK_API VSTK_PRPRO_LC_INFO_S* VSTK_PRPRO_GetLCInfoPoint(u32 slot);
// The first record, or NULL.
STK_API VSTK_PRPRO_LC_INFO_S* VSTK_PRPRO_GetLCInfoHead();
STK_API u32 VSTK_PRPRO_GetLCInfoNum();
// Both give the list head, NULL before the init.
STK_API VSTK_PRPRO_LC_INFO_HEAD_S* VSTK_PRPRO_GetSwitchInfo();
STK_API VSTK_PRPRO_LC_INFO_HEAD_S* VSTK_PRPRO_GetRemoteInfoHead();
STK_API VSTK_PRPRO_LC_INFO_S* VSTK_PRPRO_GetGlobalPRSwitchInfo();

// Once a second: ages out the leaves that never reached the topology store.
STK_API STK_ERRCODE VSTK_PRPRO_CheckLCInfoAvailable();
// Restarts the ageing.
STK_API void VSTK_PRPRO_SetInfoCheck();

// kOk when a leaf of this type may join.
STK_API STK_ERRCODE VSTK_PRPRO_ExcludeLeafTypeCheck(u32 slot, u32 device_type);
STK_API STK_ERRCODE VSTK_PRPRO_LeafLeftTrap(const VSTK_PRPRO_LC_INFO_S* record);

namespace parent {

// Makes an empty list, in place of any other. False without memory.
bool CreateLcList();
void DestroyLcList();

// The known leaves in order of arrival; none before the init.
inline auto Leaves(u32 limit = vstk::kLeafSlotCount) { return vstk::LcRecords(VSTK_PRPRO_GetLCInfoHead(), limit); }

}  // namespace parent

}  // namespace swarm
