#include "adp/board/member_boards.h"

#include <algorithm>
#include <span>

#include "adp/port/manager.h"
#include "base/log.h"
#include "base/model.h"
#include "cfg/image.h"
#include "pub/board/compatibility.h"
#include "pub/board/device_type.h"
#include "pub/board/limits.h"

namespace swarm {
namespace {

// The card types that a model can announce. A card's code is its place in the list, from 1; 0 is any other card.
using CardCodes = std::span<const u32>;
constexpr u32 k7260Cards[] = {kCard7260With25Ge, kCard7260With10Ge, kCard7260All40Ge, kCard7260All100Ge,
                              kCard7260With25GeV2};
constexpr u32 k274Cards[] = {kCard274v1, kCard274v2, kCard274v3, kCard274v4, kCard274v5, kCard274v6};
constexpr u32 k283Cards[] = {kCard283v1, kCard283v2, kCard283v3, kCard283v4};

// The KM7260EI and KM7261EI give each card a byte of the bitmap; the blade models share four bits among all cards.
constexpr u32 kBitsPerCard = 8;
constexpr u32 kSharedCodeMask = 0xF;

// Of a member with a legal stack ID.
u32 BoardTypeOf(u32 stack_id) {
  return stack_id == STK_GetAdpStackID() ? STK_GetBoardTypeVar() : g_ulTorBoardType[stack_id];
}

u32 CodeOfOwnCard(u32 card, CardCodes codes) {
  u32 type = kCardUnknown;
  STK_GetCardType(card, &type);
  const auto found = std::find(codes.begin(), codes.end(), type);
  return found == codes.end() ? 0 : found - codes.begin() + 1;
}

u32 TypeOfCode(u32 code, CardCodes codes) { return code >= 1 && code <= codes.size() ? codes[code - 1] : kCardUnknown; }

STK_ERRCODE EncodeShared(CardCodes codes, u32* bitmap) {
  *bitmap = 0;
  for (u32 card : adp::CardIds()) {
    const u32 code = CodeOfOwnCard(card, codes);
    *bitmap |= code;
    log::Debug(
        "[INFO]       : Saved to other board type into local data. CardId: 0x%x, StackCardType: 0x%x, "
        "CardBmp: 0x%x\r\n",
        card, code, *bitmap);
  }
  return kOk;
}

void StoreCardType(u32 stack_id, u32 card, u32 type) {
  if (stack_id > kMaxMembers || std::exchange(g_ulTorCardType[stack_id][card], type) == type) return;
  log::Debug("[INFO]       : Saved to other card type into local data. StackId: %u, CardId: %u, BoardType: 0x%x\r\n",
             stack_id, card, type);
}

STK_ERRCODE DecodeShared(CardCodes codes, u32 stack_id, u32 bitmap) {
  for (u32 card : adp::CardIds()) StoreCardType(stack_id, card, TypeOfCode(bitmap & kSharedCodeMask, codes));
  return kOk;
}

}  // namespace

u32 g_ulTorBoardType[kMaxMembers + 1];
u32 g_ulTorCardType[kMaxMembers + 1][adp::kMaxCards + 1];

STK_ERRCODE STK_GetTorBoardType(u32 stack_id, u32* board_type) {
  if (board_type == nullptr || stack_id > kMaxMembers) return kFailed;
  *board_type = g_ulTorBoardType[stack_id];
  return kOk;
}

STK_ERRCODE STK_SetTorBoardType(u32 stack_id, u32 board_type) {
  if (stack_id > kMaxMembers) return kFailed;
  if (std::exchange(g_ulTorBoardType[stack_id], board_type) != board_type) {
    log::Debug("[INFO]       : Saved to other board type into local data. StackId: %u, BoardType: 0x%x\r\n", stack_id,
               board_type);
  }
  return kOk;
}

u32 STK_IsEqualWithLocalBoardType(u32 stack_id) {
  if (!pub::IsLegalStackId(stack_id)) return 1;
  const u32 board_type = BoardTypeOf(stack_id);
  return board_type == kBoardUnknown || board_type == STK_GetBoardTypeVar();
}

u32 STK_Is2450SingleModDevType(u32 stack_id) {
  return pub::IsLegalStackId(stack_id) && BoardTypeOf(stack_id) == kBoardZA2450VIv4;
}

u32 STK_IsSingleModSpineDevType(u32 stack_id) {
  if (!pub::IsLegalStackId(stack_id)) return 0;
  u32 device_type = g_enDeviceType;
  if (stack_id != STK_GetAdpStackID()) {
    const STK_TOR_DEVICE_TYPE_S* members = STK_GetTorDeviceTypeInfo();
    if (members == nullptr) return 0;
    if (Model(members[stack_id].DeviceType).IsValid()) device_type = members[stack_id].DeviceType;
  }
  return Model(device_type).ModIdsPerMember > 1 ? STK_Is2450SingleModDevType(stack_id) : 1;
}

STK_ERRCODE STK_GetCardType(u32 card, u32* card_type) {
  if (card_type == nullptr) return kAdpNullArgument;
  if (!Model().HasCards()) return kOk;
  if (!adp::CardIds().Contains(card)) {
    log::Debug("[ERR][LCM]   : invalid card ID, CardId: %d\r\n", card);
    return kBadParameter;
  }
  return STK_CPM_GetCardType(card, card_type);
}

STK_ERRCODE STK_GetDeviceCardBmp(u32* bitmap) {
  if (bitmap == nullptr) return kFailed;
  switch (g_enDeviceType) {
    case kDeviceKM7260EI:
      return STK_GetDeviceCardBmpFor7260(bitmap);
    case kDeviceKM7261EI:
      return STK_GetDeviceCardBmpFor7261(bitmap);
    case kDeviceVB274HI:
      return STK_GetDeviceCardBmpFor274HI(bitmap);
    case kDeviceVB283HI:
      return STK_GetDeviceCardBmpFor283HI(bitmap);
    default:
      if (Model().HasCards()) *bitmap = 0;
      return kOk;
  }
}

STK_ERRCODE STK_GetDeviceCardBmpFor7260(u32* bitmap) {
  *bitmap = 0;
  for (u32 card : adp::CardIds()) *bitmap |= CodeOfOwnCard(card, k7260Cards) << ((card - 1) * kBitsPerCard);
  return kOk;
}

STK_ERRCODE STK_GetDeviceCardBmpFor7261(u32* bitmap) { return STK_GetDeviceCardBmpFor7260(bitmap); }
STK_ERRCODE STK_GetDeviceCardBmpFor274HI(u32* bitmap) { return EncodeShared(k274Cards, bitmap); }
STK_ERRCODE STK_GetDeviceCardBmpFor283HI(u32* bitmap) { return EncodeShared(k283Cards, bitmap); }

STK_ERRCODE STK_SetTorCardType(u32 stack_id, u32 bitmap) {
  if (!pub::IsLegalStackId(stack_id)) return kFailed;
  if (!Model().HasCards()) return kOk;
  switch (g_enDeviceType) {
    case kDeviceKM7260EI:
      return STK_SetTorCardTypeFor7260(stack_id, bitmap);
    case kDeviceKM7261EI:
      return STK_SetTorCardTypeFor7261(stack_id, bitmap);
    case kDeviceVB274HI:
      return STK_SetTorCardTypeForVB274(stack_id, bitmap);
    case kDeviceVB283HI:
      return STK_SetTorCardTypeForVB283(stack_id, bitmap);
    default:
      log::Debug(
          "[ERR]        : Failed to save other card type into local data. StackId: %u, CardBmp: %u, DeviceType: %u\r\n",
          stack_id, bitmap, g_enDeviceType);
      return kFailed;
  }
}

STK_ERRCODE STK_SetTorCardTypeFor7260(u32 stack_id, u32 bitmap) {
  for (u32 card : adp::CardIds()) {
    const auto code = static_cast<u8>(bitmap >> ((card - 1) * kBitsPerCard));
    StoreCardType(stack_id, card, TypeOfCode(code, k7260Cards));
  }
  return kOk;
}

STK_ERRCODE STK_SetTorCardTypeFor7261(u32 stack_id, u32 bitmap) { return STK_SetTorCardTypeFor7260(stack_id, bitmap); }
STK_ERRCODE STK_SetTorCardTypeForVB274(u32 stack_id, u32 bitmap) { return DecodeShared(k274Cards, stack_id, bitmap); }
STK_ERRCODE STK_SetTorCardTypeForVB283(u32 stack_id, u32 bitmap) { return DecodeShared(k283Cards, stack_id, bitmap); }

STK_ERRCODE STK_GetTorCardType(u32 stack_id, u32 card, u32* card_type) {
  if (card_type == nullptr || stack_id > kMaxMembers || !adp::CardIds().Contains(card)) return kFailed;
  *card_type = g_ulTorCardType[stack_id][card];
  return kOk;
}

}  // namespace swarm
