#pragma once

#include "base/codes.h"
#include "base/panel_port.h"
#include "base/wire.h"

namespace swarm {

struct STK_LCM_STACKPORT_S;
struct STK_PORT_CFG_CHG_S;
struct VSTK_PRLCM_FABRIC_PORT_S;

namespace parent {

inline constexpr STK_ERRCODE kNotMember = 0x217;
inline constexpr STK_ERRCODE kNoConfigRecords = 0x11040012;

// Acts as if the management process had sent this change. `mode` is a vstk::FabricPortChange.
STK_ERRCODE ChangePort(u32 mode, u32 trunk, STK_PANEL_PORT port, u32 stack_id);

}  // namespace parent

struct VSTK_PRLCM_PORT_CFG_MSG_S {
  be32 PortChgMode;  // vstk::FabricPortChange
  be32 TrunkID;
  be32 PanelPort;
  be32 StackID;  // every parent records the change; only this one acts on it
  u8 Reserved[48];
};
static_assert(sizeof(VSTK_PRLCM_PORT_CFG_MSG_S) == 64);

STK_API STK_ERRCODE VSTK_PRLCM_RecvMNGPortCfgChg(void* message, u32 length);

// Takes the port out of the stack ports and the other fabric ports first.
STK_API STK_ERRCODE VSTK_PRLCM_AddPortInTrunk(const STK_PORT_CFG_CHG_S* request);
STK_API STK_ERRCODE VSTK_PRLCM_AddPortInTrunkProc(const STK_PORT_CFG_CHG_S* request);
STK_API STK_ERRCODE VSTK_PRLCM_AddPortLinkNode(const STK_PORT_CFG_CHG_S* request, VSTK_PRLCM_FABRIC_PORT_S* port);

STK_API STK_ERRCODE VSTK_PRLCM_DelPortFromAllVStkPort(const STK_PORT_CFG_CHG_S* request);
// From the stack ports too.
STK_API STK_ERRCODE VSTK_PRLCM_DelPortFromALLTrunk(const STK_PORT_CFG_CHG_S* request);
// The request's TrunkID names the port whose record is given.
STK_API STK_ERRCODE VSTK_PRLCM_DelPortFromVStkPort(const STK_PORT_CFG_CHG_S* request, VSTK_PRLCM_FABRIC_PORT_S* port);
STK_API STK_ERRCODE VSTK_PRLCM_DelPortFromStkPort(const STK_PORT_CFG_CHG_S* request, STK_LCM_STACKPORT_S* port);

}  // namespace swarm
