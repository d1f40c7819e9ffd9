// The hooks that see a heartbeat before its thread does, and the switch that turns heartbeat time-outs off.
#pragma once

#include "base/codes.h"
#include "base/memory.h"
#include "base/packet.h"

namespace swarm {

enum STK_HEARTBEAT_SWITCH_E : u32 { kHeartbeatOn = 0xAA, kHeartbeatOff = 0xFF };

enum STK_HEARTBEAT_KIND_E : u32 { kHeartbeatDetect = 1, kHeartbeatHello = 2, kHeartbeatKindEnd = 3 };

// Given the control block like any packet handler, but in the driver's receive context: it must not wait.
using STK_HEARTBEAT_HOOK = STK_ERRCODE (*)(void* packet);

STK_API STK_HEARTBEAT_HOOK g_pfHeartbeatPreProFunc[kModuleCount][kHeartbeatKindEnd];
STK_API STK_ERRCODE STK_RegHeartbeatPreProFunc(u32 module, u32 kind, const STK_HEARTBEAT_HOOK* hook);
STK_API STK_ERRCODE STK_CallbackHeartbeatPreProFunc(STK_CTRL_WORD_S* ctrl, u32 module, u32 kind);

STK_API u32 g_ulStackHeartBeat;
STK_API void STK_SetStackHeartBeat(u32 value);
STK_API u32 STK_GetStackHeartBeat();

}  // namespace swarm
