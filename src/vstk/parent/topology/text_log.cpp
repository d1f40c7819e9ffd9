#include "vstk/parent/topology/text_log.h"

#include <cstdarg>

#include "base/memory.h"
#include "platform/safe_string.h"
#include "pub/os/mutex.h"
#include "vstk/parent/topology/store.h"

namespace swarm {

using namespace parent;

namespace {

constexpr u32 kLineSize = 600;
constexpr u32 kPieceSize = 1024;

// The link thread and the protocol thread share the line buffer.
pthread_mutex_t line_mutex = PTHREAD_MUTEX_INITIALIZER;

}  // namespace

VSTK_PRTOPO_TOTAL_INFO_S* parent::DetachStore() {
  const pub::ScopedLock lock(line_mutex);
  VSTK_PRTOPO_TOTAL_INFO_S* store = std::exchange(g_pstPRTopoTotalInfo, nullptr);
  if (store == nullptr) return nullptr;
  if (store->LogBufferAddr != nullptr) Free(kModuleOther, store->LogBufferAddr);
  store->LogBufferCursorAddr = nullptr;
  return store;
}

void VSTK_PRTOPO_WriteLog(const char* format, ...) {
  const pub::ScopedLock lock(line_mutex);
  if (format == nullptr || g_pstPRTopoTotalInfo == nullptr) return;
  if (VSTK_PRTOPO_GetLogBufferAddr() == nullptr)
    VSTK_PRTOPO_SetLogBufferAddr(New<char>(kModuleOther, kLineSize).Release());
  char* line = VSTK_PRTOPO_GetLogBufferAddr();
  if (line == nullptr) return;

  va_list arguments;
  va_start(arguments, format);
  const int length = vsprintf_s(line, kLineSize, format, arguments);
  va_end(arguments);
  if (length >= 0) log::Debug("%s", std::string_view(line, strnlen(line, kLineSize - 1)));
}

void VSTK_PRTOPO_Sprintf(const char* format, ...) {
  char* cursor = VSTK_PRTOPO_GetCurrSprintfAddr();
  const u32 room = VSTK_PRTOPO_GetSprintfLenLeft();
  if (format == nullptr || cursor == nullptr || room == 0 || room > kMaxDumpLength) return;

  va_list arguments;
  va_start(arguments, format);
  const int length = vsprintf_s(cursor, room < kPieceSize ? room : kPieceSize, format, arguments);
  va_end(arguments);
  if (length < 0) return;
  VSTK_PRTOPO_SetCurrSprintfAddr(cursor + length);
  VSTK_PRTOPO_SetSprintfLenLeft(room - static_cast<u32>(length));
}

STK_ERRCODE VSTK_PRTOPO_SetSprintfStart(char* buffer, u32 length) {
  if (buffer == nullptr || length > kMaxDumpLength) return kFailed;
  VSTK_PRTOPO_SetCurrSprintfAddr(buffer);
  VSTK_PRTOPO_SetSprintfLenLeft(length);
  return kOk;
}

STK_ERRCODE VSTK_PRTOPO_SetSprintfEnd(char* buffer, u32 length) {
  if (buffer == nullptr) return kFailed;
  if (length != 0) buffer[length - 1] = '\0';
  VSTK_PRTOPO_SetCurrSprintfAddr(nullptr);
  VSTK_PRTOPO_SetSprintfLenLeft(0);
  return kOk;
}

}  // namespace swarm
