/*
 * Puts one stack member into a known state and lets a test drive its link manager by calling the
 * receive and timer entry points directly. Configure comes first, then Start or StartOnChip runs
 * the inits. PeerDetect, PeerHello and SyncFromPeer build on Arriving, and Dispatch feeds the
 * result to STK_LCM_PacketRcvPro; Tell and Ask use the same entry for management messages. Results
 * are read from the managers' global state through Local, Self and Member, or from captured
 * packets and answers.
 */
#pragma once

#include <algorithm>

#include "cfg/image.h"
#include "lcm/control_boards.h"
#include "lcm/dispatch.h"
#include "lcm/link/detect_packet.h"
#include "lcm/link/hello.h"
#include "lcm/local_info.h"
#include "lcm/port/physical_state.h"
#include "lcm/port/stored_lists.h"
#include "lcm/records.h"
#include "lcm/thread.h"
#include "lcm/topology/sync_packet.h"
#include "pro/records.h"
#include "pro/start_values.h"
#include "pro/thread.h"
#include "pub/board/device_type.h"
#include "pub/board/trunks.h"
#include "pub/mng/reply.h"
#include "pub/os/queue.h"
#include "pub/stack/link_packet_types.h"
#include "pub/startup.h"

namespace swarm {

// Member 2 of domain 10 with two member ports on each stack port, and no threads. Its packets are captured, and a test
// plays its neighbours.
class LinkFixture : public ::testing::Test {
 protected:
  static constexpr u32 kOwnId = 2;
  static constexpr u32 kDomain = 10;
  static constexpr u32 kPeerId = 3;
  // The 0x02 in the first byte marks a locally administered address, so no vendor-assigned one can
  // equal either of these.
  static constexpr Mac kPeerMac{{0x02, 0, 0, 0, 0, 0xA3}};
  static constexpr Mac kStrangerMac{{0x02, 0, 0, 0, 0, 0xB4}};

  // Ask compares this with the context at the end of each answer. Three different non-zero values
  // make a zeroed or reordered context show.
  static constexpr pub::RequestContext kContext{sizeof(pub::RequestContext), {7, 8, 9}};

  // The two types may differ: Start(kDeviceKM2470EI) sets the device variable to that type on a
  // KM2460EI board, while StartOnChip passes one type for both.
  static void Configure(u32 device_type = kDeviceKM2460EI, u32 board_of = kDeviceKM2460EI) {
    test::PowerOn({.DeviceType = board_of, .StackId = kOwnId});
    test::LoadIdentity();
    STK_SetDeviceVar(device_type);
    STK_NVRAM_CFG_S& image = *STK_GetNvramCfg();
    image.DomainID = kDomain;
    for (const u32 number : StackPortIds()) {
      image.LogicPort(number).TotalNum = 2;
      image.LogicPort(number).MemPort[0] = PortOf(number, 0);
      image.LogicPort(number).MemPort[1] = PortOf(number, 1);
    }
    // Capturing starts before the inits run, so packets sent from then on can be read back.
    test::CapturePackets();
  }

  // A failed ASSERT leaves only this function, so a test body that calls Start directly still goes
  // on after it.
  static void Start(u32 device_type = kDeviceKM2460EI) {
    Configure(device_type);
    ASSERT_EQ(STK_PRO_GlobalVarInit(), kOk);
    ASSERT_EQ(STK_PRO_InitMsgQue(), kOk);  // the link manager posts the protocol's records to its thread
    Self().StackId = kOwnId;
    // Tests that expect neighbour reports to go out set STK_STATE_RUNNING themselves.
    Self().State = STK_STATE_ELECTING;
    ASSERT_EQ(STK_LCM_GlobalVarInit(), kOk);
    ASSERT_EQ(STK_LCM_GlobalVarRestor(), kOk);
    // Nothing here polls a carrier, so the links are marked up by hand.
    for (auto [number, port] : lcm::StackPorts(Local())) {
      for (STK_LCM_MEMPORT_S& member : lcm::Members(port)) member.LinkState = lcm::kPortUp;
    }
  }

  // The same member on a board of its own type, which the library's start-up has programmed. No cable is plugged in.
  static void StartOnChip(
      u32 device_type = kDeviceKM2460EI, void (*before)() = [] {}) {
    Configure(device_type, device_type);
    for (const u32 number : StackPortIds()) {
      for (const u32 index : {0U, 1U})
        STK_LCM_UpdateLCMPortIntoADP(PortOf(number, index), lcm::kStackModeRecord, lcm::kAddPort);
    }
    STK_InitTrunkResTbl();
    ASSERT_EQ(STK_PRO_GlobalVarInit(), kOk);
    ASSERT_EQ(STK_PRO_InitMsgQue(), kOk);  // the link manager posts the protocol's records to its thread
    Self().StackId = kOwnId;
    Self().State = STK_STATE_ELECTING;
    // The hook runs when the protocol's records exist but the link manager has not started, so a
    // test can prepare what that start will find.
    before();
    // Unlike Start, this sets no LinkState; Plug raises the carrier and lets the port check find
    // it.
    ASSERT_EQ(STK_LCM_Init(pub::kStageAllocate), kOk);
    ASSERT_EQ(STK_LCM_Init(pub::kStageRestore), kOk);
  }

  // Stack ports count from 1 and take two consecutive numbers each: port 1 gives 0 and 1, port 2
  // gives 2 and 3. A stack port of 0 would wrap the unsigned subtraction.
  static STK_PANEL_PORT PortOf(u32 stack_port, u32 index = 0) { return test::StackPort(2 * (stack_port - 1) + index); }
  // These references lead into the managers' own state, so writing through them changes what the
  // code under test sees. Use them only after the matching init.
  static STK_LCM_LOCAL_INFO_S& Local() { return *STK_LCM_GetLCMLocalInfo(); }
  static STK_PRO_SWITCH_INFO_S& Self() { return *pro::LocalRecord(); }
  // The lookup result is dereferenced unchecked, so the port must be one that Configure entered:
  // stack port 1 or 2, index 0 or 1.
  static STK_LCM_MEMPORT_S& Member(u32 stack_port, u32 index = 0) {
    return *lcm::FindMember(stack_port, PortOf(stack_port, index));
  }

  // A packet as the receive path leaves it.
  template <typename Packet>
  static Packet Arriving(STK_LCM_PKT_TYPE_E type, u32 stack_port, u32 index = 0) {
    // Fields not set below stay zero until the caller fills them.
    Packet packet{};
    packet.Head = STK_PKT_HEAD_S::For(STK_PKT_MODULE_LCM, type, sizeof(Packet));
    packet.Ctrl.BodyLength = packet.Head.BodyLength;
    packet.Ctrl.RecvStackPort = stack_port;
    packet.Ctrl.RecvPanelPort = PortOf(stack_port, index);
    // This is the port's state at the time of building. A packet built before the port comes up
    // keeps the old state unless the test overwrites it, as it must after changing RecvStackPort.
    packet.Ctrl.RecvPortState = Local().Port(stack_port).ProState;
    return packet;
  }

  // The queued form has no STK_TLV_HEAD_S, so the copy starts just past it. The same length sizes
  // the copy and is told to the receiver.
  template <typename Packet>
  static STK_ERRCODE Dispatch(const Packet& packet) {
    constexpr u32 kQueued = kFullLength<Packet>;
    pub::ReceiveBuffer buffer{};
    std::memcpy(&buffer.Message, test::BytesOf(packet).data() + sizeof(STK_TLV_HEAD_S), kQueued);
    return STK_LCM_PacketRcvPro(&buffer.Message, kQueued);
  }

  // Hands over a message of the management process, which pads them all.
  template <typename Body>
  static void Tell(STK_LCM_PKT_TYPE_E type, const Body& body) {
    // The receiver is told 256 bytes whatever the body's size, and the bytes behind the body are
    // zero.
    constexpr u32 kPaddedLength = 256;
    pub::ReceiveBuffer buffer{};
    buffer.Message.Type = type;
    std::memcpy(buffer.Message.Body, &body, sizeof(body));
    ASSERT_EQ(STK_LCM_PacketRcvPro(&buffer.Message, kPaddedLength), kOk);
  }

  // The one answer to a query, less its end, which must be kContext.
  template <typename Body>
  static test::Bytes Ask(STK_LCM_PKT_TYPE_E type, const Body& body, pub::MngMessageType answer_type) {
    // Earlier answers of this type stay in the list, so their count is the index of the new one:
    // after two answers, the next is at(2). If none comes, at() throws and the test fails.
    const size_t before = test::MngMessages(answer_type).size();
    Tell(type, body);
    test::Bytes answer = test::MngMessages(answer_type).at(before);
    const size_t tail = answer.size() - sizeof(pub::ReplyTail);
    EXPECT_EQ(test::BytesOf(test::As<pub::ReplyTail>(answer, tail).Context), test::BytesOf(kContext));
    answer.resize(tail);
    return answer;
  }

  static u32 WordAt(const test::Bytes& bytes, size_t offset) { return test::As<be32>(bytes, offset); }

  template <typename Entry>
  static std::vector<Entry> EntriesOf(const test::Bytes& answer) {
    // The entry count is the word at offset 8 and the entries start at 16, so two entries must
    // make exactly 16 + 2 * sizeof(Entry) bytes.
    constexpr size_t kFirstEntry = 16;
    std::vector<Entry> entries(WordAt(answer, 8));
    EXPECT_EQ(answer.size(), kFirstEntry + entries.size() * sizeof(Entry));
    for (size_t i = 0; i < entries.size(); ++i) entries[i] = test::As<Entry>(answer, kFirstEntry + i * sizeof(Entry));
    return entries;
  }

  // Domain, device type and board type are copied from this end so that the detect passes the
  // checks; a test then spoils the one field it is about. The peer is cabled crosswise, its other
  // stack port facing ours.
  static STK_LCM_DETECT_PKT_S PeerDetect(u32 stack_port, u32 index = 0) {
    auto detect = Arriving<STK_LCM_DETECT_PKT_S>(kLcmPktDetect, stack_port, index);
    detect.Body = {.SysMac = kPeerMac,
                   .StackId = kPeerId,
                   .StackPortId = OtherStackPort(stack_port),
                   .PanelPort = STK_PANEL_PORT{PanelPort(PortOf(stack_port, index)).WithSlot(kPeerId)},
                   .DomainId = kDomain,
                   .DevType = Local().DevType,
                   .BoardType = STK_GetBoardTypeVar()};
    return detect;
  }

  // The hello arrives on the first member port; a test that needs the second changes
  // RecvPanelPort.
  static STK_LCM_HELLO_PKT_S PeerHello(u32 stack_port, const Mac& mac = kPeerMac, u32 stack_id = kPeerId) {
    auto hello = Arriving<STK_LCM_HELLO_PKT_S>(kLcmPktHello, stack_port);
    hello.Body = {.SysMac = mac,
                  .DomainId = kDomain,
                  .StackId = stack_id,
                  .StackPortId = OtherStackPort(stack_port),
                  .DevType = Local().DevType};
    return hello;
  }

  // This suits the default device type. On a KM2470EI, two detects only start the negotiation and
  // the port stays down.
  static void BringMemberUp(u32 stack_port, u32 index = 0) {
    Dispatch(PeerDetect(stack_port, index));
    Dispatch(PeerDetect(stack_port, index));
    ASSERT_EQ(Member(stack_port, index).ProState, lcm::kPortUp);
  }

  // Plugs a cable into a port of StartOnChip, to a peer that answers until the port has joined its trunk.
  static void Plug(u32 stack_port, u32 index = 0, const Mac& mac = kPeerMac, u32 stack_id = kPeerId) {
    standin::SetCarrier(test::ChipPortOf(PortOf(stack_port, index)), true);
    STK_LCM_TorPortPhyStateCheck();
    auto detect = PeerDetect(stack_port, index);
    // The peer says that its own end is up, which PeerDetect leaves unset.
    detect.Ctrl.SendPortState = lcm::kPortUp;
    detect.Body.SysMac = mac;
    detect.Body.StackId = stack_id;
    for (int sent = 0; sent < 3; ++sent) Dispatch(detect);
    Dispatch(PeerHello(stack_port, mac, stack_id));
    ASSERT_EQ(Member(stack_port, index).ReportState, lcm::kReportedUp);
  }

  // Trunks count from 0, so stack port 1 is trunk 0.
  static bool IsInTrunk(u32 stack_port, u32 index = 0) {
    const std::vector<u32> members = standin::TrunkMembers(stack_port - 1);
    return std::count(members.begin(), members.end(), test::ChipPortOf(PortOf(stack_port, index)).Port) != 0;
  }

  // One member port and one hello are enough; the second member stays down.
  static void BringStackPortUp(u32 stack_port) {
    BringMemberUp(stack_port);
    Dispatch(PeerHello(stack_port));
    ASSERT_EQ(Local().Port(stack_port).ProState, lcm::kPortUp);
  }

  // A topology sync of two units, with room for the last-up link.
  struct PairSync : STK_LCM_TOPO_SYNC_PKT_S {
    STK_TOPO_UNIT_S Peer;
    STK_TOPO_UNIT_S Own;
    lcm::LastLink LastUpLink;
  };

  // The own unit carries a copy of the neighbour table as it is now, so a sync built before a link
  // comes up is a stale one afterwards. The peer's unit shows no neighbours until a test fills
  // them in.
  static PairSync SyncFromPeer(STK_LCM_PKT_TYPE_E type, u32 sequence) {
    auto sync = Arriving<PairSync>(type, lcm::kStackPort1);
    sync.Ctrl.SendMode = STK_SEND_MODE_STACK_PORT;
    sync.Body = {.SysMac = kPeerMac,
                 .SendId = lcm::kSendToAllMembers,
                 .MsgSubType = lcm::kTopoSync,
                 .SwitchNum = 2,
                 .SeqNum = sequence};
    sync.Peer = {.StackId = kPeerId, .Mac = kPeerMac};
    sync.Own = {.StackId = kOwnId, .Mac = Local().SysMac, .NbrInfo = Local().NbrInfo};
    return sync;
  }
};

}  // namespace swarm
