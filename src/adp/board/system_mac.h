// The MAC address by which the other members know this switch.
#pragma once

#include "base/codes.h"
#include "base/mac.h"

namespace swarm {

struct STK_TOR_SYS_MAC_INFO_S {
  Mac SysMac;
  u32 SysMacSet;
};

// Written by the host only.
struct STK_SYS_MAC_INFO_S {
  u8 Reserved1[4];
  Mac SysMac;
  u8 Reserved2[6];
};
static_assert(sizeof(STK_SYS_MAC_INFO_S) == 16);

STK_API STK_TOR_SYS_MAC_INFO_S g_stTorSysMacInfo;
STK_API STK_SYS_MAC_INFO_S g_stStkSysMacInfo;

// `size` is the room at `mac`, at least Mac::kSize.
STK_API STK_ERRCODE STK_GetBoardMAC(u32 size, Mac* mac);
// The board's MAC, kept after the first read. An all-ones MAC resets the board.
STK_API STK_ERRCODE STK_GetStackMAC(u32 size, Mac* mac);
// The same, taking any MAC.
STK_API STK_ERRCODE STK_GeTorMAC(u32 size, Mac* mac);
// Fails once a MAC is set.
STK_API STK_ERRCODE STK_SetGlobalSysMacVar(u32 size, const Mac* mac);
STK_API STK_SYS_MAC_INFO_S* STK_GetSysMacInfo();

// Gives the internal interface "veth0" the MAC that belongs to the stack ID.
STK_API STK_ERRCODE STK_SetVth0Mac(u32 stack_id);

}  // namespace swarm
