// What a board is called and what it is: serial number, line-card names, chassis role.
#pragma once

#include "base/codes.h"

namespace swarm {

namespace cfg {

inline constexpr u32 kSerialNumberSize = 51;
inline constexpr u32 kBoardNameSize = 32;
inline constexpr u32 kJerichoBoardCount = 16;

}  // namespace cfg

struct STK_BOARD_NAME_S {
  u32 BoardType;
  char Name[cfg::kBoardNameSize];
};

STK_API const STK_BOARD_NAME_S g_stJerichoBoardInfo[cfg::kJerichoBoardCount];
STK_API const STK_BOARD_NAME_S g_stPackJerichoBoardInfo[cfg::kJerichoBoardCount];
STK_API const STK_BOARD_NAME_S* STK_GetJerichoBoardInfo();
// `name` is a buffer of cfg::kBoardNameSize. An electronic-label type other than 0 means a pack board.
STK_API STK_ERRCODE STK_GetBoardNameByBoardType(u32 board_type, u32 elabel_type, char* name);
STK_API STK_ERRCODE STK_GetPackBoardShowName(u32 board_type, u32 elabel_type, char* name);

STK_API u8 g_aucSerialNumber[cfg::kSerialNumberSize];
// Reads cfg::kSerialNumberSize bytes.
STK_API void STK_SetSerialNumber(const u8* serial);
STK_API u8* STK_GetSerialNumber();

STK_API STK_ERRCODE STK_GetChassisRole(u32* role);
STK_API u32 STK_IsLCDirectLinkType();
STK_API u32 STK_CardIs25GE(u32 card_type);

}  // namespace swarm
