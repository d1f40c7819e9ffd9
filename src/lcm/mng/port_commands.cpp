#include "lcm/mng/port_commands.h"

#include "adp/port/port_state.h"
#include "base/log.h"
#include "base/stack_limits.h"
#include "cfg/image.h"
#include "cfg/ports/port_options.h"
#include "cfg/startup/startup_check.h"
#include "lcm/link/detect.h"
#include "lcm/local_info.h"
#include "lcm/member_port.h"
#include "lcm/mng/message.h"
#include "lcm/port/down.h"
#include "lcm/port/quit.h"
#include "lcm/port/saved_attributes.h"
#include "lcm/report/port_alarms.h"
#include "lcm/report/trouble.h"
#include "pub/fabric/enable_mode.h"
#include "pub/fabric/modes.h"
#include "pub/mng/trouble.h"
#include "pub/stack/neighbour_table.h"
#include "vstk/parent/link/mng/notices.h"
#include "vstk/parent/link/port/physical_down.h"

namespace swarm {
namespace {

constexpr lcm::MessageForm kShutdownForm{"RcvMngPortShutdown4IFM", 40};
constexpr lcm::MessageForm kUndoShutdownForm{"RcvMngPortUndoShutdown4IFM", 40};
constexpr lcm::MessageForm kEnableForm{"RcvPortUndoshutdown", 40};
constexpr lcm::MessageForm kAttributeForm{"RcvMngPortAttribteMsg", 32};
constexpr lcm::MessageForm kOpticalForm{"RcvMngOpticalPresent", 32};
constexpr lcm::MessageForm kOnLineForm{"RcvPortOnLineState", 24};

void EnableAndLight(STK_PANEL_PORT port) {
  if (STK_SetPortEnable(port, adp::kEnabled) != kOk) {
    log::Debug(
        "[ERR][LCM]   : PHY-Enable Panelport failed when LCM receives UNDO-SHUTDOWN message from STACKMNG. (uiPanelPort = 0x%x)\r\n\r\n",
        port);
  } else {
    log::Debug(
        "[INFO][LCM]  : PHY-Enable Panelport succeeded when LCM receives UNDO-SHUTDOWN message from STACKMNG. (uiPanelPort = 0x%x)\r\n\r\n",
        port);
  }
  if (const STK_ERRCODE rc = STK_SetPortLightEnable(port, adp::kLightOn); rc != kOk) {
    log::Debug(
        "[ERR][LCM]   : Lighten Panelport failed when LCM receives UNDO-SHUTDOWN message from STACKMNG. (uiPanelPort = 0x%x)\r\n\r\n",
        port);
    log::FailureRecord(
        log::kLcm, rc,
        "Lighten panel port failed when LCM receives undo shutdown message from STACKMNG. PANELPORT: %#x.", port);
  } else {
    log::Debug(
        "[INFO][LCM]  : Lighten Panelport succeeded when LCM receives UNDO-SHUTDOWN message from STACKMNG. (uiPanelPort = 0x%x)\r\n\r\n",
        port);
  }
  STK_ADP_SetNPPortInfo(port);
}

}  // namespace

STK_ERRCODE STK_LCM_RcvMngPortShutdown4IFM_Check(void* message, u32 length) {
  return STK_LCM_RcvMngPortShutdown4IFM(lcm::ViewMessage<lcm::ShutdownMessage>(message, length, kShutdownForm));
}

STK_ERRCODE STK_LCM_RcvMngPortShutdown4IFM(const lcm::ShutdownMessage* message) {
  if (message == nullptr) return kLcmNullArgument;
  const STK_PANEL_PORT port = message->PanelPort;
  log::Debug("[INFO][LCM]  : The member port has been shutdown.(chip-ID=%u, member-port=0x%x)\r\n\r\n", lcm::kLocalNet,
             port)
      .NoticeRecord(log::kLcm)
      .Debug(log::kInfo);
  if (message->AlreadyStored != 1 && STK_CFG_SetPortAttri(&message->Port, kPortAttrShutdown, 1) != kOk) {
    log::Debug("[ERR][LCM]   : Failed to save stack port shutdown Flag to local, Panel port:%x.\r\n", port);
  }

  const STK_LCM_LOCAL_INFO_S* local = STK_LCM_GetLCMLocalInfo();
  if (local == nullptr) return kFailed;
  const auto [stack_port, member] = lcm::LocateMember(port);
  if (member == nullptr || !lcm::PrepareLinkDown(*member, stack_port, port)) return kOk;

  if (STK_LCM_PanelPortSendDetect(port, stack_port, lcm::kPortShutDown) != kOk) {
    log::Debug("[INFO][LCM]  : LCM Panel Port Send Detect fail. (PanelPort = %x)\r\n", port);
  }
  STK_MemPortQuitPro(member, lcm::kLocalNet, static_cast<u8>(stack_port));
  member->LinkState = lcm::kPortDown;
  member->PortWaitTime = lcm::kMaxPortWaitTime;
  STK_LCM_StackMemPortDownAlarm(member, local->StackId, lcm::kAlarmClearLater);
  STK_LCM_SetPortTroubleShoot(stack_port, port, local->StackId, pub::kTroubleRaise);
  return kOk;
}

STK_ERRCODE STK_LCM_RcvMngPortUndoShutdown4IFM(void* message, u32 length) {
  const auto* command = lcm::ViewMessage<lcm::ShutdownMessage>(message, length, kUndoShutdownForm);
  if (command == nullptr) return kLcmNullArgument;

  log::Debug("[INFO][LCM]  : The member port has been undo shutdown.(member-port=0x%x)\r\n", command->PanelPort);
  if (STK_CFG_SetPortAttri(&command->Port, kPortAttrShutdown, 0) == kOk) return kOk;
  log::Debug("[ERR][LCM]   : Failed to save stack port undo shutdown Flag to local, Panel port:%x.\r\n",
             command->PanelPort);
  return kFailed;
}

STK_ERRCODE STK_LCM_RcvPortUndoshutdown(void* message, u32 length) {
  const auto* command = lcm::ViewMessage<lcm::ShutdownMessage>(message, length, kEnableForm);
  if (command == nullptr) return kNullArgument;
  const STK_PANEL_PORT port = command->PanelPort;
  if (STK_NVRAM_PortCheck(port) != kOk) {
    log::Debug("[ERR][LCM]   : NVRAM port check failed, can not process PortUndoshutdown. (uiPanelPort = 0x%x)\r\n\r\n",
               port);
    log::Notice(log::kLcm, "NVRAM port check failed, cannot process port undo shutdown. PANELPORT: %#x.", port);
    return kFailed;
  }

  u32 state = adp::kEnableUnknown;
  if (STK_GetPortEnableState(port, &state) == kOk && state == adp::kEnabled) {
    log::Debug(
        "[INFO][LCM]  : Panelport has already been UNDO-SHUTDOWN, no need to set it again. (PanelPort = 0x%x)\r\n",
        port);
  } else {
    EnableAndLight(port);
  }
  return kOk;
}

STK_ERRCODE STK_LCM_RcvMngPortAttribteMsg(void* message, u32 length) {
  const auto* notice = lcm::ViewMessage<lcm::PortAttributeMessage>(message, length, kAttributeForm);
  if (notice == nullptr) return kProNullArgument;
  if (notice->StackId != STK_GetAdpStackID()) return kOk;
  if (notice->AttributeId != lcm::kAttributeLinkState) {
    log::Notice(log::kLcm, "Invalid attribute ID when receive port attribute message. ATTRID: %u.",
                notice->AttributeId);
    log::Debug("[INFO][LCM]  : STACKMNG<<LCM: unknown uiAttribID. (uiAttribID = %lu)\r\n\r\n", notice->AttributeId);
    return kOk;
  }

  const STK_PANEL_PORT port = notice->PanelPort;
  log::Debug(
      "[INFO][LCM]  : STACKMNG<<LCM. (uiPosID = 0x%x, uiAttribID = %lu, uiAttribeVal = %lu, uiPanelPort= %lu)\r\n\r\n",
      notice->PositionId, notice->AttributeId, notice->Value, port);
  if (notice->Value != lcm::kPortDown) return kOk;

  u32 link = lcm::kPortDown;
  if (STK_GetPortLinkState(port, &link) == kOk && link != lcm::kPortDown) {
    log::Debug(
        "[INFO][LCM]  : Panelport is actually not physical down, discard this STACKMNG port-physical-down call-back. (panelport = 0x%x)\r\n\r\n",
        port);
    return kOk;
  }
  STK_LCM_MemberportPhyDownPro(lcm::kLocalNet, port);
  VSTK_PRLCM_PortPhyDownProc(port);
  return kOk;
}

STK_ERRCODE STK_LCM_RcvMngOpticalPresent(void* message, u32 length) {
  const auto* notice = lcm::ViewMessage<lcm::OpticalMessage>(message, length, kOpticalForm);
  if (notice == nullptr) return kLcmNullArgument;
  if (STK_LCM_GetLCMLocalInfo() == nullptr) return kFailed;
  if (notice->State != 0) return kOk;

  bool found = false;
  for (u32 stack_port : StackPortIds()) {
    if (STK_LCM_MEMPORT_S* member = lcm::FindMember(stack_port, notice->PanelPort)) {
      member->CheckRet = lcm::kCheckNone;
      found = true;
    }
  }
  if (!found && VSTK_PRO_GetAndRerutnVStkEnableMode() == VSTK_ENABLE_MODE_PARENT)
    STK_PRLCM_RcvMngOpticalPresent(message);
  return kOk;
}

STK_ERRCODE STK_LCM_RcvPortOnLineState(void* message, u32 length) {
  const auto* notice = lcm::ViewMessage<lcm::OnLineMessage>(message, length, kOnLineForm);
  if (notice == nullptr) return kLcmNullArgument;
  const PanelPort port(notice->PanelPort);
  if (port.Slot() != STK_GetAdpStackID()) return kOk;

  if (STK_LCM_SaveStackPortAttr(port.OnBoard(), lcm::kAttrOnLine, static_cast<u8>(notice->State)) != kOk) {
    log::Debug("[ERR][LCM]   : Failed to save stack port online state Flag, Panelport:%x.\r\n", port);
  }
  return kOk;
}

}  // namespace swarm
