#include "adp/port/member_ports.h"

#include <algorithm>

#include "adp/board/member_boards.h"
#include "adp/port/chip_port.h"
#include "adp/port/manager.h"
#include "adp/port/port_state.h"
#include "base/log.h"
#include "cfg/board_names.h"
#include "cfg/ports/member_ports.h"
#include "cfg/ports/port_arrays.h"
#include "cfg/ports/port_options.h"
#include "platform/ports.h"
#include "pub/board/limits.h"
#include "pub/board/port_facts.h"
#include "pub/fabric/run_state.h"
#include "vstk/leaf/lcm/nego/records.h"

namespace swarm {
namespace {

// As far as the count or the first free entry, with the own stack ID in each port.
template <typename Visit>
void ForEachMemberPort(Visit visit) {
  STK_NVRAM_CFG_S* config = STK_GetNvramCfg();
  if (config == nullptr) return;
  for (STK_PANEL_PORT port : cfg::CountedMemberPorts(*config)) {
    if (port == cfg::kFreePort) break;
    visit(PanelPort(port).WithSlot(config->StackID));
  }
}

template <typename Ports>
bool Lists(const Ports& ports, STK_PANEL_PORT port) {
  return std::any_of(ports.begin(), ports.end(), [port](u32 listed) { return adp::SameOnBoard(listed, port); });
}

STK_ERRCODE SetCardPortWorkMode(STK_PANEL_PORT port) {
  u8 mode = 0;
  if (const STK_ERRCODE rc = STK_CFG_GetPortAttri(port, kPortAttrWorkMode, &mode); rc != kOk) {
    log::Debug("[ERR]        : Get panelport 0x%x attribute failed, ret is %u\r\n", port, rc);
    return kOk;
  }
  log::Debug("[INFO]       : Panelport 0x%x get portworkmodeval is %u\r\n", port, mode);
  const adp::ChipPort chip = adp::ChipPortOf(port);
  if (!chip) {
    log::Debug("[ERR]        : Get unit and port failed, panelport is 0x%x uiRet is %u\r\n", port, chip.Result);
    return kFailed;
  }
  if (const STK_ERRCODE rc = CPM_Cpmi_StkSet25GPorWorkMode(chip.Unit, chip.Port, mode); rc != kOk) {
    log::Debug("[ERR]        : Set 25G port work mode failed, panelport is 0x%x uiRet is %u\r\n", port, rc);
  } else {
    log::Debug("[INFO]       : Set 25G port work mode success, panelport is 0x%x uiRet is %u\r\n", port, rc);
  }
  return kOk;
}

STK_ERRCODE SetFixedPortWorkMode(STK_PANEL_PORT port) {
  u8 mode = 0;
  if (const STK_ERRCODE rc = STK_CFG_GetPortAttri(port, kPortAttrWorkMode, &mode); rc != kOk) {
    log::Debug("[ERR]        : Get 2460 panelport 0x%x attribue failed, ret is %u\r\n", port, rc);
    return kOk;
  }
  log::Debug("[INFO]       : Get panelport 0x%x port work mode value is %u\r\n", port, mode);
  const adp::ChipPort chip = adp::ChipPortOf(port);
  if (!chip) {
    log::Debug("[ERR]        : Get unit and port failed, panelport is 0x%x, ret is %u\r\n", port, chip.Result);
    return kFailed;
  }
  if (const STK_ERRCODE rc = CPM_Cpmi_StkSet25GPorWorkMode(chip.Unit, chip.Port, mode); rc != kOk) {
    log::Debug("[ERR]        : Set 2460 25G port work mode failed, panelport is 0x%x, ret is %u\r\n", port, rc);
  } else {
    log::Debug("[INFO]       : Set 2460 25G port work mode success, panelport is 0x%x, ret is %u\r\n", port, rc);
  }
  return kOk;
}

}  // namespace

STK_ERRCODE STK_ADP_GetAllStkPort(STK_NVRAM_CFG_S* config, u32* count, STK_PANEL_PORT* ports) {
  if (config == nullptr || count == nullptr || ports == nullptr || *count < cfg::kMaxStackModePorts) return kFailed;
  config->TotalNum = std::min<u32>(config->TotalNum, STK_GetMaxStackPortNum());
  const std::span<const be32> list = cfg::MemberPortList(*config);
  std::copy(list.begin(), list.end(), ports);
  *count = cfg::CountedMemberPorts(*config).size();
  return kOk;
}

STK_ERRCODE STK_GetMemportNumOfLogicport(u32 logic_port, u32* count) {
  const STK_NVRAM_CFG_S* config = STK_GetNvramCfg();
  if (count == nullptr || config == nullptr) return kAdpNullArgument;
  if (!IsStackPortId(logic_port)) {
    log::Debug("[ERR]        : Wrong logic port:%u.\r\n", logic_port);
    *count = 0;
    return kBadParameter;
  }
  *count = config->LogicPort(logic_port).TotalNum;
  log::Debug("[INFO]       : There are %u member ports in logic port %u.\r\n", *count, logic_port);
  return kOk;
}

STK_ERRCODE STK_IsStackPort(STK_STACK_PORT_QUERY_S* query) {
  STK_NVRAM_CFG_S* config = STK_GetNvramCfg();
  if (query == nullptr || config == nullptr) return kAdpNullArgument;
  STK_PANEL_PORT port = 0;
  if (const STK_ERRCODE rc = STK_PortTBTP2PanelPort(query->Tb, query->Tp, &port); rc != kOk) return rc;
  const std::span<const be32> list = cfg::MemberPortList(*config);
  if (Lists(list.first(std::min<std::size_t>(list.size(), STK_GetMaxStackPortNum())), port)) query->IsStackPort = 1;
  return kOk;
}

STK_ERRCODE STK_GetUnitPortType(u32 unit, u32 port, u32* type) {
  if (type == nullptr) return kNullArgument;
  *type = platform::kServicePort;
  platform::PortName name{};
  if (CPM_Cpmi_UnitPortToTypeCardPort(unit, port, &name) != 0) return kCallFailed;
  const STK_PANEL_PORT panel_port = PanelPort::Of(0, name.Card, name.Type, name.Port);

  u32 mode = STK_RUNNING_STATE_TYPE_BUTT;
  if (STK_GetSwitchMode(&mode) != kOk) {
    log::Debug("[ERR]        : Failed to get switch mode, MODE: %d.\r\n", mode);
    return kFailed;
  }
  bool is_member = false;
  if (vstk::IsLeafMode(mode)) {
    const STK_NVRAM_CFG_S* config = STK_GetNvramCfg();
    if (config == nullptr) return kFailed;
    is_member = Lists(FirstOf(config->MemPort, config->TotalNum), panel_port);
  } else {
    is_member = Lists(FirstOf(g_auiReportStackPort, STK_GetReportStackPortNum()), panel_port);
  }
  if (is_member) *type = platform::kStackPort;
  return kOk;
}

STK_ERRCODE STK_NotifyOneMemPortToSDK(STK_PANEL_PORT port, u32 init_type) {
  if (init_type > kInitAsChassisUplink) {
    log::Debug("[ERR]        : Invalid port(0x%x) type(%u) to notify cpm.\r\n", port, init_type);
    return kBadParameter;
  }
  if (STK_ADP_CheckSlotOfPort(port) != kOk) return kBadMemberId;
  if (const STK_ERRCODE rc = STK_CPM_NotifyOneMemPortToSDK(port, init_type); rc != kOk) {
    log::Debug("[ERR]        : Set single panelport init type failed, Ret: %u, PanelPort: %#x, Type: %u\r\n", rc, port,
               init_type);
  } else {
    log::Debug("[INFO]       : Set single panelport init type success, PanelPort: %#x, Type: %u\r\n", port, init_type);
  }
  return kOk;
}

STK_ERRCODE STK_NotifyMemPortToSDK(STK_NVRAM_CFG_S* config, u32 init_type) {
  if (config == nullptr) return kFailed;
  u32 final_type = UINT32_MAX;
  STK_ADP_GetFinalPortChgType(init_type, &final_type);
  if (final_type > kInitAsChassisUplink) {
    log::Debug("[ERR]        : Invalid port(0x%x) type(%u) to notify all port to cpm, FinType: %u\r\n", 0, init_type,
               final_type);
    return kBadParameter;
  }

  STK_PANEL_PORT ports[cfg::kMaxStackModePorts] = {};
  u32 count = CountOf(ports);
  STK_ADP_GetAllStkPort(config, &count, ports);
  for (u32 i = 0; i < count; ++i) {
    if (const STK_ERRCODE rc = STK_CPM_NotifyOneMemPortToSDK(ports[i], final_type); rc != kOk) {
      log::Debug("[ERR]        : Set port init type failed, Ret: %u, PanelPort: %#x\r\n", rc, ports[i]);
    } else {
      log::Debug("[INFO]       : Notify cpm satck port, PanelPort: %#x, Loop: %u.\r\n", ports[i], i);
    }
  }
  return kOk;
}

STK_ERRCODE STK_ADP_GetFinalPortChgType(u32 init_type, u32* final_type) {
  if (init_type == kInitAsNegotiated) {
    init_type = VSTK_RMLCM_GetCurrentNegoType();
    if (init_type != VSTK_LEAF_TYPE_TOR && init_type != VSTK_LEAF_TYPE_CHASSIS) {
      log::Debug("[ERR]        : Invalid nego mode, CurrNegoType: %u.\r\n", init_type);
      return kFailed;
    }
  }
  *final_type = init_type;
  return kOk;
}

STK_ERRCODE STK_RefreshPortWorkModeAll() {
  ForEachMemberPort([](STK_PANEL_PORT port) {
    if (STK_IfPortOfCardUsable(port) != 1) {
      log::Notice(log::kLcm, "Failed to refresh port to HG port, the card is not useable. uiPanelPort:0x%x.", port);
      return;
    }
    u8 mode = 0;
    STK_CFG_GetPortAttri(port, kPortAttrWorkMode, &mode);
    STK_CFG_RefreshStkPortWorkMode(mode, port);
  });
  return kOk;
}

STK_ERRCODE STK_NotifyCpmStackPortWorkModeALL() {
  ForEachMemberPort([](STK_PANEL_PORT port) {
    if (STK_IfPortOfCardUsable(port) == 1) {
      STK_NotifyCpmStackPortWorkMode(port);
    } else {
      log::Notice(log::kLcm, "Failed to chang port to HG port, the card is not useable. uiPanelPort:0x%x.", port);
    }
  });
  return kOk;
}

STK_ERRCODE STK_NotifyCpmStackPortWorkMode(STK_PANEL_PORT port) {
  const PanelPort fields(port);
  u32 card_type = kCardUnknown;
  if (STK_GetCardType(fields.Card(), &card_type) != kOk) return kFailed;
  if (fields.Type() == kIf25Ge && STK_CardIs25GE(card_type) == 1) {
    log::Debug("[INFO]       : Card is %u card type is %u.\r\n", fields.Card(), card_type);
    return SetCardPortWorkMode(port);
  }
  return STK_If2460EIFirstEight25GEPort(port) == 1 ? SetFixedPortWorkMode(port) : kFailed;
}

void STK_ProcessPreExit() {
  STK_NVRAM_CFG_S* config = STK_GetNvramCfg();
  if (config == nullptr) return;
  if (config->TotalNum > STK_GetMaxStackPortNum()) {
    log::Debug("[INFO]       : Total number of HG port in local Nvram info exceed. (number = %u)\r\n",
               config->TotalNum);
    config->TotalNum = STK_GetMaxStackPortNum();
  }
  ForEachMemberPort([](STK_PANEL_PORT port) {
    u32 state = adp::kDisabled;
    if (STK_CPM_GetPortEnableState(port, &state) != kOk) {
      log::Debug("[ERR]        : Failed to query port enable state! uiPanelPort: 0x%x\r\n", port);
    } else if (state == adp::kEnabled && STK_CPM_SetPhyPortEnableState(port, adp::kDisabled) == kOk) {
      log::Debug("[INFO]       : Set port disable success. (PanelPort = 0x%x)\r\n", port);
    }
  });
}

}  // namespace swarm
