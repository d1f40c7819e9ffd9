#pragma once

// Model names, and whether the product is sold under another brand. The "BeforeKern" calls work before the host is up.

#include "platform/api.h"

namespace platform {

inline constexpr uint32_t kBoardInfoFailed = 1;

// Which of a board's two names is meant.
inline constexpr uint32_t kOemName = 0;
inline constexpr uint32_t kOriginalName = 1;

// A board's name, or a package's version text.
struct BoardText {
  uint32_t Length;
  char Text[32];
};
static_assert(sizeof(BoardText) == 36);
static_assert(offsetof(BoardText, Text) == 4);

}  // namespace platform

// `rebranded` becomes 0 or 1.
PLATFORM_API uint32_t DEVXML_GetOemsFlag(uint32_t* rebranded);
PLATFORM_API uint32_t DEVXML_GetOemTypeBeforeKern(uint32_t* rebranded);

PLATFORM_API uint32_t DEVXML_GetBoardName(uint32_t board_type, uint32_t name_kind, platform::BoardText* name);
PLATFORM_API uint32_t DEVXML_GetBoardNameBeforeKern(uint32_t board_type, uint32_t name_kind, char* name, uint32_t size);
PLATFORM_API uint32_t DEVXML_GetHardTypeBeforeKern(uint32_t name_kind, const char* name, uint32_t* board_type);
// Translates a model name of the kind `from_kind` into the other kind.
PLATFORM_API uint32_t DEVXML_BriefNameExchange(uint32_t from_kind, const char* from, char* to, uint32_t size);

// The maker's version text for that of a rebranded package.
PLATFORM_API uint32_t DEVXML_GetInnerVer(const platform::BoardText* rebranded, platform::BoardText* inner);
