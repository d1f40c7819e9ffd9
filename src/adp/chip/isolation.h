// Keeping floods from going back into the fabric, and the other chip settings of fabric ports.
#pragma once

#include "base/codes.h"
#include "base/panel_port.h"
#include "platform/chip_acl.h"

namespace swarm {

namespace adp {

// The length of both lists of VSTK_ADP_AddIsolateAclEntry; an entry of 0 is skipped.
inline constexpr u32 kIsolationPorts = 250;

// The mode of VSTK_ADP_PhyPortFloodIsolate that blocks every kind of flood; any other spares platform::kFloodAll.
inline constexpr u32 kIsolateEveryFlood = 1;

}  // namespace adp

STK_API STK_ERRCODE STK_ADP_Set_Port_FloodBlock(u32 unit, u32 in_port, u32 out_port, u32 enable, u32 count,
                                                const u32* kinds);
STK_API STK_ERRCODE VSTK_ADP_PhyPortFloodIsolate(STK_PANEL_PORT in_port, STK_PANEL_PORT out_port, u32 enable, u32 mode);
// From the loop-back port and the CPU port of chip 0.
STK_API STK_ERRCODE VSTK_ADP_SetInternalPortIsolateState(STK_PANEL_PORT out_port, u32 enable);

STK_API STK_ERRCODE VSTK_ADP_CreateIsolateAclEntry();
// Writes the spare entries before it clears those in use, so that the isolation never lapses.
STK_API STK_ERRCODE VSTK_ADP_AddIsolateAclEntry(const STK_PANEL_PORT* in_ports, const STK_PANEL_PORT* out_ports);
STK_API void VSTK_ADP_ChangeIsolateTypeToOpCode(u32 isolation_type, u8* opcode);
STK_API STK_ERRCODE STK_XGS_CalcPortMapByTbTp(STK_PANEL_PORT port, u32 ingress, platform::AclEntry* entry);
// `add` 1 writes `entry`; any other value clears the chip's entry, and `entry` may then be null.
STK_API STK_ERRCODE STK_XGS_UpdateAclEntry(u32 unit, u32 entry_id, u32 add, platform::AclEntry* entry, u32 pipe);
STK_API STK_ERRCODE STK_XGS_DelAclEntry(u32 unit, u32 entry_id);
STK_API STK_ERRCODE VSTK_ADP_CreateCpcarGroup();

// 1 selects the new layout of the isolation rules.
STK_API u32 g_bIsNewAclRule;
STK_API u32 STK_ADP_GetIsNewAclFlag();
STK_API void STK_ADP_SetIsNewAclFlag(u32 flag);

STK_API STK_ERRCODE VSTK_ADP_SetUplinkPortSche(STK_PANEL_PORT port);
STK_API STK_ERRCODE VSTK_ADP_SetPortLookup(STK_PANEL_PORT port, u32 enable);

}  // namespace swarm
