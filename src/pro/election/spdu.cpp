#include "pro/election/spdu.h"

#include <algorithm>
#include <cstring>

#include "adp/board/box_answers.h"
#include "base/model.h"
#include "base/text.h"
#include "cfg/conflict.h"
#include "lcm/link/upgrade_hold.h"
#include "pro/config/exchange.h"
#include "pro/converters.h"
#include "pro/election/compare.h"
#include "pro/election/degrade.h"
#include "pro/election/lost_merge.h"
#include "pro/election/master_change.h"
#include "pro/election/state_machine.h"
#include "pro/election/timeouts.h"
#include "pro/member/clone.h"
#include "pro/member/counted_lost.h"
#include "pro/member/info_report.h"
#include "pro/member/lost.h"
#include "pro/member/present_bitmap.h"
#include "pro/member/query.h"
#include "pro/records.h"
#include "pro/send.h"
#include "pub/board/attributes.h"
#include "pub/board/compatibility.h"
#include "pub/board/flags.h"
#include "pub/debug_log.h"
#include "pub/fabric/enable_mode.h"
#include "pub/fabric/packets/lc_record.h"
#include "upg/exchange/exchange.h"
#include "upg/side/side.h"
#include "upg/state.h"
#include "upg/state_machine.h"
#include "vstk/common/front/protocol_front.h"

namespace swarm {
namespace {

constexpr u32 kFullBody = pro::kBodyLength<STK_PRO_SPDU_S>;
constexpr u32 kBaseBody = pro::kSpduBaseSize - sizeof(STK_PKT_HEAD_S);
constexpr u32 kBaseLength = pro::kSpduBaseSize - sizeof(STK_TLV_HEAD_S);
constexpr u32 kCountOfUnknownTlv = 1111;
constexpr u32 kAcceptedPerLogLine = 240;

u32 g_serial_number = 1;
u32 g_accepted_count;
// The serial number of the last hello of this member's master, whose state the global info holds: a copy of one hello
// that came round the other side of the ring bears the same.
u32 g_master_hello_serial;
Mac g_master_hello_sender = Mac::Broadcast();

// Another switch with the master's MAC, as a cloned or misprogrammed board has it. MACs are unique among the
// members, so hellos of the master's MAC come from another switch when they are heard while the master's own still
// come and name another ID, or number themselves on from another count than the master's (each switch counts its own
// hellos, and the copies of one that come round a ring bear its number), or when they name another ID and come by a
// stack port by which none of the master's came. A master that starts again is silent while it restarts, and its
// hellos then come by the ways that they came before. Taken, the clone's hellos would have this member follow that
// switch's ID, its election and its members' lists, and, relayed, the members behind it as well. They are refused for
// as long as they go on, by their ID or, under the master's ID, by their count, also once the master's stop: a member
// cut off from its master for a while would otherwise join the clone. Under the master's ID they are refused only
// while this member still waits for the master's: once it has missed them for as long as it waits for them, no master
// speaks beside that switch. Of two switches with one MAC and ID, the one taken for the master is the one heard first,
// which need not be the one that leads the stack: the other, when it was heard before this member ran in a stack, may
// be the master whose assigns, lists and designations this member takes, and refused on, it would have this member
// reset, or take over as its standby, beside a master that it hears. The switch that still speaks is then taken as the
// master is. One first heard once this member ran is another stack's, whatever members its hellos count: this
// member's assigns, lists and designations all came under the hellos that it took. A clone under the master's ID whose
// count runs close to the master's, as when both started together, is told by what it says of itself: one switch names
// one priority and one model in its hellos, and copies of one hello that come by two ways name the same. Hellos under
// the master's ID that come beside the master's by a stack port by which none of the master's came, and name another
// priority or model, are another switch's; so is what comes from that MAC by that port, until its hellos stop.
struct Clone {
  Mac mac;
  u32 stack_id;   // 0: none
  bool by_count;  // it has the master's ID too, and counts its hellos from another count
  u32 serial;
  u32 silent_steps;
  u32 stack_port;  // not 0: it has the master's ID and count, and comes by this port
  u32 priority;    // what its hellos name, where the port is not 0
  u32 dev_type;
  bool heard_before_running;  // heard before this member last ran in a stack: it may be the master that took it in
};
constexpr u32 kStepsOfSilentClone = 3;
// The master's hellos still come when the last came in this step or the one before.
constexpr u32 kStepsOfMasterStillHeard = 1;
constexpr u32 kStepsNeverHeard = ~u32{0};
// How far the count of a switch's hellos may run ahead of the last heard in a step: one a step, and one more at each
// change of its state.
constexpr u32 kHellosInAStep = 4;

// The hellos taken from the master of this MAC: the stack ports that they came by, the number of the last, and the
// steps since it.
struct MasterHeard {
  Mac mac = Mac::Broadcast();
  u32 ports;
  u32 serial;
  u32 steps_since = kStepsNeverHeard;
  u32 priority;  // named by the last
  u32 dev_type;
};

Clone g_clone;
MasterHeard g_master_heard;
// The switch with the master's MAC and ID that this member heard before it last ran: its hellos may fall silent for a
// few steps and come again, and it is then the same switch, heard before this member ran. A member that elects again
// forgets it: what it heard before an earlier run gave it nothing of the run that follows.
struct HeardBeforeRunning {
  Mac mac = Mac::Broadcast();
  u32 stack_id;
};
HeardBeforeRunning g_heard_before_running;

u32 PortBit(u32 stack_port) { return stack_port < 32 ? 1U << stack_port : 0; }

// The number follows the last, as one switch counts its hellos over `steps`, or is of a copy that came the long way
// round a ring.
bool FollowsCount(u32 serial, u32 last, u32 steps) {
  return serial - last <= kHellosInAStep * (steps + 1) || last - serial <= kHellosInAStep;
}

void NoteHelloTaken(const STK_PRO_SPDU_S& spdu) {
  const STK_CTRL_WORD_S& ctrl = spdu.Ctrl;
  if (g_master_heard.mac != ctrl.SrcMac) g_master_heard = {ctrl.SrcMac, 0, 0, 0, 0, 0};
  g_master_heard.ports |= PortBit(ctrl.RecvStackPort);
  g_master_heard.serial = ctrl.SerialNumber;
  g_master_heard.steps_since = 0;
  g_master_heard.priority = spdu.Priority;
  g_master_heard.dev_type = spdu.DevType;
}

bool NamesOtherThanMaster(const STK_PRO_SPDU_S& spdu) {
  return spdu.Priority != g_master_heard.priority || spdu.DevType != g_master_heard.dev_type;
}

// A clone under the master's ID that was heard before this member ran is no longer told from a master whose hellos this
// member has stopped waiting for, once its hellos count this member: only a master of this member's stack does.
// Another stack's master under that MAC and ID stays refused, and a standby cut off from its master's hellos takes over
// as it would without it.
bool HasOutlastedMaster(const Clone& clone, const STK_PRO_SPDU_S& spdu, const pro::Records& records) {
  const bool has_masters_id = clone.by_count || clone.stack_port != 0;
  const bool counts_this_member = (spdu.PresentDevBitmap & pro::MemberBit(records.local->StackId)) != 0;
  return has_masters_id && clone.heard_before_running && counts_this_member &&
         clone.stack_id == records.global->ActiveMasterStackId && pro::HasWaitedOutMaster(*records.info);
}

void ForgetClone() {
  g_clone = {};
  pro::NoteCloneByWay(Mac::Broadcast(), 0);
}

bool IsFromKnownClone(const STK_PRO_SPDU_S& spdu, const pro::Records& records) {
  const Clone& clone = g_clone;
  if (clone.stack_id == 0 || spdu.Ctrl.SrcMac != clone.mac || spdu.StackId != clone.stack_id) return false;
  if (HasOutlastedMaster(clone, spdu, records)) {
    log::Debug(
        "[INFO][PRO]  : The master is silent; the switch with its MAC and ID is no longer refused. (StackId = %u, "
        "SeriNum = %u)\r\n\r\n",
        clone.stack_id, spdu.Ctrl.SerialNumber);
    ForgetClone();
    g_heard_before_running = {};
    return false;
  }
  if (clone.stack_port != 0) {
    // Beside the master's, only by its own port: the master's priority may change to the clone's.
    const bool by_its_way =
        spdu.Ctrl.RecvStackPort == clone.stack_port || g_master_heard.steps_since > kStepsOfMasterStillHeard;
    if (!by_its_way || spdu.Priority != clone.priority || spdu.DevType != clone.dev_type) return false;
  } else if (clone.by_count && !FollowsCount(spdu.Ctrl.SerialNumber, clone.serial, clone.silent_steps)) {
    return false;
  }
  g_clone.serial = std::max(clone.serial, spdu.Ctrl.SerialNumber.Get());
  g_clone.silent_steps = 0;
  if (records.local->State != STK_STATE_RUNNING) {
    g_clone.heard_before_running = true;
    g_heard_before_running = {clone.mac, clone.stack_id};
  }
  return true;
}

bool IsFromClone(const STK_PRO_SPDU_S& spdu, const pro::Records& records) {
  if (IsFromKnownClone(spdu, records)) return true;
  const STK_PRO_GLOBAL_INFO_S& global = *records.global;
  const Mac& sender = spdu.Ctrl.SrcMac;
  if (sender != global.ActiveMasterMac || !pub::IsLegalStackId(global.ActiveMasterStackId) ||
      sender != g_master_heard.mac) {
    return false;
  }
  const bool beside_master = g_master_heard.steps_since <= kStepsOfMasterStillHeard;
  const bool by_another_way = (g_master_heard.ports & PortBit(spdu.Ctrl.RecvStackPort)) == 0;
  const bool own_id = spdu.StackId == global.ActiveMasterStackId;
  const bool follows_count = FollowsCount(spdu.Ctrl.SerialNumber, g_master_heard.serial, g_master_heard.steps_since);
  const bool by_way = own_id && beside_master && follows_count && by_another_way && NamesOtherThanMaster(spdu);
  if (own_id ? !beside_master || (follows_count && !by_way) : !beside_master && !by_another_way) return false;
  const u32 port = by_way ? spdu.Ctrl.RecvStackPort.Get() : 0;
  const bool heard_before = g_heard_before_running.mac == sender && g_heard_before_running.stack_id == spdu.StackId;
  const bool before_running = records.local->State != STK_STATE_RUNNING || heard_before;
  if (before_running) g_heard_before_running = {sender, spdu.StackId};
  g_clone = {sender, spdu.StackId,  own_id && !by_way, spdu.Ctrl.SerialNumber, 0,
             port,   spdu.Priority, spdu.DevType,      before_running};
  // What the master's MAC sends by a port by which none of the master's hellos come is the clone's, whatever ID its
  // hellos name: the packets that do not name their sender's ID, as the assigns, are told apart by that way alone.
  pro::NoteCloneByWay(sender, by_way || (!own_id && by_another_way) ? spdu.Ctrl.RecvStackPort.Get() : 0);
  log::Debug(
      "[INFO][PRO]  : Refuse the SPDUs of a switch with the MAC of the master. (Master StackId = %u, StackId = %u, "
      "SeriNum = %u, Master SeriNum = %u, Stack port = %u)\r\n\r\n",
      global.ActiveMasterStackId, spdu.StackId, spdu.Ctrl.SerialNumber, g_master_heard.serial, spdu.Ctrl.RecvStackPort);
  pro::TellOfRefusedClone(global.ActiveMasterStackId, sender, spdu.StackId, sender);
  return true;
}

// Dual-active detection has shut this member down, so any other master is better.
bool IsDisabledByDad(const STK_PRO_SWITCH_INFO_S& local) {
  return local.DadEnhancedFlag == 1 && local.ErrordownFlag == 1;
}

bool HasLeftTheElection() { return STK_GetCfgConflictFlag() == 1 || STK_GetCompeteFailFlag() == 1; }

void DescribeSelf(STK_PRO_SPDU_S& spdu, STK_PRO_SWITCH_INFO_S& local) {
  spdu.Mac = local.Mac;
  spdu.DomainId = local.DomainId;
  spdu.State = local.State;
  spdu.StackId = local.StackId;
  spdu.Priority = IsDisabledByDad(local) ? 0 : local.Priority.Get();
  spdu.DevType = local.DevType;
  spdu.Role = spdu.BoardRole = STK_PRO_GetBoardStkRole(pro::kLocalRecord);
  spdu.RemoteNum = static_cast<u8>(pro::QueryOrZero(STK_PRO_GetRemoteNum));
  spdu.PresentDevBitmap = STK_PRO_GetPresentDevBitmap();
  std::memcpy(spdu.Version, local.Version, sizeof(spdu.Version));
  spdu.CCFlag = local.CCFlag;
  spdu.LocalSlot = local.LocalSlot;
  spdu.PeerSlot = local.PeerSlot = pro::QueryOrZero(STK_GetPeerBoardSlotID);
  spdu.PeerPresent = pro::QueryOrZero(STK_GetPeerBoardPresent);

  spdu.TlvType = pro::kSpduTlvMemberCount;
  spdu.TlvLength = sizeof(spdu.MemberNum);
  spdu.MemberNum = STK_PRO_GetStkMemberNum();
  if (spdu.MemberNum == pro::kNoValue) {
    log::Debug("[ERR][PRO]   : Spdu Packet info: Get switch member num failed. ulMemberNum = %u.\r\n", spdu.MemberNum);
  }
}

void LogSent(const STK_PRO_SPDU_S& spdu) {
  log::Debug(
      "[INFO][PRO]  : Send SPDU Packet info(StackId= %d, Domain= %d, Priority= %d, Role= %d, DevType= 0x%x, State= %d, "
      "RemoteNum= %d, MemberNum= %u, SeriNum= %u, StackMac= %02x:%02x:%02x:%02x:%02x:%02x, PresentDevBitmap= 0x%x, "
      "CCFlag= %d).\r\n",
      spdu.StackId, spdu.DomainId, spdu.Priority, spdu.Role, spdu.DevType, spdu.State, spdu.RemoteNum, spdu.MemberNum,
      spdu.Ctrl.SerialNumber, spdu.Mac, spdu.PresentDevBitmap, spdu.CCFlag);
}

void LogReceived(const STK_PRO_SPDU_S& spdu) {
  u32 member_count = 0;
  STK_PRO_GetMemberNumFromSpdu(&spdu.Ctrl, &member_count);
  log::Debug(
      "[INFO][PRO]  : Receive SPDU Packet info(Domain= %d, Stack Id= %d, Stack Mac=0x%02x:%02x:%02x:%02x:%02x:%02x, "
      "RemoteNum = %d, MemberNum = %u, State= %d, Priority= %d, Local Slot= %d, Device Type= 0x%x, Role= %d, "
      "Present Device Bitmap= 0x%x).\r\n",
      spdu.DomainId, spdu.StackId, spdu.Mac, spdu.RemoteNum, member_count, spdu.State, spdu.Priority, spdu.LocalSlot,
      spdu.DevType, spdu.Role, spdu.PresentDevBitmap);
}

bool IsCompatibleModel(const STK_PRO_SPDU_S& spdu, const STK_PRO_SWITCH_INFO_S& local) {
  if (STK_CompDeviceType(local.DevType, spdu.DevType, static_cast<u8>(spdu.Ctrl.RecvStackPort)) == 1) return true;
  // One older release knows this model by the number before its own.
  return local.DevType == kDeviceKM2456HI && spdu.DevType == kDeviceVB274HI &&
         pro::ReleaseOf(spdu.Ctrl.Version) == pro::kReleaseK53;
}

bool IsFromOldMaster(const STK_PRO_SPDU_S& spdu) {
  return upg::IsOldMasterMac(spdu.Ctrl.SrcMac) || upg::IsOldMasterMac(spdu.Mac);
}

// The old master is to join the old standby side: an old standby that elects follows no old master that elects, which
// would only restart to look for its side once it won. One whose side has opened its ports leads as its side did, so
// that the old master, electing for longer, hears it as the running master; one of the standby's half that speaks to
// an old master that restarted follows the master of a stack that it hears through it, or leads a side of its own,
// which the old master joins. An old master that still upgrades keeps silent once it runs; one whose hellos say that
// it runs has ended its upgrade, as with the side while this member was away, and the old standby follows it as any
// member would, to end its own as it joins.
bool LeadsSideAgainst(const STK_PRO_SPDU_S& spdu, const STK_PRO_SWITCH_INFO_S& local) {
  return local.State == STK_STATE_ELECTING && spdu.State != STK_STATE_RUNNING && upg::IsUpgrading() &&
         upg::IsOldStandby() && IsFromOldMaster(spdu);
}

// An old master that elects in an upgrade is not to win: it elects for longer, so that the side runs first and it joins
// the side. Old standbys that reach one another only through it elect among themselves through it, as through any
// member that they elect: it passes on the election packets that it does not follow, where each of them would lead a
// side of its own, and the worse restart on the lost merge once the old master has joined the better.
bool PassesOnForSide(const STK_PRO_SWITCH_INFO_S& local) {
  return local.State == STK_STATE_ELECTING && upg::IsUpgrading() && upg::IsOldMaster();
}

// Through the standby's half the old master keeps to its stack of one on the package from before, and once the side
// has opened its ports it says nothing until it comes to join. SPDUs that say that it runs come from an old master that
// has left its upgrade: on this side's package it has ended it in another stack, as with the other part of a side that
// it split; on the package from before it has rolled back, which a member of the side that was off through the
// roll-back learns only so when the old master is none of its neighbours, whose hellos would tell it. The side meets
// that stack as it would any other, and the worse of the two restarts to join the better: a member of the side that
// joins a master of the package from before rolls back, and one that takes in such a member rolls back too.
bool HasLeftItsUpgrade(const STK_PRO_SPDU_S& spdu) {
  return !upg::IsStandbyHalf() && spdu.State == STK_STATE_RUNNING && IsFromOldMaster(spdu);
}

// Through the standby's half an old master that runs this member's package, and is not this member's master still, has
// ended its part beside members that took no part, as one restarted at the start: the hellos of a neighbour tell so
// (`HoldOfOldMaster`), and its election packets tell a member that has it further off, which then joins its stack.
bool HasLeftItsHalfOnThisPackage(const STK_PRO_SPDU_S& spdu, const STK_PRO_SWITCH_INFO_S& local) {
  if (!upg::IsStandbyHalf() || spdu.State != STK_STATE_RUNNING) return false;
  const Mac* master = STK_PRO_GetMasterMac();
  if (master != nullptr && upg::IsOldMasterMac(*master)) return false;
  char version[pro::kVersionSize];
  pro::CopySpduVersion(version, spdu);
  return TextOf(version) == TextOf(local.Version);
}

bool ConcernsThisStack(const STK_PRO_SPDU_S& spdu, const STK_PRO_SWITCH_INFO_S& local) {
  if (!pub::IsLegalStackId(spdu.StackId)) return false;
  if (STK_GetBlockHelloProcFlag() == 1) {
    log::Debug("[INFO]       : The hello proc block, LCM need not handle the Spdu \r\n\r\n");
    return false;
  }
  const upg::Apart apart = upg::KeepsApart();
  const bool held = apart == upg::Apart::kFromOldMaster && IsFromOldMaster(spdu) && !HasLeftItsUpgrade(spdu);
  if (held && HasLeftItsHalfOnThisPackage(spdu, local)) upg::NoteOldMasterRestarted();
  if (held && !lcm::SeesOnlyOldMaster()) return false;
  if (apart == upg::Apart::kFromEveryPort || held) {
    if (g_stUpgradeInfo.RecvProPakct > upg::kMaxPacketsWhileIsolated) STK_UPG_RecvUpgradeFailed(nullptr, 0);
    upg::NoteHeardWhileIsolated();
    return false;
  }
  if (STK_IsBoardMaster() != 1 || spdu.DomainId != local.DomainId || !IsCompatibleModel(spdu, local)) return false;
  if (spdu.Ctrl.SrcMac == local.Mac) return false;  // it has come round the ring
  if (spdu.Mac == local.Mac) {
    log::Debug("[ERR][PRO]   : Receive Self-SPDU Packet info PktHead mac = %x:%x:%x:%x:%x:%x.\r\n", spdu.Ctrl.SrcMac);
    LogReceived(spdu);
    return false;
  }
  return true;
}

// A master that has started again elects: its hellos come from the MAC that the standby follows, but they lead no
// stack. Its loss can have missed the standby while members that heard of it wait for the standby to take over, and
// would reset once they had waited a minute: the standby counts it lost then, as the news of the loss would have had it
// do, and the master joins it. A running master says so in each of its hellos, one a step, so it is taken to have
// started again once two of its hellos in a row, not two copies of one, say electing: one between those of a running
// master comes from another switch with the master's MAC. An upgrade in service has rules of its own for the old
// master's hellos.
bool HasMasterStartedAgain(const STK_PRO_SPDU_S& spdu, const pro::Records& records) {
  return pro::IsStandby() && records.local->State == STK_STATE_RUNNING && spdu.State == STK_STATE_ELECTING &&
         records.global->ActiveMasterState == STK_STATE_ELECTING && spdu.Ctrl.SerialNumber != g_master_hello_serial &&
         pub::IsLegalStackId(records.global->ActiveMasterStackId) && !upg::IsUpgrading();
}

void RelaySpdu(STK_CTRL_WORD_S* ctrl) {
  const u32 body_length = ctrl->BodyLength >= kFullBody ? ctrl->BodyLength.Get() : kBaseBody;
  STK_PRO_SpduHostToNet(ctrl);
  STK_PRO_ForwardPacket(ctrl, kProPktSpdu, body_length);
  STK_PRO_SpduNetToHost(ctrl);
}

}  // namespace

void pro::CopySpduVersion(char (&version)[kVersionSize], const STK_PRO_SPDU_S& spdu) {
  static_assert(offsetof(STK_PRO_SPDU_S, Version) + kVersionSize <= kSpduBaseSize);
  const auto* bytes = static_cast<const char*>(static_cast<const void*>(&spdu));
  std::memcpy(version, bytes + offsetof(STK_PRO_SPDU_S, Version), kVersionSize);
}

bool pro::IsCloneOfMaster(const Mac& mac, u32 stack_id) {
  return g_clone.stack_id != 0 && !g_clone.by_count && g_clone.stack_port == 0 && g_clone.mac == mac &&
         g_clone.stack_id == stack_id;
}

void pro::CountStepOfHellos() {
  if (g_master_heard.steps_since != kStepsNeverHeard) ++g_master_heard.steps_since;
  if (g_clone.stack_id == 0 || ++g_clone.silent_steps <= kStepsOfSilentClone) return;
  log::Debug("[INFO][PRO]  : The switch with the MAC of the master has fallen silent. (StackId = %u)\r\n\r\n",
             g_clone.stack_id);
  ForgetClone();
}

void pro::ForgetClonesHeardBeforeRunning() {
  g_heard_before_running = {};
  g_clone.heard_before_running = false;
}

u32 pro::LastHelloSerialOf(const Mac& master) { return master == g_master_hello_sender ? g_master_hello_serial : 0; }

STK_ERRCODE STK_PRO_SendSpdu() {
  const pro::Records records;
  if (!records) return kProNullArgument;
  if (!pro::IsMaster()) return kFailed;
  if (HasLeftTheElection()) return kOk;

  auto spdu = pro::NewProPacket<STK_PRO_SPDU_S>(kProPktSpdu);
  if (!spdu) return kProNoMemory;
  pro::AddressToAll(spdu->Ctrl);
  spdu->Ctrl.BodyLength = kFullBody;
  spdu->Ctrl.SerialNumber = g_serial_number;
  DescribeSelf(*spdu, *records.local);
  records.global->ActiveMasterMMBNum = pro::MainBoardCount(spdu->PeerPresent);
  if (records.info->SPDUSendCount == 0) {
    LogSent(*spdu);
    records.info->SPDUSendCount = 1;
  }

  STK_PRO_SpduHostToNet(&spdu->Ctrl);
  if (upg::KeepsApart() != upg::Apart::kFromEveryPort) {
    if (STK_PRO_SendMsg(spdu.get()) != kOk) return kProSendFailed;
    pro::NoteAnnouncedAsMaster();
  }
  if (VSTK_PRO_ForwardPacket2AllRemote(spdu.get()) != kOk) return kProSendFailed;
  if (spdu.Free() != kOk) return kFailed;
  ++g_serial_number;
  return kOk;
}

STK_ERRCODE STK_PRO_RecvSpduProc(void* packet, u32 length) {
  auto* spdu = ViewPacket<STK_PRO_SPDU_S>(packet);
  const pro::Records records;
  if (spdu == nullptr || !records) return kProNullArgument;
  records.info->StandAloneTimerFlag = 0;
  records.info->StandAloneTimer = 0;
  if (records.info->SPDUNoProcCount != 0 || HasLeftTheElection()) return kOk;
  if (pro::IsShortPacket(length, kBaseLength, "Spdu")) return kOk;
  // The relay goes by this word, so it may not claim more than arrived.
  spdu->Ctrl.BodyLength = std::min<u32>(spdu->Ctrl.BodyLength, length - sizeof(STK_TLV_HEAD_S));
  STK_PRO_SpduNetToHost(&spdu->Ctrl);
  if (!ConcernsThisStack(*spdu, *records.local) || IsFromClone(*spdu, records)) return kOk;
  upg::NoteElectionPacketOf(spdu->Mac);
  char sender_version[pro::kVersionSize];
  pro::CopySpduVersion(sender_version, *spdu);
  upg::AnswerOldMasterOfRolledBackSide(spdu->Mac, spdu->State, TextOf(sender_version));
  if (pro::IsDeafToLeftMaster(*spdu)) {
    log::Debug("[INFO][PRO]  : Slave drops SPDU from the preterit master after slave switching over.\r\n\r\n");
    return kOk;
  }

  if (records.info->SPDUReceiveCount == 0) {
    LogReceived(*spdu);
    log::Key(": PRO: Receive the first SPDU packet, stack id:%u, mac:0x%02x:%02x:%02x:%02x:%02x:%02x\r\n\r\n",
             spdu->StackId, spdu->Mac);
    records.info->SPDUReceiveCount = 1;
  }
  records.local->RecSPDUFlag = 1;
  // A master is heard, running or electing, whichever stack it leads: a slave whose silence runs out while it hears one
  // joins it, or its election.
  if (spdu->State >= STK_STATE_ELECTING) pro::NoteHelloOfMaster();

  pro::NoteHelloOfHandedOverMaster(*spdu);
  if (spdu->State == STK_STATE_RUNNING) pro::NoteOldMasterRunsAgain(spdu->Ctrl.SrcMac, spdu->Ctrl.SerialNumber);
  pro::FollowMissedSwitchover(*spdu);
  if (spdu->Ctrl.SrcMac == records.global->ActiveMasterMac) {
    if (STK_PRO_RecvSpduFromMaster(&spdu->Ctrl) != kOk) return kFailed;
    return VSTK_PRO_ForwardRecvPacket2Remote(&spdu->Ctrl, kProPktSpdu, kBaseBody) == kOk ? kOk : kFailed;
  }
  if (spdu->Mac == records.global->ActiveMasterMac) {
    log::Debug("[ERR][PRO]   : Receive Master-SPDU Packet info PktHead mac = %x:%x:%x:%x:%x:%x.\r\n",
               spdu->Ctrl.SrcMac);
    LogReceived(*spdu);
    return kOk;
  }
  log::Debug("[INFO][PRO]  : Receive SPDU packet from other.\r\n\r\n");
  LogReceived(*spdu);
  return STK_PRO_RecvSpduFromOther(&spdu->Ctrl) == kOk ? kOk : kFailed;
}

STK_ERRCODE STK_PRO_RecvSpduFromMaster(STK_CTRL_WORD_S* ctrl) {
  const auto* spdu = ViewPacket<STK_PRO_SPDU_S>(ctrl);
  const pro::Records records;
  if (spdu == nullptr || !records) return kProNullArgument;
  const STK_PRO_SWITCH_INFO_S& local = *records.local;
  RelaySpdu(ctrl);
  if (HasMasterStartedAgain(*spdu, records)) {
    log::NoticeRecord(log::kPro,
                      "The master has started again; the standby counts it lost and takes over. STACKID: %u.",
                      records.global->ActiveMasterStackId)
        .Debug(log::kInfoPro);
    return pro::DeleteAloneUnit(records.global->ActiveMasterStackId);
  }
  pro::NoteHelloOfMaster(ctrl->SrcMac);
  records.info->StandAloneTimer = 0;
  // Once this member has counted its master lost, only the standby brings a master back. Until then the lost master's
  // hellos keep no silence from running out, or a member whose standby has gone too would wait for it for ever; a
  // slave that still hears them when its silence runs out elects again rather than resets.
  if (pub::IsLegalStackId(records.global->ActiveMasterStackId)) {
    records.info->SpduLostCount = 0;
    // A master keeps its MAC when it starts again under another ID, and a member that did not count it lost meanwhile
    // hears it under the new one: the master's loss is counted by that ID.
    if (spdu->StackId != records.global->ActiveMasterStackId) {
      log::Debug("[INFO][PRO]  : The master speaks under another ID. OLD-STACKID: %u, NEW-STACKID: %u.\r\n\r\n",
                 records.global->ActiveMasterStackId, spdu->StackId);
      records.global->ActiveMasterStackId = spdu->StackId;
    }
  }
  records.global->ActiveMasterMMBNum = pro::MainBoardCount(spdu->PeerPresent);
  records.global->ActiveSlotId = spdu->LocalSlot;
  records.global->ActiveMasterState = spdu->State;
  g_master_hello_serial = ctrl->SerialNumber;
  g_master_hello_sender = ctrl->SrcMac;
  NoteHelloTaken(*spdu);
  // Another stack's hellos are weighed against these. A hand-over gives the stack a master of its own priority and
  // version, which this member did not take from an election.
  records.global->ActiveMasterPriority = spdu->Priority;
  pro::CopySpduVersion(records.global->Version, *spdu);

  if (spdu->State > STK_STATE_ELECTING && local.State == STK_STATE_ELECTING && records.info->ElectionTime == 0) {
    log::NoticeRecord(log::kPro, "Received SPDU from master and election finished.");
    if (STK_PRO_StateMachineEvent(ctrl, ELECTION_FINISH) != kOk) return kFailed;
  }
  if (spdu->State == STK_STATE_RUNNING && local.State == STK_STATE_COLLECTING && local.Assigned == 1 &&
      STK_PRO_GetCfgRequestAckFlag() == 1 && STK_PRO_GetCfgClashWaitFlag() == 0) {
    // A member that is still collecting takes its master's members' lists but acknowledges none, and the loss of that
    // master can pass it by: the master may start again under the same MAC meanwhile and number its lists afresh. The
    // serial number of a list taken before joining is therefore no measure of the lists to come.
    if (local.InfoSyncSeriNum != 0) {
      log::Debug("[INFO][PRO]  : Slave clear info-sync packet serial number on joining the running stack.\r\n\r\n");
      records.local->InfoSyncSeriNum = 0;
    }
    if (STK_PRO_StateMachineEvent(ctrl, COLLECTION_FINISH) != kOk) return kFailed;
  }
  pro::CheckPresentDevBitmapOfHello(spdu->PresentDevBitmap, records.global->ActiveMasterStackId, local.StackId,
                                    ctrl->SerialNumber, ctrl->RecvStackPort);
  return kOk;
}

STK_ERRCODE STK_PRO_RecvSpduFromOther(STK_CTRL_WORD_S* ctrl) {
  const auto* spdu = ViewPacket<STK_PRO_SPDU_S>(ctrl);
  const pro::Records records;
  if (spdu == nullptr || !records) return kProNullArgument;
  pro::TakeBackStandbyLostWithMaster(*spdu);
  const bool is_from_standby =
      spdu->StackId == records.global->StandbyMasterStackId && ctrl->SrcMac == records.global->StandbyMasterMac;
  if (!IsDisabledByDad(*records.local)) {
    const bool outranks_sender = STK_PRO_IsHigherPriority(ctrl) == 0;
    if (outranks_sender && !is_from_standby) {
      log::Key(": My priority is higher; ignore the receiving SPDU packet from other.LogCnt: %d.\r\n\r\n",
               STK_GetLogCnt());
      log::NoticeRecord(log::kPro, "My priority is higher, and ignores the SPDU packet from other.");
      if (PassesOnForSide(*records.local)) RelaySpdu(ctrl);
      return kOk;
    }
    if (!is_from_standby && LeadsSideAgainst(*spdu, *records.local)) {
      log::Debug("[UPG]        : The old master elects, this member leads its side that has opened its ports.\r\n");
      return kOk;
    }
  }
  if (g_accepted_count++ % kAcceptedPerLogLine == 0) {
    log::NoticeRecord(log::kPro, "My priority is lower or the SPDU packet is from standby, master perhaps change.")
        .Debug(log::kInfo, log::kTwoEnds);
  }
  RelaySpdu(ctrl);

  const u32 old_master_id = records.global->ActiveMasterStackId;
  if (STK_PRO_StateMachineEvent(ctrl, MASTER_CHANGE) != kOk) return kFailed;
  if (records.global->ActiveMasterMac == ctrl->SrcMac) NoteHelloTaken(*spdu);
  if (records.local->StackId == old_master_id) return kOk;
  records.local->RecInfoRefFlag = 0;
  return STK_PRO_SendStkInfoReport(kProPktInfoRefresh) == kOk ? kOk : kFailed;
}

void STK_PRO_GetMemberNumFromSpdu(const STK_CTRL_WORD_S* ctrl, u32* member_count) {
  if (ctrl == nullptr || member_count == nullptr) return;
  const auto* spdu = ViewPacket<STK_PRO_SPDU_S>(ctrl);
  if (ctrl->BodyLength < kFullBody) {
    *member_count = 0;
  } else {
    *member_count = spdu->TlvType == pro::kSpduTlvMemberCount ? spdu->MemberNum.Get() : kCountOfUnknownTlv;
  }
}

STK_ERRCODE STK_PRO_GetRemoteNum(u32* leaf_count) {
  if (leaf_count == nullptr) return kProNullArgument;
  *leaf_count = 0;
  if (!vstk::IsFabricEnabled()) return kOk;
  const STK_PRO_SWITCH_INFO_S* local = pro::LocalRecord();
  if (local == nullptr) {
    log::Debug("[ERR][PRO]   : Failed to get local switch info.\r\n");
    return kFailed;
  }
  if (local->State != STK_STATE_RUNNING) return kOk;
  const VSTK_PRPRO_LC_INFO_HEAD_S* leaves = VSTK_PRO_GetRemoteInfoHead();
  if (leaves == nullptr) return kFailed;
  for ([[maybe_unused]] const auto& leaf : vstk::LcRecords(leaves->First)) ++*leaf_count;
  return *leaf_count != 0 ? kOk : kFailed;
}

}  // namespace swarm
