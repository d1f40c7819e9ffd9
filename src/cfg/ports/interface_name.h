// Interface names: cutting them into numbers, and turning them into panel ports and back.
#pragma once

#include "base/codes.h"
#include "base/panel_port.h"
#include "pub/stack/member_port_info.h"

namespace swarm {

// Leaves `type` as the caller preset it when the text names none.
STK_API STK_ERRCODE STK_CFG_GetPortTypeByStr(const char* text, u32* type);
// 3 for a/b/c, 4 for a/b/c/d.
STK_API STK_ERRCODE STK_CFG_GetPortDimensionByStr(const char* text, u32* dimension);
STK_API STK_ERRCODE STK_CFG_GetArgsByStr(const char* text, u32* first, u32* second, u32* third);
STK_API STK_ERRCODE STK_CFG_GetInterfaceParaFromCfg(const char* text, u32* stack_id, u32* slot, u32* card, u32* port);

// Sets only the interface type of `port`, from the word that begins the name.
STK_API STK_ERRCODE STK_GetPortType(const char* name, STK_PANEL_PORT* port);
STK_API STK_ERRCODE STK_ADP_GetCardIDByIfName(const char* name, u32* card);
STK_API STK_ERRCODE STK_ADP_GetLpuSlotByIfName(const char* name, u32* slot);
STK_API STK_ERRCODE STK_GetSlotidByIfname(const char* name, u32* slot);
STK_API STK_ERRCODE STK_GetPortKeyByIfname(const char* name, u32* key);
STK_API STK_ERRCODE STK_GetPanelPortByStr(const char* name, STK_PANEL_PORT* port);
STK_API STK_ERRCODE STK_GetMemPortInfoByIfname(const char* name, STK_MEMPORT_INFO_S* info);
// From the "interface ..." line of a block.
STK_API STK_ERRCODE STK_CFG_GetPanelPortByStr(const char* text, u32 text_length, STK_MEMPORT_INFO_S* info);

// The bits of a panel port that tell physical ports apart on this model.
STK_API STK_ERRCODE STK_GetPhyPortBase(u32* mask);

// Every `name` below is a buffer of cfg::kInterfaceNameSize; `stack_id` becomes the name's first number.
STK_API STK_ERRCODE STK_GetShowNameFromPanelPort(STK_PANEL_PORT port, char* name, u32 stack_id);
STK_API STK_ERRCODE STK_ADP_ConstructNameFromPanelPort(STK_PANEL_PORT port, u32 stack_id, char* name);
STK_API STK_ERRCODE STK_ADP_Construct128PortName(STK_PANEL_PORT port, u32 type, u32 number, u32 stack_id,
                                                 const char* suffix, char* name);
STK_API STK_ERRCODE STK_ADP_ConstructTorPortName(STK_PANEL_PORT port, u32 type, u32 number, u32 stack_id,
                                                 const char* prefix, const char* suffix, char* name);
STK_API STK_ERRCODE STK_ADP_GetIfnameFromMemberPortInfo(const STK_MEMPORT_INFO_S* info, char* name);

namespace cfg {

// How many numbers a name has.
inline constexpr u32 kBoxDimension = 3;
inline constexpr u32 kChassisDimension = 4;

// The numbers of a name. A box member's slot is its stack ID.
struct NameNumbers {
  STK_ERRCODE Read(const char* text) { return STK_CFG_GetInterfaceParaFromCfg(text, &StackId, &Slot, &Card, &Port); }

  u32 StackId = 0;
  u32 Slot = 0;
  u32 Card = 0;
  u32 Port = 0;
};

// The display name of a port, for a log line or an alarm: `cfg::PortName(port, id).Text`. Empty when it has none.
struct PortName {
  PortName() = default;
  PortName(STK_PANEL_PORT port, u32 stack_id) { STK_GetShowNameFromPanelPort(port, Text, stack_id); }

  char Text[kInterfaceNameSize] = {};
};

}  // namespace cfg

}  // namespace swarm
