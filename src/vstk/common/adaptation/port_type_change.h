#pragma once

#include "base/codes.h"
#include "base/panel_port.h"

namespace swarm {

namespace vstk {

enum PortChgMode : u32 { kChgToService = 0, kChgToStack = 1, kChgNone = 2 };

inline constexpr u32 kChangeTableSize = 255;
inline constexpr u32 kIfNameSize = 32;

struct PortChange {
  STK_PANEL_PORT PanelPort;  // 0 or 0xFFFFFFFF: no record
  u32 PortChgMode;
  char IfName[kIfNameSize];
};

// What the registered callback is told of a change that was applied.
struct PortChangeNotice {
  u32 PortChgMode;
  u32 Reserved1;
  STK_PANEL_PORT PanelPort;
  u32 Reserved2[2];
  char IfName[kIfNameSize];
};
using PortChangeCallback = STK_ERRCODE (*)(const PortChangeNotice* notice);

// Other threads record changes of port type, and the adaptation thread applies them. Both tables go by chip port.
struct PortChangeTables {
  PortChangeCallback Callback;
  PortChange Applied[kChangeTableSize];
  PortChange Recorded[kChangeTableSize];
};

}  // namespace vstk

STK_API vstk::PortChangeTables g_stAllPortChg;

STK_API void VSTK_ADP_RegisterPortChgProc(vstk::PortChangeCallback callback);
STK_API STK_ERRCODE VSTK_ADP_RecordMemPortCfgMsg(STK_PANEL_PORT port, u32 unit, u32 chip_port, u32 mode);
// The mode last applied to the port.
STK_API STK_ERRCODE VSTK_ADP_GetMemPortCfgMsg(STK_PANEL_PORT port, u32* mode);
// *type: the present type in, the type after the applied change out.
STK_API STK_ERRCODE STK_GetUnitPortFinalType(STK_PANEL_PORT port, u32* type);

// Applies at most one change. Each is tried once.
STK_API STK_ERRCODE VSTK_ADP_ProcOneMemPortChg();
// The chip steps after the port got its new type.
STK_API STK_ERRCODE VSTK_ADP_PortTypeChgProc(STK_PANEL_PORT port, u32 type);

}  // namespace swarm
