#include "cfg/ports/split_types.h"

#include "adp/other_devices.h"
#include "base/log.h"
#include "base/ranges.h"
#include "pub/board/limits.h"
#include "pub/stack/member_port_info.h"

namespace swarm {
namespace {

// A table entry holds the split type in its low byte and above it a mark for each sub-port.
constexpr u32 kTypeBits = 8;
constexpr u32 kNotSplit = 0;
constexpr u32 kBoxSubPorts = 4;

bool IsSlot(u32 slot) { return slot >= 1 && slot < cfg::kSplitSlots; }

bool IsBoxSplitType(u32 type) { return type == kIf10Ge || type == kIf100Ge; }

void UpdateEntry(u32& entry, u32 type, u32 command, u32 sub_port, u32 marks_of_whole_port) {
  const u32 mark = 1U << (kTypeBits + sub_port - 1);
  if (type == kNotSplit) {
    entry &= ~mark;
    if (entry >> kTypeBits == 0) entry = 0;
  } else if (command == kSplitWholePort) {
    entry = ((1U << marks_of_whole_port) - 1) << kTypeBits | type;
  } else if (command == kSplitAddSubPort) {
    entry |= mark | type;
  }
}

template <typename... Args>
STK_ERRCODE Refuse(log::Format<Args...> text, const Args&... args) {
  log::Debug<Args...>(text, args...);
  return kFailed;
}

}  // namespace

u32 g_uiTorSplitType[cfg::kSplitSlots][cfg::kSplitCards][cfg::kSplitBoxPorts];
u32 g_uiPortSplitType[cfg::kSplitSlots][cfg::kSplitChassisPorts];
u32 g_auiPeerChassisPortSplitType[cfg::kSplitSlots][cfg::kSplitChassisPorts];
u32 g_uiCxpBoardType[cfg::kSplitSlots][cfg::kSplitSlots];

u32* STK_Get100GEPortSplitTypeVar() { return g_uiPortSplitType[0]; }

u32* STK_GetPeerChassis100GEPortSplitTypeVar() { return g_auiPeerChassisPortSplitType[0]; }

u32* STK_GetCxpBoardTypeVar() { return g_uiCxpBoardType[0]; }

u32 STK_Get100GEPortSplitType(u32 stack_id, u32 slot, u32 card, u32 port) {
  if (!pub::IsLegalStackId(stack_id)) return kFailed;
  if (!IsSlot(slot)) {
    return Refuse("[ERR]        : The slot id is illegal when get 100ge port split type. SlotId: %u\r\n", slot);
  }
  if (port >= cfg::kSplitBoxPorts) {
    return Refuse("[ERR]        : The port id is illegal when get 100ge port split type. PortId: %u\r\n", port);
  }
  if (card >= cfg::kSplitCards) {
    return Refuse("[ERR]        : The card id is illegal when get 100ge port split type. PortId: %u\r\n", port);
  }
  return kIf25Ge;  // the only way in which a box numbers them
}

STK_ERRCODE STK_Set100GEPortSplitType(u32 stack_id, u32 slot, u32 card, u32 port, u32 split_type, u32 bitmap,
                                      u32 command) {
  if (!pub::IsLegalStackId(stack_id)) return kFailed;
  if (!IsSlot(slot)) {
    return Refuse(
        "[ERR]        : The slot id is illegal when set 100ge port split type. SlotId: %u, CardId: %u, PortId: %u, BitMap: %u\r\n",
        slot, card, port, bitmap);
  }
  if (port >= cfg::kSplitBoxPorts) {
    return Refuse(
        "[ERR]        : The port id is illegal when set 100ge port split type. SlotId: %u, CardId: %u, PortId: %u, BitMap: %u\r\n",
        slot, card, port, bitmap);
  }
  if (card >= cfg::kSplitCards) {
    return Refuse(
        "[ERR]        : The card id is illegal when set 100ge port split type. SlotId: %u, CardId: %u, PortId: %u, BitMap: %u\r\n",
        slot, card, port, bitmap);
  }
  if (!IsBoxSplitType(split_type)) {
    return Refuse(
        "[ERR]        : The split type is illegal when set 100ge port split type. SlotId: %u, CardId: %u, PortId: %u, BitMap: %u, SplitTpye: %u\r\n",
        slot, card, port, bitmap, split_type);
  }
  if (bitmap != kBoxSubPorts) {
    return Refuse(
        "[ERR]        : The split bitmap is not equal with 4 when set 100ge port split type. SlotId: %u, CardId: %u, PortId: %u, BitMap: %u\r\n",
        slot, card, port, bitmap);
  }
  return STK_Set100GETorPortSplitTypeProcess(slot, card, port, split_type, bitmap, command);
}

STK_ERRCODE STK_Set100GETorPortSplitTypeProcess(u32 slot, u32 card, u32 port, u32 split_type, u32 bitmap, u32 command) {
  if (!IsSlot(slot)) {
    return Refuse("[ERR]        : The slot id is illegal when set 100ge port split type. SlotId: %u\r\n", slot);
  }
  if (port >= cfg::kSplitBoxPorts) {
    return Refuse("[ERR]        : The port id is illegal when set 100ge port split type. PortId: %u\r\n", port);
  }
  if (card >= cfg::kSplitCards) {
    return Refuse("[ERR]        : The card id is illegal when set 100ge port split type. PortId: %u\r\n", port);
  }
  if (split_type != kNotSplit && !IsBoxSplitType(split_type)) {
    return Refuse("[ERR]        : The split type is illegal when set 100ge port split type. SplitTpye: %u\r\n",
                  split_type);
  }
  if (bitmap != kBoxSubPorts) {
    return Refuse("[ERR]        : The split bitmap is illegal when set 100ge port split type. BitMap: %u\r\n", bitmap);
  }
  u32& entry = g_uiTorSplitType[slot][card][port];
  UpdateEntry(entry, split_type, command, kBoxSubPorts, kBoxSubPorts);
  log::Debug(
      "[INFO]       : Succeeded in setting 100ge port splitting type. SlotId: %u, CardId: %u, PortId: %u, SplitType: %u, SetType: %u, BitMap: %u, CmdType: %u\r\n",
      slot, card, port, entry, split_type, bitmap, command);
  return kOk;
}

STK_ERRCODE STK_Set100GEPortSplitTypeProcess(u32 slot, u32 port, u32 split_type, u32 bitmap, u32 command, u32* table) {
  if (table == nullptr) return kFailed;
  if (!IsSlot(slot)) {
    return Refuse("[ERR]        : The slot ID is illegal when set 100ge port split type. SlotId: %u\r\n", slot);
  }
  if (port >= cfg::kSplitChassisPorts) {
    return Refuse("[ERR]        : The port ID is illegal when set 100ge port split type. PortId: %u\r\n", port);
  }
  if (split_type != kNotSplit && !cfg::IsSubPortType(split_type)) {
    return Refuse(
        "[ERR]        : The split type is illegal when setting 100ge port split type. PortId: %u, SplitTpye: %u\r\n",
        port, split_type);
  }
  if (!Numbers(1, cfg::kMaxSplitPortId).Contains(bitmap)) {
    return Refuse(
        "[ERR]        : The split bitmap is illegal when setting 100ge port split type. PortId: %u, BitMap: %u\r\n",
        port, bitmap);
  }
  u32& entry = table[slot * cfg::kSplitChassisPorts + port];
  UpdateEntry(entry, split_type, command, bitmap,
              bitmap + 1);  // the host expects one mark more than there are sub-ports
  log::Debug(
      "[INFO]       : Succeeded in setting 100ge port splitting type. SlotId: %u, PortId: %u, SplitType: %u, SetType: %u, BitMap: %u, CmdType: %u\r\n",
      slot, port, entry, split_type, bitmap, command);
  return kOk;
}

STK_ERRCODE STK_SetCxpBoardType(u32 stack_id, u32 slot, u32 type) {
  if (stack_id >= cfg::kSplitSlots || !IsSlot(slot) || type > 1) return kFailed;
  if (g_uiCxpBoardType[stack_id][slot] == type) return kOk;
  g_uiCxpBoardType[stack_id][slot] = type;
  STK_RefreshPanelPortInfoInNvram(stack_id, slot, type);
  log::Debug("[INFO]       : Succeeded in setting cxp board type. StackId: %u, SlotId: %u, Type: %u\r\n", stack_id,
             slot, type);
  return kOk;
}

STK_ERRCODE STK_GetCxpBoardType(u32 stack_id, u32 slot, u32* type) {
  if (stack_id >= cfg::kSplitSlots || !IsSlot(slot) || type == nullptr) return kFailed;
  *type = g_uiCxpBoardType[stack_id][slot];
  return kOk;
}

STK_ERRCODE STK_CalculatePanelPortByNewCxpType(u32 command, STK_PANEL_PORT old_port, STK_PANEL_PORT* new_port) {
  if (new_port == nullptr) return kFailed;
  *new_port = kInvalidPort;
  if (command > 1) {
    return Refuse(
        "[ERR]        : The command type is invalid when refresh panelport information in nvram. CmdType: %u\r\n",
        command);
  }
  const bool to_cxp = command == 1;
  const PanelPort port(old_port);
  if (port.Type() != kIf10Ge && port.Type() != kIf40Ge) {
    return to_cxp
               ? Refuse(
                     "[ERR]        : The port type is invalid when refresh port information in cxp board. OldPort: 0x%x\r\n",
                     port)
               : Refuse(
                     "[ERR]        : The port type is invalid when refresh port information in not cxp board. OldPort: 0x%x\r\n",
                     port);
  }
  const u32 before = cfg::SubPortsOf100Ge(port.Type(), !to_cxp);
  *new_port =
      port.WithNumber(port.Number() / before * cfg::SubPortsOf100Ge(port.Type(), to_cxp) + port.Number() % before);
  log::Debug(
      "[INFO]       : Succeeded in refreshing panelport information in nvram. OldPort: 0x%x, NewPort: 0x%x, CmdType: %u\r\n",
      old_port, *new_port, command);
  return kOk;
}

}  // namespace swarm
