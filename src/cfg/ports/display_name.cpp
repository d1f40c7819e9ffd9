#include "adp/board/box_answers.h"
#include "adp/board/identity.h"
#include "adp/port/sub_ports.h"
#include "base/model.h"
#include "base/ranges.h"
#include "cfg/ports/combined_ports.h"
#include "cfg/ports/interface_name.h"
#include "cfg/ports/member_port_table.h"
#include "cfg/ports/split_ports.h"
#include "cfg/text/text_scan.h"
#include "platform/ports.h"
#include "pub/fabric/enable_mode.h"

namespace swarm {
namespace {

using Name = char[cfg::kInterfaceNameSize];

// Empty for a type that has no display name.
std::string_view TypeWord(u32 type) {
  switch (type) {
    case kIf10Ge:
      return "10GE";
    case kIf40Ge:
      return "40GE";
    case kIf100Ge:
      return "100GE";
    case kIf25Ge:
      return "25GE";
    default:
      return "";
  }
}

template <typename... Args>
STK_ERRCODE WriteName(char* name, u32 type, log::Format<Args...> text, const Args&... args) {
  Name built = {};
  if (!TypeWord(type).empty() && !cfg::FormatOrReport<sizeof(built), Args...>(built, text, args...)) return kFailed;
  std::memcpy(name, built, sizeof(built));
  return kOk;
}

}  // namespace

STK_ERRCODE STK_GetShowNameFromPanelPort(STK_PANEL_PORT port, char* name, u32 stack_id) {
  return STK_ADP_ConstructNameFromPanelPort(port, stack_id, name);
}

STK_ERRCODE STK_ADP_ConstructNameFromPanelPort(STK_PANEL_PORT port, u32 stack_id, char* name) {
  u32 type = PanelPort(port).Type();
  u32 number = PanelPort(port).Number();
  Name prefix = {};
  Name suffix = {};
  if (STK_GetSplitPortNameFlag() == 1) {
    u32 state = platform::kPortWhole;
    u32 base_type = 0;
    u32 base_number = 0;
    u32 sub_port = 0;
    const STK_ERRCODE rc = STK_GetPortSplitAttribute(port, stack_id, &state, &base_type, &base_number, &sub_port);
    if (rc == kOk && state != platform::kPortWhole && state != platform::kPortCombined) {
      log::FormatTo(suffix, ":%u", sub_port);
      type = base_type;
      number = base_number;
    }
  }
  u32 width = 0;
  STK_PORT_NAME_INFO_S combined{};
  STK_GetCombPortIFNameInfo(port, &width, &combined, stack_id);
  if (width != 0) {
    log::FormatTo(prefix, "%ux", width);
    type = combined.Type;
    number = combined.Port;
  }
  if (vstk::IsChassisLeaf()) return STK_ADP_Construct128PortName(port, type, number, stack_id, suffix, name);
  return STK_ADP_ConstructTorPortName(port, type, number, stack_id, prefix, suffix, name);
}

STK_ERRCODE STK_ADP_Construct128PortName(STK_PANEL_PORT port, u32 type, u32 number, u32 stack_id, const char* suffix,
                                         char* name) {
  const PanelPort fields(port);
  return WriteName(name, type, "%s%u/%u/%u/%u%s", TypeWord(type), stack_id, fields.Slot(), fields.Card(), number,
                   suffix);
}

STK_ERRCODE STK_ADP_ConstructTorPortName(STK_PANEL_PORT port, u32 type, u32 number, u32 stack_id, const char* prefix,
                                         const char* suffix, char* name) {
  const char* width = type == kIf10Ge || type == kIf40Ge ? prefix : "";
  return WriteName(name, type, "%s%s%u/%u/%u%s", width, TypeWord(type), stack_id, PanelPort(port).Card(), number,
                   suffix);
}

STK_ERRCODE STK_ADP_GetIfnameFromMemberPortInfo(const STK_MEMPORT_INFO_S* info, char* name) {
  u32 device_type = 0;
  if (name == nullptr || STK_MemberPortIfnameCheck(info) != 1 || STK_GetSelfDeviceType(&device_type) != kOk) {
    return kFailed;
  }
  const bool combined = info->PortType == kIf40Ge && info->CombNum == cfg::kCombinedPortWidth;
  const std::string_view word = combined ? "4x10GE" : TypeWord(info->PortType);
  Name suffix = {};
  if (Numbers(1, cfg::kMaxSplitPortId).Contains(info->SplitPortID)) log::FormatTo(suffix, ":%u", info->SplitPortID);

  Name built = {};
  const bool with_chassis =
      Model(device_type).IsChassis() && (STK_GetStackEnableFlag() == 1 || VSTK_GetLTFEnableState() == 1);
  const u32 length =
      with_chassis ? log::FormatTo(built, "%s%u/%u/%u/%u%s", word, info->ChassisID, info->SlotID, info->CardID,
                                   info->OriPortID, suffix)
                   : log::FormatTo(built, "%s%u/%u/%u%s", word, info->SlotID, info->CardID, info->OriPortID, suffix);
  if (length >= sizeof(built)) {
    log::Debug("[ERR]        : Failed to write local variable. Write Length bigger than buffer. DATALEN: %u.\r\n",
               length);
    return kFailed;
  }
  std::memcpy(name, built, sizeof(built));
  return kOk;
}

}  // namespace swarm
