#include "lcm/mng/port_history.h"

#include <algorithm>

#include "base/log.h"
#include "base/stack_limits.h"
#include "base/text.h"
#include "lcm/local_info.h"
#include "lcm/mng/message.h"
#include "lcm/mng/queries.h"
#include "lcm/stack_port.h"
#include "pub/fabric/enable_mode.h"
#include "pub/fabric/modes.h"
#include "pub/mng/reports.h"
#include "vstk/common/front/link_front.h"

namespace swarm {
namespace {

constexpr lcm::MessageForm kStatisticsForm{"RcvMngPktStatiMsg", 36};
constexpr lcm::MessageForm kPortEventForm{"RcvMngPortEvent", 32};

constexpr STK_PANEL_PORT kAllPorts = 0;

}  // namespace

STK_ERRCODE STK_LCM_RcvMngPktStatiMsg(void* message, u32 length) {
  const auto* request = lcm::ViewMessage<pub::Request<pub::StatisticsQuery>>(message, length, kStatisticsForm);
  if (request == nullptr) return kLcmNullArgument;

  const u32 operation = request->Query.Operation;
  if (operation == pub::kStatisticsReset) {
    log::Debug("[INFO][LCM]  : MNG<<LCM: reset stack port packet statistics\r\n\r\n");
    STK_LCM_MngResetPktStatInfo(request->Query.PanelPort);
  } else if (operation != pub::kStatisticsGet) {
    log::FailureRecord(log::kLcm, kFailed, "MNG<<LCM: Wrong message type. TYPE: %#x. (SET: %#x, GET: %#x)", operation,
                       pub::kStatisticsReset, pub::kStatisticsGet);
    log::Debug("[INFO][LCM]  : MNG<<LCM: Wrong msg type. (type = %x(Set:%x, Get:%x))\r\n\r\n", operation,
               pub::kStatisticsReset, pub::kStatisticsGet);
  } else if (STK_LCMSendPktInfo(request) == kOk) {
    ++g_stQueryMsgStat.StackInfoSent;
  } else {
    ++g_stQueryMsgStat.StackInfoFailed;
    return kFailed;
  }
  return kOk;
}

STK_ERRCODE STK_LCM_MngResetPktStatInfo(STK_PANEL_PORT port) {
  STK_LCM_LOCAL_INFO_S* local = STK_LCM_GetLCMLocalInfo();
  if (local == nullptr) return kFailed;

  for (u32 stack_port : StackPortIds()) {
    STK_LCM_STACKPORT_S& record = local->Port(stack_port);
    if (port == kAllPorts) record.HelloSndCnt = record.HelloRecvCnt = 0;
    for (STK_LCM_MEMPORT_S& member : lcm::Members(record)) {
      if (port == kAllPorts || lcm::IsSamePort(member.PanelPort, port)) member.DetectSndCnt = member.DetectRecvCnt = 0;
    }
  }
  const u8 mode = VSTK_PRO_GetAndRerutnVStkEnableMode();
  if (mode == VSTK_ENABLE_MODE_LEAF || mode == VSTK_ENABLE_MODE_PARENT) VSTK_LCM_ResetPortStatistics(port);
  return kOk;
}

STK_ERRCODE STK_LCM_RcvMngPortEvent(void* message, u32 length) {
  const auto* request = lcm::ViewMessage<lcm::PortEventRequest>(message, length, kPortEventForm);
  if (request == nullptr) return kLcmNullArgument;
  if (request->PortType > lcm::kEventsOfMemberPort) {
    log::Debug("[ERR][LCM]   : Get portType from mng failed. (portType = %d)\r\n", request->PortType);
    log::FailureRecord(log::kLcm, kFailed, "Get port type from STK-MNG failed. PORTTYPE: %d.", request->PortType);
    return kFailed;
  }
  const u32 stack_port = request->LogicPort;
  if (!IsStackPortId(stack_port)) {
    log::Debug("[ERR][LCM]   : Get logicport from mng failed. (logicport = %d)\r\n", stack_port);
    log::FailureRecord(log::kLcm, kFailed, "Get logic port from STK-MNG failed. LOGICPORT: %d.", stack_port);
    return kFailed;
  }
  const STK_LCM_LOCAL_INFO_S* local = STK_LCM_GetLCMLocalInfo();
  if (local == nullptr) return kFailed;

  if (request->PortType == lcm::kEventsOfStackPort) {
    const STK_LCM_STACKPORT_S& record = local->Port(stack_port);
    log::Debug("[INFO][LCM]  : query stack-port event. (ulLogicPort = %d, ulEventNum = %d)\r\n", stack_port,
               record.PortEventNum);
    return STK_LCM_RcvMngPortEventMsgQuery(request, record.EventHead, record.PortEventNum, 0, request->Wanted);
  }
  const STK_LCM_MEMPORT_S* member = lcm::FindMember(stack_port, request->PanelPort);
  const u32 count = member != nullptr ? member->PortEventNum : 0;
  log::Debug("[INFO][LCM]  : query stack memport event. (ulLogicPort = %d, ulEventNum = %d, ulPanelPort = %d)\r\n",
             stack_port, count, request->PanelPort);
  return STK_LCM_RcvMngPortEventMsgQuery(request, member != nullptr ? member->EventHead : nullptr, count, 0,
                                         request->Wanted);
}

STK_ERRCODE STK_LCM_RcvMngPortEventMsgQuery(const lcm::PortEventRequest* request, const STK_LCM_PORT_EVENT_S* events,
                                            u32 event_count, u32 /*unused*/, u32 wanted) {
  if (request == nullptr) return kLcmNullArgument;
  const u32 count = events != nullptr ? std::min(event_count, wanted) : 0;
  if (!pub::CheckContext(request->Context)) return kLcmBadLength;
  pub::ListReply<lcm::PortEventEntry> reply(kModuleLcm, pub::kMngPortEvents, request->Context, count);
  if (!reply) return kLcmCallFailed;

  for (u32 older = count; older < event_count && events != nullptr; ++older) events = events->Next;
  if (events == nullptr && count != 0) {
    log::Debug("[ERR][LCM]   : the port list is invalid. (ulIsVerbose = %d, ulEventNum = %d)\r\n", wanted, event_count);
    log::FailureRecord(log::kLcm, kFailed, "The port list is invalid. ISVERBOSE: %d, EVENTNUM: %d.", wanted,
                       event_count);
    return kFailed;
  }

  u32 filled = 0;
  for (const STK_LCM_PORT_EVENT_S& event : Linked(events, &STK_LCM_PORT_EVENT_S::Next, count)) {
    lcm::PortEventEntry& entry = reply[filled++];
    entry.SeqNum = filled;
    CopyText(entry.Time, TextOf(event.Time));
    CopyText(entry.Event, TextOf(event.Event));
    log::Debug("[INFO][LCM]  : Get port event succeeded. (SeqNum=%u, time=%s, event=%s\r\n)\r\n", filled, entry.Time,
               entry.Event);
  }
  reply.EndAfter(filled);
  if (reply.Send() == kOk) return kOk;

  constexpr u32 kFrameSize = sizeof(STK_TLV_HEAD_S) + 2 * sizeof(be32) + sizeof(pub::ReplyTail);
  log::FailureRecord(log::kLcm, kFailed,
                     "LCM->MNG: Send message failed after receive port event from STK-MNG. TOTALLEN: %u.",
                     kFrameSize + count * sizeof(lcm::PortEventEntry));
  return kFailed;
}

}  // namespace swarm
