/*
 * Takes a fabric member port out of use on a management order and warns the peers before this
 * member resets. For a shutdown, the order is saved first; only a port that is this member's own,
 * in stack mode and not yet down then goes through the down sequence. That sequence changes the
 * member's record in g_pstPRLCMLocalInfo, so the local record must exist. The reset path changes
 * no record and only sends detect packets that name no fabric port.
 */
#include "vstk/parent/link/port/shutdown.h"

#include "base/log.h"
#include "pub/fabric/enable_mode.h"
#include "vstk/common/config/fabric_config.h"
#include "vstk/parent/link/alarm/protocol_down.h"
#include "vstk/parent/link/alarm/resume.h"
#include "vstk/parent/link/conditions.h"
#include "vstk/parent/link/detect/send.h"
#include "vstk/parent/link/port/down.h"
#include "vstk/parent/link/port/lookup.h"
#include "vstk/parent/link/port/saved_shutdown.h"
#include "vstk/parent/link/ports.h"

namespace swarm {

using namespace parent;

namespace {

constexpr u32 kShutdownLength = 40;

// The pending mark goes on before anything else and comes off only after LinkState is down.
// PreLinkStateOf or LinkState therefore shows the port as going down at each step, and a repeated
// order is skipped. A detect packet that cannot be sent is only logged, and the rest still runs.
void ShutDown(u8 fabric_port, STK_LCM_MEMPORT_S& member) {
  member.PreLinkState = STK_PORT_LINK_DOWN_PENDING;
  if (VSTK_PRLCM_PanelPortSendDetect(member.PanelPort, kNoFabricPort, kLinkDropSends) != kOk) {
    log::Debug("[INFO][LCM]  : LCM Panel Port Send Detect fail. (PanelPort = %x)\r\n", member.PanelPort);
  }
  VSTK_PRLCM_MemPortDownProc(fabric_port, &member);
  VSTK_PRLCM_AlarmResume(&member, member.PeerPort, member.PeerStackID, kResumeOther);
  member.LinkState = lcm::kPortDown;
  ClearPreLinkState(member);
  member.PortWaitTime = lcm::kMaxPortWaitTime;
  VSTK_PRLCM_FabMemPortProtocolAlarmResume(&member);
}

}  // namespace

STK_ERRCODE VSTK_PRLCM_RecvShutdownPort(void* message, u32 length) {
  if (message == nullptr) return kLcmNullArgument;
  if (g_pstPRLCMLocalInfo == nullptr) return kFailed;
  log::IsShort(length, kShutdownLength, "RecvShutdownPort");
  const STK_PANEL_PORT port = *static_cast<const be32*>(message);
  log::Debug("[KEY]        : Receive shutdown config from mng, the panelport is %#x.\r\n\r\n", port).Key();
  // Saved before the ownership test, so the setting is kept for ports of other members too,
  // although nothing more is done for them here.
  VSTK_PRLCM_SaveShutdownCfgOfPort(port, 1);
  if (!IsOwnPort(port)) return kOk;
  u32 in_stack_mode = 0;
  VSTK_ADP_IsVStackPhyPort(port, &in_stack_mode);
  if (in_stack_mode == 0) return kOk;

  u8 fabric_port = 0;
  if (u32 state = 0; VSTK_PRLCM_GetStackportByPhyport(port, &fabric_port, &state) != kOk) {
    log::Debug("[INFO][LCM]  : Failed to get stackport, PanelPort: %x\r\n", port);
    return kFailed;
  }
  STK_LCM_MEMPORT_S* member = FindMember(fabric_port, port);
  if (member == nullptr) {
    log::Debug("[INFO][LCM]  : Failed to get phyport, PanelPort: %x\r\n", port);
    return kFailed;
  }
  // PreLinkStateOf also counts a down that the port-down callback has handed over but the link
  // thread has not dealt with. Either state means that the down work is done or on its way, and
  // doing it again would repeat the alarms.
  if (const u32 pre_link_state = PreLinkStateOf(*member);
      member->LinkState == lcm::kPortDown || pre_link_state == STK_PORT_LINK_DOWN_PENDING) {
    log::Debug(
        "[INFO][LCM]  : Panelport(0x%x)'s physical state(%d, %d) has already been DOWN, no need further process.\r\n\r\n",
        port, member->LinkState, pre_link_state);
  } else {
    ShutDown(fabric_port, *member);
  }
  return kOk;
}

// Answers kOk without sending when stacking is not enabled or stack_id is another member's. Send
// results are not looked at, so one failing port does not keep the others from being told.
STK_ERRCODE VSTK_PRLCM_PortDownWhenPreReset(u32 stack_id) {
  if (u32 enabled = 0; VSTK_ADP_GetEnableFlag(&enabled) != kOk || enabled != 1) return kOk;
  const VSTK_PRLCM_LOCAL_INFO_S* local = g_pstPRLCMLocalInfo;
  if (local == nullptr) return kFailed;
  if (stack_id != local->StackId) return kOk;
  log::Debug("[KEY]        : Send invalid detect for per fabric member port.\r\n\r\n").Key();
  for (const VSTK_PRLCM_FABRIC_PORT_S& port : local->FabricPort) {
    for (const STK_LCM_MEMPORT_S& member : Members(port))
      VSTK_PRLCM_PanelPortSendDetect(member.PanelPort, kNoFabricPort, 1);
  }
  return kOk;
}

}  // namespace swarm
