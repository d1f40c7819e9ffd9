#include "cfg/ports/port_legality.h"

#include "base/board_types.h"
#include "base/log.h"
#include "base/model.h"
#include "base/stack_limits.h"
#include "cfg/ports/member_ports.h"
#include "cfg/ports/port_lists.h"
#include "pub/board/attributes.h"
#include "pub/os/environment.h"

namespace swarm {
namespace {

// The last port of each type that can stack; 0 where the type cannot.
struct Limits {
  u32 Last(u32 type) const {
    switch (type) {
      case kIf10Ge:
        return Ge10;
      case kIf25Ge:
        return Ge25;
      case kIf40Ge:
        return Ge40;
      case kIf100Ge:
        return Ge100;
      default:
        return 0;
    }
  }
  bool HasTypeOf(STK_PANEL_PORT port) const { return Last(PanelPort(port).Type()) != 0; }
  bool Allow(STK_PANEL_PORT port) const {
    return Numbers(1, Last(PanelPort(port).Type())).Contains(PanelPort(port).Number());
  }

  u32 Ge10 = 0;
  u32 Ge25 = 0;
  u32 Ge40 = 0;
  u32 Ge100 = 0;
};

struct BoardLimits {
  u32 Board;
  Limits Ports;
};

constexpr u32 k395xLast40Ge = 2;
constexpr u32 kRI3950Last10Ge = 4;
constexpr u32 k395xLast10Ge = 12;
constexpr Limits k3910 = {.Ge10 = 4};
constexpr Limits k1750 = {.Ge40 = 32};
constexpr Limits k2400 = {.Ge10 = 60, .Ge40 = 4};
constexpr Limits k2400Combining = {.Ge10 = 60, .Ge40 = 16};
constexpr Limits k2450 = {.Ge10 = 72, .Ge40 = 6};
constexpr Limits k2470 = {.Ge10 = 48, .Ge25 = 24, .Ge100 = 6};
constexpr Limits k2465 = {.Ge25 = 80, .Ge100 = 8};
constexpr Limits k2457 = {.Ge10 = 48, .Ge100 = 6};
constexpr Limits k2475 = {.Ge10 = 48, .Ge25 = 16, .Ge100 = 4};

constexpr BoardLimits k2410Boards[] = {
    {kBoardZA2410DOv1, {.Ge10 = 64, .Ge40 = 16}},
    {kBoardZA2410DOv2, {.Ge10 = 48, .Ge40 = 12}},
    {kBoardZA2410DOv3, {.Ge10 = 64, .Ge40 = 4}},
    {kBoardZA2410DOv4, {.Ge10 = 32, .Ge40 = 2}},
};

constexpr BoardLimits k2450Boards[] = {
    {kBoardZA2450VIv1, {.Ge10 = 72, .Ge40 = 18}},
    {kBoardZA2450VIv2, k2450},
    {kBoardZA2450VIv3, k2450},
    {kBoardZA2450VIv4, {.Ge10 = 32, .Ge40 = 2}},
    {kBoardZU2451RI, k2450},
    {kBoardKM2455HIv1, k2450},
    {kBoardKM2455HIv2, k2450},
    {kBoardKM2456HIv1, k2450},
    {kBoardKM2456HIv2, k2450},
};

constexpr BoardLimits k2470Boards[] = {
    {kBoardKM2470EIv1, {.Ge10 = 24, .Ge25 = 24, .Ge100 = 6}},
    {kBoardKM2470EIv2, k2470},
    {kBoardKM2470EIv3, k2470},
};

constexpr BoardLimits k2460Boards[] = {
    {kBoardKM2460EIv1, {.Ge25 = 72, .Ge100 = 6}},
    {kBoardKM2460EIv2, {.Ge25 = 80, .Ge100 = 8}},
    {kBoardKM2460EIv3, {.Ge25 = 120, .Ge100 = 18}},
};

constexpr BoardLimits k7250Boards[] = {
    {kBoardKM7250EIv1, {.Ge10 = 2, .Ge25 = 128, .Ge100 = 32}},
    {kBoardKM7250EIv2, {.Ge10 = 1, .Ge25 = 248, .Ge100 = 64}},
};

constexpr BoardLimits kBladeBoards[] = {
    {kBoardVB274HI, {.Ge10 = 8, .Ge25 = 8, .Ge40 = 2, .Ge100 = 1}},
    {kBoardVB283HI, {.Ge10 = 1, .Ge25 = 40, .Ge40 = 1, .Ge100 = 10}},
};

const Limits* LimitsOf(std::span<const BoardLimits> boards, u32 board) {
  const auto row = std::ranges::find(boards, board, &BoardLimits::Board);
  return row == boards.end() ? nullptr : &row->Ports;
}

// A board without a row may use any port.
bool BoardAllows(std::span<const BoardLimits> boards, STK_PANEL_PORT port) {
  const Limits* limits = LimitsOf(boards, STK_GetBoardTypeVar());
  return limits == nullptr || limits->Allow(port);
}

bool CheckType(const Limits& limits, STK_PANEL_PORT port) {
  if (limits.HasTypeOf(port)) return true;
  log::Debug("[ERR]        : Invalid port type, PanelPort: 0x%x\r\n", port);
  return false;
}

bool CheckNumber(const Limits& limits, STK_PANEL_PORT port) {
  if (limits.Allow(port)) return true;
  log::Debug("[ERR]        : Port is illegal, PanelPort: 0x%x, Port: %u, Type: %u\r\n", port, PanelPort(port).Number(),
             PanelPort(port).Type());
  return false;
}

// Whether a sub-port of a KM1750 comes from a 40GE port in one of the ranges.
bool IsSplitFrom(STK_PANEL_PORT port, std::initializer_list<Numbers> ranges) {
  constexpr u32 kSubPorts = 4;
  const u32 group = (PanelPort(port).Number() + kSubPorts - 1) / kSubPorts;
  return STK_Is1750PortSplit(port) == 0 ||
         std::ranges::any_of(ranges, [group](Numbers range) { return range.Contains(group); });
}

using PortRule = u32 (*)(STK_PANEL_PORT);
constexpr PortRule kSplitModeRules[] = {STK_Is1750PortSplitMode1Legal, STK_Is1750PortSplitMode2Legal,
                                        STK_Is1750PortSplitMode3Legal, STK_Is1750PortSplitMode4Legal};

void DropIllegal(std::span<be32> list, u8& count) {
  const std::span<be32> counted = list.first(std::min<std::size_t>(count, list.size()));
  count -= counted.size() - cfg::DropPorts(counted, [](u32 port) { return STK_CFG_IsPortLegal(port) == 0; });
}

}  // namespace

STK_ERRCODE STK_CFG_PortCheck(STK_NVRAM_CFG_S* image) {
  if (image == nullptr) return kFailed;
  const std::span<be32> members = cfg::MemberPortList(*image);
  DropIllegal(cfg::WithinDeviceLimit(members.data(), members.size()), image->TotalNum);
  for (const u32 number : StackPortIds()) {
    DropIllegal(image->LogicPort(number).MemPort, image->LogicPort(number).TotalNum);
  }
  return kOk;
}

STK_ERRCODE STK_IsNotSupportStack() {
  constexpr u32 kStandaloneMainBoard = 0x13000012;
  const u32 type = STK_GetDeviceTypeVar();
  if (type == kDeviceKM5160EI || type == kDeviceKM2465SI) return kOk;
  u32 board = kBoardUnknown;
  return !Model(type).IsBox() && STK_GetDeviceType(&board) == kOk && board == kStandaloneMainBoard ? kOk : kFailed;
}

u32 STK_CFG_IsPortLegal(STK_PANEL_PORT port) {
  switch (STK_GetDeviceTypeVar()) {
    case kDeviceRI3950RI:
      return STK_CFG_Is395XDevPortLegal(port, kRI3950Last10Ge);
    case kDeviceDU3950DA:
    case kDeviceZI3955DO:
      return STK_CFG_Is395XDevPortLegal(port, k395xLast10Ge);
    case kDeviceZE3910DO:
    case kDeviceKM3910HI:
      return STK_CFG_Is3910DevPortLegal(port);
    case kDeviceKM1750EI:
    case kDeviceKM1755EI:
      return STK_CFG_Is1750DevPortLegal(port);
    case kDeviceKM2450EI:
    case kDeviceDA2410ZO:
      return STK_CFG_Is2400EIDevPortLegal(port);
    case kDeviceZA2410DO:
      return STK_CFG_Is2410LIDevPortLegal(port);
    case kDeviceZA2450VI:
    case kDeviceZU2451RI:
    case kDeviceKM2455HI:
    case kDeviceKM2456HI:
      return STK_CFG_Is2450HIDevPortLegal(port);
    case kDeviceKM2470EI:
      return STK_CFG_Is2470EIDevPortLegal(port);
    case kDeviceKM2460EI:
      return STK_CFG_Is2460EIDevPortLegal(port);
    case kDeviceKM2465EI:
    case kDeviceKM2465X:
    case kDeviceKM2465SI:
      return STK_CFG_Is2465EIDevPortLegal(port);
    case kDeviceKM2457EI:
      return STK_CFG_Is2457EIDevPortLegal(port);
    case kDeviceKM7250EI:
      return STK_CFG_Is7250EIDevPortLegal(port);
    case kDeviceVB274HI:
    case kDeviceVB283HI:
      return STK_CFG_Is274HIDevPortLegal(port);
    case kDeviceKM2475EI:
    case kDeviceKM2475HI:
      return STK_CFG_Is2475HIDevPortLegal(port);
    default:
      return 1;
  }
}

u32 STK_CFG_Is395XDevPortLegal(STK_PANEL_PORT port, u32 last_10ge_port) {
  return Limits{.Ge10 = last_10ge_port, .Ge40 = k395xLast40Ge}.Allow(port);
}

u32 STK_CFG_Is3910DevPortLegal(STK_PANEL_PORT port) { return k3910.Allow(port); }

u32 STK_CFG_Is1750DevPortLegal(STK_PANEL_PORT port) { return k1750.Allow(port); }

u32 STK_CFG_Is2400EIDevPortLegal(STK_PANEL_PORT port) {
  return (STK_GetBoardTypeVar() == kBoardDA2410ZOv1 ? k2400Combining : k2400).Allow(port);
}

u32 STK_CFG_Is2410LIDevPortLegal(STK_PANEL_PORT port) { return BoardAllows(k2410Boards, port); }

u32 STK_CFG_Is2450HIDevPortLegal(STK_PANEL_PORT port) {
  const u32 board = STK_GetBoardTypeVar();
  if (const Limits* limits = LimitsOf(k2450Boards, board)) return limits->Allow(port);
  log::Debug("[ERR]        : Invalid device type, BoardType: %u\r\n", board);
  return 1;
}

u32 STK_CFG_Is2470EIDevPortLegal(STK_PANEL_PORT port) {
  if (!CheckType(k2470, port)) return 0;
  u32 board = kBoardUnknown;
  if (STK_GetDeviceType(&board) != kOk) {
    log::Debug("[ERR]        : Failed to query device type from drv, PanelPort: 0x%x\r\n", port);
    return 0;
  }
  const Limits* limits = LimitsOf(k2470Boards, board);
  return limits != nullptr && limits->Allow(port);
}

u32 STK_CFG_Is2460EIDevPortLegal(STK_PANEL_PORT port) { return BoardAllows(k2460Boards, port); }

u32 STK_CFG_Is2465EIDevPortLegal(STK_PANEL_PORT port) { return CheckType(k2465, port) && CheckNumber(k2465, port); }

u32 STK_CFG_Is2457EIDevPortLegal(STK_PANEL_PORT port) {
  if (k2457.HasTypeOf(port)) return CheckNumber(k2457, port);
  log::Debug("[ERR]        : Invalid port type, PanelPort: 0x%x, Type: %u\r\n", port, PanelPort(port).Type());
  return 0;
}

u32 STK_CFG_Is7250EIDevPortLegal(STK_PANEL_PORT port) { return BoardAllows(k7250Boards, port); }

u32 STK_CFG_Is274HIDevPortLegal(STK_PANEL_PORT port) {
  const Limits* limits = LimitsOf(kBladeBoards, STK_GetBoardTypeVar());
  return limits == nullptr || (PanelPort(port).Card() == 0 && limits->Allow(port));
}

u32 STK_CFG_Is2475HIDevPortLegal(STK_PANEL_PORT port) { return CheckType(k2475, port) && CheckNumber(k2475, port); }

STK_ERRCODE STK_Get1750PortSplitModeEnv(u32* mode) {
  constexpr u32 kTextSize = 4;
  if (mode == nullptr) return kFailed;
  *mode = pub::ReadEnv(pub::Env::kPersistent, "Port_Split_Mode", kTextSize).Number();
  return Numbers(1, CountOf(kSplitModeRules)).Contains(*mode) ? kOk : kFailed;
}

u32 STK_Is1750PortSplit(STK_PANEL_PORT port) { return PanelPort(port).Type() == kIf10Ge; }

u32 STK_Is1750PortSplitLegal(STK_PANEL_PORT port) {
  u32 mode = 0;
  return STK_Get1750PortSplitModeEnv(&mode) == kOk ? kSplitModeRules[mode - 1](port) : 1;
}

u32 STK_Is1750PortSplitMode1Legal(STK_PANEL_PORT port) { return IsSplitFrom(port, {{1, 12}, {17, 28}}); }

u32 STK_Is1750PortSplitMode2Legal(STK_PANEL_PORT port) { return IsSplitFrom(port, {{5, 28}}); }

u32 STK_Is1750PortSplitMode3Legal(STK_PANEL_PORT port) { return IsSplitFrom(port, {{1, 12}, {21, 32}}); }

u32 STK_Is1750PortSplitMode4Legal(STK_PANEL_PORT port) { return IsSplitFrom(port, {{1, 13}, {17, 29}}); }

u32 STK_Is1750Dev40GEPortLegal(STK_PANEL_PORT port) { return k1750.Allow(PanelPort(port).WithType(kIf40Ge)); }

}  // namespace swarm
