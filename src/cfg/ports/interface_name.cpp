#include "cfg/ports/interface_name.h"

#include "base/memory.h"
#include "base/model.h"
#include "base/port_codes.h"
#include "cfg/ports/combined_ports.h"
#include "cfg/ports/split_ports.h"
#include "cfg/text/saved_text.h"
#include "cfg/text/text_scan.h"

namespace swarm {
namespace {

struct TypeWord {
  std::string_view Word;
  InterfaceType Type;
};

constexpr char kCombinedWord[] = "4x10GE";
constexpr TypeWord kTypeWords[] = {{"GE", kIfGe},       {"10GE", kIf10Ge},        {"40GE", kIf40Ge},
                                   {"100GE", kIf100Ge}, {kCombinedWord, kIf40Ge}, {"25GE", kIf25Ge}};
constexpr u32 kNoType = kIf25Ge + 1;

STK_ERRCODE BadName(const char* reason, STK_ERRCODE rc = kAdpBadParameter) {
  log::Failure(log::kAdp, rc, "%s", reason);
  return rc;
}

void Describe(STK_MEMPORT_INFO_S& info, u32 type, const cfg::NameNumbers& name) {
  info.ChassisID = name.StackId;
  info.SlotID = name.Slot;
  info.CardID = name.Card;
  info.OriPortID = name.Port;
  info.PortType = type;
}

// The record keeps the port number of the name; only its panel port is the real one.
STK_ERRCODE ResolveCombinedPort(const char* text, STK_MEMPORT_INFO_S& info) {
  const u8 named_port = info.OriPortID;
  info.CombNum = cfg::kCombinedPortWidth;
  info.PortType = kIf40Ge;
  if (const STK_ERRCODE rc = STK_GetCombPortInfobyIFName(&info); rc != kOk) {
    log::Debug(
        "[ERR]        : Failed to get combport real type_card_port by ifname when read stack cfg, CfgStr: %s.\r\n",
        text);
    return rc;
  }
  log::Debug("[INFO]       : The comb port info in cfg str.StackID:%u, Type:%u, Card: %u, Port:%u\r\n", info.ChassisID,
             info.PortType, info.CardID, info.OriPortID);
  info.PanelPort = STK_PANEL_PORT{PanelPort::Of(0, info.CardID, info.PortType, info.OriPortID)};
  info.OriPortID = named_port;
  return kOk;
}

PanelPort RealPortOfCombinedName(PanelPort named) {
  STK_MEMPORT_INFO_S info{};
  Describe(info, kIf40Ge, {named.Slot(), 0, named.Card(), named.Number()});
  const bool found = STK_GetCombPortInfobyIFName(&info) == kOk;
  log::Debug("[INFO]       : The comb port info in stack mode. Type:%u, Port:%u\r\n", info.PortType, info.OriPortID);
  return found ? named.WithType(info.PortType).WithCard(info.CardID).WithNumber(info.OriPortID) : named;
}

}  // namespace

STK_ERRCODE STK_CFG_GetPortTypeByStr(const char* text, u32* type) {
  constexpr std::string_view kView = "interface ";
  if (text == nullptr || type == nullptr) return kFailed;
  for (const char* view = std::strstr(text, kView.data()); view != nullptr;
       view = std::strstr(view + 1, kView.data())) {
    for (const TypeWord& row : kTypeWords) {
      if (!std::string_view(view + kView.size()).starts_with(row.Word)) continue;
      *type = row.Type;
      return kOk;
    }
  }
  if (*type < kNoType) return kOk;
  log::Failure(log::kAdp, kAdpBadParameter, "Interface type is invalid. TYPE: %s.", text);
  return kAdpBadParameter;
}

STK_ERRCODE STK_CFG_GetPortDimensionByStr(const char* text, u32* dimension) {
  if (text == nullptr || dimension == nullptr) return kFailed;
  const char* first = std::strchr(text, '/');
  if (first == nullptr) return BadName("Cannot find the first '/'.");
  const char* second = cfg::NextSlash(first);
  if (second == nullptr) return BadName("Cannot find the second '/'.");
  // A card number has one digit, so a "/" further on belongs to another name.
  const char* third = cfg::NextSlash(second);
  *dimension = third != nullptr && third - second <= 2 ? cfg::kChassisDimension : cfg::kBoxDimension;
  return kOk;
}

STK_ERRCODE STK_CFG_GetArgsByStr(const char* text, u32* first, u32* second, u32* third) {
  if (text == nullptr || first == nullptr || second == nullptr || third == nullptr) return kFailed;
  const char* slash = std::strchr(text, '/');
  if (slash == nullptr) return kAdpBadParameter;
  *first = cfg::NumberBefore(text, slash, 3);
  slash = cfg::NextSlash(slash);
  if (slash == nullptr) return kAdpBadParameter;
  *second = cfg::NumberBefore(text, slash);
  *third = cfg::NumberAt(slash + 1);
  return kOk;
}

STK_ERRCODE STK_CFG_GetInterfaceParaFromCfg(const char* text, u32* stack_id, u32* slot, u32* card, u32* port) {
  u32 dimension = 0;
  STK_ERRCODE rc = STK_CFG_GetPortDimensionByStr(text, &dimension);
  if (rc != kOk) return BadName("Failed to get interface dimension.", rc);
  rc = slot == nullptr ? kFailed : STK_CFG_GetArgsByStr(text, stack_id, card, port);
  if (rc != kOk) return BadName("Failed to get interface parameters.", rc);
  if (dimension == cfg::kBoxDimension) {
    *slot = *stack_id;
    return kOk;
  }
  const char* third = cfg::NextSlash(cfg::NextSlash(std::strchr(text, '/')));
  if (third == nullptr) return BadName("Failed to find the third '/'.");
  *slot = *card;
  *card = *port;
  *port = cfg::NumberAt(third + 1);
  return kOk;
}

STK_ERRCODE STK_GetPortType(const char* name, STK_PANEL_PORT* port) {
  if (name == nullptr || port == nullptr) return kFailed;
  const std::string_view text = name;
  if (text.starts_with("MEth")) return AdpError(adp::kManagementPort);
  if (text.starts_with("FC")) {
    *port = PanelPort(*port).WithType(cfg::Contains(name, "0/") ? kIf10Ge : kIf25Ge);
    return kOk;
  }
  for (const TypeWord& row : kTypeWords) {
    if (!text.starts_with(row.Word)) continue;
    *port = PanelPort(*port).WithType(row.Type);
    return kOk;
  }
  return kFailed;
}

STK_ERRCODE STK_ADP_GetCardIDByIfName(const char* name, u32* card) {
  if (name == nullptr || card == nullptr) {
    log::Debug("[ERR]        : Port String(%p) or CardID(%p) is NULL.\r\n", name, card);
    return kAdpNullArgument;
  }
  *card = 0;
  u32 first = 0;
  u32 second = 0;
  u32 third = 0;
  u32 dimension = 0;
  if (STK_CFG_GetArgsByStr(name, &first, &second, &third) != kOk) return kFailed;
  if (STK_CFG_GetPortDimensionByStr(name, &dimension) != kOk) return kFailed;
  *card = dimension == cfg::kBoxDimension ? second : third;
  return kOk;
}

STK_ERRCODE STK_ADP_GetLpuSlotByIfName(const char* name, u32* slot) {
  if (name == nullptr || slot == nullptr) {
    log::Debug("[ERR]        : Port String(%p) or LpuSlot Port(%p) is NULL.\r\n", name, slot);
    return kAdpNullArgument;
  }
  *slot = 0;
  u32 dimension = 0;
  if (STK_CFG_GetPortDimensionByStr(name, &dimension) != kOk) return kFailed;
  const char* slash = std::strchr(name, '/');
  *slot = dimension == cfg::kBoxDimension ? cfg::NumberBefore(name, slash, 3) : cfg::NumberAt(slash + 1, 3);
  return kOk;
}

STK_ERRCODE STK_CFG_GetPanelPortByStr(const char* text, u32 text_length, STK_MEMPORT_INFO_S* info) {
  if (text == nullptr || info == nullptr) return kFailed;
  const char* view = std::strstr(text, "interface ");
  if (view == nullptr) {
    log::Notice(log::kAdp, "Can not find the interface.");
    return kAdpBadParameter;
  }
  const auto line = New<char>(kModuleAdp, cfg::kBlockBufferSize);
  if (!line) return kAdpNoMemory;
  STK_CFG_GetFirstLine(view, line.get(), text_length);
  if (cfg::Contains(line.get(), ":")) return STK_CFG_ConstructSplitPortByCfgStr(text, info);

  u32 type = kNoType;
  if (const STK_ERRCODE rc = STK_CFG_GetPortTypeByStr(text, &type); rc != kOk) {
    return BadName("Failed to get interface type.", rc);
  }
  cfg::NameNumbers name;
  name.Read(text);
  Describe(*info, type, name);
  if (cfg::Contains(text, kCombinedWord)) return ResolveCombinedPort(text, *info);
  info->PanelPort = STK_PANEL_PORT{PanelPort::Of(0, name.Card, type, name.Port)};
  return kOk;
}

STK_ERRCODE STK_GetMemPortInfoByIfname(const char* name, STK_MEMPORT_INFO_S* info) {
  if (name == nullptr || info == nullptr) return kNullArgument;
  if (cfg::Contains(name, ":")) return STK_CFG_ConstructSplitPortByCfgStr(name, info);
  STK_PANEL_PORT port = 0;
  if (const STK_ERRCODE rc = STK_GetPortType(name, &port); rc != kOk) {
    log::Debug("[ERR]        : Failed to get interface type from ifname %s, Ret: %#x.\r\n", name, rc);
    return kFailed;
  }
  cfg::NameNumbers numbers;
  if (const STK_ERRCODE rc = numbers.Read(name); rc != kOk) {
    log::Debug("[INFO]       : Get para from port %s return %#x.\r\n", name, rc);
    return rc;
  }
  Describe(*info, PanelPort(port).Type(), numbers);
  port = PanelPort(port).WithCard(numbers.Card).WithNumber(numbers.Port);
  info->PanelPort = port;
  return kOk;
}

STK_ERRCODE STK_GetSlotidByIfname(const char* name, u32* slot) {
  if (name == nullptr || slot == nullptr) return kNullArgument;
  if (*name == '\0') return kBadParameter;
  STK_MEMPORT_INFO_S info{};
  const STK_ERRCODE rc = STK_GetMemPortInfoByIfname(name, &info);
  *slot = info.SlotID;
  if (rc != kOk) log::Debug("[INFO]       : Get slot id %u by ifname return %#x.\r\n", *slot, rc);
  return rc;
}

STK_ERRCODE STK_GetPortKeyByIfname(const char* name, u32* key) {
  if (name == nullptr || key == nullptr) return kNullArgument;
  STK_MEMPORT_INFO_S info{};
  if (const STK_ERRCODE rc = STK_GetMemPortInfoByIfname(name, &info); rc != kOk) return rc;
  const auto nibble = [](u32 value) { return value & 0xF; };
  *key = nibble(info.PortType) << 28 | nibble(info.ChassisID) << 24 | u32{info.SlotID} << 16 |
         nibble(info.CardID) << 12 | u32{info.OriPortID} << 4 | nibble(info.SplitPortID);
  log::Debug("[INFO]       : Get port %s key %#x success.\r\n", name, *key);
  return kOk;
}

STK_ERRCODE STK_GetPanelPortByStr(const char* name, STK_PANEL_PORT* port) {
  if (name == nullptr || port == nullptr) return kAdpNullArgument;
  *port = 0;
  if (cfg::Contains(name, ":")) {
    STK_MEMPORT_INFO_S info{};
    const STK_ERRCODE rc = STK_ConstructSplitPort(name, &info);
    *port = info.PanelPort;
    return rc;
  }
  u32 dimension = 0;
  cfg::NameNumbers numbers;
  if (STK_GetPortType(name, port) != kOk || STK_CFG_GetPortDimensionByStr(name, &dimension) != kOk ||
      numbers.Read(name) != kOk) {
    *port = kInvalidPort;
    return kFailed;
  }
  const PanelPort named = PanelPort::Of(numbers.Slot, numbers.Card, PanelPort(*port).Type(), numbers.Port)
                              .WithChassis(dimension == cfg::kChassisDimension ? numbers.StackId : 0);
  *port = cfg::Contains(name, kCombinedWord) ? RealPortOfCombinedName(named) : named;
  return kOk;
}

STK_ERRCODE STK_GetPhyPortBase(u32* mask) {
  if (mask == nullptr) return kNullArgument;
  constexpr PanelPort kAllFields(kInvalidPort);
  *mask = Model().IsBox() ? kAllFields.OnBoard() : kAllFields.WithChassis(0);
  return kOk;
}

}  // namespace swarm
