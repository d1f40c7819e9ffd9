#pragma once

#include "base/codes.h"
#include "base/types.h"

namespace swarm {

struct VSTK_RMLCM_MEMBER_PORT_S;

// Which uplinks carry traffic toward each parent ("spine"), for display. Nothing here programs the chip.
// `list` receives interface names joined by commas and has the size of a forward-table node's text.

// Appends the tables of one chip to g_stLeafForwardInfo. `packet_kind` is leaf::kUnicastTraffic or anything else.
STK_API STK_ERRCODE VSTK_RMLCM_StoreLeafForwardTableInfo(u32 leaf_id, u32 is_two_chip, u32 chip, u32 packet_kind);
// The other one of the system master and standby.
STK_API STK_ERRCODE VSTK_RMLCM_GetAnotherSpineMemID(u32 spine_id, u32* other);

STK_API STK_ERRCODE VSTK_RMLCM_GetUnicastPacketForwardTableFromLeafToSpine(u32 leaf_id, u32 spine_id, u32 is_two_chip,
                                                                           u32 chip, char* list);
STK_API STK_ERRCODE VSTK_RMLCM_GetUnicastPacketForwardTableFromSingleChipLeafToSpine(u32 leaf_id, u32 spine_id,
                                                                                     char* list);
STK_API STK_ERRCODE VSTK_RMLCM_GetUnicastPacketForwardTableFromDoubleChipLeafToSpine(u32 leaf_id, u32 spine_id,
                                                                                     u32 chip, char* list);
// *type is a leaf::SpineLink and *count the number of members that make it so.
STK_API STK_ERRCODE VSTK_RMLCM_GetUnicastPacketSingleChipLeafConnectSpineType(u32 leaf_id, u32 spine_id, u32* type,
                                                                              u32* count);
STK_API STK_ERRCODE VSTK_RMLCM_GetUnicastPacketDoubleChipLeafConnectSpineType(u32 leaf_id, u32 spine_id, u32 chip,
                                                                              u32* type, u32* count);
// Counts one member of that chip as linked to the spine or to another.
STK_API void VSTK_RMLCM_GetUnicastPacketDoubleChipLeafConnectSpineNum(u32 spine_id, u32 chip,
                                                                      const VSTK_RMLCM_MEMBER_PORT_S* member,
                                                                      u32* direct, u32* other);

// Broadcast, unknown-unicast and multicast traffic.
STK_API STK_ERRCODE VSTK_RMLCM_GetBUMPacketForwardTableFromLeafToSpine(u32 leaf_id, u32 is_two_chip, u32 chip,
                                                                       char* list);
STK_API STK_ERRCODE VSTK_RMLCM_GetBUMPacketForwardTableFromDoubleChipLeafToSpine(u32 leaf_id, u32 chip, char* list);
// *type is a leaf::FloodLink.
STK_API STK_ERRCODE VSTK_RMLCM_GetBUMPacketDoubleChipLeafConnectSpineType(u32 leaf_id, u32 chip, u32* type, u32* count);

namespace leaf {

// False, with a log line, for an ID that no leaf can have.
bool CheckLeafId(u32 leaf_id);

inline constexpr u32 kUnicastTraffic = 0;

// The best way from a chip to a spine.
enum SpineLink : u32 {
  kSpineUnlinked = 1,
  kSpineDirect = 2,
  kSpineViaOtherSpine = 3,
  kSpineViaOtherChip = 4,
  kSpineViaOtherChipAndSpine = 5,
};

enum FloodLink : u32 { kFloodUnlinked = 1, kFloodDirect = 2, kFloodViaOtherChip = 3 };

}  // namespace leaf

}  // namespace swarm
