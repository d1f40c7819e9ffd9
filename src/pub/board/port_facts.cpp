#include "pub/board/port_facts.h"

#include "adp/board/member_boards.h"
#include "adp/callbacks.h"
#include "adp/port/chip_port.h"
#include "adp/port/manager.h"
#include "adp/port/member_ports.h"
#include "adp/port/port_state.h"
#include "base/board_types.h"
#include "base/log.h"
#include "base/model.h"
#include "base/stack_limits.h"
#include "cfg/image.h"
#include "platform/ports.h"

namespace swarm {
namespace {

constexpr Numbers kFirstEight(1, 8);

// A query that fails lets the port pass.
bool IsKnownUnsplit(STK_PANEL_PORT panel_port) {
  u8 unit = 0;
  u8 port = 0;
  if (const STK_ERRCODE rc = STK_GetUintAndPort(panel_port, &unit, &port); rc != kOk) {
    log::Debug("[INFO]       : Failed to get unit and port when checking port type for HG. Port:%#x.  Ret = %u\r\n",
               panel_port, rc);
    return false;
  }
  u32 split = platform::kPortWhole;
  if (const STK_ERRCODE rc = STK_CPM_GetPortIsDivide(unit, port, &split); rc != kOk) {
    log::Debug("[ERR]        : Call function judge port is divide failed when checking port type for HG, Ret = %u\r\n",
               rc);
    return false;
  }
  return split == platform::kPortWhole;
}

}  // namespace

STK_ERRCODE STK_GetStackportIDByMemberport(STK_PANEL_PORT port, u32* logic_port) {
  if (logic_port == nullptr) return kNullArgument;
  const STK_NVRAM_CFG_S* config = STK_GetNvramCfg();
  if (config == nullptr) return kFailed;
  for (const u32 number : StackPortIds()) {
    const STK_NVRAM_LOGIC_PORT_S& section = config->LogicPort(number);
    for (const STK_PANEL_PORT member : FirstOf(section.MemPort, section.TotalNum)) {
      if (!adp::SameOnBoard(member, port)) continue;
      *logic_port = number;
      return kOk;
    }
  }
  return kFailed;
}

STK_ERRCODE STK_IsCardPortForStackPort(STK_PANEL_PORT port) {
  if (!Model().HasCards()) return kOk;
  u32 card_type = 0;
  if (const STK_ERRCODE rc = STK_GetCardType(PanelPort(port).Card(), &card_type); rc != kOk) {
    log::Debug("[INFO]       : Failed to get card type when checking port type for HG. Port:%#x.  Ret = %u\r\n", port,
               rc);
    return kOk;
  }
  if (card_type == kCardWithoutStackPorts) return kFailed;
  const bool must_be_split = card_type == kCard7260With25GeV2 && PanelPort(port).Type() == kIf25Ge;
  return must_be_split && IsKnownUnsplit(port) ? kFailed : kOk;
}

u32 STK_IfPortOfCardUsable(STK_PANEL_PORT port) {
  return !Model().HasCards() || adp::IsCardUsable(PanelPort(port).Card());
}

u32 STK_If2460EIFirstEight25GEPort(STK_PANEL_PORT port) {
  return g_enDeviceType == kDeviceKM2460EI && PanelPort(port).Type() == kIf25Ge &&
         kFirstEight.Contains(PanelPort(port).Number());
}

STK_ERRCODE STK_ADP_UnitPort2TypePort(u8 unit, u8 port, u32* first, u32* second, u32* third) {
  if (first == nullptr || second == nullptr || third == nullptr) return kNullArgument;
  platform::PortName name{};
  if (CPM_Cpmi_UnitPortToDimTypeCardPort(unit, port, &name) != 0) return kFailed;
  *first = name.Type;
  *second = name.Card;
  *third = name.Port;
  return kOk;
}

STK_ERRCODE STK_PortStateChgProc() { return kOk; }

STK_ERRCODE STK_ADP_GetPortTypeAndState(u32 unit, u32 port, u32* port_type, u32* state) {
  if (port_type == nullptr || state == nullptr) return kNullArgument;
  *port_type = platform::kServicePort;
  *state = 0;
  if (const STK_ERRCODE rc = STK_GetUnitPortType(unit, port, port_type); rc != kOk) return rc;
  return *port_type == platform::kServicePort ? kOk : STK_ADP_GetPortProState(unit, port, state);
}

STK_ERRCODE STK_ADP_RegisterPortQuery2Cpm() {
  const STK_ERRCODE rc = STK_CPM_GetStkPortProtocolStsFunctionRegister(STK_ADP_GetPortTypeAndState);
  if (rc == kOk) {
    log::Debug("[INFO]       : Success to register funtion for querying port type and state.\r\n");
  } else {
    log::Debug("[ERR]        : Failed to register funtion for querying port type and state, Ret:%u\r\n", rc);
  }
  return rc;
}

}  // namespace swarm
