#include "pro/election/degrade.h"

#include <cstring>

#include "pro/converters.h"
#include "pro/election/master_change.h"
#include "pro/election/spdu.h"
#include "pro/election/standby.h"
#include "pro/link_notice.h"
#include "pro/records.h"
#include "pro/send.h"
#include "pro/thread.h"
#include "pro/thread_message.h"
#include "pub/board/stack_role.h"
#include "pub/os/environment.h"
#include "pub/os/queue.h"
#include "upg/held_start.h"
#include "upg/state.h"
#include "upg/stored/backup.h"
#include "vstk/common/front/protocol_front.h"

namespace swarm {
namespace {

using Degrade = STK_PRO_MASTER_DEGRADE_PKT_S;

struct HaMessageBody {
  u8 Reserved[180];
};

constexpr log::LineEnd kHostLineEnd{"\n\r\n"};

void PromoteStandby(const pro::Records& records) {
  STK_PRO_GLOBAL_INFO_S& global = *records.global;
  pro::RememberPreviousMaster(global);
  global.ActiveMasterMac = global.StandbyMasterMac;
  global.ActiveMasterStackId = global.StandbyMasterStackId;
  global.ActiveSlotId = global.StandbySlotId;
  // Another stack's hellos are weighed against the master's priority and version: from now on the new master's, which
  // its record holds until its own hellos bring them.
  const u32 id = global.ActiveMasterStackId;
  if (!pub::IsLegalStackId(id) || records.members[id].StackId != id) return;
  const STK_PRO_SWITCH_INFO_S& master = records.members[id];
  global.ActiveMasterPriority = master.Priority;
  std::memcpy(global.Version, master.Version, sizeof(global.Version));
}

// The three lines of each degrade packet: its fields, the key line and the diagnostic record.
struct DegradeTexts {
  log::Format<be32, be32, be32, be32, Mac, Mac> Fields;
  log::Format<be32, be32> Key;
  log::Format<be32, be32> Record;
};

void LogPacket(const DegradeTexts& texts, const Degrade& packet) {
  log::Debug(texts.Fields, packet.StackId, packet.SlotId, packet.isISSU, packet.SeqNo, packet.MasterMac,
             packet.StandbyMac);
  log::Key(texts.Key, packet.StackId, packet.SlotId);
  log::NoticeRecord(log::kPro, texts.Record, packet.StackId, packet.SlotId);
}

void Fill(Degrade& packet, const pro::Records& records, u32 addressee_id, const Mac& addressee, u32 seq) {
  pro::AddressTo(packet.Ctrl, addressee_id, addressee);
  packet.StackId = records.local->StackId;
  packet.SlotId = records.local->LocalSlot;
  packet.SeqNo = seq;
  packet.MasterMac = records.local->Mac;
  packet.StandbyMac = addressee;
}

// A copy of a degrade lost on the way leaves the members beyond without the hand-over: the standby would take over
// only once it had counted its master lost, some 50 s on, and then beside the old master; a slave would follow its old
// master, which sends no hellos as standby, until the new master's list and hello told it otherwise. A member takes no
// degrade from before the last hand-over that it sent or took (see the numbering below), so a repeat harms none that
// took it. Hence the one rule of this file: a member that sent or took a degrade passes every copy of it on, and sends
// it on again at each step until a hello of the new master has reached it (the old master also stops at the new
// master's acknowledgement, which only the new master's neighbours hear).

// The degrade that this member sent last, as old master. It goes again each step, unchanged, until the master that it
// names acknowledges it or is heard.
struct SentDegrade {
  u32 addressee_id;
  Mac addressee;
  u32 seq;
  u32 is_issu;
};
SentDegrade g_sent;

// The degrade that this member took last, kept as it came in, so that it goes on again the way it went first: the
// slaves pass it on away from the old master, and the new master towards the members behind it. It goes again at the
// member's next step, and at each step after until a hello of the new master has reached it; the new master's own
// first hello goes out at that step. A master of the release before sends its degrade once, and a copy lost beyond
// the slave that took it is sent on again all the same.
// A master sends no hellos and designates no standby as standby: a designation of the old master's, or a hello of its
// numbered past the last that this member took from it before the degrade, was sent after it, by a master again. The
// stack has been handed back in a degrade that this member missed, and a copy of the first sent on now would lead a
// member that missed both away from its master, for as long as that member took to count a standby lost. The hello
// next after the last that this member took may also be a copy from just before the degrade, come late the other way
// round a ring after this member lost it: where a slave follows the old master back only on a later one
// (pro::NoteHelloOfHandedOverMaster), this member stops on it all the same, as the old master sends its degrade on
// again until the new master is heard, and this member passes every copy of it on.
struct TakenDegrade {
  bool held = false;
  bool resending = false;
  bool sent_again = false;
  bool new_master_heard = false;
  Degrade packet{};
  u32 last_hello_of_old_master = 0;  // 0: none taken
};
TakenDegrade g_taken;

void Take(const Degrade& degrade) {
  g_taken = {true, true, false, false, degrade, pro::LastHelloSerialOf(degrade.MasterMac)};
  pro::NoteHandOver(degrade.MasterMac, degrade.StandbyMac, degrade.SeqNo);
}

// A master that has started again numbers its degrades afresh, so the number and the old master alone do not tell a
// copy from the degrade of a later hand-over: the copy names the same new master too. A copy that comes round a ring
// ends at the old master, which took no degrade of its own.
bool IsCopyOfDegradeTaken(const Degrade& degrade) {
  return g_taken.held && degrade.SeqNo == g_taken.packet.SeqNo && degrade.MasterMac == g_taken.packet.MasterMac &&
         degrade.StandbyMac == g_taken.packet.StandbyMac;
}

void SendTakenDegradeOnAgain(const pro::Records& records) {
  if (!g_taken.resending) return;
  const Mac& new_master = g_taken.packet.StandbyMac;
  // A member that follows another master since, or has seen another hand-over, has no use for it.
  if (records.global->ActiveMasterMac != new_master) {
    g_taken.resending = false;
    return;
  }
  if (!g_taken.sent_again || !g_taken.new_master_heard) {
    log::Debug("[INFO][PRO]  : Forward the master degrade packet again until the new master is heard. SeqNo = %u\r\n",
               g_taken.packet.SeqNo);
    pro::Relay(g_taken.packet, kProPktMasterDegrade);
    g_taken.sent_again = true;
  }
  if (g_taken.new_master_heard || new_master == records.local->Mac) g_taken.resending = false;
}

bool IsAwaitingNamedMaster(const pro::Records& records) {
  return records.info->MasterDegradeAckFlag == 0 && pro::IsStandby() && g_sent.seq != 0 &&
         records.global->ActiveMasterMac == g_sent.addressee;
}

STK_ERRCODE SendDegrade(const pro::Records& records, const SentDegrade& sent) {
  auto degrade = pro::NewProPacket<Degrade>(kProPktMasterDegrade);
  if (!degrade) return kProNoMemory;
  Fill(*degrade, records, sent.addressee_id, sent.addressee, sent.seq);
  degrade->isISSU = sent.is_issu;
  LogPacket({"[INFO][PRO]  : Old master send master degrade packet(StackId    = %dSlotId     = %disISSU     = "
             "%dSeqNo      = %dMasterMac  = %x:%x:%x:%x:%x:%xStandbyMac = %x:%x:%x:%x:%x:%x).\r\n",
             ": Old master send master degrade packet. (device/slot=%u/%u)\r\n\r\n",
             "Old master send master degrade packet. STACKID: %lu, SLOTID: %lu."},
            *degrade);
  STK_PRO_MasterDegradeHostToNet(&degrade->Ctrl);
  if (STK_PRO_SendMsg(degrade.get()) != kOk) return kProSendFailed;
  VSTK_PRO_ForwardPacket2AllRemote(degrade.get());
  log::DebugAndKey("[INFO][PRO]  : master forward degrade packet to remote.\r\n\r\n");
  return kOk;
}

// Each member numbers its degrades on from the last number that it sent or took, and one that has started again counts
// from 0: a master that started again since a member took the degrades of earlier hand-overs numbers its own below
// them. Dropped by the number alone, it would leave the standby without the stack until it counted its master lost,
// and then master beside it; a slave would pass it on to none of the members behind it, the standby among them. So a
// member takes a degrade whatever its number when it comes from the master that the member follows and hands the
// stack to the standby that the member counts (the member itself, on the standby), unless it is from before the stack
// came to that master. That is known by the last hand-over that the member sent or took: both its ends number their
// degrades on from it for as long as they run, so one of theirs numbered no higher was sent before it (a copy of that
// hand-over, which a slave that has not heard the new master since still sends on, or of an earlier one). A member
// that has since taken its master from a hello knows nothing of that master's numbering; a copy of the degrade that it
// took last is from before all the same. Every other degrade keeps to the number: a late copy of an earlier hand-over
// would lead the member away from its master.
struct LastHandOver {
  Mac from;
  Mac to;
  u32 seq = 0;  // 0: none known
};
LastHandOver g_last_hand_over;

bool IsFromBeforeLastHandOver(const Degrade& degrade) {
  if (IsCopyOfDegradeTaken(degrade)) return true;
  const LastHandOver& last = g_last_hand_over;
  if (last.seq == 0 || degrade.SeqNo > last.seq) return false;
  return degrade.MasterMac == last.from || degrade.MasterMac == last.to;
}

bool IsFromCountedMasterToCountedStandby(const Degrade& degrade, const pro::Records& records) {
  if (!pro::IsSlave() && !pro::IsStandby()) return false;
  const Mac& standby = pro::IsStandby() ? records.local->Mac : records.global->StandbyMasterMac;
  return pro::TakesDegradeNumberedNoHigher(degrade, records.global->ActiveMasterMac, standby);
}

// Moves the sequence number on when the packet is a new one.
bool IsNew(const Degrade& degrade, const pro::Records& records) {
  if (degrade.MasterMac == records.local->Mac) {
    log::Debug("[INFO][PRO]  : Receive own packet. ucMasterMac=%x:%x:%x:%x:%x:%x, LocalMac = %x:%x:%x:%x:%x:%x\r\n",
               degrade.MasterMac, records.local->Mac);
    return false;
  }
  if (degrade.SeqNo > records.info->MasterDegradePktSeq) {
    records.info->MasterDegradePktSeq = degrade.SeqNo;
    return true;
  }
  if (IsFromCountedMasterToCountedStandby(degrade, records)) {
    log::Debug(
        "[INFO][PRO]  : Take the master degrade packet of the master numbered below our own, as it hands over to the "
        "standby. LocalNo=%u, PktNo = %u\r\n",
        records.info->MasterDegradePktSeq, degrade.SeqNo);
    return true;
  }
  log::Debug("[INFO][PRO]  : SeqNo check error. LocalNo=%u, PktNo = %u\r\n", records.info->MasterDegradePktSeq,
             degrade.SeqNo);
  return false;
}

// Its SPDUs that are still waiting would name it master again.
void AcceptOldMasterAsStandby(const Degrade& degrade, const pro::Records& records) {
  pro::RecordStandby(*records.global, degrade.StackId, degrade.SlotId, degrade.MasterMac);
  STK_PRO_SetBoardStkRole(degrade.StackId, STK_ROLE_STANDBY);
  STK_ClearMessageQueue(records.task->HeartbeatQueId);
}

// The degrade is addressed to the standby that takes over, by MAC and member ID, and the slave follows that one
// whatever standby it counts. A member that joins learns the standby from the members' list it has not taken yet: a
// degrade of its master in between would leave it with no master, and the new master's hellos would then be another
// stack's. A slave that took the new master's list before a late copy of the degrade counts the old master standby
// already, and would make it its master again. A degrade addressed to this slave itself follows a designation that
// never reached it: only a designation makes it the standby, and it takes no master from the degrade rather than
// count itself master while it runs as a slave.
void LearnStandbyFromDegrade(const Degrade& degrade, const pro::Records& records) {
  STK_PRO_GLOBAL_INFO_S& global = *records.global;
  if (global.StandbyMasterMac == degrade.StandbyMac || degrade.MasterMac != global.ActiveMasterMac) return;
  if (degrade.StandbyMac == records.local->Mac) return;
  const u32 id = degrade.Ctrl.DestMember;
  if (!pub::IsLegalStackId(id) || degrade.Ctrl.DestMac != degrade.StandbyMac || degrade.StandbyMac.IsBroadcast()) {
    return;
  }
  const STK_PRO_SWITCH_INFO_S& record = records.members[id];
  const u32 slot = record.StackId == id && record.Mac == degrade.StandbyMac ? u32{record.LocalSlot} : 0;
  log::Debug(
      "[INFO][PRO]  : Slave follows the degrade of its master to the standby it is addressed to. "
      "StandbyMAC: 0x%02x:%02x:%02x:%02x:%02x:%02x, StandbyID: %u.\r\n",
      degrade.StandbyMac, id);
  pro::RecordStandby(global, id, slot, degrade.StandbyMac);
}

void FollowSwitchover(const Degrade& degrade, const pro::Records& records) {
  log::NoticeRecord(log::kPro, "Slave just forward master degrade packet.").Debug(log::kInfoPro);
  pro::Relay(degrade, kProPktMasterDegrade);
  Take(degrade);
  STK_PRO_GLOBAL_INFO_S& global = *records.global;
  if (global.ActiveMasterMac != degrade.StandbyMac) {
    LearnStandbyFromDegrade(degrade, records);
    PromoteStandby(records);
    // A slave that knew no standby has ID 0 here, which is its own record.
    if (pub::IsLegalStackId(global.ActiveMasterStackId)) {
      STK_PRO_SetBoardStkRole(global.ActiveMasterStackId, STK_ROLE_MASTER);
    }
  }
  AcceptOldMasterAsStandby(degrade, records);
  pro::RememberHandOver(degrade.MasterMac);
}

STK_ERRCODE TakeOver(const Degrade& degrade, const pro::Records& records) {
  log::NoticeRecord(log::kPro, "Old standby receive master degrade.").Debug(log::kInfoPro);
  if (degrade.isISSU == 1) {
    if (pub::WriteEnv(pub::Env::kMemory, pro::kIssuKey, "1") != kOk) {
      log::FailureRecord(log::kPro, kProCallFailed, "Failed to set ISSU MEMENV.");
      return kFailed;
    }
    log::NoticeRecord(log::kPro, "Set ISSU MEMENV and  before switchover success.").Debug(log::kInfoPro);
  }
  // Relayed for the members behind this one, whom the old master's packet reaches only through it, ahead of its hellos.
  pro::Relay(degrade, kProPktMasterDegrade);
  Take(degrade);
  // The members acknowledged the topology to the old master, not to us: a member that joined or found a link just
  // before, or a ring still forming, is still waiting for a sync. Counting them all acknowledged would leave it so for
  // good, so the new master sends its topology once and waits for every member's acknowledgement. The flags are the
  // link thread's, which clears them ahead of what the change of role posts to it.
  pro::AskLinkManagerToMarkTopologyAcks(0);
  STK_PRO_ChangeToActiveMaster();

  STK_PRO_GLOBAL_INFO_S& global = *records.global;
  AcceptOldMasterAsStandby(degrade, records);
  pro::RememberPreviousStandby(global);
  global.StandbyIsDesignated = 1;
  log::Debug(
      "[INFO][PRO]  : ISSU: New standby id is %d, slot id is %d, StandbyisDesignated is %d, MAC is "
      "%x:%x:%x:%x:%x:%x\r\n",
      global.StandbyMasterStackId, global.StandbySlotId, global.StandbyIsDesignated, global.StandbyMasterMac);
  STK_PRO_MasterDegradeAck();
  upg::GiveGroupsToStandby(global.StackSwitchNum);
  log::NoticeRecord(log::kPro, "Standby upgrade master success.").Debug(log::kInfoPro);
  return kOk;
}

// This member took the members' list of its standby, which names its master as standby and the sender as master: the
// standby took the stack over in a hand-over whose degrade packet never came here. Two masters of a stack that split
// are not alike: a standby that took over on losing its master lists no standby.
bool TookOverInMissedSwitchover(const STK_PRO_SPDU_S& spdu, const pro::Records& records) {
  const STK_PRO_GLOBAL_INFO_S& global = *records.global;
  const u32 old_master = global.ActiveMasterStackId;
  const u32 new_master = spdu.StackId;
  if (!pro::IsSlave() || spdu.State != STK_STATE_RUNNING) return false;
  if (!pub::IsLegalStackId(old_master) || !pub::IsLegalStackId(new_master) || old_master == new_master) return false;
  if (global.StandbyMasterStackId != old_master || global.StandbyMasterMac != global.ActiveMasterMac ||
      STK_PRO_GetBoardStkRole(old_master) != STK_ROLE_STANDBY) {
    return false;
  }
  const STK_PRO_SWITCH_INFO_S& sender = records.members[new_master];
  return spdu.Ctrl.SrcMac == spdu.Mac && sender.StackId == new_master && sender.Mac == spdu.Mac &&
         sender.LocalRole == STK_ROLE_MASTER;
}

// The master becomes standby and names the standby as master, which takes the stack over on its degrade.
void HandOver(const pro::Records& records) {
  STK_PRO_GLOBAL_INFO_S& global = *records.global;
  const STK_PRO_SWITCH_INFO_S& local = *records.local;
  PromoteStandby(records);
  pro::RememberPreviousStandby(global);
  pro::RecordStandby(global, local.StackId, local.LocalSlot, local.Mac);
  if (local.LocalRole != STK_ROLE_STANDBY) pro::LogRoleChange(local.LocalRole, STK_ROLE_STANDBY);
  pro::SetOwnRole(STK_ROLE_STANDBY);
  if (local.State == STK_STATE_RUNNING) STK_SetStackRoleByModule(kModulePro);

  records.info->MasterDegradeAckFlag = 0;
  STK_PRO_MasterDegradeNotify();
  STK_SetRoleChgInfo(1);
  // The new master sends us no upgrade group before it has sent us a batch of them, which only our request brings.
  upg::TakeGroupsFromMaster(global.StackSwitchNum);
}

}  // namespace

bool pro::FollowMissedSwitchover(const STK_PRO_SPDU_S& spdu) {
  const pro::Records records;
  if (!records || !TookOverInMissedSwitchover(spdu, records)) return false;
  pro::FollowMasterOfMissedHandOver(spdu.Mac, spdu.StackId, spdu.LocalSlot);
  return true;
}

void pro::FollowMasterOfMissedHandOver(const Mac& mac, u32 id, u32 slot) {
  const pro::Records records;
  if (!records) return;
  log::NoticeRecord(log::kPro, "Slave missed the master degrade; the old standby is its master now.")
      .Debug(log::kInfoPro);
  STK_PRO_GLOBAL_INFO_S& global = *records.global;
  pro::RememberPreviousMaster(global);
  global.ActiveMasterMac = mac;
  global.ActiveMasterStackId = id;
  global.ActiveSlotId = slot;
  // As after the degrade itself: the old master's hellos still waiting would name it master again.
  STK_ClearMessageQueue(records.task->HeartbeatQueId);
  pro::RememberHandOver(global.PreActiveMasterMac);
}

STK_ERRCODE STK_MasterDegradeCheck(u32 state) {
  log::NoticeRecord(log::kPro, "Master degrade check start. STATE: %d.", state).Debug(log::kInfoPro, kHostLineEnd);
  if (state != pro::kHostStateStandby || !pro::IsMaster()) return kOk;
  auto message =
      NewPacket<STK_PRO_THREAD_MSG_S<HaMessageBody>>(kModulePro, kProSourceHighAvailability, pro::kHaMasterDegrade);
  if (!message) return kProNoMemory;
  if (const STK_ERRCODE rc = pub::PostPadded(STK_PRO_GetLocalThreadQueueID(), *message, pub::kWakePro); rc != kOk) {
    log::FailureRecord(log::kPro, rc, "HA notifies PRO master degrade failed.");
    log::Debug("[ERR][PRO]   : HA notifies PRO master degrade failed. (errcode=%d)\n\r\n", rc);
  } else {
    log::NoticeRecord(log::kPro, "HA notifies PRO master degrade success.").Debug(log::kInfoPro, kHostLineEnd);
  }
  return message.Free() == kOk ? kOk : kFailed;
}

STK_ERRCODE STK_PRO_RcvHaMasterDegradeProc(void* message, u32 /*length*/) {
  const pro::Records records;
  if (message == nullptr || !records) return kProNullArgument;
  log::NoticeRecord(log::kPro, "Protocol receive master degrade from HA.").Debug(log::kInfoPro);
  const STK_PRO_GLOBAL_INFO_S& global = *records.global;
  // Without a standby nobody would take over.
  if (!pro::IsMaster() || !pub::IsLegalStackId(global.StandbyMasterStackId)) return kOk;
  // The old master of an upgrade keeps its role until it reboots for its own half: a standby that took over before
  // its start came would take it as master, and the stack would have two old masters and no side to upgrade first.
  if (upg::IsUpgrading() && upg::IsOldMaster()) {
    log::Debug("[UPG]        : The old master does not hand over while the stack upgrades.\r\n").KeyEvent();
    return kOk;
  }
  HandOver(records);
  return kOk;
}

bool pro::HandOverToStandby() {
  const pro::Records records;
  if (!records || !pro::IsMaster() || !pub::IsLegalStackId(records.global->StandbyMasterStackId)) return false;
  HandOver(records);
  return true;
}

STK_ERRCODE STK_PRO_MasterDegradeNotify() {
  log::NoticeRecord(log::kPro, "Protocol notify master degrade.").Debug(log::kInfoPro);
  const pro::Records records;
  if (!records || !pro::IsStandby()) return kOk;
  if (records.local->State != STK_STATE_RUNNING) return kFailed;
  const STK_PRO_GLOBAL_INFO_S& global = *records.global;
  g_sent = {global.PreStandbyMasterStackId, global.PreStandbyMasterMac, ++records.info->MasterDegradePktSeq,
            STK_PRO_IsISSU()};
  pro::NoteHandOver(records.local->Mac, g_sent.addressee, g_sent.seq);
  return SendDegrade(records, g_sent);
}

STK_ERRCODE STK_PRO_RecvMasterDegradeProc(void* packet, u32 length) {
  auto* degrade = ViewPacket<Degrade>(packet);
  const pro::Records records;
  if (degrade == nullptr || !records) return kProNullArgument;
  if (pro::IsShortPacket<Degrade>(length, "MasterDegrade")) return kOk;
  STK_PRO_MasterDegradeNetToHost(&degrade->Ctrl);
  LogPacket({"[INFO][PRO]  : Receive master degrade packet(StackId    = %dSlotId     = %disISSU     = %dSeqNo      = "
             "%dMasterMac  = %x:%x:%x:%x:%x:%xStandbyMac = %x:%x:%x:%x:%x:%x).\r\n",
             ": Receive master degrade packet. (device/slot=%u/%u)\r\n\r\n",
             "Receive master degrade packet. STACKID: %lu, SLOTID: %lu."},
            *degrade);
  if (!pub::IsLegalStackId(degrade->StackId)) return kOk;
  if (!IsNew(*degrade, records)) {
    // A repeat of the degrade taken, which this member takes no more itself, is for the members beyond it.
    if (IsCopyOfDegradeTaken(*degrade)) pro::Relay(*degrade, kProPktMasterDegrade);
    return kOk;
  }

  VSTK_PRO_ForwardRecvPacket2Remote(packet, kProPktMasterDegrade, pro::kBodyLength<Degrade>);
  log::DebugAndKey("[INFO][PRO]  : forward recv master degrade packet to remote.\r\n\r\n");
  if (pro::IsSlave()) {
    FollowSwitchover(*degrade, records);
    return kOk;
  }
  // Only the standby of the master that hands over takes the stack: a master already, or a standby of another master,
  // would count that old master, under the ID it had then, as its standby.
  const bool from_own_master = degrade->MasterMac == records.global->ActiveMasterMac && !pro::IsMaster();
  return degrade->StandbyMac == records.local->Mac && from_own_master ? TakeOver(*degrade, records) : kOk;
}

bool pro::AwaitsNamedMaster(u32& standby_id, Mac& standby) {
  const pro::Records records;
  if (!records || records.local->State != STK_STATE_RUNNING || !IsAwaitingNamedMaster(records)) return false;
  standby_id = g_sent.addressee_id;
  standby = g_sent.addressee;
  return true;
}

void pro::ForgetHandOvers() {
  g_taken = {};
  g_sent = {};
  g_last_hand_over = {};
}

void pro::NoteHandOver(const Mac& from, const Mac& to, u32 seq) { g_last_hand_over = {from, to, seq}; }

void pro::NoteMasterTakenOtherwise() { g_last_hand_over = {}; }

bool pro::HandedStackTo(const Mac& master) {
  const pro::Records records;
  const LastHandOver& last = g_last_hand_over;
  return records && last.seq != 0 && last.from == records.local->Mac && last.to == master;
}

bool pro::TakesDegradeNumberedNoHigher(const STK_PRO_MASTER_DEGRADE_PKT_S& degrade, const Mac& master,
                                       const Mac& standby) {
  if (degrade.MasterMac != master || degrade.StandbyMac != standby || standby.IsBroadcast()) return false;
  return !IsFromBeforeLastHandOver(degrade);
}

STK_ERRCODE STK_PRO_MasterDegradeAck() {
  const pro::Records records;
  if (!records || !pro::IsMaster()) return kOk;
  if (records.local->State != STK_STATE_RUNNING) return kFailed;
  auto ack = pro::NewProPacket<Degrade>(kProPktMasterDegradeAck);
  if (!ack) return kProNoMemory;
  Fill(*ack, records, records.global->StandbyMasterStackId, records.global->StandbyMasterMac,
       ++records.info->MasterDegradePktSeq);
  LogPacket({"[INFO][PRO]  : Master degrade ack packet(StackId    = %dSlotId     = %disISSU     = %dSeqNo      = "
             "%dMasterMac  = %x:%x:%x:%x:%x:%xStandbyMac = %x:%x:%x:%x:%x:%x).\r\n",
             ": Master send degrade ack packet. (device/slot=%u/%u)\r\n\r\n",
             "Master send degrade ack packet. STACKID: %lu, SLOTID: %lu."},
            *ack);
  STK_PRO_MasterDegradeHostToNet(&ack->Ctrl);
  return pro::Send(ack);
}

STK_ERRCODE STK_PRO_RecvMasterDegradeAckProc(void* packet, u32 /*length*/) {
  STK_PRO_PRO_INFO_S* info = STK_PRO_GetLocalProInfo();
  if (packet == nullptr || info == nullptr) return kProNullArgument;
  info->MasterDegradeAckFlag = 1;
  log::Debug("[INFO][PRO]  : Receive master degrade ACK packet.\r\n");
  upg::NoteStackTakenUp();
  return kOk;
}

u32 STK_PRO_IsMasterDegardeAck() {
  const STK_PRO_PRO_INFO_S* info = STK_PRO_GetLocalProInfo();
  return info != nullptr && info->MasterDegradeAckFlag == 1;
}

void STK_PRO_MasterDegardeCheck() {
  const pro::Records records;
  if (!records || records.local->State != STK_STATE_RUNNING) return;
  SendTakenDegradeOnAgain(records);
  if (IsAwaitingNamedMaster(records)) SendDegrade(records, g_sent);
}

void pro::NoteOldMasterRunsAgain(const Mac& sender, u32 hello_serial) {
  if (!g_taken.resending || sender != g_taken.packet.MasterMac) return;
  const u32 last = g_taken.last_hello_of_old_master;
  if (hello_serial != 0 && (last == 0 || hello_serial <= last)) return;
  log::Debug(
      "[INFO][PRO]  : The old master runs as master again and the master degrade packet goes on no more. SeqNo = %u, "
      "LastSeriNum: %u, PacketSeriNum: %u.\r\n",
      g_taken.packet.SeqNo, last, hello_serial);
  g_taken.resending = false;
}

void pro::NoteHelloOfMaster(const Mac& master) {
  if (g_taken.resending && master == g_taken.packet.StandbyMac) g_taken.new_master_heard = true;
  pro::NoteNamedMasterRuns(master);
}

void pro::NoteNamedMasterRuns(const Mac& master) {
  const pro::Records records;
  if (!records || !IsAwaitingNamedMaster(records) || master != g_sent.addressee) return;
  records.info->MasterDegradeAckFlag = 1;
  log::Debug("[INFO][PRO]  : Old master hears the new master and sends its master degrade packet no more.\r\n");
  upg::NoteStackTakenUp();
}

}  // namespace swarm
