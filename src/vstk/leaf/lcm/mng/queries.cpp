/*
 * Answers the management process's queries about this leaf: its identity, its parents, one port's
 * protocol counters, its cabling and its diagnostic dumps. A handler casts the body, refuses a
 * null one, checks the context, builds a reply from that context, fills it from the local records
 * and sends it. The checks come before the reply is built, so a malformed query costs no reply
 * memory. Except for the dump, the answers go out through the local Send helper, which logs a
 * failed send.
 */
#include "vstk/leaf/lcm/mng/queries.h"

#include "adp/board/identity.h"
#include "adp/board/system_mac.h"
#include "base/log.h"
#include "vstk/leaf/lcm/mng/dumps.h"
#include "vstk/leaf/lcm/mng/messages.h"
#include "vstk/leaf/lcm/mng/replies.h"
#include "vstk/leaf/lcm/walks.h"

namespace swarm {

namespace {

// `failure_line` is logged with the result of a send that failed.
STK_ERRCODE Send(const pub::MngMessage& reply, log::Format<STK_ERRCODE> failure_line) {
  const STK_ERRCODE rc = reply.Send();
  if (rc == kOk) return kOk;
  log::Debug<STK_ERRCODE>(failure_line, rc);
  // The exact code of a failed send survives only in the log; callers see kFailed.
  return kFailed;
}

// The port status and port link queries share this wrapper, so a failure line in the log does not
// tell which of them was being answered.
STK_ERRCODE SendPortReply(const pub::MngMessage& reply) {
  return Send(reply, "[ERR][LCM]   : Failed to ack query member port state, Ret: %x\r\n");
}

// True, with a line that says why, for a link that is up but was refused for its cabling.
bool IsMiscabled(const leaf::Member& member) {
  // A link that is down, or whose protocol came up, does not count as miscabled whatever its flags
  // say.
  if (member.LinkState != leaf::kPortUp || leaf::IsProUp(member)) return false;
  // The flags are tried in this order and the first one set gives the log line, so a member with
  // two flags logs one reason.
  if (member.DiffDevFlag == 1) {
    log::Debug("[INFO][LCM]  : Cane not issu for linking diff dev, PanelPort: %x\r\n", member.PanelPort);
  } else if (member.DiffDevTypeFlag == 1) {
    log::Debug("[INFO][LCM]  : Cane not issu for linking diff dev type, PanelPort: %x\r\n", member.PanelPort);
  } else if (member.DiffLogicPortFlag == 1) {
    log::Debug("[INFO][LCM]  : Cane not issu for linking diff logic port, PanelPort: %x\r\n", member.PanelPort);
  } else {
    return false;
  }
  return true;
}

}  // namespace

STK_ERRCODE VSTK_RMLCM_RecvQueryVstackInfo(void* body) {
  log::Debug("[INFO][LCM]  : Receive mng query member info message\r\n");
  const auto* query = static_cast<const leaf::PlainQuery*>(body);
  if (query == nullptr) return kLcmNullArgument;
  if (!pub::CheckContext(query->Context)) return kFailed;
  const pub::Reply<leaf::FabricReply> reply(kModuleVstkLcm, kLeafReportFabric, query->Context);
  if (!reply) return kLcmCallFailed;

  reply->Slot = g_stRMLCMLocal.LocatedSlotID;
  reply->DevCode = adp::KnownDeviceCode();
  STK_GetStackMAC(Mac::kSize, &reply->StackMac);
  return Send(reply, "[ERR][LCM]   : Failed to ack query member device, Ret: %x\r\n");
}

STK_ERRCODE VSTK_RMLCM_RecvQueryTopoInfo(void* body) {
  log::Debug("[INFO][LCM]  : Receive mng query topo info message\r\n");
  const auto* query = static_cast<const leaf::PlainQuery*>(body);
  if (query == nullptr) return kLcmNullArgument;
  leaf::LocalInfo* local = VSTK_RMLCM_GetLCMLocalInfo();
  if (!pub::CheckContext(query->Context) || local == nullptr) return kFailed;
  const pub::Reply<leaf::TopologyReply> reply(kModuleVstkLcm, kLeafReportTopology, query->Context);
  if (!reply) return kLcmCallFailed;

  for (auto [number, port] : leaf::LogicPorts(*local)) {
    // Only logic ports whose protocol is up are listed, so Count can be lower than the number of
    // logic ports and the entries stay packed from index 0.
    if (port.ProState != leaf::kPortUp) continue;
    // The local fabric port is the same in each entry; the parent is looked up by the logic port's
    // number.
    reply->Links[reply->Count++] = {g_stRMLCMLocal.LocalFabricPort, leaf::ParentOf(number).StackID};
  }
  return Send(reply, "[ERR][LCM]   : Failed to ack query topo info, Ret: %x\r\n");
}

STK_ERRCODE VSTK_RMLCM_RecvQueryPortStatus(void* body) {
  const auto* query = static_cast<const leaf::PortStatusQuery*>(body);
  if (query == nullptr) return kLcmNullArgument;
  leaf::LocalInfo* local = VSTK_RMLCM_GetLCMLocalInfo();
  if (!pub::CheckContext(query->Context) || local == nullptr) return kFailed;
  const pub::Reply<leaf::PortStatus> reply(kModuleVstkLcm, kLeafReportPortStatus, query->Context);
  if (!reply) return kLcmCallFailed;

  *reply = query->Status;
  // The reply starts as a copy of the query's Status. If no member has the asked port, the query's
  // own values go back with kOk; if one matches, the four protocol fields below are replaced and
  // the rest stays as sent.
  for (auto [number, member] : leaf::AllMembers(*local)) {
    if (!leaf::IsSamePort(member.PanelPort, query->Status.PanelPort)) continue;
    reply->ProState = member.ProState;
    reply->DetectTimerCount = member.DetectTimerCount;
    reply->DetectSendCount = member.DetectSendCount;
    reply->DetectRecvCount = member.DetectRecvCount;
  }
  return SendPortReply(reply);
}

STK_ERRCODE VSTK_RMLCM_RecvQueryPortLinkInfo(void* body) {
  const auto* query = static_cast<const leaf::PlainQuery*>(body);
  if (query == nullptr) return kLcmNullArgument;
  // Tests the context directly and writes its own log line with the received and the expected
  // length.
  if (!pub::IsValidContext(query->Context)) {
    log::Debug("[ERR]        : Invalid message length for issu, MsgLen: %u, RealLen: %u\r\n", query->Context.Length,
               sizeof(query->Context));
    return kFailed;
  }
  leaf::LocalInfo* local = VSTK_RMLCM_GetLCMLocalInfo();
  if (local == nullptr) return kFailed;
  const pub::Reply<leaf::PortLinksReply> reply(kModuleVstkLcm, kLeafReportPortLinks, query->Context);
  if (!reply) return kLcmCallFailed;

  reply->StackId = local->StackId;
  for (auto [number, member] : leaf::AllMembers(*local)) {
    if (!IsMiscabled(member)) continue;
    reply->RefusesUpgrade = 1;
    // One miscabled member settles the answer. Stopping here also limits the log to the first one
    // found.
    break;
  }
  return SendPortReply(reply);
}

STK_ERRCODE VSTK_RMLCM_RcvMngDiagnoseInfo(void* body) {
  const auto* query = static_cast<const leaf::LcmDumpQuery*>(body);
  if (query == nullptr) return kLcmNullArgument;
  if (query->Module != leaf::kLcmDumpModule) {
    log::Debug("[INFO][LCM]  : MNG->LCM: Wrong module type. (type = %d)\r\n", query->Module);
    return kFailed;
  }
  // Copied once, since it is used for the log, the range check and the table index.
  const u32 number = query->Number;
  log::Debug("[INFO][LCM]  : Get dialog request from vstackmng. (query number = %d)\r\n\r\n", number);
  // A bad context gives kLcmBadLength here, where the other queries give kFailed.
  if (!pub::CheckContext(query->Context)) return kLcmBadLength;
  const pub::Reply<leaf::DumpReply> reply(kModuleVstkLcm, kLeafReportDump, query->Context);
  if (!reply) return kLcmCallFailed;

  // Must come before the table is indexed: valid numbers run from 1 to kLcmDumpSlots - 1. A
  // refused number sends nothing.
  if (number == 0 || number >= leaf::kLcmDumpSlots) {
    log::Debug("[ERR][LCM]   : Get request ID from mng failed. (requestID = %d)\r\n", number);
    return kFailed;
  }
  // A number in range may still have no dump registered for it.
  if (g_pfStkRmlcmDialogRequest[number] == nullptr) return kFailed;
  // The dump function gets the buffer without its size, so it has to keep its text within
  // log::kDumpSize characters by itself.
  g_pfStkRmlcmDialogRequest[number](reply->Text);
  return reply.Send() == kOk ? kOk : kFailed;
}

}  // namespace swarm
