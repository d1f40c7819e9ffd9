/*
 * Answers the management process about topology, diagnostic dumps, member ports that are
 * protocol-down, and whether the cabling forbids an in-service upgrade. The stack-info and
 * topology handlers pass the request to a send function and count the outcome in g_stQueryMsgStat.
 * The others view the message, check its context, build a reply for that context, fill it and send
 * it. The down-reason and port-check handlers read the link manager's local info and do not change
 * it.
 */
#include "lcm/mng/queries.h"

#include <algorithm>

#include "base/fabric_limits.h"
#include "base/log.h"
#include "base/stack_limits.h"
#include "base/text.h"
#include "cfg/conflict.h"
#include "lcm/local_info.h"
#include "lcm/mng/message.h"
#include "lcm/report/dumps.h"
#include "lcm/stack_port.h"
#include "pub/mng/reports.h"
#include "vstk/parent/link/port/member_queries.h"

namespace swarm {

lcm::QueryCounters g_stQueryMsgStat;

namespace {

constexpr lcm::MessageForm kStackInfoForm{"RcvGetStackInfo", 36};
constexpr lcm::MessageForm kLinkTopoInfoForm{"RcvGetLinkTopoInfo", 68};
constexpr lcm::MessageForm kDiagnoseForm{"RcvMngDiagnoseInfo", 56};
constexpr lcm::MessageForm kDownReasonForm{"RcvMngDownReasonQuery", 248};
constexpr lcm::MessageForm kPortCheckForm{"ProcPortCheckInfo", 36};

constexpr u32 kNoDownReason = 0;
constexpr u32 kReasonLinkDown = 1;

struct DumpAnswer {
  char Text[log::kDumpSize];
};

// The conditional names a counter, not a value, so one increment serves either. Every error is
// flattened to kFailed, so the sender's own code does not reach the caller.
STK_ERRCODE Count(STK_ERRCODE result, u32& sent, u32& failed) {
  ++(result == kOk ? sent : failed);
  return result == kOk ? kOk : kFailed;
}

STK_ERRCODE CountTopologyAnswer(STK_ERRCODE result) {
  return Count(result, g_stQueryMsgStat.TopoSent, g_stQueryMsgStat.TopoFailed);
}

// A reason from the port check takes precedence over the link state. Without one, a port whose
// link is down gives 1 and a port whose link is up gives 0.
u32 DownReasonOf(const STK_LCM_MEMPORT_S& member) {
  const u32 reason = STK_GetMngDownReason(member.CheckRet);
  return reason == kNoDownReason && member.LinkState == lcm::kPortDown ? kReasonLinkDown : reason;
}

// MemberPortNum also counts the ports that were refused at start-up, so it is only the upper bound.
u32 CountDownMembers(const STK_LCM_STACKPORT_S& record) {
  u32 count = 0;
  for (const STK_LCM_MEMPORT_S& member : lcm::Members(record)) count += member.ProState == lcm::kPortDown;
  // With three members down, MemberPortNum 4 and ProUpMemberPortNum 2, the answer is min(3, 4 - 2)
  // = 2. Were ProUpMemberPortNum the larger, the unsigned difference would wrap to a huge number
  // and the walked count would stand.
  return std::min(count, record.MemberPortNum - record.ProUpMemberPortNum);
}

// Only a port whose link is up while its protocol is not can forbid the upgrade. It does so on
// either of two grounds, a link to a different logic port or a check that found different devices;
// other check results let the upgrade pass.
bool ForbidsUpgrade(const STK_LCM_MEMPORT_S& member) {
  if (member.LinkState != lcm::kPortUp || member.ProState == lcm::kPortUp) return false;
  if (member.IsDiffLogic == 1) {
    log::Debug("[INFO][LCM]  : Cane not issu for linking different logic port, PanelPort: %x\r\n", member.PanelPort);
    return true;
  }
  if (member.CheckRet != lcm::kCheckDifferentDevices) return false;
  log::Debug("[INFO][LCM]  : Cane not issu for linking different system, PanelPort: %x\r\n", member.PanelPort);
  return true;
}

}  // namespace

STK_ERRCODE STK_LCM_RcvGetStackInfo(void* message, u32 length) {
  const STK_ERRCODE rc = STK_LCMSendStackInfo(lcm::ViewMessage(message, length, kStackInfoForm));
  return Count(rc, g_stQueryMsgStat.StackInfoSent, g_stQueryMsgStat.StackInfoFailed);
}

STK_ERRCODE STK_LCM_RcvGetTopoInfo(void* message, u32 length) {
  return CountTopologyAnswer(STK_LCMSendTopoInfo(message, length));
}

STK_ERRCODE STK_LCM_RcvGetMngTopoInfo(void* message, u32 length) {
  return CountTopologyAnswer(STK_LCMSendMngTopoInfo(message, length));
}

STK_ERRCODE STK_LCM_RcvGetLinkTopoInfo(void* message, u32 length) {
  return CountTopologyAnswer(STK_LCMSendLinkTopoInfo(lcm::ViewMessage(message, length, kLinkTopoInfoForm)));
}

STK_ERRCODE STK_LCM_RcvMngDiagnoseInfo(void* message, u32 length) {
  const auto* request = lcm::ViewMessage<lcm::DiagnoseRequest>(message, length, kDiagnoseForm);
  if (request == nullptr) return kLcmNullArgument;
  if (request->ModuleType != lcm::kDiagnoseLinkManager) {
    log::Debug("[INFO][LCM]  : MNG->LCM: Wrong module type. (type = %d)\r\n", request->ModuleType);
    log::Notice(log::kLcm, "MNG->LCM: Wrong module type. TYPE: %d.", request->ModuleType);
    return kFailed;
  }
  const u32 id = request->RequestId;
  log::Debug("[INFO][LCM]  : Get dialog request from stackmng. (query number = %d)\r\n\r\n", id);
  if (!pub::CheckContext(request->Context)) return kLcmBadLength;

  const pub::Reply<DumpAnswer> reply(kModuleLcm, pub::kMngDiagnose, request->Context);
  // The reply is built before the request number is checked, so a wrong number or an empty table
  // slot returns kFailed with nothing sent.
  if (!reply) return kLcmCallFailed;
  if (id < kDiagAdpPortTable || id > kDiagAdpStatistics) {
    log::Debug("[ERR][LCM]   : Get request ID from mng failed. (requestID = %d)\r\n", id);
    return kFailed;
  }
  // The number indexes the table directly, so the range test has to come first. A number in range
  // may still have no dump, hence the null test.
  const lcm::DiagnosticDump dump = g_pfSTK_LCM_Dialog_Request[id];
  if (dump == nullptr) return kFailed;
  dump(reply->Text);
  return reply.Send() == kOk ? kOk : kFailed;
}

STK_ERRCODE STK_LCM_RcvMngDownReasonQuery(void* message, u32 length) {
  const auto* request = lcm::ViewMessage<lcm::DownReasonRequest>(message, length, kDownReasonForm);
  if (request == nullptr) return kLcmNullArgument;
  const u32 stack_port = request->Query.LogicPort;
  if (!IsStackPortId(stack_port)) {
    log::Debug("[ERR][LCM]   : Wrong Stack portID. (Stack portID = %u)\r\n\r\n", stack_port);
    return kLcmBadParameter;
  }
  if (!pub::CheckContext(request->Context)) return kLcmBadLength;
  const STK_LCM_LOCAL_INFO_S* local = STK_LCM_GetLCMLocalInfo();
  if (local == nullptr) return kFailed;

  const STK_LCM_STACKPORT_S& record = local->Port(stack_port);
  // The count is needed before the reply exists because it sets the number of entries. The fill
  // loop repeats the same walk and test.
  const u32 count = CountDownMembers(record);
  const pub::ListReply<lcm::DownReasonEntry> reply(kModuleLcm, pub::kMngDownReasons, request->Context, count);
  if (!reply) return kLcmCallFailed;

  u32 index = 0;
  for (const STK_LCM_MEMPORT_S& member : lcm::Members(record)) {
    // The count may have been cut below the number of down ports, so this stop keeps index inside
    // the reply. With a count of 0 the loop ends at once and an empty list is sent.
    if (index == count) break;
    if (member.ProState != lcm::kPortDown) continue;
    lcm::DownReasonEntry& entry = reply[index];
    CopyText(entry.PortName, lcm::MemberPortName(member.PanelPort, local->StackId).Text);
    CopyText(entry.StackPortName, TextOf(request->Query.StackPortName));
    CopyText(entry.DownTime, TextOf(member.DownTime));
    entry.ProState = record.ProState;
    entry.Reason = DownReasonOf(member);
    entry.LogicPort = stack_port;
    log::Debug("[INFO][LCM]  : [DOWN_REASON]  LCM (port = %#x, %u, %s, %s)\r\n", member.PanelPort, local->StackId,
               entry.PortName, entry.StackPortName);
    log::Debug("[INFO][LCM]  : [DOWN_REASON]  LCM (reason = %u, %d, %d, %s)\r\n", entry.Reason, index, count,
               entry.DownTime);
    ++index;
  }
  return reply.Send() == kOk ? kOk : kFailed;
}

STK_ERRCODE STK_LCM_ProcPortCheckInfo(void* message, u32 length) {
  const STK_LCM_LOCAL_INFO_S* local = STK_LCM_GetLCMLocalInfo();
  if (message == nullptr || local == nullptr) return kLcmNullArgument;
  log::Debug("[INFO][LCM]  : Receive mng query message for port link info\r\n");
  const auto& context = *lcm::ViewMessage<pub::RequestContext>(message, length, kPortCheckForm);
  if (!pub::CheckContext(context)) return kLcmBadLength;
  const pub::Reply<lcm::PortCheckAnswer> reply(kModuleLcm, pub::kMngPortCheck, context);
  if (!reply) return kLcmCallFailed;

  u32 refused = 0;
  for (u32 stack_port : StackPortIds()) {
    const STK_LCM_STACKPORT_S& record = local->Port(stack_port);
    for (const STK_LCM_MEMPORT_S& member : lcm::Members(record, std::min(record.MemberPortNum, lcm::kMaxMemberPorts))) {
      if (ForbidsUpgrade(member)) refused = 1;
    }
  }
  // The vstack side is asked only if the stack ports raised no objection and this member's ID lies
  // within the parent slots. It gets the address of refused, so its verdict lands in the same
  // answer.
  if (refused != 1 && local->StackId <= vstk::kLastParentSlot) VSTK_PRLCM_GetPortCheckInfo(&refused);

  reply->StackId = local->StackId;
  reply->Refused = refused;
  // A refusal is a normal answer: the return value tells only whether the reply was sent.
  return reply.Send() == kOk ? kOk : kFailed;
}

}  // namespace swarm
