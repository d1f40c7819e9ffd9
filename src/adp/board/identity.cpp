#include "adp/board/identity.h"

#include <algorithm>

#include "base/board_types.h"
#include "base/log.h"
#include "base/model.h"
#include "cfg/image.h"
#include "lcm/topology/unit.h"
#include "pub/board/attributes.h"
#include "pub/board/device_type.h"
#include "pub/board/limits.h"
#include "vstk/leaf/lcm/nego/records.h"
#include "vstk/leaf/lcm/records.h"

namespace swarm {
namespace {

struct Board {
  u32 Type;
  u32 DeviceType;
  u32 DeviceCode;  // tells apart the boards of one device type
};

constexpr Board kBoards[] = {
    {kBoard2300EI, kDevice2300EI, 1},        {kBoardRI3950RIv1, kDeviceRI3950RI, 3},
    {kBoardRI3950RIv2, kDeviceRI3950RI, 3},  {kBoardKM2450EIv1, kDeviceKM2450EI, 2},
    {kBoardKM2450EIv2, kDeviceKM2450EI, 4},  {kBoardKM2450EIv3, kDeviceKM2450EI, 2},
    {kBoardKM2450EIv4, kDeviceKM2450EI, 4},  {kBoardZE3910DOv1, kDeviceZE3910DO, 12},
    {kBoardZE3910DOv2, kDeviceZE3910DO, 13}, {kBoardDU3950DA, kDeviceDU3950DA, 14},
    {kBoardDA2410ZOv1, kDeviceDA2410ZO, 15}, {kBoardDA2410ZOv2, kDeviceDA2410ZO, 15},
    {kBoardKM1750EI, kDeviceKM1750EI, 17},   {kBoardZA2410DOv1, kDeviceZA2410DO, 18},
    {kBoardZA2410DOv2, kDeviceZA2410DO, 19}, {kBoardZA2410DOv3, kDeviceZA2410DO, 25},
    {kBoardZA2410DOv4, kDeviceZA2410DO, 27}, {kBoardZA2450VIv1, kDeviceZA2450VI, 20},
    {kBoardZA2450VIv2, kDeviceZA2450VI, 21}, {kBoardZA2450VIv3, kDeviceZA2450VI, 24},
    {kBoardZA2450VIv4, kDeviceZA2450VI, 28}, {kBoardKM3910HI, kDeviceKM3910HI, 26},
    {kBoardZI3955DOv1, kDeviceZI3955DO, 29}, {kBoardZI3955DOv2, kDeviceZI3955DO, 30},
    {kBoardZU2451RI, kDeviceZU2451RI, 31},   {kBoardKM7260EI, kDeviceKM7260EI, 32},
    {kBoardKM2455HIv1, kDeviceKM2455HI, 33}, {kBoardKM2455HIv2, kDeviceKM2455HI, 34},
    {kBoardKM2470EIv1, kDeviceKM2470EI, 35}, {kBoardKM2470EIv2, kDeviceKM2470EI, 36},
    {kBoardKM2460EIv1, kDeviceKM2460EI, 37}, {kBoardKM2460EIv2, kDeviceKM2460EI, 38},
    {kBoardKM2460EIv3, kDeviceKM2460EI, 39}, {kBoardKM1755EI, kDeviceKM1755EI, 40},
    {kBoardKM7250EIv1, kDeviceKM7250EI, 41}, {kBoardKM2480EIv1, kDeviceKM2480EI, 42},
    {kBoardKM2480EIv2, kDeviceKM2480EI, 43}, {kBoardKM2480EIv3, kDeviceKM2480EI, 44},
    {kBoardKM2480EIv4, kDeviceKM2480EI, 45}, {kBoardKM2480EIv5, kDeviceKM2480EI, 46},
    {kBoardKM2470EIv3, kDeviceKM2470EI, 51}, {kBoardVB274HI, kDeviceVB274HI, 52},
    {kBoardKM2456HIv1, kDeviceKM2456HI, 53}, {kBoardKM2456HIv2, kDeviceKM2456HI, 54},
    {kBoardKM2475EI, kDeviceKM2475EI, 55},   {kBoardKM2465EI, kDeviceKM2465EI, 56},
    {kBoardKM7250EIv2, kDeviceKM7250EI, 57}, {kBoardKM2475HI, kDeviceKM2475HI, 58},
    {kBoardKM7261EI, kDeviceKM7261EI, 59},   {kBoardKM2457EI, kDeviceKM2457EI, 60},
    {kBoardVB283HI, kDeviceVB283HI, 61},     {kBoardKM5160EI, kDeviceKM5160EI, 62},
    {kBoardKM2463, kDeviceKM2463, 66},       {kBoardKM2481, kDeviceKM2481, 67},
    {kBoardKM2465X, kDeviceKM2465X, 68},     {kBoardKM2420, kDeviceKM2420, 69},
    {kBoardKM2465SI, kDeviceKM2465SI, 70},
};

const Board* FindBoard(u32 board_type) {
  for (const Board& board : kBoards) {
    if (board.Type == board_type) return &board;
  }
  return nullptr;
}

}  // namespace

STK_ERRCODE STK_ChgProductType(u32 board_type, u32* device_type) {
  if (device_type == nullptr) {
    log::Debug("[ERR]        : DeviceType is NULL, DeviceSN: 0x%x.\r\n", board_type);
    return kNullArgument;
  }
  const Board* board = FindBoard(board_type);
  *device_type = board != nullptr ? board->DeviceType : kDeviceUnknown;
  return board != nullptr ? kOk : kFailed;
}

STK_ERRCODE STK_GetSelfDeviceType(u32* device_type) {
  if (device_type == nullptr) return kNullArgument;
  *device_type = std::min<u32>(STK_GetDeviceTypeVar(), kDeviceUnknown);
  if (*device_type != kDeviceUnknown) return kOk;

  u32 board_type = kBoardUnknown;
  if (STK_GetDeviceType(&board_type) != kOk) {
    log::Debug("[ERR]        : Failed to query device type. DeviceType: %u\r\n", board_type);
    return kFailed;
  }
  if (const STK_ERRCODE rc = STK_ChgProductType(board_type, device_type); rc != kOk) {
    log::Debug("[ERR]        : Failed to change device type. DeviceType: %u\r\n", board_type);
    return rc;
  }
  STK_SetDeviceVar(*device_type);
  return kOk;
}

STK_ERRCODE STK_GetSelfDevType(u32* device_code) {
  if (device_code == nullptr) {
    log::Debug("[ERR]        : DeviceType is NULL.\r\n");
    return kNullArgument;
  }
  *device_code = kDevCodeUnknown;
  u32 board_type = kBoardUnknown;
  if (STK_GetDeviceType(&board_type) != kOk) return kFailed;
  *device_code = adp::DeviceCodeOf(board_type);
  return *device_code != kDevCodeUnknown ? kOk : kFailed;
}

u32 adp::DeviceCodeOf(u32 board_type) {
  const Board* board = FindBoard(board_type);
  return board != nullptr ? board->DeviceCode : u32{kDevCodeUnknown};
}

u32 STK_Check2480DevWith3973(u32 board_type) {
  return board_type == kBoardKM2480EIv1 || board_type == kBoardKM2480EIv3 || board_type == kBoardKM2480EIv4;
}

STK_ERRCODE STK_GetSelfSlotID(u32* slot) {
  if (slot == nullptr) {
    log::Debug("[ERR]        : Pointer of slot is NULL.\r\n");
    return kNullArgument;
  }
  *slot = VSTK_RMLCM_GetCurrentNegoType() == VSTK_LEAF_TYPE_CHASSIS ? leaf::kChassisLeafSlot : STK_GetAdpStackID();
  return kOk;
}

u32 STK_GetDiaglogLocalSlotID() {
  const u32 stack_id = STK_GetAdpStackID();
  return pub::IsLegalStackId(stack_id) ? stack_id : 0;
}

STK_ERRCODE STK_GetSlotPresent(u32 stack_id, u32* present) {
  if (present == nullptr || !IsMemberId(stack_id)) return kOk;
  for (const lcm::TopoNode& unit : lcm::Units(STK_LCM_GetTopoUnitInfo(), kMaxMembers + 1)) {
    if (unit.StackId == stack_id) *present = 1;
  }
  return kOk;
}

}  // namespace swarm
