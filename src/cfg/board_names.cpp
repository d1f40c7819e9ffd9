#include "cfg/board_names.h"

#include <cstring>
#include <span>

#include "base/board_types.h"
#include "base/log.h"
#include "cfg/image.h"

namespace swarm {
namespace {

STK_ERRCODE CopyName(std::span<const STK_BOARD_NAME_S> table, u32 board_type, char* name) {
  for (const STK_BOARD_NAME_S& row : table) {
    if (row.BoardType != board_type) continue;
    std::memcpy(name, row.Name, sizeof(row.Name));
    return kOk;
  }
  return kFailed;
}

}  // namespace

const STK_BOARD_NAME_S g_stJerichoBoardInfo[cfg::kJerichoBoardCount] = {
    {0x14000238, "KM-LPU-J38"}, {0x14000239, "KM-LPU-J39"}, {0x1400023A, "KM-LPU-J3A"}, {0x14000242, "KM-LPU-J42"},
    {0x14000243, "KM-LPU-J43"}, {0x14000244, "KM-LPU-J44"}, {0x14000245, "KM-LPU-J45"}, {0x14000246, "KM-LPU-J46"},
    {0x14000251, "KM-LPU-J51"}, {0x14000252, "KM-LPU-J52"}, {0x14000253, "KM-LPU-J53"}, {0x14000254, "KM-LPU-J54"},
    {0x14000250, "KM-LPU-J50"}, {0x14000255, "KM-LPU-J55"}, {0x14000265, "KM-LPU-J65"}, {0x14000266, "KM-LPU-J66"},
};

const STK_BOARD_NAME_S g_stPackJerichoBoardInfo[cfg::kJerichoBoardCount] = {
    {0x14000238, "KM-LPU-J38-P"}, {0x14000239, "KM-LPU-J39-P"}, {0x1400023A, "KM-LPU-J3A-P"},
    {0x14000242, "KM-LPU-J42-P"}, {0x14000243, "KM-LPU-J43-P"}, {0x14000244, "KM-LPU-J44-P"},
    {0x14000245, "KM-LPU-J45-P"}, {0x14000246, "KM-LPU-J46-P"}, {0x14000251, "KM-LPU-J51-P"},
    {0x14000252, "KM-LPU-J52-P"}, {0x14000253, "KM-LPU-J53-P"}, {0x14000254, "KM-LPU-J54-P"},
    {0x14000250, "KM-LPU-J50-P"}, {0x14000255, "KM-LPU-J55-P"}, {0x14000265, "KM-LPU-J65-P"},
    {0x14000266, "KM-LPU-J66-P"},
};

u8 g_aucSerialNumber[cfg::kSerialNumberSize];

const STK_BOARD_NAME_S* STK_GetJerichoBoardInfo() { return g_stJerichoBoardInfo; }

STK_ERRCODE STK_GetBoardNameByBoardType(u32 board_type, u32 elabel_type, char* name) {
  if (name == nullptr) return kNullArgument;
  if (elabel_type == 0) return CopyName(g_stJerichoBoardInfo, board_type, name);
  if (STK_GetPackBoardShowName(board_type, elabel_type, name) != kOk) return kFailed;
  log::Debug("[INFO]       : Get board name %s by BoardType: %#x, ElableType: %#x.\r\n", name, board_type, elabel_type);
  return kOk;
}

STK_ERRCODE STK_GetPackBoardShowName(u32 board_type, u32 elabel_type, char* name) {
  if (name == nullptr) return kNullArgument;
  return elabel_type == 0 ? kFailed : CopyName(g_stPackJerichoBoardInfo, board_type, name);
}

void STK_SetSerialNumber(const u8* serial) {
  if (serial == nullptr) {
    log::Debug("[ERR]        : Failed to copy stack serial number, ret: 0x%x\r\n", kNullArgument);
    return;
  }
  std::memmove(g_aucSerialNumber, serial, sizeof(g_aucSerialNumber));
}

u8* STK_GetSerialNumber() { return g_aucSerialNumber; }

STK_ERRCODE STK_GetChassisRole(u32* role) {
  if (role == nullptr) return kNullArgument;
  const STK_NVRAM_CFG_S* image = g_pstStkLocalInfo;
  if (image == nullptr) return kFailed;
  *role = image->ChassisRole;
  return kOk;
}

// Only a chassis can link its line cards directly.
u32 STK_IsLCDirectLinkType() { return 0; }

u32 STK_CardIs25GE(u32 card_type) { return card_type == kCard7260With25Ge || card_type == kCard7260With25GeV2; }

}  // namespace swarm
