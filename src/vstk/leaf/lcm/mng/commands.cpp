#include "vstk/leaf/lcm/mng/commands.h"

#include "adp/port/port_state.h"
#include "base/log.h"
#include "pub/board/flags.h"
#include "pub/board/reboot.h"
#include "vstk/leaf/lcm/forward/traffic_maximize.h"
#include "vstk/leaf/lcm/member_search.h"
#include "vstk/leaf/lcm/mng/messages.h"
#include "vstk/leaf/lcm/mng/port_reports.h"
#include "vstk/leaf/lcm/up_flow.h"
#include "vstk/leaf/lcm/walks.h"

namespace swarm {

namespace {

bool HasSoundUplink(leaf::LocalInfo& local) {
  for (auto [number, port] : leaf::LogicPorts(local)) {
    if (port.MemberNum == 0) continue;
    for (const leaf::Member& member : leaf::ProUpMembers(port)) {
      if (member.ConflictFlag != 1) return true;
    }
  }
  return false;
}

}  // namespace

STK_ERRCODE VSTK_RMLCM_RecvFesStartWork(void*) {
  log::Debug("[INFO][LCM]  : Receive fes start work message.\r\n").Startup();
  STK_SetFESWorkingFlagOfLCMAsYes();
  if (VSTK_RMLCM_ReportAllProUpPort() != kOk) {
    log::Debug("[ERR][LCM]   : Failed to report all up port.\r\n");
    return kFailed;
  }
  if (VSTK_RMLCM_ReportAllConflictPortReport() != kOk) {
    log::Debug("[ERR][LCM]   : Failed to report all conflict port.\r\n");
    return kFailed;
  }
  return kOk;
}

STK_ERRCODE VSTK_RMLCM_RecvMngFeStartMsg(void*) {
  log::Debug("[INFO][LCM]  : Receive leaf FE start work message from mng. \r\n");
  STK_SetFEWorkingState();
  return kOk;
}

STK_ERRCODE VSTK_RMLCM_RecvEnablePort(void* body) {
  if (body == nullptr) return kLcmNullArgument;
  const STK_PANEL_PORT port = static_cast<const leaf::PortCommand*>(body)->PanelPort;
  u32 link = leaf::kPortDown;
  if (STK_GetPortLinkState(port, &link) == kOk && link != leaf::kPortDown) return kOk;
  if (STK_SetPortEnable(port, adp::kEnabled) == kOk) return kOk;
  log::Debug("[INFO][LCM]  : Failed enable port, PanelPort: %x\r\n", port);
  return kFailed;
}

STK_ERRCODE VSTK_RMLCM_RecvResetPortStat(void* body) {
  log::Debug("[INFO][LCM]  : Receive rmmng reset stack statistics message\r\n");
  if (body == nullptr) return kLcmNullArgument;
  leaf::LocalInfo* local = VSTK_RMLCM_GetLCMLocalInfo();
  if (local == nullptr) return kFailed;

  const STK_PANEL_PORT port = static_cast<const leaf::ResetStatisticsCommand*>(body)->PanelPort;
  for (auto [number, member] : leaf::AllMembers(*local)) {
    if (port != 0 && !leaf::IsSamePort(member.PanelPort, port)) continue;
    log::Debug("[INFO][LCM]  : RMLCM: reset  uiPanelPort= %#x\r\n", port);
    member.AckCount = 0;
    member.DetectSendCount = 0;
    member.DetectRecvCount = 0;
  }
  return kOk;
}

STK_ERRCODE VSTK_RMLCM_RecvPortConfict(void* body) {
  if (body == nullptr) return kLcmNullArgument;
  leaf::LocalInfo* local = VSTK_RMLCM_GetLCMLocalInfo();
  if (local == nullptr) return kFailed;
  const STK_PANEL_PORT port = static_cast<const leaf::PortCommand*>(body)->PanelPort;
  log::Debug("[INFO][LCM]  : Receive port conflict from mng, the panelport is 0x%x\r\n", port);
  leaf::Member* member = leaf::FindCommandedMember(port).member;
  if (member == nullptr) return kFailed;

  member->ConflictFlag = 1;
  log::Debug("[INFO][LCM]  : Change port to conflict, the panelport is 0x%x\r\n", port);
  if (HasSoundUplink(*local)) return kOk;
  log::Debug("[INFO][LCM]  : All up port's config is conflict, need to reboot the device.\r\n");
  STK_MemberReset(kRebootLeafUplinkConflict);
  return kOk;
}

STK_ERRCODE VSTK_RMLCM_RecvPortTypeChange(void* body) {
  if (body == nullptr) return kLcmNullArgument;
  const STK_PANEL_PORT port = static_cast<const leaf::PortCommand*>(body)->PanelPort;
  leaf::Member* member = leaf::FindCommandedMember(port).member;
  if (member == nullptr) return kFailed;
  member->ConflictFlag = 0;
  log::Debug("[INFO][LCM]  : Receive port type change config from mng and change panelport 0x%x to normal.\r\n", port);
  return kOk;
}

STK_ERRCODE VSTK_RMLCM_RecvMngUpFlowMaxMsg(void* body) {
  if (body == nullptr) return kLcmNullArgument;
  const u32 mode = static_cast<const leaf::UpFlowCommand*>(body)->Maximize;
  log::Debug("[INFO][LCM]  : Receive upflow maximize from mng. Maximize Flag:%d\r\n", mode);
  if (mode == VSTK_RMLCM_GetMaxUpFlowFlag()) {
    log::Debug("[INFO][LCM]  : The uplink traffic mode is not change, no need to chang uplink traffic.\r\n");
    return kOk;
  }
  VSTK_RMLCM_SetMaxUpFlowFlag(mode);
  if (VSTK_RMLCM_UpLinkTrafficChange(mode) == kOk) return kOk;
  log::Debug("[ERR][LCM]   : Failed to change uplink traffic.UpFlow: %d\r\n", mode);
  return kFailed;
}

STK_ERRCODE VSTK_RMLCM_RecvMngRebootMsg(void*) {
  VSTK_RMLCM_SetPreReboot(1);
  log::Debug("[INFO][LCM]  : Receive pre reboot message from mng. \r\n");
  return kOk;
}

STK_ERRCODE VSTK_RMLCM_Patch1Process(void*) { return kOk; }

STK_ERRCODE VSTK_RMLCM_Patch2Process(void*) { return kOk; }

STK_ERRCODE VSTK_RMLCM_Patch3Process(void*) { return kOk; }

}  // namespace swarm
