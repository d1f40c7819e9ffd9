#include "pub/debug_log.h"

#include <algorithm>
#include <cstdarg>
#include <cstring>

#include "adp/board/identity.h"
#include "base/log.h"
#include "base/memory.h"
#include "base/shared_count.h"
#include "base/text.h"
#include "platform/logs.h"
#include "platform/safe_string.h"
#include "pub/board/flags.h"
#include "pub/os/environment.h"

namespace swarm {
namespace {

constexpr u32 kLineSize = 600;
constexpr u32 kPieceSize = 200;  // what the host's log dump takes in one call
constexpr u32 kScratchSize = 1024;

void DumpInPieces(bool timed, u32 stream, std::string_view line) {
  const auto dump = timed ? SUPPORT_COMMON_LogDumpEvent : SUPPORT_COMMON_LogDumpEvent_NoTime;
  while (!line.empty()) {
    char piece[kPieceSize];
    CopyText(piece, line);
    const u32 length = std::min<u32>(line.size(), kPieceSize - 1);
    dump(stream, piece, length);
    line.remove_prefix(length);
  }
}

}  // namespace

u32 g_ulStackLogSwitch;
u32 g_ulGlobalLogCnt;

void STK_Log(u32 timed, u32 stream, const char* format, ...) {
  char line[kLineSize];
  va_list arguments;
  va_start(arguments, format);
  const int length = vsprintf_s(line, sizeof(line), format, arguments);
  va_end(arguments);
  if (length < 0) return;
  DumpInPieces(timed != 0, STK_ChangeSubModule(stream), TextOf(line));
}

u32 STK_ChangeSubModule(u32 stream) { return stream; }

void STK_WriteDiagLog(u32 log_id, const char* module, STK_ERRCODE code, const char* format, ...) {
  auto message = New<char>(kModuleLog, kScratchSize);
  if (!message) return;
  va_list arguments;
  va_start(arguments, format);
  // A failure leaves an empty message, which still goes out.
  vsprintf_s(message.get(), kScratchSize, format, arguments);
  va_end(arguments);

  const u32 slot = STK_GetDiaglogLocalSlotID();
  if (slot == 0) return;
  char slot_text[8];
  log::FormatTo(slot_text, "%u", slot);

  const u32 component = STK_GetADPStackMngCID();
  if (log_id == log::kNoticeId) {
    SRV_DiagLog(component, log_id, "%s%s%s", slot_text, module, message.get());
  } else if (log_id == log::kFailureId) {
    SRV_DiagLog(component, log_id, "%s%s%u%s", slot_text, module, code, message.get());
  }
}

void STK_WriteLogToBuf(char* dump, const char* format, ...) {
  auto piece = New<char>(kModuleLog, kScratchSize);
  if (!piece) {
    log::Debug("[ERR]        : failed to malloc log buffer.\r\n");
    return;
  }
  va_list arguments;
  va_start(arguments, format);
  const int length = vsprintf_s(piece.get(), kScratchSize, format, arguments);
  va_end(arguments);
  if (length < 0) return;

  const std::size_t used = strnlen(dump, log::kDumpSize);
  if (used + length > log::kDumpSize) {
    log::Debug("[ERR]        : failed to copy log buffer.\r\n");
    return;
  }
  std::memcpy(dump + used, piece.get(), length);
  dump[log::kDumpSize - 1] = '\0';
}

u32 STK_GetLogSwitch() { return g_ulStackLogSwitch; }

void STK_SetLogSwitch(u32 value) { g_ulStackLogSwitch = value; }

void STK_SetLogSwitchByEnv() {
  constexpr u32 kValueSize = 16;
  STK_SetLogSwitch(pub::ReadEnv(pub::Env::kPersistent, "stack_log_switch", kValueSize).Number());
}

u32 STK_GetLogCnt() { return CountShared(g_ulGlobalLogCnt); }  // every thread that logs

}  // namespace swarm
