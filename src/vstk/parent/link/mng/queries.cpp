#include "vstk/parent/link/mng/queries.h"

#include <algorithm>
#include <cstring>

#include "base/fabric_limits.h"
#include "base/log.h"
#include "base/text.h"
#include "cfg/conflict.h"
#include "cfg/image.h"
#include "cfg/ports/interface_name.h"
#include "lcm/member_port.h"
#include "pro/election/state_machine.h"
#include "pro/member/card_bitmap.h"
#include "pro/member/present_bitmap.h"
#include "pub/mng/reply.h"
#include "vstk/parent/link/mng/message_types.h"
#include "vstk/parent/link/ports.h"
#include "vstk/parent/link/records.h"
#include "vstk/parent/topology/queries.h"

namespace swarm {

namespace {

constexpr u32 kMngReasonLinkDown = 1;

// Null for a null message. A short one is handled all the same.
template <typename Query>
const Query* ViewQuery(const void* message, u32 length, const char* name) {
  if (message != nullptr) log::IsShort(length, sizeof(STK_TLV_HEAD_S) + sizeof(Query), name);
  return static_cast<const Query*>(message);
}

void DescribeLink(VSTK_PRLCM_MEMBER_LINK_S& link, const STK_LCM_MEMPORT_S& member) {
  link.ProState = member.ProState;
  link.DetectOverTimeCnt = member.DetectOverTimeCnt.load();
  link.DetectSndCnt = member.DetectSndCnt;
  link.DetectRecvCnt = member.DetectRecvCnt;
  link.PeerPanelPort = member.PeerPort;
  link.PeerStackID = member.PeerStackID;
}

void DescribeDownMember(VSTK_PRLCM_DOWN_REASON_S& entry, const VSTK_PRLCM_DOWN_REASON_S& asked,
                        const STK_LCM_MEMPORT_S& member, u32 count) {
  const u32 stack_id = STK_GetAdpStackID();
  STK_GetShowNameFromPanelPort(member.PanelPort, entry.PortName, stack_id);
  std::memcpy(entry.RequestText, asked.RequestText, sizeof(entry.RequestText));
  entry.RequestWord = asked.RequestWord;
  entry.FabricPort = asked.FabricPort;
  const u32 reason = STK_GetMngDownReason(member.CheckRet);
  entry.DownReason = reason == 0 && member.LinkState == lcm::kPortDown ? kMngReasonLinkDown : reason;
  CopyText(entry.DownTime, TextOf(member.DownTime));
  log::Debug("[INFO][LCM]  : [DOWN_REASON]  PRLCM (port = %#x, %u, %s, %d)\r\n", member.PanelPort, stack_id,
             entry.PortName, count);
  log::Debug("[INFO][LCM]  : [DOWN_REASON]  PRLCM (reason = %s, %d, %d, %s)\r\n", entry.RequestText, entry.RequestWord,
             entry.DownReason, entry.DownTime);
}

}  // namespace

STK_ERRCODE VSTK_PRLCM_RecvQueryParNum(void* message, u32 length) {
  const auto* context = ViewQuery<pub::RequestContext>(message, length, "RecvQueryParNum");
  if (context == nullptr) return kLcmNullArgument;
  if (!pub::CheckContext(*context)) return kFailed;
  const pub::Reply<VSTK_PRLCM_PARENTS_REPLY_S> reply(kModuleVstkLcm, parent::kReplyParents, *context);
  if (!reply) return kLcmCallFailed;
  reply->MemberNum = STK_PRO_GetStkMemberNum();
  reply->PresentBitmap = STK_PRO_GetPresentDevBitmap();
  reply->HasUnsupportedBoard = STK_PRO_IsHaveNoSupportBoardType();
  if (const STK_ERRCODE rc = reply.Send(); rc != kOk) {
    log::Debug("[ERR][LCM]   : Failed to ack query parent number, Ret: %x\r\n", rc);
    return kFailed;
  }
  return kOk;
}

STK_ERRCODE VSTK_PRLCM_RecvQuerySingleRmInfo(void* message, u32 length) {
  const auto* context = ViewQuery<pub::RequestContext>(message, length, "RecvQuerySingleRmInfo");
  if (context == nullptr) return kLcmNullArgument;
  const VSTK_PRLCM_LOCAL_INFO_S* local = VSTK_PRLCM_GetLCMLocalInfo();
  if (!pub::CheckContext(*context) || local == nullptr) return kFailed;
  const pub::Reply<VSTK_PRLCM_SINGLE_HOMED_REPLY_S> reply(kModuleVstkLcm, parent::kReplySingleHomed, *context);
  if (!reply) return kLcmCallFailed;
  u32 count = 0;
  u32 slots[vstk::kMaxLeaves] = {};
  VSTK_PRTOPO_PUB_GetSingleArmedRMNumByPRSlotID(local->StackId, &count, slots);
  reply->Count = count;
  std::copy_n(slots, vstk::kMaxLeaves, reply->Slot);
  if (const STK_ERRCODE rc = reply.Send(); rc != kOk) {
    log::Debug("[ERR][LCM]   : Failed to ack query single remote info, Ret: %x\r\n", rc);
    return kFailed;
  }
  return kOk;
}

STK_ERRCODE VSTK_PRLCM_RecvQueryRemInfo(void* message, u32 length) {
  const auto* query = ViewQuery<VSTK_PRLCM_LEAF_QUERY_S>(message, length, "RecvQueryRemInfo");
  if (query == nullptr) return kLcmNullArgument;
  log::Debug("[INFO][LCM]  : Receive mng query remote switch number of logport%u\r\n", query->FabricPort);
  if (!vstk::IsFabricPort(query->FabricPort)) {
    log::Debug("[ERR][LCM]   : Invalid logport when query remote info, logport: %u\r\n", query->FabricPort);
    return kFailed;
  }
  const VSTK_PRLCM_LOCAL_INFO_S* local = VSTK_PRLCM_GetLCMLocalInfo();
  if (local == nullptr || !pub::CheckContext(query->Context)) return kFailed;
  const pub::Reply<VSTK_PRLCM_LEAF_REPLY_S> reply(kModuleVstkLcm, parent::kReplyLeaf, query->Context);
  if (!reply) return kLcmCallFailed;
  reply->Tag = query->Tag;
  reply->FabricPort = query->FabricPort;
  reply->Exists = parent::IsUp(parent::PortOf(*local, query->FabricPort));
  if (const STK_ERRCODE rc = reply.Send(); rc != kOk) {
    log::Debug("[ERR][LCM]   : Failed to ack query remote exist info, Ret: %x\r\n", rc);
    return kFailed;
  }
  return kOk;
}

STK_ERRCODE VSTK_PRLCM_RecvQueryLinkTopo(void* message, u32 length) {
  const auto* query = ViewQuery<VSTK_PRLCM_MEMBER_QUERY_S>(message, length, "RecvQueryLinkTopo");
  if (query == nullptr || VSTK_PRLCM_GetLCMLocalInfo() == nullptr) return kNullArgument;
  if (!pub::CheckContext(query->Context)) return kLcmBadLength;
  const pub::Reply<VSTK_PRLCM_MEMBER_LINK_S> reply(kModuleVstkLcm, parent::kReplyMemberPort, query->Context);
  if (!reply) return kLcmCallFailed;
  if (!vstk::IsFabricPort(query->Link.FabricPort)) return kFailed;
  *reply = query->Link;
  if (const STK_LCM_MEMPORT_S* member = parent::FindMember(query->Link.FabricPort, query->Link.PanelPort)) {
    DescribeLink(*reply, *member);
  }
  return reply.Send() == kOk ? kOk : kFailed;
}

STK_ERRCODE VSTK_PRLCM_RecvQueryDownReason(void* message, u32 length) {
  const auto* query = ViewQuery<VSTK_PRLCM_DOWN_REASON_QUERY_S>(message, length, "RecvQueryDownReason");
  if (query == nullptr) return kLcmNullArgument;
  if (!vstk::IsFabricPort(query->Entry.FabricPort)) {
    log::Debug("[ERR][LCM]   : Wrong Stack portID. (Stack portID = %u)\r\n\r\n", query->Entry.FabricPort);
    return kLcmBadParameter;
  }
  if (!pub::CheckContext(query->Context)) return kLcmBadLength;
  const VSTK_PRLCM_LOCAL_INFO_S* local = VSTK_PRLCM_GetLCMLocalInfo();
  if (local == nullptr) return kNullArgument;

  const VSTK_PRLCM_FABRIC_PORT_S& port = parent::PortOf(*local, query->Entry.FabricPort);
  const u32 count = port.MemberNum - std::min(port.ProUpNum, port.MemberNum);
  const pub::ListReply<VSTK_PRLCM_DOWN_REASON_S> reply(kModuleVstkLcm, parent::kReplyDownReasons, query->Context,
                                                       count);
  if (!reply) return kLcmCallFailed;
  u32 filled = 0;
  for (const STK_LCM_MEMPORT_S& member : parent::Members(port)) {
    if (member.ProState == lcm::kPortDown && filled < count)
      DescribeDownMember(reply[filled++], query->Entry, member, count);
  }
  return reply.Send() == kOk ? kOk : kFailed;
}

}  // namespace swarm
