/*
 * Takes one block of the saved configuration text at a time and writes what it says about a stack
 * member port into the NVRAM image. STK_CFG_ProcCfgStrOpt drives the work: it settles the logical
 * port, resolves the panel port, then passes one STK_MEMPORT_INFO_S through the attribute and
 * stack-port steps, which add to it. The port can enter two lists of the image, that of its
 * logical port and that of all member ports, through the same search. The update calls come last
 * because they hand on the filled record.
 */
#include "cfg/text/stack_port_lines.h"

#include "base/board_types.h"
#include "base/model.h"
#include "base/port_codes.h"
#include "base/stack_limits.h"
#include "cfg/ports/member_port_table.h"
#include "cfg/ports/member_ports.h"
#include "cfg/ports/port_arrays.h"
#include "cfg/ports/port_lists.h"
#include "cfg/ports/port_options.h"
#include "cfg/text/attributes.h"
#include "cfg/text/block_reader.h"
#include "cfg/text/command_words.h"
#include "cfg/text/text_scan.h"
#include "pub/board/port_facts.h"

namespace swarm {
namespace {

// The entry that holds the port, or else the first free one; null when the list is full.
be32* EntryFor(std::span<be32> list, STK_PANEL_PORT port) {
  // The first match ends the search, so a list must be filled from the front without gaps: in {A,
  // free, B} a search for B stops at the free entry and B would be stored twice.
  const auto entry = std::ranges::find_if(list, [port](u32 held) { return held == port || held == cfg::kFreePort; });
  return entry == list.end() ? nullptr : &*entry;
}

// A full list drops the port without a log line. TotalNum grows just for a new entry, so reading
// the same block twice leaves the count as it was.
void AddToLogicPort(STK_NVRAM_LOGIC_PORT_S& section, STK_PANEL_PORT port) {
  be32* entry = EntryFor(section.MemPort, port);
  if (entry == nullptr) return;
  if (*entry == port) {
    log::Debug("[INFO]       : The panel port is already exist in logic port, PanelPort:%#x, LgcPort:%u\r\n", port,
               section.StackPortID);
    return;
  }
  *entry = port;
  ++section.TotalNum;
  log::Debug("[INFO]       : Add member port %#x to the logic port %u, now port num is %u.\r\n", port,
             section.StackPortID, section.TotalNum);
}

}  // namespace

STK_ERRCODE STK_CFG_ProcCfgStrOpt(STK_NVRAM_CFG_S* image, char* block, u32 block_length) {
  if (image == nullptr || block == nullptr) return kAdpNullArgument;
  STK_ParseAttCfgOpt(image, block, block_length);
  // With stacking off, everything below is skipped, and that counts as success.
  if (STK_CFG_IsStackEnable() != 1) return kOk;

  u8 created = 0;
  STK_CFG_CreateStackPort(block, &created);
  // `created` stays 0 unless the call sets it; the check keeps a number that is no stack port from
  // being used as an index into the image.
  if (IsStackPortId(created)) image->LogicPort(created).StackPortID = created;
  if (STK_Adp_PortCfgStrStr(block, "port mode stack") == nullptr) return kOk;

  STK_MEMPORT_INFO_S port{};
  if (const STK_ERRCODE rc = STK_CFG_GetPanelPortByStr(block, block_length, &port); rc != kOk) {
    log::Notice(log::kAdp, "Can not get panel port by string.");
    return rc;
  }
  if (STK_CFG_StackIDMatch(port.ChassisID) != 1) return kOk;
  log::Debug("[INFO]       : The local slot %u get PanelPort %#x (Ifname: %u %u/%u/%u/%u:%u) from cfg success.\r\n",
             port.ChassisID, port.PanelPort, port.PortType, port.ChassisID, port.SlotID, port.CardID, port.OriPortID,
             port.SplitPortID);
  // Refused before the port enters a list, so a 4x10GE port on an unsuitable board leaves no entry
  // behind.
  if (cfg::Contains(block, "4x10GE") && STK_Adp_DevSupportComPort_4_10GE() != kOk) {
    log::Debug("[INFO]       : Device is not supported on the comport 4x10GE of stack.\r\n");
    return kFailed;
  }

  STK_CFG_PortCfgProc(image, &port, block);
  // The result is not looked at: a port whose block names another member's stack port still goes
  // on to the list of member ports, but gets no entry in a logical port.
  STK_CFG_ProcCfgStrOptForStackPort(block, image, &port);
  if (STK_IsPortNeedToWirteNvram(&port) == 1) STK_CFG_AddMemPortToAdp(image, port.PanelPort);
  STK_ADP_UpdateAllPortCfgVar(kMemberPortAdd, &port);
  STK_ADP_UpdatePortIfname(kMemberPortAdd, &port);
  return kOk;
}

// Ties the port to the logical port that its block names. With member 1 and number 2, the port
// must sit on chassis 1 and the saved text must hold the view "interface Stack-Port1/2".
STK_ERRCODE STK_CFG_ProcCfgStrOptForStackPort(char* block, STK_NVRAM_CFG_S* image, STK_MEMPORT_INFO_S* port) {
  if (block == nullptr || image == nullptr || port == nullptr) return kAdpNullArgument;
  u32 number = 0;
  u32 member = 0;
  if (STK_CFG_GetLgcPortByStr(block, "stack-port", &number, &member) != kOk) return kFailed;
  if (member != port->ChassisID) {
    constexpr STK_ERRCODE kMismatch = AdpError(adp::kConfigConflict);
    log::Failure(log::kAdp, kMismatch, "Stack ID does not match. MEMBERPORT: %lu, LOGICPORT: %lu.", port->ChassisID,
                 member);
    return kMismatch;
  }
  if (!IsStackPortId(number)) {
    log::Debug("[ERR]        : The logic port is invalid when parse config. LogicPort: %u\r\n", number);
    return kFailed;
  }
  // The text may name a member port before the view of its logical port.
  STK_NVRAM_LOGIC_PORT_S& section = image->LogicPort(number);
  // An ID that already equals the number shows that the logical port was settled earlier, which
  // spares a scan of the whole text. Storing the ID below gives the next member port the same
  // shortcut.
  if (section.StackPortID != number && STK_CFG_ProcCfgStrOptForInterfaceStackPort(member, number) != kOk) {
    return kFailed;
  }
  section.StackPortID = number;
  port->StackPort = number;
  if (STK_IsPortNeedToWirteNvram(port) == 1) AddToLogicPort(section, port->PanelPort);
  return kOk;
}

STK_ERRCODE STK_CFG_ProcCfgStrOptForInterfaceStackPort(u32 stack_id, u32 logic_port) {
  cfg::LineHead view;
  // Two ten-digit numbers make 20 + 10 + 1 + 10 = 41 characters, which fit the 50 of a LineHead
  // with the terminator.
  if (!cfg::FormatOrReport(view, "%s%u/%u", "interface Stack-Port", stack_id, logic_port)) return kFailed;
  cfg::BlockReader text(cfg::BlockReader::kTidySpaces);
  if (!text.IsOpen()) {
    log::Debug("[ERR]        : Failed to open the saved CFG file for proc StackPort.\r\n");
    return kFailed;
  }
  if (!text.HasBuffer()) {
    log::Debug("[ERR]        : Malloc memory for read cfg failed!\r\n");
    return kFailed;
  }
  while (const char* block = text.Next()) {
    if (cfg::Contains(block, view)) return kOk;
  }
  log::Debug("[INFO]       : StackPort is not exist. LogicPort: %u, StackID: %u.\r\n", logic_port, stack_id);
  return kFailed;
}

void STK_CFG_PortCfgProc(STK_NVRAM_CFG_S* image, STK_MEMPORT_INFO_S* port, char* block) {
  if (image == nullptr || port == nullptr || block == nullptr) return;
  // Shutdown is taken over just for a port of the image's own member; the modes below have no such
  // condition.
  if (cfg::IsShutDown(block) && image->StackID == port->ChassisID) STK_CFG_SetPortAttri(port, kPortAttrShutdown, 1);
  if (STK_Adp_PortCfgStrStr(block, "port copper mode sr4") != nullptr) {
    STK_CFG_SetPortAttri(port, kPortAttrCopperMode, cfg::kCopperModeSr4);
  }
  // When a block holds both lines, cr4 wins because it is set last.
  if (STK_Adp_PortCfgStrStr(block, "port copper mode cr4") != nullptr) {
    STK_CFG_SetPortAttri(port, kPortAttrCopperMode, cfg::kCopperModeCr4);
  }
  if (cfg::Contains(block, "interface 25GE") &&
      (Model().HasTypedCards() || STK_If2460EIFirstEight25GEPort(port->PanelPort) == 1)) {
    log::Debug("[KEY]        : 25GE panelport is 0x%x\r\n\r\n", port->PanelPort);
    // Without the copper line a 0 is written, so a work mode set earlier does not linger.
    STK_CFG_SetPortAttri(port, kPortAttrWorkMode, cfg::Contains(block, "port mode copper") ? cfg::kWorkModeCopper : 0);
  }
}

STK_ERRCODE STK_CFG_AddMemPortToAdp(STK_NVRAM_CFG_S* image, STK_PANEL_PORT port) {
  if (image == nullptr) return kAdpNullArgument;
  if (!cfg::IsPort(port)) return kFailed;
  const std::span<be32> list = cfg::MemberPortList(*image);
  be32* entry = EntryFor(cfg::WithinDeviceLimit(list.data(), list.size()), port);
  // Null means that the span from WithinDeviceLimit is full. The port is then left out, and the
  // caller still gets kOk, as it does for a duplicate.
  if (entry == nullptr) return kOk;
  if (*entry == port) {
    log::Debug("[INFO]       : The panel port is already exist in member port, PanelPort:%#x\r\n", port);
    return kOk;
  }
  *entry = port;
  ++image->TotalNum;
  if (STK_IsPortExtendDevice() == 1) {
    log::Debug("[INFO]       : Add the phyport %#x to adp success, now total number is %u.\r\n", port, image->TotalNum);
  } else {
    log::Debug("[INFO]       : Add member port %#x to the physical port, now port num is %u.\r\n", port,
               image->TotalNum);
  }
  return kOk;
}

STK_ERRCODE STK_Adp_DevSupportComPort_4_10GE() {
  const u32 board = STK_GetBoardTypeVar();
  if (board == kBoardUnknown) log::Debug("[ERR]        : Get device type failed.\r\n");
  return board == kBoardZA2410DOv2 ? kOk : kFailed;
}

}  // namespace swarm
