/*
 * Moves a port between stack mode (HG) and service mode (XE) on request. The message is copied,
 * checked and handed to one of two handlers, which work on the local member records: one record
 * holds the ports in stack mode, the others hold the members of each logical stack port. A port
 * therefore enters the stack-mode record before it joins a stack port, and leaves that record
 * last. Negotiation, trunk and report list follow these moves. STK_LCM_MemportBatchDisablePort is
 * a separate entry that returns a whole core to the service type once none of its ports is in
 * stack mode.
 */
#include "lcm/port/config_change.h"

#include "adp/chip/port_settings.h"
#include "adp/frame/defence.h"
#include "adp/other_devices.h"
#include "adp/port/port_cores.h"
#include "adp/port/port_type.h"
#include "base/log.h"
#include "base/model.h"
#include "base/ranges.h"
#include "base/stack_limits.h"
#include "base/text.h"
#include "cfg/image.h"
#include "cfg/ports/interface_name.h"
#include "cfg/ports/port_arrays.h"
#include "lcm/link/negotiation.h"
#include "lcm/local_info.h"
#include "lcm/member_port.h"
#include "lcm/mng/message.h"
#include "lcm/mng/provisioning.h"
#include "lcm/port/chip_setup.h"
#include "lcm/port/membership.h"
#include "lcm/port/stack_mode.h"
#include "lcm/report/trouble.h"
#include "lcm/stack_port.h"
#include "platform/ports.h"
#include "pub/board/device_type.h"
#include "pub/board/limits.h"
#include "pub/board/port_facts.h"
#include "pub/fabric/ability_role.h"
#include "pub/mng/channel.h"
#include "pub/mng/reports.h"
#include "pub/stack/member_port_info.h"
#include "pub/stack/neighbour_table.h"
#include "upg/checks.h"
#include "vstk/common/front/link_front.h"
#include "vstk/leaf/lcm/nego/leaf_type.h"

namespace swarm {
namespace {

using Change = STACKMNG_PORT_CFG_CHG_S;

constexpr lcm::MessageForm kChangeForm{"RcvMngPortCfgChg", lcm::kPortConfigLength};

// Takes the change by value because LogicPort is rewritten to match the record that is being
// changed. The caller's copy keeps the stack port of the request, which the trouble update and the
// acknowledgement still need.
STK_ERRCODE AddTo(STK_LCM_LOCAL_INFO_S& local, u32 logic_port, Change change) {
  change.LogicPort = logic_port;
  return STK_LCM_AddPortCfgChg(&change, &local.Port(logic_port));
}

// Copies the change for the same reason as AddTo. False covers each kind of failure, so callers
// cannot tell from it why the port was not removed.
bool RemoveFrom(STK_LCM_LOCAL_INFO_S& local, u32 logic_port, Change change) {
  change.LogicPort = logic_port;
  return STK_LCM_DelPortCfgChg(&change, &local.Port(logic_port)) == kOk;
}

// Asks only whether the stack-mode record has the port; the member pointer that the lookup fills
// is not used.
bool IsInStackMode(STK_PANEL_PORT port) {
  STK_LCM_MEMPORT_S* member = nullptr;
  return STK_LCM_GetPhypointerByPort(lcm::kStackModeRecord, port, &member) == kOk;
}

// A device that can be a fabric parent acknowledges once its adaptation thread has changed the port.
bool AcknowledgesAtOnce() { return VSTK_ADP_IsParentAbilityRole(STK_GetDeviceTypeVar()) == 0; }

void LetNegotiate(STK_PANEL_PORT port) {
  log::Debug("[KEY]        : Set Memberport 0x%x to negoation.\r\n\r\n", port).Key();
  STK_SetPortSwitchType(port, lcm::kNegotiating);
}

void LogAddFailed(STK_PANEL_PORT port, u32 logic_port) {
  log::Debug("[ERR][LCM]   : Add member port to Stack port failed. (memberport = %x, Stack port = %d)\r\n\r\n", port,
             logic_port);
}

void LogRemoveFailed(STK_PANEL_PORT port, u32 logic_port) {
  log::Debug("[ERR][LCM]   : Delete member port from Stack port failed. (memberport = %x, Stack port = %d)\r\n\r\n",
             port, logic_port);
}

// False when the port has no place in the third record. A port that the chip refuses keeps its place.
bool EnterStackMode(STK_LCM_LOCAL_INFO_S& local, const Change& change) {
  const STK_PANEL_PORT port = change.PanelPort;
  const STK_ERRCODE added = AddTo(local, lcm::kStackModeRecord, change);
  // A port that is already in stack mode needs no report entry or chip change. It still counts as
  // success, so that a request which only names another stack port goes on to the move.
  if (added == lcm::kAlreadyMember) return true;
  if (added != kOk) {
    LogAddFailed(port, lcm::kStackModeRecord);
    log::FailureRecord(log::kLcm, added,
                       "Add member port to stack port failed when port change to HG. MEMBER PORT: %#x, STACKPORT: %d.",
                       port, lcm::kStackModeRecord);
    return false;
  }

  // Entered in the report list before the chip is changed, and taken out again when the chip
  // refuses. The result stays true in that case, so the assignment to a stack port still follows.
  STK_AddPortToReport(port);
  if (const STK_ERRCODE rc = STK_LCM_MemportStackEnable(port); rc != kOk) {
    STK_DelPortToReport(port);
    log::Debug("[ERR][LCM]   : Enable memberport failed. (memberport = %x)\r\n\r\n", port);
    log::FailureRecord(log::kLcm, rc, "Enable the member port failed when port change to HG. MEMBER PORT: %#x.", port);
  }
  return true;
}

void MoveToStackPort(STK_LCM_LOCAL_INFO_S& local, const Change& change) {
  const STK_PANEL_PORT port = change.PanelPort;
  const u32 stack_port = change.LogicPort;
  const u32 own_id = STK_GetAdpStackID();
  // The fabric removal gets the port with the own stack ID as its slot, while the steps below use
  // the port as it was received.
  STK_PORT_CFG_CHG_S from_fabric{.PanelPort = PanelPort(port).WithSlot(own_id), .StackID = own_id};
  VSTK_LCM_DelPortFromAllVStkPort(&from_fabric);

  // The port leaves the other stack port before it joins the requested one, so a successful move
  // never has it in both. A removal that fails is logged and the move goes on, since the port may
  // have had no stack port before.
  if (const u32 other = OtherStackPort(stack_port); RemoveFrom(local, other, change)) {
    LetNegotiate(port);
  } else {
    LogRemoveFailed(port, other);
    log::Notice(
        log::kLcm,
        "Can not delete the member port from stack port when port change to HG. MEMBER PORT: %#x, STACKPORT: %d.", port,
        other);
  }

  // Comes after LetNegotiate above, so a port that changes from one stack port to the other ends
  // up without negotiation. In the reverse order it would be left negotiating as a member.
  if (AddTo(local, stack_port, change) == kOk) {
    log::Debug("[KEY]        : Set Memberport 0x%x no negoation.\r\n\r\n", port).Key();
    STK_SetPortSwitchType(port, lcm::kNotNegotiating);
  } else {
    LogAddFailed(port, stack_port);
    log::Notice(log::kLcm,
                "Can not add member port to stack port when port change to HG. MEMBER PORT: %#x, STACKPORT: %d.", port,
                stack_port);
  }
  STK_SetTrunkOfMemPort(port, stack_port);
}

bool RemoveForServiceMode(STK_LCM_LOCAL_INFO_S& local, u32 logic_port, const Change& change) {
  if (RemoveFrom(local, logic_port, change)) {
    log::Debug("[INFO][LCM]  : Delete member port from Stack port succeed. (memberport = %x, Stack port = %d)\r\n\r\n",
               change.PanelPort, logic_port);
    return true;
  }
  LogRemoveFailed(change.PanelPort, logic_port);
  log::Notice(log::kLcm,
              "Can not delete the member port from stack port when port change to XE. PANELPORT: %#x, STACKPORT: %d.",
              change.PanelPort, logic_port);
  return false;
}

// Only a port that may serve as a stack port has its trouble information updated. The result of
// that check is also what the message handler returns.
STK_ERRCODE UpdateTrouble(const Change& change) {
  const STK_ERRCODE rc = STK_IsCardPortForStackPort(change.PanelPort);
  if (rc == kOk) STK_LCM_PortCfgChg2Troubshoot(change.PanelPort, change.LogicPort);
  return rc;
}

// Keeps what the check of a port found, so that ReleaseGroup can change and acknowledge the port
// without a second lookup.
struct CorePort {
  STK_PANEL_PORT Port;
  char Name[cfg::kInterfaceNameSize];
};

// True when the port no longer needs its core to be a stack core.
bool CanLeaveStackMode(const STK_MEMPORT_INFO_S& info, CorePort& found) {
  char name[cfg::kInterfaceNameSize] = {};
  STK_ADP_GetIfnameFromMemberPortInfo(&info, name);
  if (STK_GetPanelPortByStr(name, &found.Port) != kOk) {
    log::Debug("[ERR][LCM]   : Failed to get panel port, ifname is %s.\r\n", name);
    return false;
  }
  // Asked only on devices that take cards. There, a port that is not online holds back its whole
  // group.
  if (STK_IsDeviceSupportCard() != 0 && STK_LCM_GetPortIsOnline(found.Port) != kOk) {
    log::Debug("[ERR][LCM]   : Port is not online, ifname is %s, panelport is %#x.\r\n", name, found.Port);
    return false;
  }
  // One port still in stack mode is enough to keep the core as it is, because ReleaseGroup gives
  // up at the first false.
  if (IsInStackMode(found.Port)) {
    log::Debug("[ERR][LCM]   : Port check failed, ifname is %s,  panelport is %#x..\r\n", name, found.Port);
    return false;
  }
  if (log::FormatTo(found.Name, "%s", name) >= sizeof(found.Name)) {
    log::Debug("[ERR][LCM]   : Port copy failed, ifname is %s,  panelport is %#x..\r\n", name, found.Port);
  }
  log::Debug("[INFO][LCM]  : Add panel port is %#x, ifname is %s.\r\n", found.Port, name);
  return true;
}

void LogChangedToService(STK_PANEL_PORT port) {
  log::Debug("[INFO][LCM]  : Success to change port type to xe, panelport is %#x.\r\n", port);
}

// All of the group's ports or, giving false, none.
bool ReleaseGroup(const STK_MEMPORT_INFO_S* group, u32 size) {
  // Has room for kCorePorts entries; the caller compares the size with that number before it
  // calls.
  CorePort ports[adp::kCorePorts] = {};
  // All checks come before the first change. If the third port is still in stack mode, the first
  // two have been looked up but not altered, and the core does not end up split between two types.
  for (u32 i = 0; i < size; ++i) {
    if (!CanLeaveStackMode(group[i], ports[i])) return false;
  }
  for (const CorePort& port : FirstOf(ports, size)) {
    const bool changed = lcm::MakeServicePort(port.Port);
    // Sent for each port of the group, not just for the one that the request named.
    if (AcknowledgesAtOnce()) lcm::AcknowledgePortMode(lcm::kModeXe, port.Port, TextOf(port.Name));
    if (changed) LogChangedToService(port.Port);
  }
  return true;
}

// For a port without a core group. The request itself goes back as the acknowledgement, so it
// keeps the logical port and name that came with it.
void ReleaseSinglePort(const Change& change) {
  const STK_ERRCODE rc = STK_SetPortType(change.PanelPort, platform::kServicePort);
  if (rc != kOk)
    log::Debug("[ERR]        : %s, %s : %d, RetCode=0x%x\r\n", "Set panel-port to XE port failed", "Panel-port",
               change.PanelPort, rc);
  if (AcknowledgesAtOnce()) STK_SendPortCfgChgAck(&change);
  if (rc == kOk) LogChangedToService(change.PanelPort);
}

// Hands rc back unchanged, so a caller can log and return in one statement.
STK_ERRCODE LookUpFailed(const char* what, const char* name, STK_ERRCODE rc) {
  log::Debug("[ERR]        : %s, %s : %s, RetCode=0x%x\r\n", what, "ifname", name, rc);
  return rc;
}

}  // namespace

// Builds an acknowledgement from scratch, for ports that change along with their core and have no
// request of their own to send back. It names no logical port.
void lcm::AcknowledgePortMode(u32 mode, u32 port, std::string_view name) {
  Change ack{mode, kNoLogicPort, port};
  CopyField(ack.Ifname, name);  // a name may fill all 32 bytes
  STK_SendPortCfgChgAck(&ack);
}

STK_ERRCODE STK_LCM_RcvMngPortCfgChg(void* message, u32 length) {
  if (message == nullptr) return kLcmNullArgument;
  Change change = *lcm::ViewMessage<Change>(message, length, kChangeForm);
  // The name may arrive without a terminator. It is ended in the local copy, and the received
  // message stays as it was.
  Terminate(change.Ifname);
  const STK_PANEL_PORT port = change.PanelPort;
  const u32 mode = change.ProtChgMode;
  const u32 logic_port = change.LogicPort;

  // A change to stack mode waits until the port is online, and the deferral sends no
  // acknowledgement. A change to XE passes without this test, so a port that has gone can still be
  // taken out of the records.
  if (mode != lcm::kModeXe && STK_LCM_GetPortIsOnline(port) != kOk) return lcm::kChangeDeferred;
  // While this start is under way the ports are not configured from here. Only the mode is passed
  // on, and the request ends with kOk before the records are touched.
  if (STK_LCM_IsStartPoap() == 1) {
    log::Debug(
        "[INFO][LCM]  : Poap start negotiation is not config port, PanelPort: %x, ProtChgMode: %u, LogicPort: %u\r\n",
        port, mode, logic_port);
    VSTK_LCM_ProcPortTypeChgMsg(mode);
    return kOk;
  }

  // Keeps kFailed for a mode that is neither HG nor XE.
  STK_ERRCODE result = kFailed;
  if (mode == lcm::kModeHg) {
    log::Debug(
        "[INFO][LCM]  : Receive port cfg chg message, set panelport to HG mode. (panelport: %#x, logicport: %u)\r\n",
        port, logic_port);
    STK_LCM_RcvMngPortCfgChg2HG(&change);
    STK_ADP_AddPanelPortDefensive(port, lcm::kLocalNet);
    if (pub::IsMngRunning()) STK_UPG_SetStackPortEnable(port);
    result = UpdateTrouble(change);
  } else if (mode == lcm::kModeXe) {
    log::Debug("[INFO][LCM]  : Set panelport to XE mode. (panelport = %x, logicport = %u)\r\n\r\n", port, logic_port);
    STK_ADP_DelPanelPortDefensive(port, lcm::kLocalNet);
    const STK_ERRCODE rc = STK_LCM_RcvMngPortCfgChg2XE(&change);
    // Where the core changes as one, the function ends here with the handler's own result, and the
    // acknowledgement below is skipped. Other XE changes return the result of the trouble check
    // instead.
    if (STK_NeedHg2XeTogether(STK_GetDeviceTypeVar(), port) == 1) {
      STK_LCM_PortCfgChg2Troubshoot(port, logic_port);
      return rc;  // the change of the whole core acknowledges
    }
    // Undoes the queueing that STK_LCM_SetPortModeStackAttr does for a port in stack mode without
    // a stack port.
    if (logic_port == lcm::kNoLogicPort) STK_PortAddDelInvalidQue(port, lcm::kDeleteFromInvalidQueue);
    result = UpdateTrouble(change);
  } else {
    log::FailureRecord(
        log::kLcm, kFailed,
        "Invalid mode of panel port when receive port configuration change message. MODE: %u, PANELPORT: %u, LOGICPORT: %u.",
        mode, port, logic_port);
    log::Debug("[ERR][LCM]   : Wrong mode of panelport. (mode = %u, panelport = %x, logicport = %u)\r\n\r\n", mode,
               port, logic_port);
  }

  if (AcknowledgesAtOnce()) STK_SendPortCfgChgAck(&change);
  STK_ProcQueBombFlag(port, mode);
  return result;
}

STK_ERRCODE STK_LCM_RcvMngPortCfgChg2HG(const STACKMNG_PORT_CFG_CHG_S* change) {
  STK_LCM_LOCAL_INFO_S* local = STK_LCM_GetLCMLocalInfo();
  if (change == nullptr || local == nullptr) return kFailed;
  // Has to come before EnterStackMode. It tells a new port from a known one by the stack-mode
  // record, and after the port has been added there it would take each port for a known one and
  // never set the attribute.
  STK_LCM_SetPortModeStackAttr(change);
  if (!EnterStackMode(*local, *change)) return kFailed;

  // Without a stack port the request means stack mode alone. The port is taken out of whichever
  // stack port holds it, negotiates again, and keeps its place in the stack-mode record.
  if (change->LogicPort == lcm::kNoLogicPort) {
    for (u32 stack_port : StackPortIds()) {
      if (RemoveFrom(*local, stack_port, *change)) LetNegotiate(change->PanelPort);
    }
  } else if (IsStackPortId(change->LogicPort)) {
    MoveToStackPort(*local, *change);
  } else {
    log::Debug("[ERR][LCM]   : Wrong Stack port in STACKMNG_PORT_CFG_CHG_S msg. (Stack port = %d)\r\n\r\n",
               change->LogicPort);
    log::FailureRecord(log::kLcm, kFailed, "Invalid STACK port when the port changes to HG. STACKPORT: %d.",
                       change->LogicPort);
    return kFailed;
  }
  return kOk;
}

STK_ERRCODE STK_LCM_RcvMngPortCfgChg2XE(const STACKMNG_PORT_CFG_CHG_S* change) {
  if (change == nullptr) return kLcmNullArgument;
  STK_LCM_LOCAL_INFO_S* local = STK_LCM_GetLCMLocalInfo();
  if (local == nullptr) return kFailed;

  const STK_PANEL_PORT port = change->PanelPort;
  // The records are not asked which stack port has the port; removal is tried on each. A miss is
  // logged and passed over, as a port belongs to one of them at most or to none.
  for (u32 stack_port : StackPortIds()) {
    if (!RemoveForServiceMode(*local, stack_port, *change)) continue;
    log::Debug("[KEY]        : Delete Memberport %x from Stackport %u success.\r\n\r\n", port, stack_port).Key();
    log::Debug("[KEY]        : Set Memberport %x to negoation.\r\n\r\n", port).Key();
    STK_SetPortSwitchType(port, lcm::kNegotiating);
  }
  // This removal decides the outcome. If it fails, the handler stops before the report list and
  // the chip are changed.
  if (!RemoveForServiceMode(*local, lcm::kStackModeRecord, *change)) return kFailed;
  if (Model().IsCellFabric() && STK_SetPortAttribute(port, platform::kServicePort) == kOk) {
    log::Debug("[ERR][LCM]   : Port chg to other and set port attribute. Port:%#x\r\n", port);
  }

  // Mirrors EnterStackMode: the port leaves the report list before the chip is changed and is put
  // back when the chip refuses, so it goes on being reported.
  STK_DelPortToReport(port);
  if (const STK_ERRCODE rc = STK_LCM_MemportStackDisable(port); rc != kOk) {
    STK_AddPortToReport(port);
    log::Debug("[ERR][LCM]   : Disable memberport failed. (memberport = %x)\r\n\r\n", port);
    log::FailureRecord(log::kLcm, rc, "Disable the member port failed when port change to HG. PANELPORT: %#x.", port);
    return kFailed;
  }
  log::Debug("[INFO][LCM]  : Disable memberport succeed. (memberport = %x)\r\n\r\n", port);
  return kOk;
}

// Does its work on cell-fabric models and for HG only; otherwise it gives kOk at once. A port new
// to stack mode gets the stack attribute and, without a stack port, enters the invalid queue. A
// known port that is now without a stack port has its negotiation data initialised again. A known
// port with a stack port needs nothing.
STK_ERRCODE STK_LCM_SetPortModeStackAttr(const STACKMNG_PORT_CFG_CHG_S* change) {
  if (change == nullptr) return kLcmNullArgument;
  if (!Model().IsCellFabric() || change->ProtChgMode != lcm::kModeHg) return kOk;

  const STK_PANEL_PORT port = change->PanelPort;
  const bool unassigned = change->LogicPort == lcm::kNoLogicPort;
  if (!IsInStackMode(port)) {
    STK_SetPortAttribute(port, platform::kStackPort);
    if (unassigned) STK_PortAddDelInvalidQue(port, lcm::kAddToInvalidQueue);
  } else if (unassigned) {
    STK_InitPortNegoInfo(lcm::LocateMember(port).Member);
  }
  return kOk;
}

// Finds the port by its name, asks for the core groups it belongs to, and returns the ports to the
// service type. Only XE requests are handled; another mode gives kOk without work. A failed lookup
// is returned to the caller, whereas a group that cannot be released shows only in the log.
STK_ERRCODE STK_LCM_MemportBatchDisablePort(const STACKMNG_PORT_CFG_CHG_S* change) {
  if (change == nullptr) return kFailed;
  if (change->ProtChgMode != lcm::kModeXe) return kOk;
  char name[lcm::kIfnameSize];
  CopyText(name, TextOf(change->Ifname));
  log::Debug("[INFO][LCM]  : Batch disable port enter, ifname is %s, panelport is %#x.\r\n", name, change->PanelPort);

  STK_MEMPORT_INFO_S info{};
  if (const STK_ERRCODE rc = STK_GetMemPortInfoByIfname(name, &info); rc != kOk)
    return LookUpFailed("Get memportinfo failed", name, rc);
  // A flat array with a row of kCorePorts entries for each group; sizes tells how many entries of
  // a row are in use.
  STK_MEMPORT_INFO_S groups[adp::kMaxCoreGroups * adp::kCorePorts] = {};
  u32 sizes[adp::kMaxCoreGroups] = {};
  u32 group_count = 0;
  if (const STK_ERRCODE rc = STK_GetAllPortOfWapcore(&info, groups, &group_count, sizes); rc != kOk)
    return LookUpFailed("Get wapcore failed", name, rc);

  // Without groups the port is released alone, and the loop below has no rounds.
  if (group_count == 0) ReleaseSinglePort(*change);
  const STK_MEMPORT_INFO_S* group = groups;
  for (u32 size : FirstOf(sizes, group_count)) {
    // A size beyond the row would run past the end of the array in ReleaseGroup, so the walk ends
    // before the call.
    if (size > adp::kCorePorts) {
      log::Debug("[ERR][LCM]   : Invalid port number for wapcore, the number is %d. \r\n", size);
      break;
    }
    // The groups are tried in order until one is released as a whole. One that is held back has
    // had none of its ports changed, so the next can be tried.
    if (ReleaseGroup(group, size)) break;
    // Steps by the full row, not by size: after a group of 2 ports the next still starts
    // kCorePorts entries further on.
    group += adp::kCorePorts;
  }
  return kOk;
}

}  // namespace swarm
