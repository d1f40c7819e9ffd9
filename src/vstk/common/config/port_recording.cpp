/*
 * Keeps the per-parent records of stack-mode ports and of the fabric ports that group them. A
 * port's slot field selects the record; the port is entered in that record's stack-mode list and
 * then, if it belongs to a fabric port, in the member list of that fabric port. Each list goes
 * with a count that must change together with it. Once the configuration has been read, further
 * passes drop ports that the model cannot use, compress the lists and spread fabric ports and
 * bound slots across the records.
 */
#include "vstk/common/config/port_recording.h"

#include <algorithm>

#include "base/fabric_limits.h"
#include "base/log.h"
#include "base/model.h"
#include "base/port_codes.h"
#include "base/ranges.h"
#include "cfg/nvram/stored_port_list.h"
#include "cfg/ports/port_arrays.h"
#include "cfg/ports/port_legality.h"
#include "pub/board/device_type.h"
#include "pub/board/limits.h"
#include "vstk/common/config/fabric_config.h"
#include "vstk/common/config/records.h"

namespace swarm {
namespace {

constexpr u32 kAddPort = 1;
constexpr u32 kNoFabricPort = 0;

constexpr STK_ERRCODE kBadFabricPort = 0x214;

// A port that is already listed counts as success and leaves the count alone. The limit is tested
// first, so a full list returns kFailed before duplicates are looked for.
STK_ERRCODE AddStackModePort(VSTK_SPINE_CFG_S& spine, STK_PANEL_PORT port) {
  if (spine.PhyPortNum >= vstk::kMaxStackModePorts) {
    log::Debug("[ERR]        : Too many port, PortCnt: %u, PanelPort: %x, cfgmode: %u\r\n", spine.PhyPortNum, port,
               kAddPort);
    return kFailed;
  }
  const STK_ERRCODE rc = STK_AddPortInArray(port, spine.StackModePort, vstk::kMaxStackModePorts);
  if (rc == kOk) ++spine.PhyPortNum;
  if (rc != adp::kPortExists) return rc;
  log::Debug("[ERR]        : The port exist, PortCnt: %u, PanelPort: %x, cfgmode: %u\r\n", spine.PhyPortNum, port,
             kAddPort);
  return kOk;
}

// Removing a port that is not listed succeeds as long as the list holds something; on an empty
// list it is a failure.
STK_ERRCODE RemoveStackModePort(VSTK_SPINE_CFG_S& spine, STK_PANEL_PORT port, u32 mode) {
  if (spine.PhyPortNum == 0) {
    log::Debug("[ERR]        : Have no port, PanelPort: %x, cfgmode: %u\r\n", port, mode);
    return kFailed;
  }
  const STK_ERRCODE rc = STK_DeletePortFromArray(port, spine.StackModePort, vstk::kMaxStackModePorts);
  if (rc == kOk) --spine.PhyPortNum;
  if (rc != adp::kPortNotFound) return rc;
  log::Debug("[INFO]       : The port not exist, PortCnt: %u, PanelPort: %x, cfgmode: %u\r\n", spine.PhyPortNum, port,
             mode);
  return kOk;
}

// Moves the legal ports to the front in their old order and fills the rest of the array with
// kInvalidPort. With {A, B, C}, a count of 3 and B illegal, the list becomes {A, C, invalid, ...}
// and the count 2.
template <std::size_t N>
void DropIllegalPorts(be32 (&list)[N], u8& count) {
  const Entries<be32> listed = FirstOf(list, count);
  be32* kept_end =
      std::remove_if(listed.begin(), listed.end(), [](STK_PANEL_PORT port) { return VSTK_ADP_IsPortLegal(port) != 1; });
  std::fill(kept_end, list + N, kInvalidPort);
  count = kept_end - list;
}

// Sets just these three fields. The bound slot, the members and the rest keep their values, so a
// caller that needs them empty has to clear the entry first.
void CreateLogicPort(VSTK_LOGIC_PORT_CFG_S& entry, u32 fabric_port) {
  entry.Valid = vstk::kLogicPortValid;
  entry.PhyPortNum = 0;
  entry.FabricPort = fabric_port;
}

// The log lines count members and fabric ports from 0.
void ShareLogicPorts(u32 from_id, const VSTK_SPINE_CFG_S& from, u32 to_id, VSTK_SPINE_CFG_S& to) {
  for (u32 index = 0; index < vstk::kFabricPortCount; ++index) {
    const VSTK_LOGIC_PORT_CFG_S& source = from.LogicPort[index];
    VSTK_LOGIC_PORT_CFG_S& target = to.LogicPort[index];
    if (!source.Exists()) continue;
    // The new fabric port takes over the number and the bound slot but no member ports, since
    // those belong to the other parent.
    if (!target.Exists()) {
      log::Debug("[INFO]       : The device%u have no logicport%u config but device%u have\r\n", to_id - 1, index,
                 from_id - 1);
      CreateLogicPort(target, index + 1);
      target.BindSlot = source.BindSlot;
    }
    if (source.BindSlot == target.BindSlot) continue;
    log::Debug("[ERR]        : The device%u and device%u have different bindslot, first: %u, second: %u\r\n",
               from_id - 1, to_id - 1, source.BindSlot, target.BindSlot);
    // A source without a bound slot must not erase the target's. With source 0 and target 103 the
    // target stays 103; with source 101 and target 102 it becomes 101.
    if (source.BindSlot >= vstk::kFirstLeafSlot) target.BindSlot = source.BindSlot;
  }
}

}  // namespace

STK_ERRCODE VSTK_ADP_RecordMemPort(STK_PANEL_PORT port, u32 fabric_port) {
  const u32 stack_id = PanelPort(port).Slot();
  if (!pub::IsLegalStackId(stack_id)) return kFailed;
  VSTK_SPINE_CFG_S* spine = vstk::EnsureSpine(stack_id);
  if (spine == nullptr) {
    log::Debug("[ERR]        : Failed to apply memory, PanelPort: %x, TrunkID: %u\r\n", port, fabric_port);
    return kFailed;
  }
  // A failure here is logged and the port still goes on to its fabric port, so the result of this
  // function comes from the join alone.
  if (const STK_ERRCODE rc = VSTK_ADP_ProcVstkPortCfg(port, kAddPort); rc != kOk) {
    log::Debug("[ERR]        : Failed to add a vstack port, Ret: %x, PanelPort: %x, TrunkID: %u\r\n", rc, port,
               fabric_port);
  }
  if (fabric_port == kNoFabricPort) return kOk;
  const STK_ERRCODE rc = VSTK_ADP_PortJoinTrunk(port, fabric_port, spine);
  if (rc != kOk)
    log::Debug("[ERR]        : Failed to add port, Ret: %x, PanelPort: %x, TrunkID: %u\r\n", rc, port, fabric_port);
  return rc;
}

// The mode is passed as a number: anything but kAddPort removes. A removal also goes through
// EnsureSpine, so it too fails when no record can be had.
STK_ERRCODE VSTK_ADP_ProcVstkPortCfg(STK_PANEL_PORT port, u32 mode) {
  const u32 stack_id = PanelPort(port).Slot();
  if (!pub::IsLegalStackId(stack_id)) {
    log::Debug("[ERR]        : invalid stackID, StackId: %u, PanelPort: %x, cfgmode: %u\r\n", stack_id, port, mode);
    return kFailed;
  }
  VSTK_SPINE_CFG_S* spine = vstk::EnsureSpine(stack_id);
  if (spine == nullptr) {
    log::Debug("[ERR]        : failed to apply memory, PanelPort: %x, cfgmode: %u\r\n", port, mode);
    return kFailed;
  }
  return mode == kAddPort ? AddStackModePort(*spine, port) : RemoveStackModePort(*spine, port, mode);
}

// The caller has to pass the record of the parent that the port belongs to; the port's slot is not
// compared with it here. Fabric port 1 is entry 0.
STK_ERRCODE VSTK_ADP_PortJoinTrunk(STK_PANEL_PORT port, u32 fabric_port, VSTK_SPINE_CFG_S* spine) {
  if (spine == nullptr) {
    log::Debug("[ERR]        : Invalid logic port, PanelPort: %x, LogicPort: %u\r\n", port, fabric_port);
    return adp::kNullData;
  }
  if (!vstk::IsFabricPort(fabric_port)) {
    log::Debug("[ERR]        : Invalid logic port when port join in trunk, TrunkID: %u\r\n", fabric_port);
    return kBadFabricPort;
  }
  VSTK_LOGIC_PORT_CFG_S& entry = spine->LogicPort[fabric_port - 1];
  if (!entry.Exists()) {
    log::Debug("[INFO]       : Init the port for new logic port, ValidPos: %u, PanelPort: %x, TrunkID: %u\r\n",
               fabric_port - 1, port, fabric_port);
    // Clearing comes before creating because CreateLogicPort leaves the bound slot and the member
    // list untouched.
    vstk::ClearLogicPort(entry);
    CreateLogicPort(entry, fabric_port);
  }
  if (entry.PhyPortNum >= vstk::kMaxFabricMemberPorts) {
    log::Debug("[ERR]        : The fabric port have exceed %u port, PortCnt: %u, PanelPort: %x\r\n",
               vstk::kMaxFabricMemberPorts, entry.PhyPortNum, port);
    return kFailed;
  }
  const STK_ERRCODE rc = STK_AddPortInArray(port, entry.MemberPort, vstk::kMaxFabricMemberPorts);
  // The count follows the array: it rises only when the port was really added, so reading the same
  // port twice counts it once.
  if (rc == kOk) ++entry.PhyPortNum;
  if (rc != adp::kPortExists) return rc;
  log::Debug("[INFO]       : The port exist, PortCnt: %u, PanelPort: %x, TrunkID: %u\r\n", entry.PhyPortNum, port,
             fabric_port);
  return kOk;
}

// Binds the fabric port in each record that ForEachSpine visits, whichever parent's block the
// command came from. Where the fabric port does not exist yet, it is marked valid and numbered on
// the way. With no records at all the result is still kOk.
STK_ERRCODE VSTK_ADP_BindSlotCfg(u32 fabric_port, u32 slot) {
  if (!vstk::IsFabricPort(fabric_port)) {
    log::Debug("[ERR]        : Invalid logport when bind remote slot, TrunkId: %u, BindSlot: %u\r\n", fabric_port,
               slot);
    return kFailed;
  }
  vstk::ForEachSpine([&](u32 stack_id, VSTK_SPINE_CFG_S& spine) {
    VSTK_LOGIC_PORT_CFG_S& entry = spine.LogicPort[fabric_port - 1];
    if (!entry.Exists()) {
      log::Debug("[ERR]        : The device have no the trunk, TrunkId: %u, BindSlot: %u, stackId: %u\r\n", fabric_port,
                 slot, stack_id);
      entry.Valid = vstk::kLogicPortValid;
    }
    if (entry.FabricPort != fabric_port) {
      log::Debug(
          "[ERR]        : Different logport, stackId: %u, NewBindSlot: %u, newTrunkID: %u, OldBindSlot: %u, OldTrunkID: %u\r\n",
          stack_id, slot, fabric_port, entry.BindSlot, entry.FabricPort);
      entry.FabricPort = fabric_port;
    }
    // BindSlot is a single byte, so the caller must pass a slot of at most 255.
    // VSTK_ADP_GetBindSlotByStr keeps to that when it reads the saved text.
    entry.BindSlot = slot;
  });
  return kOk;
}

// The stack-mode list and the member lists are filtered separately, each with its own count,
// because a port can stand in both.
STK_ERRCODE VSTK_ADP_PortCheck(VSTK_CFG_S* config) {
  if (config == nullptr) return kFailed;
  for (VSTK_SPINE_CFG_S* spine : config->apstSpine) {
    if (spine == nullptr) continue;
    DropIllegalPorts(spine->StackModePort, spine->PhyPortNum);
    for (VSTK_LOGIC_PORT_CFG_S& entry : spine->LogicPort) DropIllegalPorts(entry.MemberPort, entry.PhyPortNum);
  }
  return kOk;
}

// Only the models named here restrict their fabric ports; on any other model each port passes.
// Callers compare the result with 1.
u32 VSTK_ADP_IsPortLegal(STK_PANEL_PORT port) {
  switch (STK_GetDeviceTypeVar()) {
    case kDeviceKM2450EI:
    case kDeviceDA2410ZO:
      return STK_CFG_Is2400EIDevPortLegal(port);
    case kDeviceKM1750EI:
      return VSTK_ADP_Is1750DevPortLegal(port);
    default:
      return 1;
  }
}

// 10GE and 40GE ports have their own rules; a port of any other type is refused.
u32 VSTK_ADP_Is1750DevPortLegal(STK_PANEL_PORT port) {
  const u32 type = PanelPort(port).Type();
  if (type == kIf10Ge) return STK_Is1750PortSplitLegal(port);
  return type == kIf40Ge ? STK_Is1750Dev40GEPortLegal(port) : 0;
}

STK_ERRCODE VSTK_ADP_CompressPortCfg() {
  vstk::ForEachSpine([](u32, VSTK_SPINE_CFG_S& spine) {
    // The first argument is the size of the array in bytes, not its number of ports.
    STK_CompressPortCfg(sizeof spine.StackModePort, spine.StackModePort);
    for (VSTK_LOGIC_PORT_CFG_S& entry : spine.LogicPort) {
      if (entry.Exists()) STK_CompressPortCfg(sizeof entry.MemberPort, entry.MemberPort);
    }
  });
  return kOk;
}

// Runs over each ordered pair of records, so a fabric port known to one parent reaches the others
// in either direction. Say parent 1 binds it to 101 and parent 2 to 102: the pass from 1 sets 2 to
// 101, and the pass back finds them equal. If parent 1 had no bound slot, the pass from 2 would
// give it 102.
STK_ERRCODE VSTK_ADP_LogPortUnite() {
  vstk::ForEachSpine([](u32 from_id, const VSTK_SPINE_CFG_S& from) {
    vstk::ForEachSpine([&](u32 to_id, VSTK_SPINE_CFG_S& to) {
      if (to_id != from_id) ShareLogicPorts(from_id, from, to_id, to);
    });
  });
  return kOk;
}

STK_ERRCODE VSTK_ADP_StartVstkCfgStub() {
  constexpr u32 kSampleParents[] = {3, 4};
  g_stVstkCfg.EnableFlag = 1;
  for (u32 stack_id : kSampleParents) {
    VSTK_SPINE_CFG_S* spine = vstk::EnsureSpine(stack_id);
    if (spine == nullptr) return kAdpNoMemory;
    const STK_PANEL_PORT port = PanelPort::Of(stack_id, 0, kIf10Ge, 1);
    *spine = {.PhyPortNum = 1, .StackModePort = {port}};
    spine->LogicPort[0] = {.Valid = vstk::kLogicPortValid,
                           .FabricPort = 1,
                           .PhyPortNum = 1,
                           .BindSlot = vstk::kFirstLeafSlot,
                           .MemberPort = {port}};
  }
  return kOk;
}

}  // namespace swarm
