#include "pub/mng/user_log.h"

#include <cstdarg>

#include "base/log.h"
#include "platform/safe_string.h"
#include "pub/debug_log.h"
#include "pub/mng/channel.h"
#include "pub/mng/log_writers.h"

namespace swarm {
namespace {

constexpr u32 kMaxKeptLength = 99;
constexpr u32 kAlarmActive = 1;

STK_PRINTF(4, 0) void Write(u32 type, u32 virtual_system, u32 id, const char* format, va_list arguments) {
  char text[500] = {};
  if (vsprintf_s(text, sizeof(text), format, arguments) < 0) return;
  const u32 length = pub::TerminatedLength(text);
  if (pub::IsMngRunning()) {
    STK_ProcParaLogMsg(type, virtual_system, id, text, length);
  } else {
    STK_ThreadSaveLog(type, virtual_system, id, length, text);
  }
}

STK_ERRCODE Reported(STK_ERRCODE rc, u32 type) {
  if (rc != kOk)
    log::Event("Write user log return %#x, LogType: %u(0: LOG, 1: ALARM, 2: ALARM RESUME).", rc, type).KeyEvent();
  return rc;
}

}  // namespace

void STK_WriteUserLog(u32 type, u32 id, const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  Write(type, 0, id, format, arguments);
  va_end(arguments);
}

void STK_WriteUserLogVs(u32 type, u32 virtual_system, u32 id, const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  Write(type, virtual_system, id, format, arguments);
  va_end(arguments);
}

STK_ERRCODE STK_ProcParaLogMsg(u32 type, u32 virtual_system, u32 id, char* text, u32 length) {
  const u32 cid = STK_ADP_GetMngCid();
  if (text == nullptr) return kNullArgument;

  if (type == pub::kUserLog) {
    log::Debug("[INFO]       : Write user log ,the logid is %x, VSID is %u. LogCnt :%d.\r\n", id, virtual_system,
               STK_GetLogCnt());
    STK_LOG_WRITER* writer = STK_GetSTACKLogFunc(id);
    return writer == nullptr ? kFailed : Reported(writer(virtual_system, id, cid, text, length), type);
  }
  if (type != pub::kAlarmRaise && type != pub::kAlarmClear) return kOk;

  platform::DateTime now{};
  if (STK_GetSystime(&now) != kOk) {
    log::Debug("[INFO]       : Get System time failed.\r\n");
    return kFailed;
  }
  STK_ALARM_WRITER* writer = STK_GetSTACKAlarmFunc(id);
  return writer == nullptr ? kFailed : Reported(writer(type, id, cid, &now, text, length), type);
}

void STK_ThreadSaveLog(u32 type, u32 virtual_system, u32 id, u32 length, const char* text) {
  if (text == nullptr || length > kMaxKeptLength) return;
  pub::Keep(g_stAdpMsgLocalVar.UserLogs, {id, length, virtual_system, type, nullptr}, text, length);
}

void STK_WriteMemToLOG() {
  pub::Drain(g_stAdpMsgLocalVar.UserLogs, [](STK_USER_LOG_NODE_S& node) {
    STK_ProcParaLogMsg(node.Type, node.VirtualSystem, node.Id, pub::TextAfter(node), node.Length);
  });
}

STK_ERRCODE STK_GetAlarmState(u32 /*alarm*/, u32* state) {
  if (state == nullptr) return kNullArgument;
  *state = kAlarmActive;
  return kOk;
}

}  // namespace swarm
