#include "adp/frame/heartbeat.h"

#include "base/log.h"

namespace swarm {
namespace {

constexpr bool IsHookKind(u32 kind) { return kind == kHeartbeatDetect || kind == kHeartbeatHello; }

}  // namespace

STK_HEARTBEAT_HOOK g_pfHeartbeatPreProFunc[kModuleCount][kHeartbeatKindEnd];
u32 g_ulStackHeartBeat = kHeartbeatOn;

STK_ERRCODE STK_RegHeartbeatPreProFunc(u32 module, u32 kind, const STK_HEARTBEAT_HOOK* hook) {
  if (module >= kModuleCount || !IsHookKind(kind) || hook == nullptr) return kFailed;
  g_pfHeartbeatPreProFunc[module][kind] = *hook;
  return kOk;
}

STK_ERRCODE STK_CallbackHeartbeatPreProFunc(STK_CTRL_WORD_S* ctrl, u32 module, u32 kind) {
  if (ctrl == nullptr) return kAdpNullArgument;
  if (module >= kModuleCount) return kAdpBadParameter;
  if (!IsHookKind(kind)) return kAdpBadMode;
  const STK_HEARTBEAT_HOOK hook = g_pfHeartbeatPreProFunc[module][kind];
  if (hook == nullptr) return kAdpDriverFailed;
  return hook(ctrl) == kOk ? kOk : kAdpCallFailed;
}

void STK_SetStackHeartBeat(u32 value) {
  if (value != kHeartbeatOn && value != kHeartbeatOff) {
    log::Debug("[ERR]        : Wrong stack heart beat value:%x (ON:%x, OFF:%x)\r\n", value, kHeartbeatOn,
               kHeartbeatOff);
    return;
  }
  log::DebugAndKey("[INFO]       : Set stack heart beat as %x by command, previous is %x (ON: %x, OFF: %x)\r\n", value,
                   g_ulStackHeartBeat, kHeartbeatOn, kHeartbeatOff);
  g_ulStackHeartBeat = value;
}

u32 STK_GetStackHeartBeat() { return g_ulStackHeartBeat; }

}  // namespace swarm
