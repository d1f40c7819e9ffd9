#include "cfg/ports/split_ports.h"

#include "adp/board/member_boards.h"
#include "adp/port/sub_ports.h"
#include "base/board_types.h"
#include "base/device_set.h"
#include "base/model.h"
#include "base/text.h"
#include "cfg/image.h"
#include "cfg/ports/member_port_table.h"
#include "cfg/ports/port_arrays.h"
#include "cfg/ports/port_lists.h"
#include "cfg/ports/split_types.h"
#include "cfg/text/text_scan.h"
#include "pub/board/attributes.h"
#include "pub/board/device_type.h"

namespace swarm {
namespace {

constexpr u32 kBoardsWith24Ports[] = {kBoardZA2450VIv4, kBoardZA2410DOv4, kBoardKM2480EIv2, kBoardKM2480EIv5};
constexpr u32 kRadixOf24Ports = 24;
constexpr u32 kRadixOf48Ports = 48;

struct DeviceRadix {
  DeviceSet Devices;
  u32 Radix;
};

constexpr DeviceRadix kDeviceRadixes[] = {
    {{kDeviceKM2450EI, kDeviceDA2410ZO, kDeviceZA2410DO, kDeviceZA2450VI, kDeviceZU2451RI, kDeviceKM2455HI,
      kDeviceKM2460EI, kDeviceKM2456HI, kDeviceKM2465EI, kDeviceKM2457EI, kDeviceKM2465X, kDeviceKM2465SI},
     kRadixOf48Ports},
    {{kDeviceRI3950RI, kDeviceZE3910DO, kDeviceDU3950DA, kDeviceKM3910HI, kDeviceZI3955DO}, 4},
    {{kDeviceKM1750EI, kDeviceKM2470EI, kDeviceKM1755EI, kDeviceKM7250EI, kDeviceKM2475EI, kDeviceKM2475HI}, 0},
};

// How a card numbers its sub-ports of one type: `Width` to a port, after `Offset`.
struct CardSplit {
  u32 Card;
  InterfaceType Type;
  u32 Offset;
  u32 Width;
};

constexpr CardSplit k7260Splits[] = {
    {kCard7260With25Ge, kIf10Ge, 0, 4}, {kCard7260With25Ge, kIf25Ge, 24, 4},  {kCard7260With10Ge, kIf10Ge, 24, 4},
    {kCard7260With10Ge, kIf25Ge, 0, 4}, {kCard7260All40Ge, kIf10Ge, 0, 2},    {kCard7260All100Ge, kIf10Ge, 0, 4},
    {kCard7260All100Ge, kIf25Ge, 0, 4}, {kCard7260With25GeV2, kIf10Ge, 0, 4}, {kCard7260With25GeV2, kIf25Ge, 24, 4},
};

constexpr CardSplit k274Splits[] = {{kCard274v3, kIf10Ge, 0, 4}, {kCard274v5, kIf10Ge, 0, 4}};
constexpr CardSplit k283Splits[] = {{kCard283v2, kIf25Ge, 0, 4}, {kCard283v3, kIf25Ge, 0, 4}};

constexpr u32 kSubPortsOf40Ge = 4;

STK_ERRCODE PlaceOnCard(std::span<const CardSplit> splits, u32 card_type, PanelPort port, u32* group, u32* position) {
  if (group == nullptr || position == nullptr) return kFailed;
  for (const CardSplit& split : splits) {
    if (split.Card != card_type || split.Type != port.Type()) continue;
    const u32 index = port.Number() - split.Offset - 1;
    *group = index / split.Width + 1;
    *position = index % split.Width + 1;
    return kOk;
  }
  return kFailed;
}

void SetPanelPort(STK_MEMPORT_INFO_S& info, STK_PANEL_PORT port) { info.PanelPort = port; }

struct LeadingNumbers {
  bool Read(const char* text) {
    const STK_ERRCODE rc = STK_CFG_GetArgsByStr(text, &First, &Second, &Third);
    if (rc != kOk) log::Debug("[ERR]        : Get firstly three args failed when parse cfg str. Ret:%#x\r\n", rc);
    return rc == kOk;
  }
  void DescribeBoxPort(STK_MEMPORT_INFO_S& info) const {
    info.ChassisID = First;
    info.SlotID = First;
    info.CardID = Second;
    info.OriPortID = Third;
  }

  u32 First = 0;
  u32 Second = 0;
  u32 Third = 0;
};

// The numbers on either side of the ":".
void ReadAroundColon(const char* text, STK_MEMPORT_INFO_S& info) {
  const char* colon = std::strchr(text, ':');
  info.OriPortID = colon == nullptr ? 0 : cfg::NumberBefore(text, colon);
  info.SplitPortID = colon == nullptr ? 0 : cfg::NumberAt(colon + 1);
}

}  // namespace

u32 g_uiSplitPortNameFlag;

void STK_SetSplitPortNameFlag(u32 flag) { g_uiSplitPortNameFlag = flag; }

u32 STK_GetSplitPortNameFlag() { return g_uiSplitPortNameFlag; }

STK_ERRCODE STK_GetPortSplitRadix(u32 device_type, u32* radix, u32 stack_id) {
  if (radix == nullptr) return kAdpNullArgument;
  if (STK_GetTorPortSplitRadix(device_type, stack_id, radix) == kOk) return kOk;
  if (Model(device_type).IsNetworkProcessor()) {
    *radix = kRadixOf48Ports;
    return kOk;
  }
  for (const DeviceRadix& row : kDeviceRadixes) {
    if (!row.Devices.Contains(device_type)) continue;
    *radix = row.Radix;
    return kOk;
  }
  if (!Model(device_type).IsChassis()) return kFailed;
  *radix = 0;
  return kOk;
}

STK_ERRCODE STK_GetTorPortSplitRadix(u32 device_type, u32 stack_id, u32* radix) {
  if (radix == nullptr) return kFailed;
  u32 board = kBoardUnknown;
  if (stack_id == STK_GetAdpStackID()) {
    STK_GetDeviceType(&board);
  } else if (STK_GetTorBoardType(stack_id, &board) != kOk) {
    return kFailed;
  }
  if (std::ranges::count(kBoardsWith24Ports, board) != 0) {
    *radix = kRadixOf24Ports;
  } else if (Model(device_type).IsNetworkProcessor()) {
    *radix = kRadixOf48Ports;
  } else {
    return kFailed;
  }
  return kOk;
}

STK_ERRCODE STK_GetPortCardSplitRadix(u32 card_type, STK_PANEL_PORT port, u32* group, u32* position) {
  return PlaceOnCard(k7260Splits, card_type, PanelPort(port), group, position);
}

STK_ERRCODE STK_GetPortCardSplitRadixFor274HI(u32 card_type, STK_PANEL_PORT port, u32* group, u32* position) {
  return PlaceOnCard(k274Splits, card_type, PanelPort(port), group, position);
}

STK_ERRCODE STK_GetPortCardSplitRadixFor283HI(u32 card_type, STK_PANEL_PORT port, u32* group, u32* position) {
  return PlaceOnCard(k283Splits, card_type, PanelPort(port), group, position);
}

STK_ERRCODE STK_CFG_CheckSplitPortType(const char* text, STK_MEMPORT_INFO_S* info) {
  if (text == nullptr || info == nullptr) return kFailed;
  u32 sub_type = kIf10Ge;
  if (cfg::Contains(text, "40GE")) {
    info->PortType = kIf40Ge;
  } else if (cfg::Contains(text, "100GE")) {
    info->PortType = kIf100Ge;
    cfg::NameNumbers name;
    name.Read(text);
    sub_type = STK_Get100GEPortSplitType(name.StackId, name.Slot, name.Card, name.Port);
  } else {
    return kFailed;
  }
  if (cfg::IsSubPortType(sub_type)) SetPanelPort(*info, PanelPort(info->PanelPort).WithType(sub_type));
  return kOk;
}

u32 STK_CFG_GetPortNumFromSplitPort(const char* text, u32 stack_id, u32 slot, u32 sub_type, u32 base_port, u32 radix,
                                    u32 sub_port) {
  if (text == nullptr) return kFailed;
  const auto number = [=](u32 per_port) { return radix + sub_port + per_port * (base_port - 1); };
  if (!cfg::Contains(text, "100GE")) return number(kSubPortsOf40Ge);
  u32 cxp = 0;
  STK_GetCxpBoardType(stack_id, slot, &cxp);
  return cfg::IsSubPortType(sub_type) ? number(cfg::SubPortsOf100Ge(sub_type, cxp == 1)) : kFailed;
}

STK_ERRCODE STK_CFG_ConstructSplitPortByCfgStr(const char* text, STK_MEMPORT_INFO_S* info) {
  if (text == nullptr || info == nullptr) return kAdpNullArgument;
  if (Model().HasTypedCards()) return STK_CFG_ConstructSplitPortByCPM(text, info);
  info->PanelPort = 0;
  if (const STK_ERRCODE rc = STK_CFG_CheckSplitPortType(text, info); rc != kOk) return rc;
  u32 dimension = 0;
  if (const STK_ERRCODE rc = STK_CFG_GetPortDimensionByStr(text, &dimension); rc != kOk) {
    log::Debug("[ERR]        : Get dimension failed when parse cfg str. Ret:%#x\r\n", rc);
    return kFailed;
  }
  LeadingNumbers numbers;
  if (!numbers.Read(text)) return kFailed;
  ReadAroundColon(text, *info);
  if (dimension == cfg::kBoxDimension) {
    numbers.DescribeBoxPort(*info);
  } else {
    info->ChassisID = numbers.First;
    info->SlotID = numbers.Second;
    info->CardID = numbers.Third;
  }

  u32 radix = 0;
  STK_GetPortSplitRadix(STK_GetDeviceTypeVar(), &radix, info->ChassisID);
  const PanelPort typed(info->PanelPort);
  const u32 number = STK_CFG_GetPortNumFromSplitPort(text, info->ChassisID, info->SlotID, typed.Type(), info->OriPortID,
                                                     radix, info->SplitPortID);
  if (number == kFailed) return kFailed;
  SetPanelPort(*info, typed.WithNumber(number));
  return kOk;
}

STK_ERRCODE STK_CFG_ConstructSplitPortByCPM(const char* text, STK_MEMPORT_INFO_S* info) {
  if (text == nullptr || info == nullptr) return kAdpNullArgument;
  info->PanelPort = 0;
  STK_GetSplitPortTypeFor7260(text, info);
  LeadingNumbers numbers;
  if (!numbers.Read(text)) return kFailed;
  numbers.DescribeBoxPort(*info);
  const PanelPort port(info->PanelPort);
  if (port.Number() == 0) {
    info->PanelPort = 0;
    return kFailed;
  }
  SetPanelPort(*info, port.OnBoard().WithCard(numbers.Second));
  return kOk;
}

STK_ERRCODE STK_ConstructSplitPort(const char* name, STK_MEMPORT_INFO_S* info) {
  if (STK_CFG_ConstructSplitPortByCfgStr(name, info) != kOk) return kFailed;
  PanelPort port(info->PanelPort);
  if (!Model().IsChassis()) {
    SetPanelPort(*info, port.WithSlot(info->SlotID));
    return kOk;
  }
  // A sub-port that NVRAM does not keep has its number in the member-port table.
  STK_MEMPORT_INFO_S named{};
  STK_PANEL_PORT recorded = 0;
  if (STK_GetMemPortInfoByIfname(name, &named) == kOk && STK_IsPortNeedToWirteNvram(&named) == 0 &&
      STK_GetPanelPortByMemPortInfo(&named, &recorded) == kOk && cfg::IsPort(recorded)) {
    log::Debug("[INFO]       : Set PanelPort (%#x) to port(%#x).\r\n", port, recorded);
    port = port.WithNumber(PanelPort(recorded).Number());
  }
  SetPanelPort(*info, port.WithChassis(info->ChassisID));
  return kOk;
}

STK_ERRCODE STK_ADP_GetPanelInfoByIfName(const char* name, STK_MEMPORT_INFO_S* info) {
  if (name == nullptr || info == nullptr) {
    log::Debug("[ERR]        : Port String(%p) or Port info(%p) is NULL.\r\n", name, info);
    return kAdpNullArgument;
  }
  const PanelPort port(info->PanelPort);
  info->CardID = port.Card();
  info->SlotID = port.Slot();
  info->PortType = port.Type();
  info->OriPortID = port.Number();
  if (!cfg::Contains(name, ":")) return kOk;

  char bounded[32];
  CopyText(bounded, name);
  if (const STK_ERRCODE rc = STK_CFG_CheckSplitPortType(bounded, info); rc != kOk) {
    log::Debug("[ERR]        : Failed to construct port type, PortIfName: %s, Ret: 0x%x\r\n", bounded, rc);
    return rc;
  }
  ReadAroundColon(bounded, *info);
  return kOk;
}

}  // namespace swarm
