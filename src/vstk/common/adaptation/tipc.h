#pragma once

#include "base/codes.h"
#include "base/panel_port.h"

namespace swarm {

namespace vstk {

// What the host's TIPC module registers. The library only keeps the out-port callback.
using TipcNodeHook = u32 (*)(u32 node_kind, u32 stack_id, u32 slot, u32 event);
using TipcOutPortCallback = void (*)();
using TipcAddAclEntryHook = u32 (*)();

struct TipcHooks {
  TipcNodeHook Node;
  TipcOutPortCallback OutPort;
  TipcAddAclEntryHook AddAclEntry;
};

inline constexpr u32 kFabricTipcGroup = 9;  // the layer-2 multicast group that carries TIPC across the fabric
inline constexpr STK_PANEL_PORT kCpuPort = 0;
enum TipcGroupOperation : u32 { kTipcGroupDelete = 0, kTipcGroupAdd = 1 };

}  // namespace vstk

STK_API vstk::TipcHooks g_stTipcCallBackFunList;

STK_API STK_ERRCODE VSTK_TipcHookFunctionReg(vstk::TipcNodeHook hook);
STK_API STK_ERRCODE VSTK_TipcOutPortCallbackReg(vstk::TipcOutPortCallback callback);
STK_API void VSTK_TipcAddAclEntryReg(vstk::TipcAddAclEntryHook hook);
STK_API vstk::TipcNodeHook VSTK_GetTipcHookFun();
STK_API vstk::TipcOutPortCallback VSTK_GetTipcOutPortHookFun();
STK_API vstk::TipcAddAclEntryHook VSTK_GetTipcAddAclEntryFun();

// Has the host add the ACL entry that TIPC needs on a chassis leaf. Fails only without a hook.
STK_API STK_ERRCODE VSTK_ACL_NotifyTipcAddEntry();
STK_API STK_ERRCODE VSTK_PortAddDelTipcGroup(STK_PANEL_PORT port, u32 group, u32 operation);

}  // namespace swarm
