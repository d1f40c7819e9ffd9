#pragma once

#include "lcm/member_port.h"

namespace swarm {

namespace lcm {

enum SavedAttribute : u32 {
  kAttrOnLine = 3,      // as the management process reports it
  kAttrWaitSwitch = 4,  // the port waits to be turned into a stack port
};

struct SavedPort {
  STK_PANEL_PORT PanelPort;  // 0 in a free entry
  u8 WaitSwitch;
  u8 OnLine;
};

struct SavedPorts {
  u32 WaitingNum;
  SavedPort Port[kMaxStackModePorts];
};

}  // namespace lcm

STK_API lcm::SavedPorts g_stSaveToStackPort;
STK_API lcm::SavedPorts* STK_LCM_GetSaveStackPort();
// Matches all 32 bits of the port. Going off line frees its entry.
STK_API STK_ERRCODE STK_LCM_SaveStackPortAttr(STK_PANEL_PORT port, u32 attribute, u8 value);
// Matches the low 16 bits. An unknown port gives the value 0.
STK_API STK_ERRCODE STK_LCM_GetStackPortAttr(STK_PANEL_PORT port, u32 attribute, u8* value);

}  // namespace swarm
