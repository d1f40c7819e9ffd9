#pragma once

#include "base/codes.h"
#include "base/packet.h"
#include "base/panel_port.h"

namespace swarm {

namespace pro {

// The rules in the order in which they are applied. The number is also the event of the troubleshooting record.
enum CfgRule : u32 {
  kRuleShutdown = 0,
  kRuleOtherStackPort = 1,
  kRuleOnlyPhysicalPort = 2,
  kRulePortType = 3,
  kRuleOtherCfg = 4,
  kRuleChipPlacement = 5,
  kRuleWorkMode = 6,
};

inline constexpr u32 kCfgRuleSlots = 8;  // the last has no rule

}  // namespace pro

// Each rule holds a local member port against the master's answer. It gives kOk, and counts, when the port BREAKS the
// rule. index is the local stack port, 0 or 1.
STK_API STK_ERRCODE STK_PRO_PortIsShutDown(STK_PANEL_PORT port, u32* counter, const STK_CTRL_WORD_S* answer);
STK_API STK_ERRCODE STK_PRO_InSameLogicPort(const STK_CTRL_WORD_S* answer, STK_PANEL_PORT port, u32 index,
                                            u32* counter);
STK_API STK_ERRCODE STK_PRO_OnlyStackPhyPort(const STK_CTRL_WORD_S* answer, STK_PANEL_PORT port, u32* counter);
STK_API STK_ERRCODE STK_PRO_PortTypeDiff(const STK_CTRL_WORD_S* answer, STK_PANEL_PORT port, u32 index, u32* counter);
STK_API STK_ERRCODE STK_PRO_OtherCfgCheck(const STK_CTRL_WORD_S* answer, STK_PANEL_PORT port, u32* counter);
STK_API STK_ERRCODE STK_PRO_DualChipDevPortCheck(const STK_CTRL_WORD_S* answer, STK_PANEL_PORT port, u32 index,
                                                 u32* counter);
STK_API STK_ERRCODE STK_PRO_TrancWorkModeCheck(const STK_CTRL_WORD_S* answer, STK_PANEL_PORT port, u32 index,
                                               u32* counter);

// Counts a port that the master does not list under the same stack port.
STK_API STK_ERRCODE STK_PRO_PortIsIsolate(const STK_CTRL_WORD_S* answer, STK_PANEL_PORT port, u32 index, u32* isolated);
STK_API STK_ERRCODE STK_GetPortWorkMode(STK_PANEL_PORT port, u8* mode);

}  // namespace swarm
