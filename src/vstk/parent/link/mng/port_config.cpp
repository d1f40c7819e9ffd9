#include "vstk/parent/link/mng/port_config.h"

#include "adp/port/port_state.h"
#include "base/log.h"
#include "base/port_codes.h"
#include "cfg/image.h"
#include "cfg/ports/interface_name.h"
#include "cfg/ports/port_arrays.h"
#include "cfg/startup/startup_check.h"
#include "lcm/local_info.h"
#include "lcm/port/quit.h"
#include "lcm/report/port_alarms.h"
#include "vstk/common/config/changes.h"
#include "vstk/parent/link/alarm/protocol_down.h"
#include "vstk/parent/link/alarm/resume.h"
#include "vstk/parent/link/detect/send.h"
#include "vstk/parent/link/mng/trunk_config.h"
#include "vstk/parent/link/port/down.h"
#include "vstk/parent/link/ports.h"

namespace swarm {

using namespace parent;

namespace {

STK_PORT_CFG_CHG_S ForTrunk(STK_PORT_CFG_CHG_S request, u32 trunk) {
  request.TrunkID = trunk;
  return request;
}

template <typename MemberRange>
STK_LCM_MEMPORT_S* FindAmong(const MemberRange& members, STK_PANEL_PORT port, u32 mask) {
  for (STK_LCM_MEMPORT_S& member : members) {
    if ((member.PanelPort & mask) == (port & mask)) return &member;
  }
  return nullptr;
}

template <typename MemberRange>
STK_LCM_MEMPORT_S* FindAmong(const MemberRange& members, STK_PANEL_PORT port) {
  u32 mask = 0;
  return STK_GetPhyPortBase(&mask) == kOk ? FindAmong(members, port, mask) : nullptr;
}

void CountOut(u32& members, u32 trunk) {
  if (members == 0) return;
  --members;
  log::Debug("[INFO][LCM]  : Minus MemberNum of Stack port.(stackport = %d, MemberNum = %d)\r\n\r\n", trunk, members);
}

}  // namespace

STK_ERRCODE parent::ChangePort(u32 mode, u32 trunk, STK_PANEL_PORT port, u32 stack_id) {
  VSTK_PRLCM_PORT_CFG_MSG_S message{.PortChgMode = mode, .TrunkID = trunk, .PanelPort = port, .StackID = stack_id};
  return VSTK_PRLCM_RecvMNGPortCfgChg(&message, sizeof(message));
}

STK_ERRCODE VSTK_PRLCM_RecvMNGPortCfgChg(void* message, u32 length) {
  if (message == nullptr) return kLcmNullArgument;
  log::IsShort(length, sizeof(VSTK_PRLCM_PORT_CFG_MSG_S), "RecvMNGPortCfgChg");
  const auto& body = *static_cast<const VSTK_PRLCM_PORT_CFG_MSG_S*>(message);
  log::Debug("[INFO][LCM]  : PanelPort: %x, PortChgMode: %u, StackID: %u, TrunkID: %u\r\n", body.PanelPort,
             body.PortChgMode, body.StackID, body.TrunkID);
  const STK_PORT_CFG_CHG_S request{.PortChg = body.PortChgMode,
                                   .TrunkID = body.TrunkID,
                                   .PanelPort = body.PanelPort,
                                   .StackID = body.StackID,
                                   .PortType = vstk::kChangeFabricOnly};
  VSTK_ADP_UpdateGlobalVar(&request);
  if (request.StackID != STK_GetAdpStackID()) return kOk;

  if (request.PortChg == vstk::kLeaveFabricPorts || request.PortChg == vstk::kToServiceMode)
    return VSTK_PRLCM_DelPortFromAllVStkPort(&request);
  if (request.PortChg == vstk::kJoinFabricPort && vstk::IsFabricPort(request.TrunkID))
    return VSTK_PRLCM_AddPortInTrunk(&request);
  return kFailed;
}

STK_ERRCODE VSTK_PRLCM_AddPortInTrunk(const STK_PORT_CFG_CHG_S* request) {
  STK_LCM_LOCAL_INFO_S* stack = STK_LCM_GetLCMLocalInfo();
  VSTK_PRLCM_LOCAL_INFO_S* local = g_pstPRLCMLocalInfo;
  if (stack == nullptr || local == nullptr) return kNoConfigRecords;
  for (const u32 number : StackPortIds()) {
    const STK_PORT_CFG_CHG_S removal = ForTrunk(*request, number);
    VSTK_PRLCM_DelPortFromStkPort(&removal, &stack->Port(number));
  }
  for (auto [number, port] : FabricPorts(*local)) {
    if (number == request->TrunkID) continue;
    const STK_PORT_CFG_CHG_S removal = ForTrunk(*request, port.id);
    VSTK_PRLCM_DelPortFromVStkPort(&removal, &port);
  }
  const STK_ERRCODE result = VSTK_PRLCM_AddPortInTrunkProc(request);
  if (result != kOk && result != adp::kPortExists) {
    log::Debug("[INFO][LCM]  : Failed to add port into fabric port. Memberport: 0x%x, Fabricport: %u.\r\n\r\n",
               request->PanelPort, request->TrunkID);
  }
  return result;
}

STK_ERRCODE VSTK_PRLCM_AddPortInTrunkProc(const STK_PORT_CFG_CHG_S* request) {
  VSTK_PRLCM_LOCAL_INFO_S* local = g_pstPRLCMLocalInfo;
  if (local == nullptr) return kNoConfigRecords;
  if (!vstk::IsFabricPort(request->TrunkID)) {
    log::Debug("[ERR][LCM]   : invalid trunkID, Panelport: %x, TrunkID: %u\r\n", request->PanelPort, request->TrunkID);
    return kFailed;
  }
  VSTK_PRLCM_FABRIC_PORT_S& port = PortOf(*local, request->TrunkID);
  if (port.id != request->TrunkID) {
    log::Debug("[INFO][LCM]  : Add member before create logic port, Panelport: %x, TrunkID: %u\r\n", request->PanelPort,
               request->TrunkID);
    port.id = request->TrunkID;
  }
  return VSTK_PRLCM_AddPortLinkNode(request, &port);
}

STK_ERRCODE VSTK_PRLCM_AddPortLinkNode(const STK_PORT_CFG_CHG_S* request, VSTK_PRLCM_FABRIC_PORT_S* port) {
  if (request == nullptr || port == nullptr) return kLcmNullArgument;
  const STK_PANEL_PORT panel_port = request->PanelPort;
  if (const STK_ERRCODE result = STK_NVRAM_PortCheck(panel_port); result != kOk) {
    log::Debug("[INFO][LCM]  : Memberport check failed. (panelport = %x)\r\n\r\n", panel_port);
    log::FailureRecord(log::kLcm, result,
                       "Member port check failed before add member port to stack port. MEMBERPORT: %#x.", panel_port);
    return kFailed;
  }
  u32 mask = 0;
  if (STK_GetPhyPortBase(&mask) != kOk) {
    log::Debug("[INFO][LCM]  : Failed to query port base.\r\n\r\n");
    return kFailed;
  }
  if (FindAmong(CountedMembers(*port), panel_port, mask) != nullptr) {
    log::Debug(
        "[INFO][LCM]  : Add new member port to Stack port failed, the port already exists. (port = %x, Stack port = %d)\r\n",
        panel_port, request->TrunkID);
    return adp::kPortExists;
  }
  if (port->MemberHead != nullptr && port->MemberNum >= vstk::kMaxFabricMemberPorts) {
    log::Debug(
        "[ERR][LCM]   : There are already maximum member ports, can not further add. (maximum = %u, Stack port = %u)\r\n\r\n",
        vstk::kMaxFabricMemberPorts, request->TrunkID);
    log::FailureRecord(log::kLcm, kFailed,
                       "Member port exceed, cannot add member port to stack port. MAXINUM: %u, STACKPORT: %#x.",
                       vstk::kMaxFabricMemberPorts, request->TrunkID);
    return kFailed;
  }

  STK_LCM_MEMPORT_S* member = NewMember(panel_port);
  if (member == nullptr) {
    log::Debug("[ERR][LCM]   : Failed to malloc memory. (uiPanelPort = %x, LogicPort = %d)\r\n\r\n", panel_port,
               request->TrunkID);
    return kFailed;
  }
  STK_GetPortLinkState(panel_port, &member->LinkState);
  AppendMember(*port, *member);
  ++port->MemberNum;
  log::Debug(
      "[INFO][LCM]  : Add new member port to VStack port succeeded. (port = %x, Stack port = %d, totalnum = %d)\r\n\r\n",
      panel_port, request->TrunkID, port->MemberNum);
  return kOk;
}

STK_ERRCODE VSTK_PRLCM_DelPortFromAllVStkPort(const STK_PORT_CFG_CHG_S* request) {
  if (request == nullptr) return kLcmNullArgument;
  VSTK_PRLCM_LOCAL_INFO_S* local = g_pstPRLCMLocalInfo;
  if (local == nullptr) return kNoConfigRecords;
  STK_ERRCODE outcome = kOk;
  for (auto [number, port] : FabricPorts(*local)) {
    const STK_PORT_CFG_CHG_S removal = ForTrunk(*request, number);
    const STK_ERRCODE result = VSTK_PRLCM_DelPortFromVStkPort(&removal, &port);
    if (result == kOk || result == kNotMember) continue;
    log::Debug("[ERR][LCM]   : Failed to delete port from vstack logic port, Loop: %u\r\n", number - 1);
    outcome = result;
  }
  return outcome;
}

STK_ERRCODE VSTK_PRLCM_DelPortFromALLTrunk(const STK_PORT_CFG_CHG_S* request) {
  if (request == nullptr) return kLcmNullArgument;
  STK_LCM_LOCAL_INFO_S* stack = STK_LCM_GetLCMLocalInfo();
  if (stack == nullptr) return kNoConfigRecords;
  for (const u32 number : Numbers(1, lcm::kStackModeRecord)) {
    const STK_PORT_CFG_CHG_S removal = ForTrunk(*request, number);
    if (VSTK_PRLCM_DelPortFromStkPort(&removal, &stack->Port(number)) != kOk) {
      log::Debug("[INFO][LCM]  : Failed to delete port from stack, Stackport: %u\r\n", number);
    }
  }
  const STK_ERRCODE result = VSTK_PRLCM_DelPortFromAllVStkPort(request);
  if (result != kOk)
    log::Debug("[INFO][LCM]  : Failed to delete port from vstack, Panelport: %u\r\n", request->PanelPort);
  return result;
}

STK_ERRCODE VSTK_PRLCM_DelPortFromVStkPort(const STK_PORT_CFG_CHG_S* request, VSTK_PRLCM_FABRIC_PORT_S* port) {
  if (request == nullptr || port == nullptr) return kLcmNullArgument;
  const STK_PANEL_PORT panel_port = request->PanelPort;
  STK_LCM_MEMPORT_S* member = FindAmong(Members(*port), panel_port);
  if (member == nullptr) return kNotMember;

  if (VSTK_PRLCM_PanelPortSendDetect(panel_port, kNoFabricPort, kLinkDropSends) != kOk) {
    log::Debug("[INFO][LCM]  : PRLCM Panel Port Send Detect fail when config vstack port. (PanelPort = %x)\r\n",
               panel_port);
  }
  if (u32 fabric_port = 0; IsUp(*member) && VSTK_PRLCM_GetIndexByTrunk(request->TrunkID, &fabric_port) == kOk) {
    VSTK_PRLCM_MemPortDownProc(static_cast<u8>(fabric_port), member);
  }
  VSTK_PRLCM_AlarmResume(member, member->PeerPort, member->PeerStackID, kResumePortRemoved);
  VSTK_PRLCM_FabMemPortProtocolAlarmResume(member);
  CountOut(port->MemberNum, request->TrunkID);
  DeleteMember(*port, *member);
  log::Debug("[INFO]       : After delete memberport from VStack port. (memberport = %x)\r\n", panel_port);
  log::Debug("[INFO][LCM]  : Delete member port from VStack port succeed. (memberport = %x)\r\n\r\n", panel_port);
  return kOk;
}

STK_ERRCODE VSTK_PRLCM_DelPortFromStkPort(const STK_PORT_CFG_CHG_S* request, STK_LCM_STACKPORT_S* port) {
  const STK_LCM_LOCAL_INFO_S* stack = STK_LCM_GetLCMLocalInfo();
  if (request == nullptr || port == nullptr || stack == nullptr) return kLcmNullArgument;
  const STK_PANEL_PORT panel_port = request->PanelPort;
  STK_LCM_MEMPORT_S* member = FindAmong(lcm::Members(*port), panel_port);
  if (member == nullptr) return kNotMember;

  if (IsUp(*member)) {
    STK_MemPortQuitPro(member, lcm::kLocalNet, static_cast<u8>(request->TrunkID));
    STK_LCM_StackMemPortDownAlarmResume(member, stack->StackId);
  }
  CountOut(port->MemberPortNum, request->TrunkID);
  lcm::UnlinkMember(*port, *member);
  if (VSTK_PRLCM_PanelPortSendDetect(panel_port, kNoFabricPort, kLinkDropSends) != kOk) {
    log::Debug("[INFO][LCM]  : LCM Panel Port Send Detect fail when config vstack port. (PanelPort = %x)\r\n",
               panel_port);
  }
  lcm::FreeMemberPort(member);
  log::Debug("[INFO]       : After delete memberport from Stack port. (memberport = %x)\r\n", panel_port);
  log::Debug("[INFO][LCM]  : Delete member port from Stack port succeed. (memberport = %x)\r\n\r\n", panel_port);
  return kOk;
}

}  // namespace swarm
