#pragma once

#include "base/codes.h"
#include "base/fabric_limits.h"
#include "base/packet.h"
#include "base/panel_port.h"

namespace swarm {

// The whole fabric configuration at once. Two blocks follow, each a type-length head and its list: the ports that are
// to be stack ports, then the trunks.
struct VSTK_PRLCM_MUL_TRUNK_CFG_MSG_S {
  u8 Reserved[4];
  be32 TotalLength;  // of both blocks
  STK_TLV_HEAD_S PortBlock;
};
static_assert(sizeof(VSTK_PRLCM_MUL_TRUNK_CFG_MSG_S) == 16);

struct VSTK_PRLCM_MUL_PORT_CFG_S {
  be32 TrunkID;
  be32 SlotID;
  be32 PortNum;
  u8 Reserved1[4];
  be32 PanelPort[vstk::kMaxFabricMemberPorts];
  u8 Reserved2[256];
};
static_assert(sizeof(VSTK_PRLCM_MUL_PORT_CFG_S) == 304);

STK_API STK_ERRCODE VSTK_PRLCM_RecvMulTrunkCfgChg(void* message, u32 length);

// Delete the trunks that are no longer listed. `length` is the handler's.
STK_API STK_ERRCODE VSTK_PRLCM_PortConfitProc(const VSTK_PRLCM_MUL_TRUNK_CFG_MSG_S* message, u32 length);
STK_API STK_ERRCODE VSTK_PRLCM_LogPortConfitProc(const STK_TLV_HEAD_S* trunk_block);

STK_API STK_ERRCODE VSTK_PRLCM_PhyPortProc(const STK_TLV_HEAD_S* port_block, u32 length);
STK_API STK_ERRCODE VSTK_PRLCM_RecvMulPortCfgChg(VSTK_PRLCM_MUL_PORT_CFG_S* trunk);
// Removes the ports that the trunk no longer lists.
STK_API STK_ERRCODE VSTK_PRLCM_LocalLogPortProc(const VSTK_PRLCM_MUL_PORT_CFG_S* trunk);

// Remove every configured member port that is in neither list.
STK_API STK_ERRCODE VSTK_PRLCM_AllPortConfitProc(const STK_TLV_HEAD_S* port_block, const STK_TLV_HEAD_S* trunk_block);
STK_API STK_ERRCODE VSTK_PRLCM_AllDevConfitProc(const STK_PANEL_PORT* ports, u32 count);

}  // namespace swarm
