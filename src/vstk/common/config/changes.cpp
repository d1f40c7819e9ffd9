/*
 * Applies configuration changes for member ports and fabric ports to the spine records in memory.
 * A port change enters through VSTK_ADP_UpdateGlobalVar, which updates the record of one stack ID
 * and, depending on its scope, the NVRAM image, then packs the port lists. A fabric port change
 * enters through VSTK_ADP_UpdateTrunkInfo and is applied to the spine records in turn, after which
 * the enable flag is brought up to date. A record holds its ports both as lists and as counts, so
 * the helpers alter the list first and move the count only when the list really changed.
 */
#include "vstk/common/config/changes.h"

#include <algorithm>

#include "base/fabric_limits.h"
#include "base/log.h"
#include "base/stack_limits.h"
#include "cfg/image.h"
#include "cfg/ports/port_arrays.h"
#include "pub/arrays.h"
#include "pub/board/device_type.h"
#include "pub/stack/nvram_layout.h"
#include "vstk/common/config/fabric_config.h"
#include "vstk/common/config/records.h"

namespace swarm {
namespace {

using vstk::kMaxFabricMemberPorts;
using vstk::kMaxStackModePorts;

// The debug log is the default; only VSTK_ADP_DeletePortForChgSTK asks for the diagnostic log.
enum class Report { kDebugLog, kDiagnosticLog };

// A count that disagrees with its list is reported and fails the change, but the list is changed all the same.
STK_ERRCODE Complain(Report report, const log::Event& event) {
  if (report == Report::kDebugLog) {
    event.Debug(log::kErr);
  } else {
    event.FailureRecord(log::kFcma, kFailed);
  }
  return kFailed;
}

// Called once the list has taken the port. With a limit of 8, a count of 7 becomes 8, while 8
// stays 8 and gives kFailed.
STK_ERRCODE CountAdded(u8& count, u32 limit, STK_PANEL_PORT port, Report report = Report::kDebugLog) {
  if (count >= limit) {
    return Complain(
        report,
        log::Event(
            "The number of stack ports is already maximum when changing port to stack mode. PORT: 0x%x, TOTALNUMBER: %u.",
            port, count));
  }
  ++count;
  return kOk;
}

STK_ERRCODE CountRemoved(VSTK_SPINE_CFG_S& spine, u32 index, STK_PANEL_PORT port, Report report = Report::kDebugLog) {
  u8& count = spine.LogicPort[index].PhyPortNum;
  // The count is a u8, so lowering it from 0 would wrap to 255.
  if (count == 0) {
    return Complain(
        report,
        log::Event(
            "The number of ports belonging to stack port %u is already 0 when changing port to non-stack mode. PORT: 0x%x.",
            index, port));
  }
  --count;
  return kOk;
}

STK_ERRCODE AddStackModePort(VSTK_SPINE_CFG_S& spine, STK_PANEL_PORT port, Report report = Report::kDebugLog) {
  // When the list does not take the port, the count must not move either, and this is reported as
  // kOk.
  if (STK_AddPortInArray(port, spine.StackModePort, kMaxStackModePorts) != kOk) return kOk;
  return CountAdded(spine.PhyPortNum, kMaxStackModePorts, port, report);
}

// A change fails when any of its steps did, and goes on all the same.
void NoteFailure(STK_ERRCODE& result, STK_ERRCODE step) {
  // Success leaves the result alone, so that an earlier failure survives the good steps after it.
  if (step != kOk) result = kFailed;
}

bool RemoveMember(VSTK_SPINE_CFG_S& spine, u32 index, STK_PANEL_PORT port) {
  return STK_DeletePortFromArray(port, spine.LogicPort[index].MemberPort, kMaxFabricMemberPorts) == kOk;
}

bool HasMember(const VSTK_LOGIC_PORT_CFG_S& entry, STK_PANEL_PORT port) {
  u32 members[kMaxFabricMemberPorts];
  std::copy_n(entry.MemberPort, kMaxFabricMemberPorts, members);
  return STK_FindPortFromArray(port, members, kMaxFabricMemberPorts, 0) == 1;
}

void LogNoRecord(const STK_PORT_CFG_CHG_S& change) {
  log::Debug("[ERR]        : Failed to apply memory, PanelPort: %x, TrunkID: %u\r\n", change.PanelPort, change.TrunkID);
}

void PackNvramLists(STK_NVRAM_CFG_S& image) {
  // A port extend device keeps its stack ports in a list of its own, outside the image; the member
  // lists of the stack ports are packed from the image on both kinds of device.
  if (STK_IsPortExtendDevice() == 1) {
    STK_NvramVarCheck(STK_GetLocalStackPortFor1750(), cfg::kMaxStackModePorts);
  } else {
    STK_NvramVarCheck(image.MemPort, cfg::kMaxMemberPorts);
  }
  for (u32 number : StackPortIds()) STK_NvramVarCheck(image.LogicPort(number).MemPort, cfg::kMaxLogicPortMembers);
}

void UpdateLogicPort(VSTK_LOGIC_PORT_CFG_S& entry, const VSTK_TRUNK_CFG_CHG_S& change) {
  // Only a new entry starts with a count of 0. An existing one keeps its count and members, so a
  // change of slot or hash type does not drop ports.
  if (entry.Exists()) {
    log::Debug("[INFO]       : The logic port have exist, TrunkID: %u\r\n", change.TrunkID);
  } else {
    log::Debug("[INFO]       : Add a new logic port, TrunkID: %u\r\n", change.TrunkID);
    entry.Valid = vstk::kLogicPortValid;
    entry.PhyPortNum = 0;
  }
  entry.BindSlot = change.SlotID;
  entry.FabricPort = change.TrunkID;
  entry.NEGOFlag = change.NEGOFlag;
  // 0xFFFFFFFF leaves the hash type that the entry already has, while the slot, number and
  // NEGOFlag are overwritten on each update.
  if (change.HashType != vstk::kHashTypeUnchanged) entry.HashType = change.HashType;
}

STK_ERRCODE ApplyTrunkChange(const VSTK_TRUNK_CFG_CHG_S& change) {
  if (!vstk::IsFabricPort(change.TrunkID)) {
    log::Debug("[ERR]        : Invalid logic port, TrunkID: %u\r\n", change.TrunkID);
  } else if (change.ExistFlag == vstk::kTrunkCreate) {
    if (VSTK_ADP_AddTrunkInfo(&change) == kOk) return kOk;
    log::Debug("[ERR]        : Failed to update trunk info, TrunkID: %u\r\n", change.TrunkID);
  } else if (change.ExistFlag == vstk::kTrunkDelete) {
    if (VSTK_ADP_DeleteTrunkInfo(&change) == kOk) return kOk;
    log::Debug("[ERR]        : Failed to delete trunk, TrunkID: %u\r\n", change.TrunkID);
  } else {
    log::Debug("[ERR]        : Invalid operate mode, TrunkID: %u\r\n", change.TrunkID);
  }
  return kFailed;
}

}  // namespace

STK_ERRCODE VSTK_ADP_UpdateGlobalVar(const STK_PORT_CFG_CHG_S* change) {
  if (change == nullptr) return kAdpNullArgument;
  log::Debug(
      "[INFO]       : ADP update the global variable while member port configuration change. PORT: 0x%x, STACKPORT: %u, MODE: %d, STACKID: %u.\r\n",
      change->PanelPort, change->TrunkID, change->PortChg, change->StackID);
  STK_NVRAM_CFG_S* image = STK_GetNvramCfg();
  if (image == nullptr) {
    log::Debug("[ERR]        : Nvram global var is NULL\r\n");
    return kFailed;
  }
  if (change->PortType == vstk::kChangeFabricAndNvram) {
    // PortChg means different things to the fabric and to the NVRAM image, so the fabric gets a
    // copy that says join, and the image update still sees the original value.
    STK_PORT_CFG_CHG_S join = *change;
    join.PortChg = vstk::kJoinFabricPort;
    VSTK_ADP_UpdateVstkGlobalCfgVar(&join);
    STK_UpdateNvramGlobalVar(change, image);
  } else if (change->PortType == vstk::kChangeFabricOnly) {
    VSTK_ADP_UpdateVstkGlobalCfgVar(change);
  } else {
    log::Debug("[ERR]        : Invalid port type change, PortType: %u\r\n", change->PortType);
    return kFailed;
  }
  // Packing comes after the updates because it has to work on the lists as they now stand; it
  // covers the image even when only the fabric record was changed.
  PackNvramLists(*image);
  VSTK_ADP_GlobalCfgCheck(change);
  return kOk;
}

STK_ERRCODE VSTK_ADP_UpdateVstkGlobalCfgVar(const STK_PORT_CFG_CHG_S* change) {
  if (!vstk::IsMemberSlot(change->StackID)) {
    log::Debug("[ERR]        : Invalid stackid when update adp global, stackId: %u\r\n", change->StackID);
    return kFailed;
  }
  VSTK_SPINE_CFG_S* spine = vstk::EnsureSpine(change->StackID);
  if (spine == nullptr) {
    LogNoRecord(*change);
    return kFailed;
  }
  switch (change->PortChg) {
    case vstk::kJoinFabricPort:
      return VSTK_ADP_AddNewVstkPortCfg(change, spine);
    case vstk::kLeaveFabricPorts:
      return VSTK_ADP_DeletePortFromLgcPort(change->PanelPort, spine);
    case vstk::kToStackMode:
      return VSTK_ADP_AddPortForChgHG(change->PanelPort, spine);
    case vstk::kToServiceMode:
      return VSTK_ADP_DeletePortForChgXE(change->PanelPort, spine);
    default:
      return kOk;
  }
}

void VSTK_ADP_GlobalCfgCheck(const STK_PORT_CFG_CHG_S* change) {
  if (!vstk::IsMemberSlot(change->StackID)) {
    log::Debug("[ERR]        : Invalid stackid when check global, stackId: %u\r\n", change->StackID);
    return;
  }
  VSTK_SPINE_CFG_S* spine = vstk::SpineOf(change->StackID);
  if (spine == nullptr) {
    LogNoRecord(*change);
    return;
  }
  STK_NvramVarCheck(spine->StackModePort, kMaxStackModePorts);
  for (VSTK_LOGIC_PORT_CFG_S& entry : spine->LogicPort) STK_NvramVarCheck(entry.MemberPort, kMaxFabricMemberPorts);
}

STK_ERRCODE VSTK_ADP_AddNewVstkPortCfg(const STK_PORT_CFG_CHG_S* change, VSTK_SPINE_CFG_S* spine) {
  if (!vstk::IsFabricPort(change->TrunkID)) return kFailed;
  const STK_PANEL_PORT port = change->PanelPort;
  // Fabric ports count from 1 and the array from 0: TrunkID 3 is entry 2.
  const u32 target = change->TrunkID - 1;
  STK_ERRCODE result = AddStackModePort(*spine, port);
  for (u32 index = 0; index < vstk::kFabricPortCount; ++index) {
    // A port belongs to one fabric port at a time, so it leaves the others before it joins the
    // target. The target is skipped, so that a port already there keeps its place and is not
    // counted twice.
    if (index != target && RemoveMember(*spine, index, port)) NoteFailure(result, CountRemoved(*spine, index, port));
  }
  VSTK_LOGIC_PORT_CFG_S& entry = spine->LogicPort[target];
  if (HasMember(entry, port)) return kOk;
  if (STK_AddPortInArray(port, entry.MemberPort, kMaxFabricMemberPorts) != kOk) return kFailed;
  NoteFailure(result, CountAdded(entry.PhyPortNum, kMaxFabricMemberPorts, port));
  return result;
}

STK_ERRCODE VSTK_ADP_DeletePortFromLgcPort(STK_PANEL_PORT port, VSTK_SPINE_CFG_S* spine) {
  STK_ERRCODE result = kOk;
  for (u32 index = 0; index < vstk::kFabricPortCount; ++index) {
    // The search goes on after a hit, so a port listed under several fabric ports leaves them all.
    if (!RemoveMember(*spine, index, port)) continue;
    if (CountRemoved(*spine, index, port) == kOk) {
      log::Debug("[INFO]       : Success to delete port from logicport, PanelPort : %x, LogicPort: %u\r\n", port,
                 index + 1);
    } else {
      result = kFailed;
    }
  }
  return result;
}

STK_ERRCODE VSTK_ADP_AddPortForChgHG(STK_PANEL_PORT port, VSTK_SPINE_CFG_S* spine) {
  return AddStackModePort(*spine, port);
}

STK_ERRCODE VSTK_ADP_DeletePortForChgXE(STK_PANEL_PORT port, VSTK_SPINE_CFG_S* spine) {
  // The stack mode count is lowered only when the port was in that list; a port that was not still
  // goes on to be removed from the fabric ports.
  if (STK_DeletePortFromArray(port, spine->StackModePort, kMaxStackModePorts) == kOk) {
    if (spine->PhyPortNum == 0) {
      log::Debug(
          "[ERR]        : The number of stack ports is already 0 when changing port to non-stack mode. PORT: 0x%x.\r\n",
          port);
      return kFailed;
    }
    --spine->PhyPortNum;
  }
  return VSTK_ADP_DeletePortFromLgcPort(port, spine);
}

STK_ERRCODE VSTK_ADP_DeletePortForChgSTK(STK_PANEL_PORT port, VSTK_SPINE_CFG_S* spine) {
  STK_ERRCODE result = AddStackModePort(*spine, port, Report::kDiagnosticLog);
  for (u32 index = 0; index < vstk::kFabricPortCount; ++index) {
    if (RemoveMember(*spine, index, port)) {
      NoteFailure(result, CountRemoved(*spine, index, port, Report::kDiagnosticLog));
    } else {
      // Written for each fabric port that did not hold the port: for a member of one among 24,
      // that is 23 lines on an ordinary change.
      log::Debug("[ERR]        : Failed to delete port from stk logport, PanelPort: %x, LogPort: %u\r\n", port, index);
    }
  }
  return result;
}

STK_ERRCODE VSTK_ADP_UpdateTrunkInfo(const VSTK_TRUNK_CFG_CHG_S* change) {
  if (change == nullptr) return kAdpNullArgument;
  log::Notice(log::kAdp, "Update the fabric port. SLOTID: %u, TRUNKID: %u, EXISTFLAG: %u, HASHTYPE: %u.",
              change->SlotID, change->TrunkID, change->ExistFlag, change->HashType);
  if (ApplyTrunkChange(*change) != kOk) return kFailed;
  // Compared after the change, since creating or deleting a fabric port may alter whether the
  // fabric counts as enabled; the setter runs only on a difference.
  if (const u32 enable = VSTK_ADP_IsVstackEnable(); enable != g_stVstkCfg.EnableFlag) {
    log::Debug("[INFO]       : Fabric enable state change, the enable state is %u.\r\n", enable);
    VSTK_ADP_SetEnableFlag(enable);
  }
  return kOk;
}

STK_ERRCODE VSTK_ADP_AddTrunkInfo(const VSTK_TRUNK_CFG_CHG_S* change) {
  if (!vstk::IsFabricPort(change->TrunkID)) return kFailed;
  // The loop below works on records that exist, so the own record is set up first; otherwise the
  // new fabric port would be missing from it.
  if (const u32 own = STK_GetAdpStackID(); vstk::IsMemberSlot(own) && vstk::SpineOf(own) == nullptr)
    VSTK_ADP_InitAdpGlobal();
  vstk::ForEachSpine(
      [&](u32, VSTK_SPINE_CFG_S& spine) { UpdateLogicPort(spine.LogicPort[change->TrunkID - 1], *change); });
  VSTK_ADP_SetDetectTimeOut(change->DeteTimeOut, change->TrunkID);
  return kOk;
}

STK_ERRCODE VSTK_ADP_DeleteTrunkInfo(const VSTK_TRUNK_CFG_CHG_S* change) {
  if (!vstk::IsFabricPort(change->TrunkID)) return kFailed;
  vstk::ForEachSpine([&](u32, VSTK_SPINE_CFG_S& spine) {
    VSTK_LOGIC_PORT_CFG_S& entry = spine.LogicPort[change->TrunkID - 1];
    // Deleting an entry that was never created is logged but still clears it and gives kOk.
    if (!entry.Exists()) log::Debug("[ERR]        : The logic port have no create! LogPort: %u\r\n", change->TrunkID);
    vstk::ClearLogicPort(entry);
    // Set after the clear, so that the default is what remains.
    entry.DetectTimeOut = vstk::kDefaultDetectTimeOut;
  });
  return kOk;
}

}  // namespace swarm
