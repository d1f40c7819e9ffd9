#pragma once

#include "base/codes.h"
#include "base/log.h"

namespace swarm {

struct VSTK_PRTOPO_TOTAL_INFO_S;

// One line of the debug log. Lost while there is no store, and when it does not fit in 599 characters.
STK_API void VSTK_PRTOPO_WriteLog(const char* format, ...) STK_PRINTF(1, 2);

// Appends to the buffer that stands between a start and an end.
STK_API void VSTK_PRTOPO_Sprintf(const char* format, ...) STK_PRINTF(1, 2);
STK_API STK_ERRCODE VSTK_PRTOPO_SetSprintfStart(char* buffer, u32 length);
STK_API STK_ERRCODE VSTK_PRTOPO_SetSprintfEnd(char* buffer, u32 length);

namespace parent {

inline constexpr u32 kMaxDumpLength = 20477;

// Takes the store away, with its line buffer, once no other thread is writing a line. Gives the store.
VSTK_PRTOPO_TOTAL_INFO_S* DetachStore();

// Writes a line of the topology's log: TopoLog("Delete remote unit. PRBranchID: %u.\r\n", branch).Key();
class TopoLog {
 public:
  template <typename... Args>
  explicit TopoLog(log::Format<Args...> text, const Args&... args) : text_(text, args...) {
    VSTK_PRTOPO_WriteLog("%s", text_.c_str());
  }

  // Repeats it in the key stream, with or without a store.
  void Key() const {
    std::string_view words = text_.view();
    if (words.ends_with("\r\n")) words.remove_suffix(2);
    log::Key(": %s\r\n\r\n", words);
  }

 private:
  log::Text text_;
};

}  // namespace parent
}  // namespace swarm
