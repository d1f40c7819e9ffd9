/*
 * Decides whether the leaf stays with its master or follows another that a detect request
 * announces. STK_RMLCM_MasterMacCheck either drops the old master at once or starts a round of
 * probes to it, with the port toward the new one blocked. CheckMasterAliveSendCnt in
 * g_stRMLCMLocal is both the state and the clock of that round: each call of
 * VSTK_RMLCM_FastCheckMasterPro sends one probe and raises it, received answers are counted beside
 * it, and the last call keeps the old master or changes to the new.
 */
#include "vstk/leaf/lcm/detect/master_tracking.h"

#include "adp/chip/blocks.h"
#include "adp/frame/send.h"
#include "base/log.h"
#include "vstk/common/chip/port_block.h"
#include "vstk/common/packets/detect.h"
#include "vstk/common/packets/master_alive.h"
#include "vstk/leaf/lcm/link_packet.h"
#include "vstk/leaf/lcm/local_state.h"
#include "vstk/leaf/lcm/port/down.h"
#include "vstk/leaf/lcm/records.h"
#include "vstk/leaf/lcm/walks.h"

namespace swarm {
namespace {

using AlivePacket = VSTK_CHECK_MASTER_ALIVE_PKT_S;

// The send count while the old master is being checked.
constexpr u32 kFirstProbe = 100;
// The round sends eleven probes, with counts 100 to 110. The last one raises the count to 111,
// which ends the round in the same call.
constexpr u32 kLastProbe = 110;
// Two answers out of the eleven probes keep the old master; a single one does not.
constexpr u32 kAnswersToStay = 2;

bool IsChecking() { return Numbers(kFirstProbe, kLastProbe).Contains(g_stRMLCMLocal.CheckMasterAliveSendCnt); }

log::Event LogChecking() {
  return log::Debug("[INFO][LCM]  : In master check alive process. SendCnt: %u.\r\n\r\n",
                    g_stRMLCMLocal.CheckMasterAliveSendCnt);
}

// A count of 0 closes the round: late answers are then ignored and a new round may start. The new
// master's MAC is wiped as well, so it must be used or copied before this call.
void EndCheck() {
  g_stRMLCMLocal.CheckMasterAliveSendCnt = 0;
  g_stRMLCMLocal.CheckMasterAliveRecvCnt = 0;
  g_stRMLCMLocal.NewSysMasterMAC = {};
}

bool LeadsTo(u32 logic_port, const Mac& parent) { return leaf::ParentOf(logic_port).ParentDeviceMAC == parent; }

// The lower priority loses, and on a tie the greater MAC does. Priority 100 loses to a known 150;
// at equal priority a MAC ending in 02 loses to one ending in 01. Full equality is no loss.
bool LosesToKnownMaster(const VSTK_DETECT_BODY_S& body) {
  if (body.MasterPriority != g_stRMLCMLocal.MasterPriority) return body.MasterPriority < g_stRMLCMLocal.MasterPriority;
  return body.SystemMasterMAC > g_stRMLCMLocal.SysMasterMAC;
}

void BlockDuringCheck(STK_PANEL_PORT port) {
  // If the state cannot be read, the port is treated as not blocked and the block is set. Further
  // requests during the round come through here again, and the query spares them a second write.
  u32 state = adp::kUnblock;
  if (STK_GetPhyPortSTPBlockState(port, &state) == kOk && state == adp::kBlock) {
    log::Debug(
        "[INFO][LCM]  : The panelport is already block when checking old master alive and no need to set it again. Port: 0x%x.\r\n\r\n",
        port);
    return;
  }
  log::Debug("[INFO][LCM]  : Set block state of panelport when checking old master alive. Port: 0x%x.\r\n\r\n", port);
  log::Key(": Set panelport block when checking old master alive. Port: 0x%x.\r\n\r\n", port);
  VSTK_ADP_SetPhyPortSTPBlock(port, adp::kBlock);
}

bool IsAnswerOfMaster(const AlivePacket& ack, const Mac& own) {
  if (ack.PktType != kVstkPktMasterAliveAck) {
    log::Debug("[ERR][LCM]   : RMLCM:Wrong check master alive request packet type. PktType: %d.\r\n\r\n", ack.PktType);
    return false;
  }
  if (ack.DestMAC != own) {
    log::Debug(
        "[ERR][LCM]   : RMLCM:Wrong check master alive request packet dest MAC. DestMAC: 0x%02x:%02x:%02x:%02x:%02x:%02x.\r\n\r\n",
        ack.DestMAC);
    return false;
  }
  // The answer must come from the master being probed; one from another parent says nothing about
  // whether the old master lives.
  if (ack.SrcMAC != g_stRMLCMLocal.SysMasterMAC) {
    log::Debug(
        "[ERR][LCM]   : RMLCM:Wrong check master alive request packet src MAC. SrcMAC: 0x%02x:%02x:%02x:%02x:%02x:%02x.\r\n\r\n",
        ack.SrcMAC);
    return false;
  }
  return true;
}

}  // namespace

STK_ERRCODE STK_RMLCM_MasterMacCheck(const void* context, const VSTK_DETECT_BODY_S* body,
                                     VSTK_RMLCM_MEMBER_PORT_S* member) {
  if (context == nullptr || body == nullptr || member == nullptr) return kFailed;
  const VSTK_RMLCM_LOCAL_S& known = g_stRMLCMLocal;
  if (body->SystemMasterMAC == known.SysMasterMAC) return kOk;
  // A master that is neither the known one nor its standby is refused only on a port outside a
  // trunk. On a trunk member it goes on to the comparison below.
  if (body->SystemMasterMAC != known.StandByMAC && !leaf::IsTrunkMember(*member)) {
    member->PortCheckRlt = leaf::kCheckForeignMaster;
    member->DownReason = leaf::kLinkInvalid;
    return kFailed;
  }
  // The two have only changed roles.
  if (body->StandbyMasterMAC == known.SysMasterMAC) return kOk;

  // The old master is dropped at once only if the new one does not lose to it and this link's
  // protocol already runs. Otherwise the leaf could give up working links for one that is not
  // ready, so the old master is probed first.
  if (VSTK_RMLCM_LocalMasterIsBetter(body) == 1 || !leaf::IsProUp(*member)) {
    log::DebugAndKey("[INFO][LCM]  : Old master is better than new one and check old master alive.\r\n\r\n");
    // Blocked before the probing starts, so that the new link carries no traffic beside the old
    // one while the outcome is open. VSTK_RMLCM_ChangeToNewMasterPro lifts the block.
    BlockDuringCheck(member->PanelPort);
    VSTK_RMLCM_StartFastCheckMasterPro(&body->SystemMasterMAC);
  } else {
    log::DebugAndKey("[INFO][LCM]  : New master is better than old one and turn down old master.\r\n\r\n");
    VSTK_TurnLogicportProDownByPRMAC(&known.SysMasterMAC);
  }
  return kOk;
}

u32 VSTK_RMLCM_LocalMasterIsBetter(const VSTK_DETECT_BODY_S* body) {
  // Without a request there is no rival, so the known master counts as better.
  if (body == nullptr) return 1;
  log::Debug(
      "[INFO][LCM]  : Compare new master with old one. NewMasterPriority: %u, OldMasterPriority: %u, NewMasterMAC: 0x%02x:%02x:%02x:%02x:%02x:%02x, OldMasterMAC: 0x%02x:%02x:%02x:%02x:%02x:%02x.\r\n\r\n",
      body->MasterPriority, g_stRMLCMLocal.MasterPriority, body->SystemMasterMAC, g_stRMLCMLocal.SysMasterMAC);
  return LosesToKnownMaster(*body) ? 1 : 0;
}

STK_ERRCODE VSTK_RMLCM_MasterChgProc(const VSTK_DETECT_BODY_S* body) {
  if (body == nullptr) return kFailed;
  bool from_parent = false;
  // The sender's own MAC is looked up here, not the master it announces: only a device already
  // recorded as parent of some logic port may cause a change.
  for (u32 number : leaf::LogicPortIds()) from_parent = from_parent || LeadsTo(number, body->SysMac);
  // kFailed here also means that no change is due. An equal rival does not lose, so it goes
  // through.
  if (!from_parent || LosesToKnownMaster(*body)) return kFailed;

  if (leaf::IsKnownMac(g_stRMLCMLocal.SysMasterMAC)) VSTK_TurnLogicportProDownByPRMAC(&g_stRMLCMLocal.SysMasterMAC);
  return kOk;
}

STK_ERRCODE VSTK_RMLCM_StartFastCheckMasterPro(const Mac* new_master) {
  if (new_master == nullptr) return kNullArgument;
  // Requests keep arriving during a round. Without this test each would set the count back to 100
  // and the round would never end. The first new master stays the candidate; one named later is
  // ignored until the round is over. The test also covers 111, when the probes are spent but the
  // round is not yet closed.
  if (g_stRMLCMLocal.CheckMasterAliveSendCnt >= kFirstProbe) {
    log::Debug("[INFO][LCM]  : Fast check master has already started. SendCnt: %u.\r\n\r\n",
               g_stRMLCMLocal.CheckMasterAliveSendCnt);
    return kOk;
  }
  log::DebugAndKey("[INFO][LCM]  : Start to check old master alive.\r\n\r\n");
  g_stRMLCMLocal.CheckMasterAliveSendCnt = kFirstProbe;
  g_stRMLCMLocal.CheckMasterAliveRecvCnt = 0;
  g_stRMLCMLocal.NewSysMasterMAC = *new_master;
  return kOk;
}

u32 VSTK_RMLCM_IsInFastCheckMasterPro() {
  if (!IsChecking()) return 0;
  LogChecking();
  return 1;
}

// Made to be called repeatedly. Outside a round the count is 0 and the call does nothing.
STK_ERRCODE VSTK_RMLCM_FastCheckMasterPro() {
  u32& sent = g_stRMLCMLocal.CheckMasterAliveSendCnt;
  if (IsChecking()) {
    LogChecking().KeyCopy();
    VSTK_RMLCM_SendCheckMasterAliveReq();
    // Raised whether or not the probe could be sent, so a failing send cannot keep the round open.
    ++sent;
  }
  if (sent <= kLastProbe) return kOk;

  const u32 answers = g_stRMLCMLocal.CheckMasterAliveRecvCnt;
  log::DebugAndKey("[INFO][LCM]  : Out master check alive process. SendCnt: %u, RecvCnt :%u.\r\n\r\n", sent, answers);
  if (answers >= kAnswersToStay) {
    VSTK_RMLCM_MaintainOldMasterPro();
  } else {
    // If the change fails before it closes the round, the count stays at 111: the next call sends
    // no probe but decides again.
    VSTK_RMLCM_ChangeToNewMasterPro();
  }
  return kOk;
}

STK_ERRCODE VSTK_RMLCM_SendCheckMasterAliveReq() {
  log::DebugAndKey("[INFO][LCM]  : Remote send check master alive request packet to parent.\r\n\r\n");
  const leaf::LocalInfo* local = VSTK_RMLCM_GetLCMLocalInfo();
  if (local == nullptr) return kFailed;
  auto request = leaf::NewLinkPacket<AlivePacket>(kVstkPktMasterAliveReq);
  if (!request) return kLcmNoMemory;

  request->Ctrl.SendMode = STK_SEND_MODE_FABRIC_PORT;
  request->Ctrl.SrcMac = local->Mac;
  request->PktType = kVstkPktMasterAliveReq;
  request->DestMAC = g_stRMLCMLocal.SysMasterMAC;
  request->SrcMAC = local->Mac;
  request->SendIndex = g_stRMLCMLocal.CheckMasterAliveSendCnt;
  log::DebugAndKey(
      "[INFO][LCM]  : CheckMasterAliveRequestPacket: DestMAC: 0x%02x:%02x:%02x:%02x:%02x:%02x, SrcMAC: 0x%02x:%02x:%02x:%02x:%02x:%02x, PktType: %d, SendCnt :%u.\r\n\r\n",
      request->DestMAC, request->SrcMAC, request->PktType, request->SendIndex);

  // One packet serves all logic ports that lead to the old master; only the outgoing port is
  // rewritten. A failed send is logged and the remaining ports are still tried, so the master can
  // be reached over any of them.
  for (u32 number : leaf::LogicPortIds()) {
    if (!LeadsTo(number, request->DestMAC)) continue;
    request->Ctrl.OutPort = number;
    log::Debug("[INFO][LCM]  : CheckMasterAliveRequestPacket: SendLogicport: %u.\r\n\r\n", number);
    if (const STK_ERRCODE rc = STK_SendPacket(request.get(), request.size()); rc != kOk) {
      log::Debug("[ERR][LCM]   : Send check master alive packet failed. Ret: 0x%x, SendLogicport: 0x%x.\r\n\r\n", rc,
                 number);
    }
  }
  return kOk;
}

STK_ERRCODE VSTK_RMLCM_RecvCheckMasterAliveAck(void* packet, u32 length) {
  const auto* ack = log::CheckedView<AlivePacket>(packet, length, "RecvCheckMasterAliveAck");
  if (ack == nullptr) return kLcmNullArgument;
  log::DebugAndKey(
      "[KEY]        : Remote receive master check alive ack packet. PktType: %d, SendIndex: %u, DestMAC: 0x%02x:%02x:%02x:%02x:%02x:%02x, SrcMAC: 0x%02x:%02x:%02x:%02x:%02x:%02x.\r\n\r\n\r\n",
      ack->PktType, ack->SendIndex, ack->DestMAC, ack->SrcMAC);
  // An answer outside a round is dropped with kOk, as it is merely late and must not count toward
  // a later round.
  if (VSTK_RMLCM_IsInFastCheckMasterPro() != 1) {
    log::Debug("[ERR][LCM]   : Current is not in fast check master process. SendCnt: %u.\r\n\r\n",
               g_stRMLCMLocal.CheckMasterAliveSendCnt);
    return kOk;
  }
  const leaf::LocalInfo* local = VSTK_RMLCM_GetLCMLocalInfo();
  if (local == nullptr || !IsAnswerOfMaster(*ack, local->Mac)) return kFailed;

  const u32 answers = ++g_stRMLCMLocal.CheckMasterAliveRecvCnt;
  log::DebugAndKey("[INFO][LCM]  : Plus remote local check master alive receive count. RevCnt: %u.\r\n\r\n", answers);
  return kOk;
}

STK_ERRCODE VSTK_RMLCM_ChangeToNewMasterPro() {
  leaf::LocalInfo* local = VSTK_RMLCM_GetLCMLocalInfo();
  if (local == nullptr) return kFailed;
  // Copied because the steps below alter the shared record, and EndCheck clears this field.
  const Mac new_master = g_stRMLCMLocal.NewSysMasterMAC;
  log::DebugAndKey("[INFO][LCM]  : Remote change to new master. NewMasterMAC: 0x%02x:%02x:%02x:%02x:%02x:%02x.\r\n\r\n",
                   new_master);

  // The old links go down before the new ports are unblocked, so that the two masters' links do
  // not forward side by side.
  VSTK_TurnLogicportProDownByPRMAC(&g_stRMLCMLocal.SysMasterMAC);
  g_stRMLCMLocal.SysMasterMAC = {};  // the next detect request fills it

  for (auto [number, port] : leaf::LogicPorts(*local)) {
    if (!LeadsTo(number, new_master)) continue;
    log::Debug(
        "[INFO][LCM]  : Find logicport linked to new master when canceling its block state. Logicport: %u.\r\n\r\n",
        number);
    // Only members whose protocol is up are unblocked; the others keep their state here.
    for (const leaf::Member& member : leaf::ProUpMembers(port)) {
      log::Debug(
          "[INFO][LCM]  : Cancel block state of panelport when finishing checking old master alive. Port: 0x%x.\r\n\r\n",
          member.PanelPort);
      VSTK_ADP_CancelPortSTPBlock(member.PanelPort, g_stRMLCMLocal.LocatedSlotID);
    }
  }
  EndCheck();
  return kOk;
}

STK_ERRCODE VSTK_RMLCM_MaintainOldMasterPro() {
  log::DebugAndKey("[INFO][LCM]  : Remote maintain old master. OldMasterMAC: 0x%02x:%02x:%02x:%02x:%02x:%02x.\r\n\r\n",
                   g_stRMLCMLocal.SysMasterMAC);
  // The losing candidate's links are taken down rather than unblocked. This has to come before
  // EndCheck, which wipes the MAC that names them.
  VSTK_TurnLogicportProDownByPRMAC(&g_stRMLCMLocal.NewSysMasterMAC);
  EndCheck();
  return kOk;
}

STK_ERRCODE VSTK_TurnLogicportProDownByPRMAC(const Mac* parent) {
  if (parent == nullptr) return kFailed;
  // A copy: losing the neighbour clears the records that callers point into.
  const Mac mac = *parent;
  // A parent may be reached through more than one logic port, so the search does not stop at the
  // first. No match is not an error.
  for (u32 number : leaf::LogicPortIds()) {
    if (!LeadsTo(number, mac)) continue;
    log::Debug(
        "[INFO][LCM]  : RMLCM turn logic port's pro state down.PR-MAC:0x%02x:%02x:%02x:%02x:%02x:%02x, LOGIC-PORT:%u.\r\n\r\n",
        mac, number);
    VSTK_RMLCM_LogPortDownProc(number);
  }
  return kOk;
}

}  // namespace swarm
