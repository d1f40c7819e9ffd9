#pragma once

#include "base/codes.h"
#include "base/panel_port.h"
#include "pub/mng/port_config_message.h"

namespace swarm {

// Role changes wait here, so that one drain of the queues changes at most one port.

namespace lcm {

inline constexpr u32 kPendingConfigCount = 255;

struct PendingConfig {
  u32 HaveConfig;
  STK_PANEL_PORT PanelPort;
  u32 LogicPort;
  u32 ProtChgMode;
  char Ifname[kIfnameSize];
};

}  // namespace lcm

STK_API lcm::PendingConfig g_astAllPortCfg[lcm::kPendingConfigCount];

// Takes the whole queue message, type word first. A later message for a port replaces the pending one.
STK_API STK_ERRCODE STK_LCM_RecordMemPortCfgMsg(void* queue_message);
STK_API STK_ERRCODE STK_LCM_RecordMemPortCfgFor7260(const STACKMNG_PORT_CFG_CHG_S* change);
STK_API STK_ERRCODE STK_LCM_ProcOneMemPortMsg();

}  // namespace swarm
