/*
 * Plays the chassis side of a leaf's uplinks over simulated time. Play advances the switch in
 * half-second steps, hands the packets the leaf has sent since the last look to Answer, and then
 * lets Announce repeat the chassis's detect request, SPDU and heartbeat on the cables where the
 * leaf has been heard. The leaf has to speak first, since nothing is announced on a cable before a
 * valid detect request has left by it. Replies go out on the same cable, and a test reads the
 * outcome of the slot assignment from assignment_acknowledged.
 */
#pragma once

#include <chrono>
#include <vector>

#include "adp/frame/frame.h"
#include "base/model.h"
#include "pro/election/spdu.h"
#include "pro/packet_types.h"
#include "support/switch.h"
#include "vstk/common/packets/assign.h"
#include "vstk/common/packets/config_check.h"
#include "vstk/common/packets/heartbeat.h"
#include "vstk/common/packets/lc_info.h"
#include "vstk/leaf/lcm/link_packet.h"
#include "vstk/leaf/leaf_records.h"

namespace swarm::leaf {

// A chassis parent as a leaf sees it: only frames on the uplinks. It goes by what it hears, never by the leaf's
// records.
class ScriptedChassis {
 public:
  static constexpr u32 kStackId = 1;
  static constexpr u32 kFabricPort = 30;  // beyond those of a box

  struct Cable {
    STK_PANEL_PORT LeafPort;
    u32 Board;
    bool Heard = false;  // the leaf's requests arrive, and are a chassis leaf's
  };

  void Plug(STK_PANEL_PORT leaf_port, u32 board) {
    cables.push_back({leaf_port, board});
    test::LinkUp(leaf_port);
  }

  // The duration is rounded up to whole periods, so 1200 ms runs three steps of 500 ms. read_
  // survives between calls, which keeps a packet from being answered twice.
  void Play(std::chrono::milliseconds duration) {
    constexpr std::chrono::milliseconds kPeriod(500);
    for (; duration.count() > 0; duration -= kPeriod) {
      test::Run(kPeriod);
      const std::vector<test::SentPacket> sent = test::SentPackets();
      for (; read_ < sent.size(); ++read_) Answer(sent[read_]);
      for (const Cable& cable : cables) {
        if (cable.Heard) Announce(cable);
      }
    }
    // Gives the leaf another 100 ms to take in the last step's announcements; what it sends in
    // that time is answered by the next Play.
    test::Run(kPeriod / 5);
  }

  template <typename Packet>
  static void Send(const Cable& cable, u32 module, u32 type, Packet packet) {
    // A chassis has three protocol packet types of its own from 10 on.
    if (module == STK_PKT_MODULE_VSTK_PRO && type >= 10) type += 3;
    packet.Head = STK_PKT_HEAD_S::For(module, type, sizeof(Packet));
    packet.Ctrl.SrcMac = ParentMac(kStackId);
    const struct {
      STK_MAC_HEAD_S Link;
      Packet Rest;
    } frame{{{}, ParentMac(kStackId), adp::kVlanTpid, 0x0FFF, kStackTag, kStackTag}, packet};
    test::Receive(cable.LeafPort, test::BytesOf(frame));
  }

  std::vector<Cable> cables;
  bool assignment_acknowledged = false;

 private:
  void Answer(const test::SentPacket& sent) {
    for (Cable& cable : cables) {
      if (sent.Ports.empty() || !IsSamePort(sent.Ports.front(), cable.LeafPort)) continue;
      if (sent.Module == STK_PKT_MODULE_VSTK_PRO) AnswerProtocol(cable, sent);
      if (sent.Module != STK_PKT_MODULE_VSTK_LCM || sent.Type != kVstkPktDetectReq) continue;

      auto echo = test::As<VSTK_DETECT_PKT_S>(sent.Packet);
      // Judged anew on each request, so a later one with a wrong role or checksum silences the
      // cable again.
      cable.Heard = echo.Body.BoardRole == vstk::kBoardRoleChassisLeaf && echo.Crc == DetectCrc(echo.Body);
      // Only the control word is replaced; the body goes back as it came, so its checksum still
      // holds.
      echo.Ctrl = {.SendPortState = kPortUp, .DownReason = kLinkValid};
      if (cable.Heard) Send(cable, STK_PKT_MODULE_VSTK_LCM, kVstkPktDetectAck, echo);
    }
  }

  void AnswerProtocol(const Cable& cable, const test::SentPacket& sent) {
    if (sent.Type == kProPktInfo) {
      const Mac leaf = test::As<VSTK_RM_LC_INFO_PKT_S>(sent.Packet).MAC;
      Send(cable, STK_PKT_MODULE_VSTK_PRO, kProPktAssign,
           VSTK_PRPRO_LC_ASSIGN_PKT_S{
               .AssignType = vstk::kLcAssignMaster, .Slot = kTestSlot, .ModNum = 1, .ModId = {20}, .MAC = leaf});
    } else if (sent.Type == kProPktAssign) {
      const auto ack = test::As<VSTK_PRPRO_LC_ASSIGN_PKT_S>(sent.Packet);
      // Holds the result of the latest acknowledgement: one with another type or slot sets it back
      // to false.
      assignment_acknowledged = ack.AssignType == vstk::kLcAssignSlaveAck && ack.Slot == kTestSlot;
    } else if (sent.Type == kProPktCfgRequest) {
      auto verdict = test::As<VSTK_PRO_CFG_CHECK_PKT_S>(sent.Packet);
      verdict.Ctrl = {.DestMac = verdict.Body.MAC};
      Send(cable, STK_PKT_MODULE_VSTK_PRO, kProPktCfgFromMaster, verdict);
    }
  }

  static void Announce(const Cable& cable) {
    VSTK_DETECT_PKT_S request{.Ctrl = {.SendPortState = kPortUp, .DownReason = kLinkValid}};
    // The chassis port mirrors the leaf's port number and differs in the slot alone, which is the
    // cable's board.
    const STK_PANEL_PORT own_port = PanelPort(cable.LeafPort).WithSlot(cable.Board);
    request.Body = VSTK_DETECT_BODY_S{.SenderType = vstk::kSentByParent,
                                      .PanelPort = own_port,
                                      .PortUpFlag = vstk::kPortReportedUp,
                                      .FEWorkState = kEngineWorks,
                                      .SysMac = ParentMac(kStackId),
                                      .DevType = kDeviceKM41708,
                                      .StackId = kStackId,
                                      .StackPortId = kFabricPort,
                                      .AllocatedSlot = kTestSlot,
                                      .RunState = STK_STATE_RUNNING,
                                      .SystemMasterMAC = ParentMac(kStackId)};
    // Has to follow the last change to the body, which the checksum covers.
    request.Crc = DetectCrc(request.Body);
    Send(cable, STK_PKT_MODULE_VSTK_LCM, kVstkPktDetectReq, request);
    Send(cable, STK_PKT_MODULE_VSTK_PRO, kProPktSpdu, STK_PRO_SPDU_S{.StackId = kStackId, .State = STK_STATE_RUNNING});
    Send(cable, STK_PKT_MODULE_VSTK_PRO, kProPktLcHeartbeat,
         VSTK_PRPRO_LC_HEARTBEAT_PKT_S{.PktType = vstk::kHeartbeatToLeaves});
  }

  size_t read_ = 0;
};

}  // namespace swarm::leaf
