#include "cfg/ports/combined_ports.h"

#include "adp/board/member_boards.h"
#include "base/board_types.h"
#include "base/log.h"
#include "cfg/text/attributes.h"
#include "platform/ports.h"
#include "pub/board/device_type.h"

namespace swarm {
namespace {

// The number of the board's first 40GE port that is made of 10GE ports.
u32 FirstCombinedPort(u32 board) {
  switch (board) {
    case kBoardZA2450VIv1:
    case kBoardZA2450VIv2:
    case kBoardZA2450VIv3:
    case kBoardZU2451RI:
    case kBoardKM2455HIv1:
    case kBoardKM2455HIv2:
    case kBoardKM2456HIv1:
    case kBoardKM2456HIv2:
      return 7;
    case kBoardKM2450EIv1:
    case kBoardKM2450EIv3:
    case kBoardDA2410ZOv1:
    case kBoardDA2410ZOv2:
    case kBoardZA2410DOv1:
    case kBoardZA2410DOv3:
      return 5;
    case kBoardRI3950RIv1:
    case kBoardRI3950RIv2:
    case kBoardDU3950DA:
    case kBoardZA2450VIv4:
    case kBoardZA2410DOv4:
    case kBoardZI3955DOv1:
    case kBoardZI3955DOv2:
      return 3;
    case kBoardZE3910DOv1:
    case kBoardZE3910DOv2:
    case kBoardZA2410DOv2:
    case kBoardKM3910HI:
      return 1;
    default:
      return 0;
  }
}

// False for another member whose board is not known yet.
bool GetBoardOf(u32 stack_id, u32* board) {
  *board = STK_GetBoardTypeVar();
  if (STK_CFG_StackIDMatch(stack_id) == 1) return true;
  STK_GetTorBoardType(stack_id, board);
  if (*board != kBoardUnknown) return true;
  log::Debug("[ERR]        : Get tor device of peer failed.\r\n");
  return false;
}

}  // namespace

STK_ERRCODE STK_GetCombPortInfo(STK_MEMPORT_INFO_S* info) {
  u32 board = kBoardUnknown;
  if (info == nullptr || !GetBoardOf(info->ChassisID, &board)) return kFailed;
  info->OriPortID = FirstCombinedPort(board) + info->OriPortID / cfg::kCombinedPortWidth;
  return kOk;
}

STK_ERRCODE STK_GetCombPortInfobyIFName(STK_MEMPORT_INFO_S* info) {
  if (info == nullptr) return kAdpNullArgument;
  if (STK_CFG_StackIDMatch(info->ChassisID) != 1) {
    const STK_ERRCODE rc = STK_GetCombPortInfo(info);
    if (rc != kOk) {
      log::Debug(
          "[ERR]        : Failed to get combport real type_card_port by ifname when get peer device, Port: 0x%x\r\n",
          info->PanelPort);
    }
    return rc;
  }
  const platform::PortName name{info->PortType, info->CardID, info->OriPortID};
  platform::PortName real{};
  if (const i32 rc = CPM_Cpmi_GetTypeCardPortByIfNameInfo(&name, &real); rc != 0) {
    log::Debug(
        "[ERR]        : Get port after comb by if name failed. Type:%u, Port:%u, CombType:%u, CombPort:%u, Ret:%#x\r\n",
        name.Type, name.Port, real.Type, real.Port, rc);
    STK_GetCombPortInfo(info);
    return kOk;
  }
  info->PortType = real.Type;
  info->CardID = real.Card;
  info->OriPortID = real.Port;
  return kOk;
}

STK_ERRCODE STK_GetCombPortIFNameInfo(STK_PANEL_PORT port, u32* width, STK_PORT_NAME_INFO_S* name, u32 stack_id) {
  if (width == nullptr || name == nullptr) return kAdpNullArgument;
  if (port == 0) return kFailed;
  const PanelPort fields(port);
  if (STK_CFG_StackIDMatch(stack_id) == 1) {
    const platform::PortName real{fields.Type(), fields.Card(), fields.Number()};
    platform::InterfaceName answer{};
    if (CPM_Cpmi_GetIfNameInfoByTypeCardPort(&real, &answer) != 0) return kFailed;
    *name = {answer.Type, answer.Card, answer.Port};
    if (answer.Flag == platform::kPortCombined) *width = cfg::kCombinedPortWidth;
    return kOk;
  }
  const STK_PORT_NAME_INFO_S real{fields.Type(), fields.Card(), fields.Number()};
  if (real.Type == kIf40Ge && STK_GetNameByCombPortInfo(stack_id, &real, name) == 1) {
    name->Type = kIf10Ge;
    *width = cfg::kCombinedPortWidth;
  }
  return kOk;
}

u32 STK_GetNameByCombPortInfo(u32 stack_id, const STK_PORT_NAME_INFO_S* port, STK_PORT_NAME_INFO_S* name) {
  u32 board = kBoardUnknown;
  if (port == nullptr || name == nullptr || !GetBoardOf(stack_id, &board)) return 0;
  if (board != kBoardZA2410DOv2 || port->Port == 0) return 0;
  *name = {port->Type, port->Card, (port->Port - 1) * cfg::kCombinedPortWidth + 1};
  return 1;
}

}  // namespace swarm
