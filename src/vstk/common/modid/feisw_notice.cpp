/*
 * Tells the forwarding-engine process which module IDs exist, who owns them and where they sit on
 * the owner's chips. A sender builds one entry, or one for each ID, from the arrangement table and
 * records the message for resending until its acknowledgement deletes that record. When the engine
 * reports that it has started, the whole table is sent to it. Slaves and chassis leaves send
 * nothing, and the unit, index and port count of an ID are worked out by separate lookups for
 * members and leaves.
 */
#include "vstk/common/modid/feisw_notice.h"

#include <algorithm>

#include "adp/board/member_boards.h"
#include "adp/chip/module_ids.h"
#include "base/fabric_limits.h"
#include "base/log.h"
#include "base/model.h"
#include "base/packet.h"
#include "base/ranges.h"
#include "cfg/image.h"
#include "pro/records.h"
#include "pro/thread.h"
#include "pub/board/device_type.h"
#include "pub/board/limits.h"
#include "pub/fabric/enable_mode.h"
#include "pub/fabric/packets/lc_record.h"
#include "pub/mng/channel.h"
#include "pub/os/queue.h"
#include "pub/resend.h"
#include "vstk/common/modid/feisw_messages.h"
#include "vstk/common/modid/store.h"
#include "vstk/parent/protocol/lc_list.h"

namespace swarm {
namespace {

constexpr const VSTK_MOD_ARRANGE_S& table = g_ulModArrageAndSyn;

constexpr u32 kResendTimes = 30;
constexpr u32 kStartWorkLength = 40;
constexpr u32 kAckLength = 48;

constexpr u32 kDefaultMaxPort = 64;
constexpr u32 kSingleModSpineMaxPort = 128;

// Two chips with one module ID each, and one chip with two.

u32 OwnerOf(u32 mod_id) { return mod_id < vstk::kModTableSize ? table.ModOwner[mod_id] : vstk::kModFree; }

bool TalksToFeisw() { return !Model().IsCellFabricOrNetworkProcessor() && pro::IsMaster(); }

// The lookups' results are not looked at, so an ID whose lookup fails is still described, with
// defaults such as unit 0 and index 1.
vstk::FeiswModEntry Describe(u32 mod_id, u32 change) {
  u32 unit = 0;
  u32 index = 1;
  u32 max_port = 0;
  VSTK_PRO_GetModUsedUint(mod_id, &unit, &index);
  VSTK_PRO_GetModSupportPort(mod_id, &max_port);
  return {change, mod_id, OwnerOf(mod_id), unit, max_port, index};
}

// The ID's position in the member's ascending list decides where it sits. If a member holds 8 and
// 9, then 9 has position 1: unit 1, index 1 with two chips, but unit 0, index 2 on one chip. An ID
// that is not in the list keeps the caller's defaults.
STK_ERRCODE LocateMemberMod(u32 stack_id, u32 mod_id, u32* unit, u32* index) {
  u32 count = 0;
  u32 mods[vstk::kMaxModsPerSlot] = {};
  if (const STK_ERRCODE rc = VSTK_PRO_RequireModIdbySlot(stack_id, &count, mods); rc != kOk) {
    log::Debug("[ERR][LCM]   : Failed to get mod when set mod info in the unit. Ret:0x%x, SrcSlotId:%d.\r\n", rc,
               stack_id);
    return kFailed;
  }
  const auto held = FirstOf(mods, count);
  const u32 position = std::find(held.begin(), held.end(), mod_id) - held.begin();
  if (position == held.count) return kOk;
  if (Model(STK_GetDeviceTypeVar()).HasTwoChips()) {
    *unit = position;
  } else if (STK_IsSingleModSpineDevType(stack_id) != 1) {
    *index = position + 1;
  }
  return kOk;
}

// `index` counts from 1, and the caller has checked it against 1..4. A member with the local board
// type is described by the local device's own port counts, while another type gets a fixed 64 or
// 128.
u32 MemberMaxPort(u32 stack_id, u32 index) {
  if (stack_id == STK_GetAdpStackID() || STK_IsEqualWithLocalBoardType(stack_id) == 1) {
    u32 count = 0;
    u32 max_ports[vstk::kMaxModsPerSlot] = {};
    return STK_GetDeviceModMumAndMaxPort(0, &count, max_ports) == kOk ? max_ports[index - 1] : kDefaultMaxPort;
  }
  if (STK_Is2450SingleModDevType(stack_id) != 1) return kDefaultMaxPort;
  log::Debug("[INFO][LCM]  : It is single mod spine device, set max port num as 128. SlotId: %d.\r\n", stack_id);
  return kSingleModSpineMaxPort;
}

}  // namespace

STK_ERRCODE vstk::NotifyFeisw(u32 mod_id, u32 change) {
  const STK_ERRCODE rc = VSTK_PRO_SendModInfoToFeisw(mod_id, change);
  if (rc != kOk)
    log::Debug("[INFO]       : failed to send mod info to FEISW when FEISW start to work, ulRet:%d.\r\n", rc);
  return rc;
}

// The entries are built from the arrangement table and, for leaves, from g_ulModDeviceInfo, so
// callers have to update both before the call. kOk can also mean that this switch had nothing to
// send.
STK_ERRCODE VSTK_PRO_SendModInfoToFeisw(u32 mod_id, u32 change) {
  if (vstk::IsChassisLeaf() || !TalksToFeisw()) return kOk;
  log::Debug("[INFO][PRO]  : Send  Mod Arrage Info to FES. ModID: %u.AddorDelFlag: %u.\r\n", mod_id, change);
  const auto message = New<vstk::FeiswModInfo>(kModuleVstkPro);
  if (!message) {
    log::Debug("[ERR][PRO]   : Failed to malloc memory for report mod info.\r\n");
    return kFailed;
  }
  i32 queue = pub::kNoQueue;
  if (const STK_ERRCODE rc = STK_GetMsgQueueID(STK_QUEUE_PRO_MSG, &queue); rc != kOk || queue < 0) {
    log::Debug("[ERR][PRO]   : Failed to create message queue. Ret:%u, KEY: %x, ID: %x.\r\n", rc, STK_QUEUE_PRO_MSG,
               queue);
    return kFailed;
  }

  // kAllModIds is 68, one past the last ID, and so cannot be mistaken for a single one.
  const bool all = mod_id == vstk::kAllModIds;
  for (u32 mod : all ? Numbers(0, vstk::kModIdCount - 1) : Numbers(mod_id, mod_id)) {
    message->Entry[message->Count++] = Describe(mod, change);
  }
  // One ID makes 40 + 32 = 72 bytes, and all 68 make 40 + 68 * 32 = 2216, the whole struct.
  const u32 size = offsetof(vstk::FeiswModInfo, Entry) + message->Count * sizeof(vstk::FeiswModEntry);
  STK_RESEND_MSG_INFO_S resend{.ModuleId = kModuleVstkPro,
                               .MessageType = vstk::kFeiswModInfoType,
                               .ResendTimes = kResendTimes,
                               .ResendStep = 1,
                               .MemoryProc = pub::kResendNoValue};
  STK_GetMsgIndexBuModule(kModuleVstkPro, &resend.MessageKey);
  i32 pipe = -1;
  STK_PRO_GetPipeFd(&pipe);
  message->Type = vstk::kFeiswModInfoType;
  message->Length = size - sizeof(STK_TLV_HEAD_S);
  // The key in the message is also that of the resend record. The engine names it in its
  // acknowledgement, which is how the record to delete is found.
  message->Index = resend.MessageKey;
  message->ReplyQueue = queue;
  message->ReplyPipe = pipe;

  // A first send that fails is reported to the caller and leaves no resend record.
  if (STK_ThreadSendMsgToFeisw(message.get(), size) != kOk) return kFailed;
  STK_RecordResendMessage(&resend, message.get(), size);
  log::Debug("[INFO][PRO]  : Success send  Mod Arrage Info to FES. ModID: %u.AddorDelFlag: %u.\r\n", mod_id, change);
  return kOk;
}

STK_ERRCODE VSTK_PRO_GetModUsedUint(u32 mod_id, u32* unit, u32* index) {
  if (unit == nullptr || index == nullptr) return kFailed;
  *unit = 0;
  *index = 1;
  // The defaults above stay in place for an ID that belongs to neither a member nor a leaf, and
  // the result is then kOk.
  const u32 owner = OwnerOf(mod_id);
  if (pub::IsLegalStackId(owner)) return LocateMemberMod(owner, mod_id, unit, index);
  return vstk::IsLeafSlot(owner) ? VSTK_PRO_GetLeafModUsedUint(mod_id, unit, index) : kOk;
}

STK_ERRCODE VSTK_PRO_GetLeafModUsedUint(u32 mod_id, u32* unit, u32* index) {
  if (mod_id >= vstk::kModDeviceTableSize) return kFailed;
  const u32 device_type = g_ulModDeviceInfo[mod_id];
  if (!Model(device_type).IsValid()) return kFailed;
  // A leaf's two IDs are an even one and the odd one after it. With 10 and 11, ID 11 is on unit 1,
  // index 1 of a two-chip leaf, and on unit 0, index 2 of one chip with two IDs. Asking for an odd
  // ID first also keeps `mod_id - 1` from wrapping at 0.
  const bool second_of_pair = mod_id % 2 == 1;
  *unit = Model(device_type).IsTwoChipLeaf() && second_of_pair && OwnerOf(mod_id - 1) == OwnerOf(mod_id) ? 1 : 0;
  *index = Model(device_type).HasTwoModIdsOnOneChip() && second_of_pair ? 2 : 1;
  log::Debug("[INFO][PRO]  : Device %d, Mod  %d, Unit %d, ModIndex %d.\r\n", device_type, mod_id, *unit, *index);
  return kOk;
}

STK_ERRCODE VSTK_PRO_GetModSupportPort(u32 mod_id, u32* max_port) {
  if (max_port == nullptr) return kFailed;
  *max_port = kDefaultMaxPort;
  u32 unit = 0;
  u32 index = 1;
  VSTK_PRO_GetModUsedUint(mod_id, &unit, &index);
  // Both branches below read entry `index - 1` of an array, so 0 or a value above 4 must not get
  // there.
  if (!Numbers(1, vstk::kMaxModsPerSlot).Contains(index)) return kFailed;
  const u32 owner = OwnerOf(mod_id);
  if (pub::IsLegalStackId(owner)) {
    *max_port = MemberMaxPort(owner, index);
  } else if (vstk::IsLeafSlot(owner)) {
    if (const VSTK_PRPRO_LC_INFO_S* leaf = VSTK_PRPRO_GetLCInfoPoint(owner)) *max_port = leaf->ModMaxPort[index - 1];
  }
  return kOk;
}

STK_ERRCODE VSTK_PRO_RecvFeiswStartWork(void* message, u32 length) {
  if (vstk::IsChassisLeaf() || Model().IsChassis()) return kFailed;
  if (!TalksToFeisw()) return kOk;
  // This result is not used. The test against the struct's size below is what stops a message that
  // is too short to read.
  log::IsShort(length, kStartWorkLength, "RecvFeiswStartWork", log::kErrPro);
  if (message == nullptr) {
    log::Debug("[ERR][PRO]   : Failed to  receive  feisw startwork message from stackmng, MsgBuf is null\r\n");
    return kFailed;
  }
  if (length < sizeof(vstk::FeiswStartWork)) return kFailed;

  const auto& start = *static_cast<const vstk::FeiswStartWork*>(message);
  *STK_ADP_GetFeiswStartInfo() = {.RunState = start.RunState, .Cid = start.Cid, .Pid = start.Pid};
  log::Debug("[INFO][PRO]  : Receive feisw startwork Info. RunState: %d, PID:%d, CID:%d.\r\n", start.RunState,
             start.Pid, start.Cid);
  // The whole table goes to the engine first. If that fails, neither the NVRAM write nor the info
  // check is started.
  if (vstk::NotifyFeisw(vstk::kAllModIds, vstk::kModAdded) != kOk) return kFailed;
  VSTK_PRO_WriteModToNVRAM();
  VSTK_PRPRO_SetInfoCheck();
  return kOk;
}

STK_ERRCODE VSTK_PRO_RecvFeiswModInfoAck(void* message, u32 length) {
  log::IsShort(length, kAckLength, "RecvFeiswModInfoAck", log::kErrPro);
  if (message == nullptr) {
    log::Debug("[ERR][PRO]   : Failed to receive FEISW ack message from stackmng, MsgBuf is null\r\n");
    return kFailed;
  }
  if (length < sizeof(vstk::FeiswModInfoAck)) return kFailed;

  const auto& ack = *static_cast<const vstk::FeiswModInfoAck*>(message);
  log::Debug("[INFO][PRO]  : Received mod ack packet from FEISW. Index:%d, Total Mod:%d.\r\n", ack.Index,
             ack.TotalMods);
  const STK_ERRCODE rc =
      STK_DeleteResendMessage(ack.Index, kModuleVstkPro, vstk::kFeiswModInfoType, pub::kResendDeleteFirst);
  // A record that is already gone counts as a success, as when the same message is acknowledged
  // twice. A deletion that fails otherwise is logged, and the handler still gives kOk.
  if (rc == kOk || rc == pub::kResendNotFound) {
    log::Debug("[INFO][PRO]  : Success to delete send mod info to feisw resend message, Index:%d.\r\n", ack.Index);
  } else {
    log::Debug("[ERR][PRO]   : Failed to delete send mod info to feisw resend message. Ret: %d\r\n", rc);
  }
  return kOk;
}

STK_ERRCODE VSTK_PRO_RecvModFromMng(void* /*message*/, u32 /*length*/) { return kOk; }

}  // namespace swarm
