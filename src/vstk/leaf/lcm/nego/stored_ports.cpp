#include "vstk/leaf/lcm/nego/stored_ports.h"

#include <algorithm>

#include "adp/port/member_ports.h"
#include "base/fabric_limits.h"
#include "base/log.h"
#include "cfg/image.h"
#include "cfg/nvram/stored_port_list.h"
#include "pub/fabric/board_model.h"
#include "pub/stack/nvram_layout.h"
#include "vstk/common/chip/port_list.h"
#include "vstk/leaf/lcm/member_port.h"

namespace swarm {

STK_ERRCODE VSTK_RMLCM_InitRemNvramCfgVar() {
  STK_NVRAM_CFG_S* config = STK_GetNvramCfg();
  if (config == nullptr) {
    log::Debug("[ERR]        : nvram var is NULL\r\n");
    return kNullArgument;
  }
  config->MemPortMagic = cfg::kSectionMagic;
  config->TotalNum = 0;
  for (u32 number : StackPortIds()) {
    STK_NVRAM_LOGIC_PORT_S& section = config->LogicPort(number);
    section.Magic = cfg::kSectionMagic;
    section.StackPortID = static_cast<u8>(number);
    section.TotalNum = 0;
  }

  const VSTK_GLOBAL_PORT_S* uplinks = VSTK_ADP_GetGlobalPortInfo();
  if (uplinks == nullptr) return kNullArgument;
  if (uplinks->PortCnt <= cfg::kMaxMemberPorts) std::copy_n(uplinks->PanelPort, uplinks->PortCnt, config->MemPort);
  config->TotalNum = static_cast<u8>(uplinks->PortCnt);
  STK_NotifyMemPortToSDK(config, kInitAsNegotiated);
  return kOk;
}

STK_ERRCODE VSTK_RMLCM_FreeLocalPortInfo(STK_PANEL_PORT panel_port) {
  constexpr i32 kUplinkListBytes = 12 * sizeof(be32);  // eight 10GE and four 40GE ports
  if (VSTK_ADP_IsDeviceNeedPortNego() != 1) return kOk;
  if (panel_port == kInvalidPort) log::Debug("[INFO][LCM]  : PanelPort is invalid when free local port info.\r\n");
  STK_NVRAM_CFG_S* config = STK_GetNvramCfg();
  if (config == nullptr) return kFailed;

  for (be32& stored : FirstOf(config->MemPort, config->TotalNum)) {
    if (!leaf::IsSamePort(stored, panel_port)) continue;
    stored = kInvalidPort;
    --config->TotalNum;
    STK_CompressPortCfg(kUplinkListBytes, config->MemPort);
    return kOk;
  }
  if (config->TotalNum > cfg::kMaxMemberPorts) {
    log::Debug("[ERR][LCM]   : Remote nvram phy port num %u is invalid, TotalNum: %u.\r\n", cfg::kMaxMemberPorts,
               config->TotalNum);
  } else {
    log::Debug("[INFO][LCM]  : Can not find PanelPort %x in local port info.\r\n", panel_port);
  }
  return kFailed;
}

}  // namespace swarm
