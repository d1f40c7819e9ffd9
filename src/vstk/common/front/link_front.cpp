#include "vstk/common/front/link_front.h"

#include "adp/chip/trunks.h"
#include "base/fabric_limits.h"
#include "base/log.h"
#include "base/port_codes.h"
#include "base/ranges.h"
#include "cfg/ports/port_arrays.h"
#include "pub/fabric/run_state.h"
#include "pub/stack/alone_list.h"
#include "vstk/common/front/dispatch.h"
#include "vstk/leaf/lcm/forward/route_table.h"
#include "vstk/leaf/lcm/forward/trunk_order.h"
#include "vstk/leaf/lcm/nego/device_mode.h"
#include "vstk/leaf/lcm/port/link_loss.h"
#include "vstk/leaf/lcm/port/sending_port.h"
#include "vstk/leaf/lcm/port_lookup.h"
#include "vstk/leaf/lcm/queues.h"
#include "vstk/leaf/lcm/run_state.h"
#include "vstk/leaf/lcm/start_up.h"
#include "vstk/leaf/lcm/thread.h"
#include "vstk/parent/link/dispatch.h"
#include "vstk/parent/link/mng/dumps.h"
#include "vstk/parent/link/mng/notices.h"
#include "vstk/parent/link/mng/port_config.h"
#include "vstk/parent/link/mng/port_reports.h"
#include "vstk/parent/link/module_ids.h"
#include "vstk/parent/link/port/init.h"
#include "vstk/parent/link/port/lookup.h"
#include "vstk/parent/link/port/member_queries.h"
#include "vstk/parent/link/port/physical_down.h"
#include "vstk/parent/link/port/quick_down.h"
#include "vstk/parent/link/port/sending_port.h"
#include "vstk/parent/link/queues.h"
#include "vstk/parent/link/records.h"
#include "vstk/parent/link/start.h"
#include "vstk/parent/link/table/lost_units.h"

namespace swarm {
namespace {

using vstk::Front;
using vstk::LeafFront;
using vstk::ParentFront;
using vstk::Sides;

STK_ERRCODE InitParent(u32 /*stage*/) { return VSTK_PRLCM_Init(); }

STK_ERRCODE StartLeafNegotiation() {
  const u32 ports_fixed = STK_GetPoapPortFixedState();
  log::Debug("[INFO][LCM]  : Begin to start device mode nego, port fixed flag is %u.\r\n", ports_fixed);
  return ports_fixed == 1 ? VSTK_RMLCM_StartNegotiation() : kOk;
}

void CreateFabricTrunks() {
  for (u32 logic_port : Numbers(vstk::kFirstFabricLogicPort, vstk::kLastFabricLogicPort)) {
    const u32 trunk = logic_port - 1;
    if (const STK_ERRCODE rc = STK_CreateTrunk(logic_port); rc != kOk) {
      log::Debug("[ERR][LCM]   : Create trunk failed. (trunkID = %d)\r\n\r\n", trunk);
      log::FailureRecord(log::kFcma, rc, "Failed to create trunk. TRUNKID: %d.", trunk);
    } else {
      log::Debug("[INFO][LCM]  : Create trunk succeeded. (trunkID = %d)\r\n\r\n", trunk);
    }
  }
}

STK_ERRCODE ReportUpPorts() {
  const STK_ERRCODE rc = VSTK_PRLCM_ReportAllProUpPort();
  if (VSTK_PRLCM_ReportAllOtherUpPort() != kOk) {
    log::Debug("[ERR][LCM]   : Failed to report other up port\r\n");
    return kFailed;
  }
  return rc == kOk ? kOk : kFailed;
}

}  // namespace

STK_ERRCODE VSTK_LCM_Init(u32 stage) { return Front(Sides{InitParent, VSTK_RMLCM_Init}, stage); }

STK_ERRCODE VSTK_LCM_PortInit() { return Front(Sides{VSTK_PRLCM_PortInit, VSTK_RMLCM_PortInit}); }

STK_ERRCODE VSTK_LCM_CreateThreadMsgQue() {
  return Front(Sides{VSTK_PRLCM_CreateThreadMsgQue, VSTK_RMLCM_CreateThreadMsgQue});
}

STK_ERRCODE VSTK_LCM_SetStackID(u32 stack_id) { return ParentFront(VSTK_PRLCM_SetStackID, stack_id); }

STK_ERRCODE VSTK_LCM_SetDomain(u32 domain) { return ParentFront(VSTK_PRLCM_SetDomain, domain); }

STK_ERRCODE VSTK_LCM_SetSdkDrvInfo() {
  return vstk::Role() == VSTK_ABILITY_ROLE_REMOTE ? VSTK_RMLCM_SetSdkDrvInfo() : VSTK_PRLCM_SetSdkDrvInfo();
}

STK_ERRCODE VSTK_LCM_StartNegotiation() { return LeafFront(StartLeafNegotiation); }

STK_ERRCODE VSTK_LCM_UpdateGlobalInfo() { return ParentFront(VSTK_PRLCM_UpdateGlobalInfo); }

u32 VSTK_LCM_IsStartVstack() { return ParentFront(VSTK_PRLCM_IsStartVstack); }

STK_ERRCODE VSTK_LCM_GetMsgQue(int* queue) {
  return Front(Sides{VSTK_PRLCM_GetMsgQue, VSTK_RMLCM_GetMsgQue, kFailed, kFailed}, queue);
}

STK_ERRCODE VSTK_LCM_GetPreMsgQue(int* queue) { return LeafFront(VSTK_RMLCM_GetPreMsgQue, queue); }

STK_ERRCODE VSTK_LCM_GetPacketQue(int* queue) {
  return Front(Sides{VSTK_PRLCM_GetPacketQue, VSTK_RMLCM_GetPacketQue}, queue);
}

STK_ERRCODE VSTK_LCM_GetDeteckPktQue(int* queue) {
  // A leaf has one queue for all packets.
  return Front(Sides{VSTK_PRLCM_GetDeteckPktQue, VSTK_RMLCM_GetPacketQue}, queue);
}

STK_ERRCODE VSTK_LCM_GetTimerQue(int* queue) {
  if (queue == nullptr) return kLcmNullArgument;
  return vstk::ForRole(vstk::RoleForTimer(), Sides{VSTK_PRLCM_GetTimerQue, VSTK_RMLCM_GetTimerQue}, queue);
}

STK_ERRCODE VSTK_LCM_ProcNegoMsgEntry(void* buffer, u32 length, u32* heartbeat) {
  if (buffer == nullptr) return kLcmNullArgument;
  return vstk::ByRole(Sides{VSTK_PRLCM_ProcNegoMsgEntry, VSTK_RMLCM_ProcNegoMsgEntry}, buffer, length, heartbeat);
}

STK_ERRCODE VSTK_LCM_GetPortByDestSlot(u32 slot, STK_PANEL_PORT* port) {
  return Front(Sides{VSTK_PRLCM_GetPortByDestSlot, VSTK_RMLCM_GetPortByDestSlot, adp::kPortNotFound}, slot, port);
}

STK_ERRCODE VSTK_LCM_GetPhyportByLogPort(u32 logic_port, STK_PANEL_PORT* port) {
  return Front(Sides{VSTK_PRLCM_GetPhyportByLogPort, VSTK_RMLCM_GetPhyportByLogPort, kFailed}, logic_port, port);
}

STK_ERRCODE VSTK_LCM_GetFabricMemPortAndState(STK_PANEL_PORT port, u32* fabric_port, u32* state) {
  return Front(Sides{VSTK_PRLCM_GetFabricMemPortAndState, nullptr, kFailed, kFailed}, port, fabric_port, state);
}

STK_ERRCODE VSTK_LCM_GetStackportByPhyport(STK_PANEL_PORT port, u8* logic_port, u32* state) {
  return Front(Sides{VSTK_PRLCM_GetStackportByPhyport, VSTK_RMLCM_GetStackportByPhyport}, port, logic_port, state);
}

STK_ERRCODE VSTK_LCM_GetPhyPortState(STK_PANEL_PORT port, u32* state) {
  if (state == nullptr) return kLcmNullArgument;
  u32 mode = STK_RUNNING_STATE_TYPE_BUTT;
  if (STK_GetSwitchMode(&mode) != kOk) return kOk;
  switch (mode) {
    case STK_RUNNING_STATE_TYPE_SWITCH:
      return VSTK_PRLCM_GetPhyPortState(port, state);
    case STK_RUNNING_STATE_TYPE_LEAF:
    case STK_RUNNING_STATE_TYPE_CHASSIS_LEAF:
      return VSTK_RMLCM_GetPhyPortState(port, state);
    default:
      log::Debug("[ERR][LCM]   : Invalid switch mode, SwitchMode: %u, Phyport: %x\r\n", mode, port);
      return kFailed;
  }
}

STK_ERRCODE VSTK_LCM_GetLogPortState(u32* state) {
  return Front(Sides{VSTK_PRLCM_GetLogPortState, VSTK_RMLCM_GetLogPortState}, state);
}

STK_ERRCODE VSTK_LCM_CreateTrunk() { return ParentFront(CreateFabricTrunks); }

STK_ERRCODE VSTK_LCM_SetPortTrunk() { return LeafFront(VSTK_RMLCM_SetPortTrunkOrder); }

STK_ERRCODE VSTK_LCM_UpdataRouteTablebyPannelPort(STK_PANEL_PORT port, u32 operation) {
  return LeafFront(VSTK_RMLCM_UpdateRouteTableByPannelPort, port, operation);
}

STK_ERRCODE VSTK_LCM_UpdateEnhashInfo(const void* hash_config) {
  return ParentFront(VSTK_PRLCM_UpdateEnhashInfo, hash_config);
}

STK_ERRCODE VSTK_LCM_ReportAllProUpPort() { return ParentFront(ReportUpPorts); }

STK_ERRCODE VSTK_LCM_ResetPortStatistics(STK_PANEL_PORT port) {
  ParentFront(VSTK_PRLCM_ClearPortStatistics, port);
  return kOk;
}

STK_ERRCODE VSTK_LCM_UpdateLinkForNbrLost(const lcm::AloneList* lost) {
  return ParentFront(VSTK_PRLCM_UpdateLinkForNbrLost, lost);
}

STK_ERRCODE VSTK_LCM_DelPortFromAllVStkPort(const STK_PORT_CFG_CHG_S* change) {
  return ParentFront(VSTK_PRLCM_DelPortFromAllVStkPort, change);
}

STK_ERRCODE VSTK_LCM_MemberportPhyDownProc(STK_PANEL_PORT port) {
  return Front(Sides{VSTK_PRLCM_MemberportPhyDownProc, VSTK_RMLCM_MemberportPhyDownProc}, port);
}

STK_ERRCODE VSTK_LCM_RecvPortDownProc(void* message) {
  return Front(Sides{VSTK_PRLCM_RecvPortDownProc, VSTK_RMLCM_RecvPortDownProc}, message);
}

STK_ERRCODE VSTK_LCM_DiagLogDumpFabricInfo(char* buffer) {
  if (buffer == nullptr) return kOk;
  return Front(Sides{VSTK_PRLCM_DiagLogDumpFabricInfo, nullptr, kOk, kFailed}, buffer);
}

STK_ERRCODE VSTK_LCM_DiagLogDumpPrTopoInfo(char* buffer) {
  return ParentFront(VSTK_PRLCM_DiagLogDumpPrTopoInfo, buffer);
}

STK_ERRCODE VSTK_LCM_DiagLogDumpAllPortLink(char* buffer) { return VSTK_PRLCM_DiagLogDumpAllPortLink(buffer); }

}  // namespace swarm
