#pragma once

#include "base/codes.h"
#include "base/types.h"

namespace swarm {

struct VSTK_PRO_LEAF_CLEAR_UPG_PKT_S;
struct VSTK_PRO_LEAF_OPER_PORT_PKT_S;
struct VSTK_PRO_LEAF_UPG_INFO_PKT_S;

// The leaf's share in an upgrade that the master drives.
struct VSTK_UPGRADE_INFO_S {
  u32 UpgState;  // leaf::kInUpgradeGroup or 0
  u32 GroupID;
  u32 OnlineAck;     // 1 while the online report waits for its acknowledgement
  u32 OpenPort;      // 1 once the ports were opened
  u32 OperPortOnce;  // 1 once the last open-port operation was done
  u32 ClosePort;     // the last close operation carried out
};

STK_API VSTK_UPGRADE_INFO_S g_stVstkUpgradeInfo;

STK_API VSTK_UPGRADE_INFO_S* VSTK_RMPRO_GetUpgInfo();
// Starts the record afresh from an assignment. An invalid group leaves it all zero.
STK_API STK_ERRCODE VSTK_RMPRO_SetUpgGroupInfo(u32 state, u32 group_id, u32 close_port);

// From the management process: leaf::UpgradeOnlineCommand and leaf::UpgradeGroupQuery.
STK_API STK_ERRCODE VSTK_RMPRO_RcvUpgOnline(void* message, u32 length);
STK_API STK_ERRCODE VSTK_RMPRO_RcvQueryUpgGrp(void* message, u32 length);

STK_API STK_ERRCODE VSTK_RMPRO_SendUpgOnline(u32 online_state);
// Once it follows another master: reports the leaf online to it again, until acknowledged, when the management process
// has reported it online in this upgrade.
STK_API void VSTK_RMPRO_ReportOnlineToNewMaster();
STK_API STK_ERRCODE VSTK_RMPRO_RcvUpgOnlineAck(void* packet, u32 length);

// The master's requests. Each is acknowledged by its own copy, once on each logic port.
STK_API STK_ERRCODE VSTK_RMPRO_RcvUpgOperPort(void* packet, u32 length);
STK_API STK_ERRCODE VSTK_RMPRO_SendUpgOperPortAck(const VSTK_PRO_LEAF_OPER_PORT_PKT_S* request);
STK_API STK_ERRCODE VSTK_RMPRO_RcvClearUpgState(void* packet, u32 length);
STK_API STK_ERRCODE VSTK_RMPRO_SendClearUpgStateAck(const VSTK_PRO_LEAF_CLEAR_UPG_PKT_S* request);
STK_API STK_ERRCODE VSTK_RMPRO_RcvNotifyUpgInfo(void* packet, u32 length);
STK_API STK_ERRCODE VSTK_RMPRO_SendNotifyUpgInfoAck(const VSTK_PRO_LEAF_UPG_INFO_PKT_S* request);

namespace leaf {

inline constexpr u32 kInUpgradeGroup = 1;
inline constexpr u32 kMaxUpgradeGroup = 2;

}  // namespace leaf

}  // namespace swarm
