/*
 * Turns interface names into panel ports, and ports into names. Both name parsers split the text
 * into its numbers and ask the port manager, through STK_CPM_GetTypePortByIfName, which type and
 * number a sub-port really has. STK_ADP_GetNameInfo goes the other way by copying a record from
 * the interface-name table, while STK_ADP_GetSipShowName composes its name from the stack ID, the
 * chip net and the master slot.
 */
#include "adp/port/port_names.h"

#include <cstring>
#include <string_view>

#include "adp/board/box_answers.h"
#include "adp/board/identity.h"
#include "adp/port/manager.h"
#include "base/log.h"
#include "base/model.h"
#include "base/ranges.h"
#include "cfg/ports/interface_name.h"
#include "cfg/ports/member_port_table.h"
#include "pub/board/attributes.h"
#include "pub/board/limits.h"
#include "pub/debug_log.h"

namespace swarm {
namespace {

constexpr u32 kLongestLoggedName = 31;

// The chip ports of the SIP interfaces 1 and 0.
constexpr u32 kSecondSipPort = 28;
constexpr u32 kFirstSipPort = 29;
constexpr u32 kLastChipNet = 1;

constexpr bool IsDigit(char character) { return character >= '0' && character <= '9'; }

// The one or two digits that follow `mark`, which may be null; 0 when there are none.
u32 NumberAfter(const char* mark) {
  if (mark == nullptr || !IsDigit(mark[1])) return 0;
  // mark[2] can be read because mark[1] is a digit and so not the terminator. "/12:3" gives 12,
  // "/7" gives 7, and a third digit is ignored: "/123" gives 12.
  return IsDigit(mark[2]) ? (mark[1] - '0') * 10 + (mark[2] - '0') : mark[1] - '0';
}

const char* ThirdSlash(const char* name) {
  // An empty name becomes null at once, as the search starts one character further on and would
  // pass the terminator. "100GE1/2/0/5:3" yields "/5:3"; a name with fewer than three slashes
  // yields null.
  const char* slash = *name != '\0' ? name : nullptr;
  for (u32 i = 0; i < 3 && slash != nullptr; ++i) slash = std::strchr(slash + 1, '/');
  return slash;
}

}  // namespace

u32 adp::SubPortOf(const char* name) { return NumberAfter(std::strchr(name, ':')); }

u32 adp::SplitTypeOf(const char* name) {
  if (std::strstr(name, "100GE") != nullptr) return kIf100Ge;
  return std::strstr(name, "40GE") != nullptr ? kIf40Ge : kIfGe;
}

// What *port holds tells how far the call came: kInvalidPort when the name could not be parsed,
// the port as written in the name when the manager refused it, and the OnBoard() form on success.
STK_ERRCODE STK_ADP_GetPanelPortByIfName(const char* name, STK_PANEL_PORT* port) {
  if (name == nullptr || port == nullptr) {
    log::Debug("[ERR]        : Port String(%p) or Panel Port(%p) is NULL.\r\n", name, port);
    return kAdpNullArgument;
  }
  *port = kInvalidPort;
  STK_PANEL_PORT typed = 0;
  u32 chassis = 0;
  u32 slot = 0;
  u32 card = 0;
  if (STK_GetPortType(name, &typed) != kOk || STK_CFG_GetArgsByStr(name, &chassis, &slot, &card) != kOk) return kFailed;
  const char* last_slash = ThirdSlash(name);
  if (last_slash == nullptr) return kFailed;

  // Only the type is taken from typed; slot and card come from the parsed arguments, and the
  // number from the digits after the third slash.
  PanelPort built = PanelPort::Of(slot, card, PanelPort(typed).Type(), NumberAfter(last_slash));
  const u32 sub_port = adp::SubPortOf(last_slash);
  u32 real_type = 0;
  u32 real_number = 0;
  if (const STK_ERRCODE rc = STK_CPM_GetTypePortByIfName(built, sub_port, &real_type, &real_number); rc != kOk) {
    log::Debug(
        "[ERR]        : Failed to get panel port, IfName: %s, Card: %u, OriType: %u, OriPort: %u, SplitPort: %u\r\n",
        std::string_view(name).substr(0, kLongestLoggedName), card, built.Type(), built.Number(), sub_port);
    *port = built;
    return rc;
  }
  // Without a sub-port suffix the type and number from the name stand, although the manager must
  // have accepted the port all the same.
  if (sub_port != 0) built = built.WithType(real_type).WithNumber(real_number);
  log::Debug("[INFO]       : LPU construct port %#x from ifname %s success.\r\n", built, name);
  *port = built.OnBoard();
  return kOk;
}

// *port is read as well as written: fields other than card, type and number, such as the slot, go
// to the manager as the caller set them. After a refusal *port keeps the card, type and number
// read from the name.
STK_ERRCODE STK_GetSplitPortTypeByCPM(const char* name, STK_PANEL_PORT* port) {
  const u32 type = adp::SplitTypeOf(name);
  // kIfGe is the answer for a name holding neither 100GE nor 40GE; such a name leaves *port
  // untouched.
  if (type == kIfGe) return kFailed;
  u32 chassis = 0;
  u32 member = 0;
  u32 card = 0;
  u32 number = 0;
  if (const STK_ERRCODE rc = STK_CFG_GetInterfaceParaFromCfg(name, &chassis, &member, &card, &number); rc != kOk) {
    log::Debug("[ERR]        : Failed get port config info, Ret: %#x, LogParam:%u.\r\n", rc, STK_GetLogCnt());
    return rc;
  }

  *port = PanelPort(*port).WithCard(card).WithType(type).WithNumber(number);
  const u32 sub_port = adp::SubPortOf(name);
  u32 real_type = 0;
  u32 real_port = 0;
  const STK_ERRCODE rc = STK_CPM_GetTypePortByIfName(*port, sub_port, &real_type, &real_port);
  if (rc == kOk) {
    *port = PanelPort(real_port).WithSlot(member).WithCard(card).WithType(real_type);
    return kOk;
  }
  // The manager knows only the ports of its own board, so no other refusal is worth a line.
  u32 own_slot = 0;
  STK_GetBoardSlotID(&own_slot);
  if (own_slot == member) {
    log::Debug(
        "[ERR]        : CPM get type port by ifname: %s return %#x, PanelPort %#x, Channel: %u, LogParam:%u.\r\n", name,
        rc, *port, sub_port, STK_GetLogCnt());
  }
  return rc;
}

STK_ERRCODE STK_ADP_GetNameInfo(STK_PANEL_PORT port, u32 chassis_id, STK_MEMPORT_INFO_S* info) {
  STK_TOR_PORT_IFNAME_S* names = STK_ADP_GetTorPortIfnameVar();
  if (names == nullptr || info == nullptr) return kFailed;
  const STK_MEMPORT_INFO_S* found = STK_ADP_GetNameFromPort(port, chassis_id, CountOf(names->MemPort), names->MemPort);
  if (found == nullptr) return kFailed;
  *info = *found;
  return kOk;
}

// port is a bare chip port number here, 28 or 29, and not a packed panel port. name is written in
// the last step, so it is unchanged after a failure.
STK_ERRCODE STK_ADP_GetSipShowName(STK_PANEL_PORT port, u32 chip_net, char* name, u32 stack_id) {
  if (name == nullptr) return kNullArgument;
  if (!pub::IsLegalStackId(stack_id)) {
    log::Debug("[ERR]        : Check stack id is illegal.\r\n");
    return kFailed;
  }
  if (chip_net > kLastChipNet) {
    log::Debug("[ERR]        : Check chipnet id is illegal, uiChipNet = %u.\r\n", chip_net);
    return kFailed;
  }
  if (port != kFirstSipPort && port != kSecondSipPort) {
    log::Debug("[ERR]        : Check PANELPORT id is illegal uiPanelPort = %u.\r\n", port);
    return kFailed;
  }
  u32 device_type = kDeviceUnknown;
  if (STK_GetSelfDeviceType(&device_type) != kOk) {
    log::Debug("[ERR]        : Get device type error, enDeviceType = %d.\r\n", device_type);
    return kFailed;
  }
  u32 master_slot = 0;
  if (STK_GetMasterSlotByFrameType(device_type, &master_slot) != kOk) {
    log::Debug("[ERR]        : Get slot id error, uiSlotID = %u.\r\n", master_slot);
    return kFailed;
  }
  // With stack ID 2, chip net 1 and master slot 3, port 28 gives "Sip2/4/0/1" and port 29 gives
  // "Sip2/4/0/0".
  log::FormatTo(name, cfg::kInterfaceNameSize, "Sip%u/%u/0/%u", stack_id, chip_net + master_slot,
                port == kSecondSipPort ? 1 : 0);
  log::Debug("[INFO]       : Get local sip port name %s success.\r\n", name);
  return kOk;
}

}  // namespace swarm
