#include "pub/board/board_types.h"

#include <initializer_list>

#include "base/board_types.h"
#include "base/panel_port.h"
#include "base/ranges.h"
#include "cfg/board_names.h"
#include "pub/board/compatibility.h"
#include "pub/board/device_type.h"

namespace swarm {
namespace {

// The line cards that are known by more than their port speed.
constexpr u32 kCardFwa = 0x14000232;
constexpr u32 kCardL08cc = 0x14000233;

bool IsOneOf(u32 board_type, std::initializer_list<u32> family) {
  for (const u32 member : family) {
    if (member == board_type) return true;
  }
  return false;
}

}  // namespace

u32 STK_IsHaveNoSupportBoardType(u32 board_type) {
  return IsOneOf(board_type, {kBoardKM2450EIv4, kBoardKM2450EIv2, kBoardKM2455HIv1, kBoardKM2456HIv1});
}

u32 STK_Is2460EI6CQDevType(u32 board_type) { return board_type == kBoardKM2460EIv1; }

u32 STK_ADP_IsNeedChangeChipNum(u32 board_type, u32 panel_port) {
  constexpr Numbers kSlowPorts(PanelPort::Of(0, 0, kIf10Ge, 3), PanelPort::Of(0, 0, kIf10Ge, 8));
  constexpr PanelPort kFastPort = PanelPort::Of(0, 0, kIf40Ge, 1);
  const PanelPort port = PanelPort(panel_port).OnBoard();
  return board_type == kBoardZI3955DOv1 && (kSlowPorts.Contains(port) || port == kFastPort);
}

u32 STK_ForbidStackDevType(u32 board_type) {
  return IsOneOf(board_type, {kBoardKM2470EIv2, kBoardKM2470EIv1, kBoardKM2460EIv1, kBoardKM2475HI, kBoardKM7250EIv2});
}

u32 STK_ForbidStackPackageDevType(u32 board_type) {
  return IsOneOf(board_type, {kPackKM2480EI, kPackKM2465EI, kPackKM7261EIv1, kPackKM2457EI, kPackKM7261EIv2});
}

u32 STK_Is2450HITDevType(u32 board_type) { return board_type == kBoardZA2450VIv3; }

u32 STK_Is2456HIDevType(u32 board_type) { return IsOneOf(board_type, {kBoardKM2456HIv2, kBoardKM2456HIv1}); }

u32 STK_IsSAndTDeviceStack(u32 own_board_type, u32 peer_board_type) {
  const auto refuses = [=](std::initializer_list<u32> own, std::initializer_list<u32> peer) {
    return IsOneOf(own_board_type, own) && IsOneOf(peer_board_type, peer);
  };
  return refuses({kBoardKM2450EIv3, kBoardKM2450EIv1}, {kBoardKM2450EIv4, kBoardKM2450EIv2}) ||
         refuses({kBoardZA2450VIv1, kBoardZA2450VIv2, kBoardZA2450VIv4}, {kBoardZA2450VIv3}) ||
         refuses({kBoardKM2455HIv2}, {kBoardKM2455HIv1}) || refuses({kBoardKM2456HIv2}, {kBoardKM2456HIv1});
}

u32 STK_IsGEBoard(u32 board_type) {
  return IsOneOf(board_type, {0x1400020B, 0x1400020D, 0x1400021C, 0x1400021D, 0x1400021E, 0x1400021F, kCardFwa});
}

u32 STK_Is10GEBoardType(u32 board_type) {
  return IsOneOf(board_type, {0x1400020F, 0x14000214, 0x14000225, 0x14000226, 0x14000228, 0x1400022B, 0x1400022C,
                              0x14000231, 0x14000234, 0x14000806});
}

u32 STK_Is40GEBoardType(u32 board_type) {
  return IsOneOf(board_type,
                 {0x14000205, 0x14000208, 0x14000209, 0x14000212, 0x14000213, 0x14000215, 0x14000224, 0x14000227,
                  0x1400022D, 0x14000235, 0x14000239, 0x14000244, 0x14000305, 0x14000805, 0x14000809, 0x14010809});
}

u32 STK_Is100GEBoardType(u32 board_type) {
  return IsOneOf(board_type, {0x14000206, 0x14000210, 0x14000223, 0x1400022A, kCardL08cc, 0x14000238, 0x14000243,
                              0x14000245, 0x14000250, 0x14000251, 0x14000252, 0x14000253, 0x14000255, 0x14000265,
                              0x14000266, 0x14000801, 0x14000802});
}

u32 STK_IsOd40GELpuBoardType(u32 board_type) { return IsOneOf(board_type, {0x1400023C, 0x1400023D, 0x14000264}); }

u32 STK_IsGXLpuBoardType(u32 board_type) {
  return IsOneOf(board_type, {0x14000801, 0x14000802, 0x14000805, 0x14000809, 0x14010809});
}

u32 STK_IsL08CCBoardType(u32 board_type) { return board_type == kCardL08cc; }

u32 STK_IsFWABoardType(u32 board_type) { return board_type == kCardFwa; }

u32 STK_IsBoardJerichoType(u32 board_type) {
  const STK_BOARD_NAME_S* table = STK_GetJerichoBoardInfo();
  if (table == nullptr) return 0;
  for (const STK_BOARD_NAME_S& row : Entries<const STK_BOARD_NAME_S>{table, cfg::kJerichoBoardCount}) {
    if (row.BoardType == board_type) return 1;
  }
  return 0;
}

u32 STK_Is36x100GEJerichoBoardType() { return IsOneOf(STK_GetBoardTypeVar(), {0x14000238, 0x14000255}); }

}  // namespace swarm
