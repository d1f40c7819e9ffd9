#pragma once

#include "base/codes.h"
#include "base/panel_port.h"

namespace swarm {

struct STK_PORT_CFG_CHG_S;
struct VSTK_SPINE_CFG_S;

namespace vstk {

// STK_PORT_CFG_CHG_S::PortChg as the fabric reads it. The stack's NVRAM configuration gives it other meanings.
enum FabricPortChange : u32 { kJoinFabricPort = 0, kLeaveFabricPorts = 1, kToStackMode = 2, kToServiceMode = 3 };
// STK_PORT_CFG_CHG_S::PortType.
enum ChangeScope : u32 { kChangeFabricAndNvram = 1, kChangeFabricOnly = 2 };

inline constexpr u32 kHashTypeUnchanged = 0xFFFFFFFF;

}  // namespace vstk

struct VSTK_TRUNK_CFG_CHG_S {
  u32 TrunkID;    // fabric port, 1..24
  u32 ExistFlag;  // 1 create or update, 0 delete
  u32 SlotID;
  u32 HashType;
  u32 DeteTimeOut;
  u32 NEGOFlag;
};

// The management process changed a member port.
STK_API STK_ERRCODE VSTK_ADP_UpdateGlobalVar(const STK_PORT_CFG_CHG_S* change);
STK_API STK_ERRCODE VSTK_ADP_UpdateVstkGlobalCfgVar(const STK_PORT_CFG_CHG_S* change);
// Packs the port lists of the record that the change names.
STK_API void VSTK_ADP_GlobalCfgCheck(const STK_PORT_CFG_CHG_S* change);
STK_API STK_ERRCODE VSTK_ADP_AddNewVstkPortCfg(const STK_PORT_CFG_CHG_S* change, VSTK_SPINE_CFG_S* spine);
STK_API STK_ERRCODE VSTK_ADP_DeletePortFromLgcPort(STK_PANEL_PORT port, VSTK_SPINE_CFG_S* spine);
STK_API STK_ERRCODE VSTK_ADP_AddPortForChgHG(STK_PANEL_PORT port, VSTK_SPINE_CFG_S* spine);
STK_API STK_ERRCODE VSTK_ADP_DeletePortForChgXE(STK_PANEL_PORT port, VSTK_SPINE_CFG_S* spine);
// The port stays in stack mode but leaves the fabric ports.
STK_API STK_ERRCODE VSTK_ADP_DeletePortForChgSTK(STK_PANEL_PORT port, VSTK_SPINE_CFG_S* spine);

// The management process changed a fabric port.
STK_API STK_ERRCODE VSTK_ADP_UpdateTrunkInfo(const VSTK_TRUNK_CFG_CHG_S* change);
STK_API STK_ERRCODE VSTK_ADP_AddTrunkInfo(const VSTK_TRUNK_CFG_CHG_S* change);
STK_API STK_ERRCODE VSTK_ADP_DeleteTrunkInfo(const VSTK_TRUNK_CFG_CHG_S* change);

}  // namespace swarm
