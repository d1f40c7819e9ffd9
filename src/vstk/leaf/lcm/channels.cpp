/*
 * Builds, refreshes and tears down the leaf's local info, which holds the logic ports and the
 * chain of member ports on each. VSTK_RMLCM_GlobalVarInit comes first, because the channel build
 * needs the local info that it allocates. The build then puts the uplinks on the first logic
 * port's chain and gives the records of the parents their starting values. Teardown comes in two
 * kinds: one only releases the records, the other first takes each port out of VLANs, defence and
 * stack mode.
 */
#include "vstk/leaf/lcm/channels.h"

#include <cstring>

#include "adp/board/system_mac.h"
#include "adp/chip/chips.h"
#include "adp/frame/defence.h"
#include "base/log.h"
#include "base/model.h"
#include "cfg/image.h"
#include "cfg/startup/startup_check.h"
#include "lcm/port/stack_mode.h"
#include "lcm/records.h"
#include "lcm/topology/unit.h"
#include "pro/records.h"
#include "pub/board/device_type.h"
#include "pub/board/trunks.h"
#include "pub/fabric/board_model.h"
#include "vstk/common/chip/port_list.h"
#include "vstk/leaf/lcm/codes.h"
#include "vstk/leaf/lcm/detect/request.h"
#include "vstk/leaf/lcm/nego/port_setup.h"
#include "vstk/leaf/lcm/port/down.h"
#include "vstk/leaf/lcm/port_ack.h"
#include "vstk/leaf/lcm/walks.h"

namespace swarm {
namespace {

constexpr u32 kUplinkNet = 0;

// Fills the parent record of each logic port with ones, so every field reads as all ones, not
// zero, until something writes it. Logic port numbers start at 1, hence the index number - 1.
void ResetParInfo() {
  for (u32 number : leaf::LogicPortIds()) {
    std::memset(&g_astRMLCMParInfo[number - 1], 0xFF, sizeof(VSTK_RMLCM_PAR_INFO_S));
  }
}

// Empties the chain and zeroes its counters together, so that a rebuild starts with counts that
// match an empty chain.
void ResetLogicPort(leaf::LogicPort& port) {
  leaf::ReleaseMembers(port);
  port.ProState = leaf::kPortDown;
  port.LinkState = leaf::kPortDown;
  port.STPBlockState = leaf::kBlocked;
  port.BlockState = leaf::kBlocked;
  port.BlockSrcSlotid = 0;
  port.MemberNum = 0;
  port.ProUpMemberNum = 0;
  port.PhyUpMemberNum = 0;
  port.CheckFlag = 1;
  port.PortEventNum = 0;
}

// An invalid port is passed over: only a want of memory gives false.
bool AddUplink(leaf::LogicPort& port, STK_PANEL_PORT uplink) {
  if (const STK_ERRCODE rc = STK_NVRAM_PortCheck(uplink); rc != kOk) {
    log::Debug(
        "[ERR][LCM]   : Wrong panelport from ADP in function VSTK_RMLCM_RemoteGlobalInit! The panelport is %x\r\n\r\n",
        uplink);
    log::FailureRecord(log::kLcm, rc, "Invalid panel port when RMLCM initialize global. PANELPORT: %#x.", uplink);
    return true;
  }
  leaf::Member* member = leaf::NewMember(uplink);
  if (member == nullptr) {
    log::Debug("[ERR][LCM]   : Failed to apply member port info, panelport: %x\r\n\r\n", uplink);
    return false;
  }
  STK_LCM_TryLockPortAndSetDetectCntMutex(uplink, 0);
  leaf::AppendMember(port, *member);
  STK_ADP_AddPanelPortDefensive(uplink, kUplinkNet);
  return true;
}

// Gives the result of making the member an ordinary port again.
STK_ERRCODE TakeOutOfService(leaf::Member& member, u8 logic_port) {
  // Steps below need the panel port by value, and the last one runs after the member's down
  // processing.
  const STK_PANEL_PORT port = member.PanelPort;
  leaf::LeaveVlans(port);
  log::Debug("[INFO][LCM]  : Delete vstk port in vlan succeeded. (PanelPort: %x)\r\n", port);
  STK_ADP_DelPanelPortDefensive(port, kUplinkNet);
  // The detect packets go out while the member is still marked up; the down processing comes after
  // them. A member that is already down needs neither step.
  if (leaf::IsProUp(member)) {
    VSTK_RMLCM_PanelPortSendDetect(port, leaf::kNoLogicPort, leaf::kDetectSendTimes);
    VSTK_RMLCM_MemPortDownProc(&member, logic_port);
  }
  return STK_LCM_MemportStackDisable(port);
}

}  // namespace

// The configuration is checked before anything is allocated, so a failure there leaves the
// existing records alone. The result is that of the thread info setup, and a failure of that step
// does not release the new local info.
STK_ERRCODE VSTK_RMLCM_GlobalVarInit() {
  const STK_NVRAM_CFG_S* config = STK_GetNvramCfg();
  if (config == nullptr) {
    log::Debug("[ERR][LCM]   : Local nvram info of remote is NULL!\r\n\r\n");
    return kNoMemory;
  }
  leaf::LocalInfo* local = leaf::NewLocalInfo();
  if (local == nullptr) {
    log::Debug("[ERR][LCM]   : Failed to apply vstack port info\r\n\r\n");
    return kLcmNoMemory;
  }
  local->DeviceType = STK_GetDeviceTypeVar();
  local->DomainId = config->DomainID;
  local->Priority = config->Priority;
  local->Role = STK_PRO_GetBoardStkRole(0);
  STK_GetStackMAC(Mac::kSize, &local->Mac);
  return STK_LCM_GlobalThreadInfoInit();
}

STK_ERRCODE VSTK_RMLCM_ChanelGlobalVarInit() {
  const STK_ERRCODE rc = VSTK_RMLCM_RemoteGlobalInit(VSTK_ADP_GetGlobalPortInfo());
  // A refused port count comes back as 0 and is passed on as 0. With PortCnt 0, for example, the
  // caller sees success, yet no chain was built and the records of the parents were not seeded.
  if (rc != leaf::kAllProcessed) return rc;
  VSTK_RMLCM_InitLocalGlobalVar();
  ResetParInfo();
  return kOk;
}

STK_ERRCODE VSTK_RMLCM_RemoteGlobalInit(const VSTK_GLOBAL_PORT_S* uplinks) {
  leaf::LocalInfo* local = VSTK_RMLCM_GetLCMLocalInfo();
  if (uplinks == nullptr || local == nullptr) return kLcmNullArgument;

  // Preset because VSTK_RMLCM_GetMaxPortCnt leaves the value alone for models that it does not
  // list. On such a model the limit stays 4, and a list of 5 ports is refused.
  u32 limit = leaf::kDefaultMaxUplinks;
  VSTK_RMLCM_GetMaxPortCnt(&limit);
  const u32 count = uplinks->PortCnt;
  if (count == 0 || count > limit) {
    log::Debug("[ERR]        : Invalid port number, PortCnt: %u\r\n", count);
    return kOk;
  }

  // The reset waits until the count has been accepted, so a refused list leaves the existing
  // chains as they were.
  for (auto [number, port] : leaf::LogicPorts(*local)) ResetLogicPort(port);
  // Every member starts on logic port 1, and moves when it meets a second parent.
  leaf::LogicPort& first = leaf::LogicPortAt(*local, 1);
  // This is the length of the list, so a port that AddUplink passes over is counted too.
  first.MemberNum = count;
  for (STK_PANEL_PORT uplink : FirstOf(uplinks->PanelPort, count)) {
    if (AddUplink(first, uplink)) continue;
    // Running out of memory part way gives up the whole local info, not just the member that
    // failed, so no half-built chain remains.
    leaf::ReleaseLocalInfo();
    return kLcmNoMemory;
  }
  return leaf::kAllProcessed;
}

void VSTK_RMLCM_InitLocalGlobalVar() {
  for (u32 number : leaf::LogicPortIds()) {
    leaf::ParentOf(number).HashType = pub::kDefaultHashType;
    leaf::ParentOf(number).DetectTime = leaf::kDefaultDetectTime;
  }
  g_stRMLCMLocal.UnitCount = STK_GetChipCount();
  // Covers the whole array, not just the first UnitCount entries.
  for (u32& state : g_stRMLCMLocal.UnitState) state = leaf::kPortDown;
}

// Brings the existing local info up to date without touching its member chains, domain or
// priority. Only the device type and MAC are read again; the stack ID goes to the topology unit.
STK_ERRCODE VSTK_RMLCM_GlobalVarRestor() {
  const STK_NVRAM_CFG_S* config = STK_GetNvramCfg();
  lcm::TopoNode* unit = STK_LCM_GetTopoUnitInfo();
  leaf::LocalInfo* local = VSTK_RMLCM_GetLCMLocalInfo();
  if (config == nullptr || unit == nullptr || local == nullptr) return kLcmNullArgument;

  local->DeviceType = STK_GetDeviceTypeVar();
  // Checked before the topology unit is written, so a failed read leaves that unit unchanged.
  if (STK_GetStackMAC(Mac::kSize, &local->Mac) != kOk) {
    log::Debug("[ERR][LCM]   : Get Stack MAC failed!\r\n\r\n");
    return kCallFailed;
  }
  unit->TopoSyncAckFlag = 1;
  unit->StackId = config->StackID;
  unit->Mac = local->Mac;

  // Success here is kStackPortsBuilt, not 0. Any other result goes straight to the caller and the
  // records of the parents keep their contents.
  if (const STK_ERRCODE rc = STK_LCM_TORGlobalInit(); rc != lcm::kStackPortsBuilt) return rc;
  ResetParInfo();
  return kOk;
}

void VSTK_RMLCM_GetMaxPortCnt(u32* count) {
  constexpr u32 k10GePorts = 8;
  constexpr u32 kFour40GePorts = 4;
  constexpr u32 kSix40GePorts = 6;
  constexpr u32 k3950Uplinks = 6;
  if (count == nullptr) return;

  const u32 device_type = STK_GetDeviceTypeVar();
  // Has to be tested first: a device that also matched the next test would be allowed 12 ports (8
  // + 4) or 14 (8 + 6) instead of 8.
  if (VSTK_ADP_Is2400DeviceNotSupport40GE() == 1) {
    *count = k10GePorts;
  } else if (VSTK_ADP_IsDevice2450T() == 1 || Model(device_type).IsLeaf2400()) {
    *count = k10GePorts + (VSTK_ADP_IsDevice24xx48x6Q() == 1 ? kSix40GePorts : kFour40GePorts);
  } else if (device_type == kDeviceRI3950RI) {
    *count = k3950Uplinks;
  }
}

void VSTK_RMLCM_GlobalVarFree() { leaf::ReleaseLocalInfo(); }

STK_ERRCODE VSTK_RMLCM_FreeChanelGlobalVar() {
  leaf::ReleaseLocalInfo();
  return kOk;
}

STK_ERRCODE VSTK_RMLCM_FreeRMLocalResouce() { return VSTK_RMLCM_FreeChanelGlobalVar(); }

STK_ERRCODE VSTK_RMLCM_FreeAllMemPort() {
  leaf::LocalInfo* local = VSTK_RMLCM_GetLCMLocalInfo();
  if (local == nullptr) return kOk;
  // The body releases the member that it is given, so the walk must not read a member again after
  // handing it out.
  for (auto [number, member] : leaf::AllMembers(*local)) {
    leaf::UnlinkMember(leaf::LogicPortAt(*local, number), member);
    // The change to XE mode is acknowledged only when stack mode was really disabled. The member
    // is released either way.
    if (TakeOutOfService(member, number) == kOk) {
      leaf::AcknowledgePortMode(member.PanelPort, lcm::kModeXe);
      log::Debug("[INFO][LCM]  : Send port type change to XE mode to MNG. PanelPort: 0x%x\r\n", member.PanelPort);
    }
    leaf::ReleaseMember(member);
  }
  leaf::ReleaseLocalInfo();
  return kOk;
}

// Unlike VSTK_RMLCM_FreeAllMemPort, this keeps the local info, ignores the result of taking the
// port out of service and acknowledges no mode change. The member also stays on its chain until
// its down processing is over.
STK_ERRCODE VSTK_RMLCM_FreeMemPort(u32 interface_type) {
  leaf::LocalInfo* local = VSTK_RMLCM_GetLCMLocalInfo();
  if (local == nullptr) return kOk;
  for (auto [number, member] : leaf::AllMembers(*local)) {
    if (PanelPort(member.PanelPort).Type() != interface_type) continue;
    TakeOutOfService(member, number);
    leaf::UnlinkMember(leaf::LogicPortAt(*local, number), member);
    log::Debug("[INFO][LCM]  : RMLCM free member port 0x%x local info when port nego succeeded.\r\n", member.PanelPort);
    // Must come last, since the log line above still reads the member.
    leaf::ReleaseMember(member);
  }
  return kOk;
}

}  // namespace swarm
