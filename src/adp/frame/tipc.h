// Relaying the host's TIPC frames, which go out unchanged.
#pragma once

#include "adp/frame/statistics.h"
#include "base/codes.h"
#include "base/panel_port.h"

namespace swarm {

enum STK_TIPC_CAST_E : u32 { kTipcSingleCast = 0, kTipcBroadcast = 1 };

struct STK_TIPC_DEST_S {
  u32 CastType;
  u32 ChassisSlot;  // for a leaf whose parent is a chassis
  u32 Slot;         // a member ID or a leaf slot
};

// How the requests of one cast type ended.
struct STK_TIPC_ERR_STAT_S {
  u32 BadLength;
  u32 NullArgument;
  u32 OutPortDown;
  u32 PortNotFound;
  u32 StackPortDown;
  u32 NoDestModId;
  u32 NoOwnModId;
  u32 WrongSwitchMode;
  u32 BadSlot;
  u32 Other;  // success included
};

STK_API STK_TIPC_ERR_STAT_S g_stIPCSingleCastErrStat;
STK_API STK_TIPC_ERR_STAT_S g_stIPCBroadCastErrStat;

// The host's entry.
STK_API STK_ERRCODE STK_SendTipcPkt(const STK_TIPC_DEST_S* destination, u32 length, const u8* frame);
STK_API STK_ERRCODE STK_SendSingleCastPkt(const STK_TIPC_DEST_S* destination, u32 length, const u8* frame);
STK_API STK_ERRCODE STK_SendBroadcastMngPkt(u32 length, const u8* frame);
STK_API STK_ERRCODE STK_ADP_SendTipcPacket(u32 nego_type, u32 cast_type, u32 dest_slot, STK_PANEL_PORT port, u32 length,
                                           const u8* frame);

// Turns the fabric's adp::kViaStackPort into a member of either stack port; passes any other `result` on.
STK_API STK_ERRCODE STK_SelectStackPortForTipc(STK_ERRCODE result, u32 slot, STK_PANEL_PORT* port);
// The out port on a leaf whose parent is a chassis.
STK_API STK_ERRCODE STK_GetEthSingleCtrlWord(const STK_TIPC_DEST_S* destination, STK_PANEL_PORT* port);

STK_API void STK_TipcPacketErrSort(STK_ERRCODE result, STK_TIPC_ERR_STAT_S* record);
STK_API STK_ERRCODE STK_TipcPacketAfterSendSort(u32 broadcast, u32 driver_answer, STK_TIPC_PKT_STAT_S* counters);

}  // namespace swarm
