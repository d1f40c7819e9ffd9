#include "pub/board/limits.h"

#include "adp/chip/chips.h"
#include "base/board_types.h"
#include "base/log.h"
#include "base/model.h"
#include "pub/board/attributes.h"
#include "pub/board/device_type.h"

namespace swarm {
namespace {

// Builds of this version differ in how they handle some messages.
constexpr u32 kTransitionVersion = 0x10600464;

bool IsOld(u32 version, u32 number, u32 boundary) {
  return version < kTransitionVersion || (version == kTransitionVersion && number < boundary);
}

}  // namespace

u32 STK_GetMaxModNum() { return Model().ModIdEnd; }

u32 STK_ADP_GetMinModNo() { return Model().FirstModId(); }

u32 STK_GetModMumByType() { return Model().ModIdsPerMember; }

STK_ERRCODE STK_GetLeafModMumByTypeAndChipNum(u32 device_type, u32* count) {
  if (count == nullptr) return kFailed;
  if (!Model(device_type).IsValid() || *count > adp::kMaxChips) {
    log::Debug("[ERR]        : Get leaf mod num by device type and chip num fail. DeviceType: %d, Chip Num: %d.\r\n",
               device_type, *count);
    return kFailed;
  }
  const model::Row& leaf = Model(device_type);
  if (!leaf.IsTwoChipLeaf()) *count = leaf.HasTwoModIdsOnOneChip() ? 2 : 1;
  return kOk;
}

u32 STK_GetMaxStackPortNum() { return Model().MaxStackPorts; }

u32 STK_GetMemberNumMax() { return Model().MaxMembers; }

u32 STK_JudgeStackIdLegal(u32 stack_id) { return stack_id == 0 || stack_id > Model().MaxMembers; }

u32 STK_IsWorpcoreDevice() { return Model().HasWapCores(); }

u32 STK_IsDeviceSupportCard() { return Model().HasCards(); }

u32 STK_IsDU3950DADevice() {
  u32 product = 0;
  return STK_GetProductType(&product) == kOk && product == pub::kProductBox && STK_GetBoardTypeVar() == kBoardDU3950DA;
}

u32 STK_IsStackBoard() {
  log::Debug("[UPG]        : <TEST><UPG><STK_IsStackBoard><stk_adp_product_common>\r\n");
  return 1;
}

u32 STK_ADP_ProcessMsgByOld(u32 version1, u32 version2, u32 number1, u32 number2, u32 boundary) {
  return IsOld(version1, number1, boundary) || IsOld(version2, number2, boundary);
}

}  // namespace swarm
