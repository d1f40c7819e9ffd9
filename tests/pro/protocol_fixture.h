#pragma once

#include <initializer_list>
#include <utility>
#include <vector>

#include "pro/election/spdu.h"
#include "pro/member/info_sync.h"
#include "pro/records.h"
#include "pro/send.h"
#include "pro/thread_message.h"
#include "support/switch.h"

namespace swarm::test {

constexpr Mac MacOf(u32 number) { return {{0x02, 0, 0, 0, 0, static_cast<u8>(number)}}; }

// What the protocol finds around it. While a ProtocolTest runs, the linker's --wrap puts this in the place of the link
// manager's port states and neighbours, of the frame layer, and of the board roles, which are fixed on a box.
struct Surroundings {
  struct Sent {
    u32 Type;
    u32 Port;
    Bytes Packet;
  };

  bool PortUp[kStackPortCount] = {true, true};
  bool MemberPortsUp = false;
  STK_LCM_NBR_INFO_S Neighbours{.ExistFlag = {1, 0}};
  u32 PeerVersion = 0;
  bool IsSecondBoard = false;
  std::optional<u32> PeerBoardSlot;
  std::vector<Sent> Packets;
  std::vector<Sent> FabricPackets;
};

// One switch with its records and queues, and no thread: the test calls the handlers. Member n has MacOf(n).
class ProtocolTest : public ::testing::Test {
 protected:
  static constexpr u32 kDomain = 10;
  static constexpr u32 kPriority = 100;

  ProtocolTest();
  ~ProtocolTest() override;

  // As it is after start-up: the electing master of a stack of one.
  void Start(u32 own_id = 1, u32 device_type = 22);
  // As a running, assigned member of members 1 to `size`. Standby 0 is none.
  void Join(u32 own_id, u32 size, u32 master_id, u32 standby_id = 0, u32 device_type = 22);
  void RunSteps(u32 steps);

  static STK_PRO_SWITCH_INFO_S& Member(u32 id) { return STK_PRO_GetSwitchInfo()[id]; }
  static STK_PRO_SWITCH_INFO_S& Local() { return Member(pro::kLocalRecord); }
  static STK_PRO_GLOBAL_INFO_S& Global() { return *STK_PRO_GetStkSwitchGlobalInfo(); }
  static STK_PRO_PRO_INFO_S& Info() { return *STK_PRO_GetLocalProInfo(); }
  static std::vector<u32> Reboots();

  // A packet as it arrives on stack port 1.
  template <typename Packet>
  static Packet From(u32 sender, u32 type, const Mac& addressee = Mac::Broadcast()) {
    Packet packet{};
    packet.Head = STK_PKT_HEAD_S::For(STK_PKT_MODULE_PRO, type, sizeof(Packet));
    packet.Ctrl.SrcMac = MacOf(sender);
    packet.Ctrl.DestMac = addressee;
    packet.Ctrl.BodyLength = pro::kBodyLength<Packet>;
    packet.Ctrl.RecvStackPort = 1;
    packet.Ctrl.RecvPortState = pro::kPortProtocolUp;
    return packet;
  }
  static STK_PRO_SPDU_S Spdu(u32 sender, u32 state, u32 priority = kPriority);
  // The master's members' list of the given serial number, holding the sender as master and the others as slaves.
  // Each record holds the neighbours that this switch has.
  STK_PRO_INFO_SYN_PKT_S MembersList(u32 sender, u32 serial, std::initializer_list<u32> members) const;

  // Through the dispatch, in a buffer like the thread's. `size` counts from the packet's head.
  static STK_ERRCODE DeliverBytes(const void* packet, u32 size);
  template <typename Packet>
  static STK_ERRCODE Deliver(const Packet& packet, u32 size = sizeof(Packet)) {
    return DeliverBytes(&packet, size);
  }

  static STK_ERRCODE TellBytes(const void* message, u32 size);
  template <typename Body>
  static STK_ERRCODE Tell(u32 source, u32 type, const Body& body) {
    auto message = STK_PRO_THREAD_MSG_S<Body>::For(source, type);
    message.Data = body;
    return TellBytes(&message, sizeof(message));
  }

  // The next step's hello of the master, as it comes in over both stack ports of a ring.
  void NextHelloOverBothPorts(STK_PRO_SPDU_S& spdu, u32 serial);

  // What left by one stack port; port 2 is where relayed packets go.
  template <typename Packet = BarePacket>
  std::vector<Packet> Sent(u32 type, u32 port = 1) const {
    std::vector<Packet> packets;
    for (const Surroundings::Sent& sent : around_.Packets) {
      if (sent.Type == type && sent.Port == port) packets.push_back(As<Packet>(sent.Packet));
    }
    return packets;
  }

  Surroundings around_;
};

}  // namespace swarm::test
