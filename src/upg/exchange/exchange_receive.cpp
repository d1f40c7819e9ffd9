// The requests of the other half of the stack, and its acknowledgements.
#include <algorithm>

#include "base/log.h"
#include "base/stack_limits.h"
#include "lcm/link/upgrade_hold.h"
#include "pro/records.h"
#include "pro/send.h"
#include "pub/debug_log.h"
#include "upg/checks.h"
#include "upg/exchange/exchange.h"
#include "upg/product.h"
#include "upg/report/report.h"
#include "upg/report/report_time.h"
#include "upg/side/ask.h"
#include "upg/side/side.h"
#include "upg/state_machine.h"
#include "upg/stored/boot_files.h"

namespace swarm {
namespace {

using Control = const STK_CTRL_WORD_S&;

constexpr u32 kBareLength = kFullLength<BarePacket>;
constexpr u32 kEntryHeadSize = sizeof(STK_TLV_HEAD_S);

u32 ClaimedPayload(Control ctrl) { return ctrl.BodyLength - u32{sizeof(ctrl)}; }

// What a member of the old standby side does with a packet of the exchange: the old master's are for the whole
// side, and the side's master answers for the side.
enum class OnSide {
  kActs,              // every member takes it, and passes it on
  kPassesOn,          // it is for the old master: passed on toward it
  kTakenWhereItLands  // an answer between neighbours, or passed on by the member that takes it
};

// How a packet type departs from the common checks.
struct Admission {
  u32 MinLength = kBareLength;
  bool TakesOwnEcho = false;
  STK_ERRCODE WithoutRecords = kOk;  // other than kOk: the member records must exist
  OnSide Side = OnSide::kActs;
};

bool IsOnOldStandbySide() { return upg::IsUpgrading() && upg::IsOldStandby(); }

// Passes the packet on through the side, before taking it, which may reboot this member.
bool PassOnThroughSide(const BarePacket& whole, const Admission& admission) {
  Control ctrl = whole.Ctrl;
  if (upg::IsOldMasterMac(ctrl.SrcMac)) upg::NoteHeardFromOldMaster();
  if (admission.Side != OnSide::kTakenWhereItLands && !pro::IsFromMe(ctrl))
    pro::PassOnExchange(&ctrl, whole.Head.Type, whole.Head.BodyLength);
  switch (admission.Side) {
    case OnSide::kActs:
    case OnSide::kTakenWhereItLands:
      return true;
    case OnSide::kPassesOn:
      return false;
  }
  return false;
}

// Runs the handler for a whole packet of another member, on the master board.
template <typename Handler>
STK_ERRCODE Receive(const void* packet, u32 length, const char* name, Handler handle, Admission admission = {}) {
  if (packet == nullptr) return kProNullArgument;
  if (pro::IsShortPacket(length, admission.MinLength, name)) return kOk;
  if (admission.WithoutRecords != kOk && pro::LocalRecord() == nullptr) return admission.WithoutRecords;
  const BarePacket& whole = *ViewPacket<BarePacket>(packet);
  Control ctrl = whole.Ctrl;
  if ((!admission.TakesOwnEcho && pro::IsFromMe(ctrl)) || !upg::OnMasterBoard()) return kOk;
  if (IsOnOldStandbySide() && !PassOnThroughSide(whole, admission)) return kOk;
  return handle(ctrl);
}

// What the sender claims, but no more than has arrived.
u32 ReceivedPayload(Control ctrl, u32 length) { return std::min(ClaimedPayload(ctrl), length - kBareLength); }

// Hands over each entry of that type which is long enough to hold the fields of Entry.
template <typename Entry, typename Handler>
void ForEachEntry(Control ctrl, u32 total, upg::EntryType type, Handler handle) {
  const auto* payload = static_cast<const u8*>(static_cast<const void*>(&ctrl + 1));
  u32 offset = 0;
  do {
    log::Debug("[UPG]        : Total length is %u, MsgParLen: %u.\r\n", total, offset);
    if (total - offset < kEntryHeadSize) return;
    STK_TLV_HEAD_S head{};
    std::memcpy(&head, payload + offset, sizeof(head));
    if (head.Length > total - offset - kEntryHeadSize) {
      log::Debug("[UPG]        : Invalid total length is %u, MsgParLen: %u, TlvLen: %u.\r\n", total, offset,
                 head.Length);
      return;
    }
    const u32 size = kEntryHeadSize + head.Length;
    if (head.Type == type && size >= offsetof(Entry, Reserved)) {
      Entry entry{};
      std::memcpy(&entry, payload + offset, offsetof(Entry, Reserved));
      handle(entry);
    }
    offset += size;
  } while (offset < total);
}

void TakeRollType(const STK_UPG_ROLLBACK_TLV_S& entry) {
  // A late echo must not rewrite the result of an upgrade that is over.
  if (g_stUpgradeInfo.FsmState != STK_UPG_STATE_IDLE) g_stUpgradeInfo.Report.UpgradeRslt = entry.RollType;
  log::Debug("[UPG]        : Receive peer device back, rolltype is %d.\r\n", entry.RollType);
}

void TakeLeafReport(const STK_UPG_LEAF_REPORT_TLV_S& entry) {
  STK_UPG_MEMBER_REPORT_S* leaf = STK_UPG_GetReportByStackID(entry.LeafID);
  if (leaf == nullptr) return;
  leaf->Status = entry.Status;
  leaf->EndTime = upg::TimeFromSeconds(entry.LocTime);
  log::Debug("[UPG]        : End report member %d success.\r\n", entry.LeafID);
}

STK_ERRCODE AcknowledgeAndRaise(Control request, u32 ack_type, u32 event) {
  STK_UPG_SendUpgradeAckMsg(ack_type, &request);
  STK_UPG_FsmTansfer(event);
  return kOk;
}

STK_ERRCODE DropResendsAndRaise(u32 request_type, u32 event) {
  STK_UPG_ClearResendMsg(request_type);
  STK_UPG_FsmTansfer(event);
  return kOk;
}

// The roll-back that this member of the side sends on before it takes it, and its roll type.
struct PassedOnRollBack {
  bool Pending = false;
  u32 RollType = upg::kResultNone;
};
PassedOnRollBack passed_on{};

// As the roll-back's receiver does: the error event of the state that the member is in now, which rejects it once
// the upgrade is over.
void TakeRollBack(u32 roll_type) {
  passed_on = {};
  STK_UPG_FsmTansfer(upg::ErrorEventOf(g_stUpgradeInfo.FsmState));
  if (roll_type != upg::kResultNone) upg::FollowOldMastersRollBack(roll_type);
}

void TakeOnceAnswered() {
  if (passed_on.Pending && !upg::RollBackAwaitsAnswer()) TakeRollBack(passed_on.RollType);
}

STK_ERRCODE ReportStandbyParentDone() {
  u32 spine = 0;
  if (STK_UPG_GetSpineIDByGroup(upg::kRoleOldStandby, &spine) != kOk) return kFailed;
  STK_UPG_MEMBER_REPORT_S* report = STK_UPG_GetReportByStackID(spine);
  if (report == nullptr) return kFailed;
  report->Status = upg::kStatusFinished;
  report->EndTime = upg::Now();
  log::Debug("[UPG]        : End report member %u success.\r\n", report->StackID);
  STK_UPG_StartReportByGroup(report->GroupID);
  return kOk;
}

}  // namespace

void upg::TendRollBackPassedOn() {
  if (!IsOnOldStandbySide()) passed_on = {};
  TakeOnceAnswered();
}

bool upg::HoldsRollBackPassedOn() { return IsOnOldStandbySide() && passed_on.Pending; }

bool upg::TakeRollBackPassedOnInstead() {
  if (!IsOnOldStandbySide()) passed_on = {};
  if (!passed_on.Pending) return false;
  log::Debug("[UPG]        : The member resets while it sends the roll-back on, take the roll-back first.\r\n");
  TakeRollBack(passed_on.RollType);
  return g_stUpgradeInfo.UpgradeReboot == 1;
}

u32 upg::ErrorEventOf(u32 state) {
  switch (state) {
    case STK_UPG_STATE_STANDBY:
      return STK_UPG_EVENT_STANDBY_ERROR;
    case STK_UPG_STATE_STANDBY_GROUP:
      return STK_UPG_EVENT_STANDBY_GROUP_ERROR;
    case STK_UPG_STATE_MASTER_GROUP:
      return STK_UPG_EVENT_MASTER_GROUP_ERROR;
    default:
      return STK_UPG_EVENT_BUTT;
  }
}

STK_ERRCODE STK_UPG_RecvProRollBack(void* packet, u32 length) {
  const auto roll_back = [length](Control ctrl) {
    if (const u32 claimed = ClaimedPayload(ctrl); claimed > sizeof(STK_UPG_ROLLBACK_TLV_S)) {
      log::Debug("[UPG]        : Total length is too long, MsgLen: %u.\r\n", claimed);
      return kFailed;
    }
    u32 roll_type = upg::kResultNone;
    ForEachEntry<STK_UPG_ROLLBACK_TLV_S>(ctrl, ReceivedPayload(ctrl, length), upg::kEntryRollBack,
                                         [&roll_type](const STK_UPG_ROLLBACK_TLV_S& entry) {
                                           TakeRollType(entry);
                                           roll_type = entry.RollType;
                                         });
    upg::NoteUpgradeEndedBy(ctrl.SrcMac);
    // A neighbour that sends a roll-back has one: what this member sends on need not reach it.
    const bool answered = upg::NoteRollBackCameIn(ctrl.RecvStackPort);
    STK_UPG_SendUpgradeAckMsg(kProPktRollBackAck, &ctrl);
    if (!IsOnOldStandbySide()) passed_on = {};  // it has gone back otherwise meanwhile
    if (passed_on.Pending) {
      if (answered) TakeOnceAnswered();
      return kOk;
    }
    // A member of the side sends the roll-back on until each neighbour has it, and takes it only then: taken at once,
    // it would reset before a copy lost on the way could go again.
    const u32 sent_on = roll_type != upg::kResultNone ? roll_type : u32{g_stUpgradeInfo.Report.UpgradeRslt};
    if (IsOnOldStandbySide() && upg::SendRollBackOnUntilAnswered(sent_on)) {
      log::Debug("[UPG]        : The roll-back goes on to the neighbours first, it is taken once they have it.\r\n");
      passed_on = {true, roll_type};
      return kOk;
    }
    TakeRollBack(roll_type);
    return kOk;
  };
  return Receive(packet, length, "ProRollBack", roll_back, {.MinLength = kBareLength + kEntryHeadSize});
}

STK_ERRCODE STK_UPG_RecvProRollBackAck(void* packet, u32 length) {
  const auto settle = [](Control ctrl) {
    log::Debug("[UPG]        : Standby receive clearing cfg ack from Master. uiPacketIndex = %u\r\n", ctrl.MsgKey);
    // A roll-back that a member of the side sends on goes until each neighbour has it: an answer ends it on its port.
    if (upg::NoteRollBackAnsweredOn(ctrl.RecvStackPort)) {
      TakeOnceAnswered();
      return kOk;
    }
    if (upg::RollBackAwaitsAnswer()) return kOk;
    return STK_UPG_ClearResendMsg(kProPktRollBack);
  };
  // An answer between neighbours: passed on, it would end the roll-back on a port whose member never had it.
  return Receive(packet, length, "ProRollBackAck", settle,
                 {.MinLength = upg::kShortestBareLength, .TakesOwnEcho = true, .Side = OnSide::kTakenWhereItLands});
}

STK_ERRCODE STK_UPG_RecvStandByOver(void* packet, u32 length) {
  const auto finish_half = [](Control ctrl) {
    AcknowledgeAndRaise(ctrl, kProPktStandbyOverAck, STK_UPG_EVENT_STANDBY_OVER);
    const upg::Product product;
    if (!product) return kFailed;
    if (product.IsChassis()) return kOk;
    if (!product.IsFabricBox()) {
      STK_UPG_FsmTansfer(STK_UPG_EVENT_CLOSE_PORT);
      return kOk;
    }
    const bool leaves_are_next = g_stUpgradeInfo.FsmState == STK_UPG_STATE_STANDBY_GROUP && !upg::IsOldStandby();
    return leaves_are_next ? ReportStandbyParentDone() : kOk;
  };
  return Receive(packet, length, "StandByOver", finish_half, {.Side = OnSide::kPassesOn});
}

STK_ERRCODE STK_UPG_RecvStandByOverAck(void* packet, u32 length) {
  return Receive(packet, length, "StandByOverAck", [](Control ctrl) {
    // Only the old master answers for its half. A member that takes no part, as one that booted the new package and has
    // not yet joined the side, answers the word as any member outside an upgrade does: taken, it would have the side
    // open while the old master still forwards. The side tells the old master on until it answers.
    if (IsOnOldStandbySide() && !upg::IsOldMasterMac(ctrl.SrcMac)) {
      log::Debug(
          "[UPG]        : Old Standby drops the answer of %02x:%02x:%02x:%02x:%02x:%02x, which is not the old master.\r\n",
          ctrl.SrcMac);
      return kOk;
    }
    log::Debug(
        "[UPG]        : Old Standby receives old Master ACK , delete resend message. Index:%#x,LogCnt :%d.\r\n\r\n",
        ctrl.MsgKey, STK_GetLogCnt());
    if (IsOnOldStandbySide()) upg::RaiseSideEvent(upg::SideEvent::kWordAnswered);
    return DropResendsAndRaise(kProPktStandbyOver, STK_UPG_EVENT_STANDBY_OVER);
  });
}

STK_ERRCODE STK_UPG_RecvOpenAllPort(void* packet, u32 length) {
  const auto open = [](Control ctrl) {
    const bool opens_side = IsOnOldStandbySide() && upg::IsStandbyHalf();
    // Either the old master's came round by the side, or the side counted the old master lost: the side holds back
    // from the old master until it hears from it again.
    if (opens_side) {
      upg::RaiseSideEvent(upg::IsOldMasterMac(ctrl.SrcMac) ? upg::SideEvent::kOpenedByOldMaster
                                                           : upg::SideEvent::kOpenedBySide);
    }
    // The side's master keeps telling the old master until the old master answers, as after cut links.
    if (!IsOnOldStandbySide() || upg::IsOldMasterMac(ctrl.SrcMac)) STK_UPG_ClearResendMsg(kProPktStandbyOver);
    AcknowledgeAndRaise(ctrl, kProPktOpenAllPortAck, STK_UPG_EVENT_OPEN_PORT);
    // A member of the side that opens says so to its neighbours too, until they answer: a copy passed on may be lost.
    if (opens_side && !upg::IsStandbyHalf()) STK_UPG_SendOpenAllPort();
    return kOk;
  };
  return Receive(packet, length, "OpenAllPort", open, {.WithoutRecords = kFailed});
}

STK_ERRCODE STK_UPG_RecvOpenAllPortAck(void* packet, u32 length) {
  const auto answered = [](Control ctrl) {
    log::Debug("[UPG]        : Open all port ack msg from standby. uiPacketIndex = %u\r\n", ctrl.MsgKey);
    STK_UPG_ClearResendMsg(kProPktOpenAllPort);
    if (IsOnOldStandbySide()) return kOk;  // an old standby's OpenAllPort reached the next of its side
    if (!upg::Product()) return kFailed;
    STK_UPG_INFO_S& info = g_stUpgradeInfo;
    if (info.UpgradeMode == upg::kModeRebootDelay && info.RebootDelay == 0 && info.RebootDelaySet != 1) {
      info.RebootDelaySet = 1;
      info.RebootDelay = upg::kRebootDelaySeconds;
    }
    STK_UPG_FsmTansfer(STK_UPG_EVENT_OPEN_PORT);
    return kOk;
  };
  return Receive(packet, length, "OpenAllPortAck", answered, {.Side = OnSide::kTakenWhereItLands});
}

STK_ERRCODE STK_UPG_RecvStandByGrpOver(void* packet, u32 length) {
  const auto finish_group = [length](Control ctrl) {
    if (const u32 total = ReceivedPayload(ctrl, length); total != 0) {
      log::Debug("[UPG]        : Receive standby group over msg, MsgLen is %d.\r\n", total);
      ForEachEntry<STK_UPG_LEAF_REPORT_TLV_S>(ctrl, total, upg::kEntryLeafReport, TakeLeafReport);
    }
    AcknowledgeAndRaise(ctrl, kProPktStandbyGroupOverAck, STK_UPG_EVENT_STANDBY_GROUP_OVER);
    STK_UPG_FsmTansfer(STK_UPG_EVENT_CLOSE_PORT);
    return kOk;
  };
  return Receive(packet, length, "StandByGrpOver", finish_group,
                 {.WithoutRecords = kProNullArgument, .Side = OnSide::kPassesOn});
}

STK_ERRCODE STK_UPG_RecvStandByGrpOverAck(void* packet, u32 length) {
  return Receive(packet, length, "StandByGrpOverAck", [](Control ctrl) {
    log::Debug(
        "[UPG]        : Old Standby receives old Master ACK group info , delete resend message. Index:%#x,LogCnt :%d.\r\n\r\n",
        ctrl.MsgKey, STK_GetLogCnt());
    return DropResendsAndRaise(kProPktStandbyGroupOver, STK_UPG_EVENT_STANDBY_GROUP_OVER);
  });
}

STK_ERRCODE STK_UPG_RecvMasterGrpOver(void* packet, u32 length) {
  const auto finish = [](Control ctrl) {
    STK_UPG_SendUpgradeAckMsg(kProPktMasterGroupOverAck, &ctrl);
    // Every member of the side ends its upgrade on this answer. The old master, back among them, may stand between
    // two parts of the stack (a cable of the side cut once it joined them): those beyond its other port hear the
    // answer only from it.
    if (upg::IsOldMaster()) {
      STK_CTRL_WORD_S beyond = ctrl;
      beyond.RecvStackPort = OtherStackPort(ctrl.RecvStackPort);
      if (lcm::LeadsPastOtherPort(beyond.RecvStackPort)) STK_UPG_SendUpgradeAckMsg(kProPktMasterGroupOverAck, &beyond);
    }
    upg::EndWholeOnGroupOverOfSide(ctrl.SrcMac);
    upg::NoteEndOfMastersUpgrade();
    STK_UPG_FsmTansfer(STK_UPG_EVENT_MASTER_GROUP_OVER);
    return kOk;
  };
  return Receive(packet, length, "MasterGrpOver", finish, {.Side = OnSide::kPassesOn});
}

STK_ERRCODE STK_UPG_RecvMasterGrpOverAck(void* packet, u32 length) {
  return Receive(packet, length, "MasterGrpOverAck", [](Control ctrl) {
    log::Debug(
        "[UPG]        : Old Standby receives old Master ACK group over , delete resend message. Index:%#x,LogCnt :%d.\r\n\r\n",
        ctrl.MsgKey, STK_GetLogCnt());
    // A member that joined its side after the side opened its ports missed the opening, and still holds them shut:
    // the end of the upgrade opens them as the opening would have, and ends its upgrade with the side's.
    if (upg::IsOldStandby() && upg::IsStandbyHalf()) {
      STK_UPG_ClearResendMsg(kProPktMasterGroupOver);
      upg::FinishLateOldStandby();
      return kOk;
    }
    return DropResendsAndRaise(kProPktMasterGroupOver, STK_UPG_EVENT_MASTER_GROUP_OVER);
  });
}

STK_ERRCODE STK_UPG_RecvOldMasterReady(void* packet, u32 length) {
  const auto take = [](Control ctrl) {
    log::Debug("[UPG]        : Old Standby receives old Master online info.\r\n");
    // The old master says that it is ready only once it has rebooted and joined. A member of the side that has it in
    // the standby's half missed the OpenAllPort, or took the answer of a restarted old master for a word answered: it
    // opens as on the old master's restart, and the old master tells it again until the side's master, open by then,
    // answers. Answered now, it would be taken in a state that ignores it, and the old master would wait for ever.
    if (IsOnOldStandbySide() && upg::IsStandbyHalf()) {
      if (upg::IsOldMasterMac(ctrl.SrcMac)) upg::NoteOldMasterRestarted();
      return kOk;
    }
    // The side's master alone ends the half, and alone answers: the rest of the side passes the word on to it, and
    // its answer back, so that the old master tells it again until it has the word. Each of them notes the word, so
    // that the member that comes to lead the side when its master is lost knows that the old master was ready.
    if (IsOnOldStandbySide() && !upg::SpeaksForSide()) {
      if (upg::IsOldMasterMac(ctrl.SrcMac)) upg::RaiseSideEvent(upg::SideEvent::kOldMasterReady);
      return kOk;
    }
    return AcknowledgeAndRaise(ctrl, kProPktOldMasterReadyAck, STK_UPG_EVENT_OLD_MASTER_ONLINE);
  };
  return Receive(packet, length, "OldMasterReady", take);
}

STK_ERRCODE STK_UPG_RecvOldMasterReadyAck(void* packet, u32 length) {
  const auto settle = [](Control ctrl) {
    log::Debug(
        "[UPG]        : Old Standby receives old Master ACK ready info , delete resend message. Index:%#x,LogCnt :%d.\r\n\r\n",
        ctrl.MsgKey, STK_GetLogCnt());
    return STK_UPG_ClearResendMsg(kProPktOldMasterReady);
  };
  return Receive(packet, length, "OldMasterReadyAck", settle, {.Side = OnSide::kPassesOn});
}

STK_ERRCODE STK_UPG_RecvMasterStartUpg(void* packet, u32 length) {
  return Receive(packet, length, "MasterStartUpg", [](Control ctrl) {
    log::Debug("[UPG]        : Old Standby receives old Master start upgrading.\r\n");
    // The old master is back, on the new release: the side may speak to it as to any member.
    if (upg::IsOldMasterMac(ctrl.SrcMac)) upg::RaiseSideEvent(upg::SideEvent::kOldMasterBackAgain);
    return AcknowledgeAndRaise(ctrl, kProPktMasterStartUpgAck, STK_UPG_EVENT_MASTER_START);
  });
}

STK_ERRCODE STK_UPG_RecvMasterStartUpgAck(void* packet, u32 length) {
  const auto settle = [](Control ctrl) {
    log::Debug(
        "[UPG]        : Old Master receives old Standby ACK start upgrade info , delete resend message. Index:%#x,LogCnt :%d.\r\n\r\n",
        ctrl.MsgKey, STK_GetLogCnt());
    return STK_UPG_ClearResendMsg(kProPktMasterStartUpg);
  };
  return Receive(packet, length, "MasterStartUpgAck", settle, {.Side = OnSide::kTakenWhereItLands});
}

STK_ERRCODE STK_UPG_RecvUpgradeFailed(void*, u32) {
  // Only an upgrade that runs fails so. A member that has ended one, and still holds its ports shut as it waits for the
  // reboot of its roll-back, counts on what it hears: that upgrade's result stands.
  if (g_stUpgradeInfo.FsmState != STK_UPG_STATE_IDLE)
    g_stUpgradeInfo.Report.UpgradeRslt = upg::kResultHeardWhileIsolated;
  STK_UPG_FsmTansfer(STK_UPG_EVENT_UPGRADE_FAILED);
  return kOk;
}

}  // namespace swarm
