#include "pro/link_notice.h"

#include <algorithm>
#include <cstring>

#include "cfg/board_names.h"
#include "lcm/protocol_messages.h"
#include "pro/member/info_report.h"
#include "pro/records.h"
#include "pro/send.h"
#include "pro/thread.h"
#include "pub/os/queue.h"
#include "pub/stack/link_packet_types.h"

namespace swarm {
namespace {

template <typename Payload>
struct Notice {
  STK_PRO_LCM_MSG_S Head;
  Payload Data;
};

bool OwesLinkWork();

// A line-card direct-link board has no link manager of this kind to tell. A notice never overtakes the work on the link
// manager's records that waits for room: while some waits, the queue had no room for it, and the notice is lost as
// one that the full queue refused.
template <typename Payload>
STK_ERRCODE Post(STK_LCM_MSG_TYPE_E type, const Payload& payload) {
  auto notice = New<Notice<Payload>>(kModulePro);
  if (!notice) return kProNoMemory;
  *notice = {{type, sizeof(Payload)}, payload};
  if (STK_IsLCDirectLinkType() != 1) {
    pro::PostOwedLinkWork();
    if (OwesLinkWork()) {
      log::Debug("[ERR][PRO]   : The link manager's queue is full, the notice is lost. (msg-type=%u)\r\n", type);
      return kProSendFailed;
    }
    if (STK_PRO_SendTreadMsg(notice.get(), notice.size(), kModuleLcm) != kOk) return kProSendFailed;
  }
  return notice.Free() == kOk ? kOk : kFailed;
}

constexpr bool IsElectionState(u32 state) { return state >= STK_STATE_ELECTING && state <= STK_STATE_RUNNING; }

// Writes {type, length, data} to the link manager's queue; *written is the queue's answer.
STK_ERRCODE WriteThreadMsg(const void* data, u32 length, STK_ERRCODE* written) {
  // The queue counts its length from the second word, so it reads one word past the message.
  const u32 size = sizeof(STK_TLV_HEAD_S) + length;
  auto message = New<STK_TLV_HEAD_S>(kModulePro, size + pub::kQueueTypeSize);
  if (!message) return kProNoMemory;
  *message = {lcm::kMessageClass, length};
  std::memcpy(static_cast<void*>(message.get() + 1), data, length);
  *written = STK_WriteMessageQueue(STK_PRO_GetLCMInterThreadQueID(), message.get(), size, IPC_NOWAIT, pub::kWakeLcm);
  return message.Free() == kOk ? kOk : kFailed;
}

// The protocol's work on the link manager's records, which it once did itself, may not be lost as a notice to a full
// queue is: what the queue had no room for waits here, and the protocol's ticks post it again, in the order asked,
// with what is asked meanwhile behind it. Of each kind only the last asked counts. The protocol's thread alone asks.
struct LinkWork {
  STK_LCM_MSG_TYPE_E Type;
  u32 Value;
};
// The kinds are the link thread's own messages from kLcmMsgClashPortsDown on, one slot each.
constexpr u32 kLinkWorkKinds = kLcmMsgIssuState - kLcmMsgClashPortsDown + 1;
LinkWork g_owed_work[kLinkWorkKinds];
u32 g_owed_count;

bool OwesLinkWork() { return g_owed_count != 0; }

bool PostLinkWork(const LinkWork& work) {
  const Notice<be32> notice{{work.Type, sizeof(be32)}, be32{work.Value}};
  STK_ERRCODE written = kFailed;
  return WriteThreadMsg(&notice, sizeof notice, &written) == kOk && written == kOk;
}

STK_ERRCODE AskLinkManager(STK_LCM_MSG_TYPE_E type, u32 value) {
  if (STK_IsLCDirectLinkType() == 1) return kOk;
  LinkWork* const end = std::remove_if(g_owed_work, g_owed_work + g_owed_count,
                                       [type](const LinkWork& owed) { return owed.Type == type; });
  g_owed_count = static_cast<u32>(end - g_owed_work);
  g_owed_work[g_owed_count++] = {type, value};
  pro::PostOwedLinkWork();
  if (g_owed_count == 0) return kOk;
  log::Debug("[ERR][PRO]   : The link manager's queue is full, post the work again at the next tick. (msg-type=%u)\r\n",
             type);
  return kProSendFailed;
}

}  // namespace

void pro::PostOwedLinkWork() {
  u32 posted = 0;
  while (posted < g_owed_count && PostLinkWork(g_owed_work[posted])) ++posted;
  if (posted == 0) return;
  std::copy(g_owed_work + posted, g_owed_work + g_owed_count, g_owed_work);
  g_owed_count -= posted;
}

STK_ERRCODE STK_PRO_SendTreadMsg(const void* data, u32 length, u32 module) {
  if (data == nullptr) return kProNullArgument;
  if (pro::IsTooLong(length)) return kFailed;
  if (module != kModuleLcm) {
    log::FailureRecord(log::kPro, kFailed, "Wrong module type when PRO notifying board slave joining.");
    log::Debug("[ERR][PRO]   : Wrong module type when PRO notifying board slave's joining. (msg-type=%d)\r\n\r\n",
               module);
    return kFailed;
  }
  STK_ERRCODE written = kOk;  // not looked at: a full queue loses the message
  return WriteThreadMsg(data, length, &written);
}

STK_ERRCODE pro::NotifyLinkManagerOf(u32 stack_id) {
  const STK_PRO_SWITCH_INFO_S* members = STK_PRO_GetSwitchInfo();
  if (members == nullptr) return kProNullArgument;
  if (!pub::IsLegalStackId(stack_id)) return kFailed;
  const STK_PRO_SWITCH_INFO_S& member = members[stack_id];
  log::Debug(
      "[INFO][PRO]  : Notify the member info to channel management module(Domain= %d, Stack Id= %d, "
      "Mac= %02x:%02x:%02x:%02x:%02x:%02x, State= %d, Priority= %d, Role= %d, Assigned= %d).\r\n",
      member.DomainId, member.StackId, member.Mac, member.State, member.Priority, member.LocalRole, member.Assigned);
  LogNeighbours(member.NbrInfo);
  return Post(kLcmMsgStkInfo, member);
}

STK_ERRCODE STK_PRO_StkInfoNotifyMsg(const STK_CTRL_WORD_S* report) {
  if (report == nullptr) return kProNullArgument;
  return pro::NotifyLinkManagerOf(ViewPacket<STK_PRO_STK_INFO_PKT_S>(report)->StackId);
}

STK_ERRCODE STK_PRO_StateChangeNotifyMsg(u32 new_state, u32 old_state) {
  const STK_PRO_SWITCH_INFO_S* local = pro::LocalRecord();
  if (local == nullptr) return kNullArgument;
  if (!IsElectionState(new_state) || !IsElectionState(old_state)) return kProBadParameter;
  log::Debug(
      "[INFO][PRO]  : Notify the state change info to channel management module, NewState is %u, OldState is %u.\r\n",
      new_state, old_state);
  return Post(kLcmMsgStateChange, lcm::StateChangePayload{local->StackId, old_state, new_state});
}

STK_ERRCODE STK_PRO_NotifySlaveToMaster() {
  const STK_PRO_GLOBAL_INFO_S* global = STK_PRO_GetStkSwitchGlobalInfo();
  if (global == nullptr) return kNullArgument;
  return Post(kLcmMsgSlaveToMaster,
              lcm::SlaveToMasterPayload{global->ActiveMasterStackId, global->ActiveSlotId, global->ActiveMasterMac});
}

STK_ERRCODE pro::AskLinkManagerToDropStackPorts() { return AskLinkManager(kLcmMsgClashPortsDown, 0); }

STK_ERRCODE pro::AskLinkManagerToMarkTopologyAcks(u32 flag) { return AskLinkManager(kLcmMsgTopoSyncAckFlags, flag); }

STK_ERRCODE pro::AskLinkManagerToClearNbrInfoAcks() { return AskLinkManager(kLcmMsgClearNbrInfoAcks, 0); }

STK_ERRCODE pro::AskLinkManagerToTakeStackId(u32 id) { return AskLinkManager(kLcmMsgTakeStackId, id); }

STK_ERRCODE pro::AskLinkManagerToFindLeavesAgain() { return AskLinkManager(kLcmMsgFindLeavesAgain, 0); }

STK_ERRCODE pro::AskLinkManagerToForgetTopoSeq() { return AskLinkManager(kLcmMsgForgetTopoSeq, 0); }

STK_ERRCODE pro::AskLinkManagerToRefreshIssuState(u32 value) { return AskLinkManager(kLcmMsgIssuState, value); }

STK_ERRCODE STK_PRO_NoticeNbrLostToLCM(const lcm::DelAlonePayload* member) {
  if (member == nullptr) return kProNoMemory;
  if (STK_IsLCDirectLinkType() == 1) return kFailed;
  log::Debug("[INFO][PRO]  : Notify the lcm channel delete alone node.\r\n\r\n");
  return Post(kLcmMsgDelAlone, *member);
}

}  // namespace swarm
