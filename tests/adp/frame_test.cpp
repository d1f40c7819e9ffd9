/*
 * Checks how stack packets become Ethernet frames and how received frames are judged and handed to
 * threads. On the way out, a packet gets a link head and a CRC and goes to the driver, with a
 * counter for each cause of failure. On the way in, the link head, length, CRC and body length
 * decide whether a frame is dropped or put in the queue that its module and type select. Frames
 * for reception come from FrameOf, and the counters are globals that the tests read directly. The
 * switch has to be started first, since start-up makes the queues and brings up the port.
 */
#include "adp/frame/frame.h"

#include <functional>

#include "adp/chip/module_ids.h"
#include "adp/frame/heartbeat.h"
#include "adp/frame/receive.h"
#include "adp/frame/send.h"
#include "adp/frame/statistics.h"
#include "base/model.h"
#include "base/port_codes.h"
#include "lcm/queues.h"
#include "pro/thread.h"
#include "pub/board/version.h"
#include "pub/crc32.h"
#include "pub/os/queue.h"
#include "pub/startup.h"
#include "running_switch.h"
#include "vstk/common/adaptation/thread.h"
#include "vstk/common/front/link_front.h"
#include "vstk/common/front/protocol_front.h"
#include "vstk/leaf/lcm/nego/records.h"
#include "vstk/parent/link/records.h"

namespace swarm {
namespace {

using test::Bytes;

constexpr STK_PANEL_PORT kPort = 0x301;

void StartSwitch(u32 device_type = kDeviceKM2460EI) {
  test::StartMember(1, device_type);
  test::LinkUp(test::StackPort(0));
}

// A fabric parent, with the link records and queues that it makes once its fabric starts.
void StartParent() {
  StartSwitch(kDeviceKM1750EI);
  // In a helper, ASSERT leaves only the helper, so a test that must not go on after a failure
  // wraps the call in ASSERT_NO_FATAL_FAILURE.
  ASSERT_EQ(VSTK_LCM_Init(pub::kStageAllocate), kOk);
}

BarePacket Hello() {
  BarePacket packet{.Head = STK_PKT_HEAD_S::For(STK_PKT_MODULE_LCM, adp::kHelloType, sizeof(BarePacket))};
  packet.Ctrl.SendMode = STK_SEND_MODE_PANEL_PORT;
  packet.Ctrl.OutPanelPort = kPort;
  return packet;
}

// A frame with a good CRC, taken after `change` and before it is cut or padded to `length`.
Bytes FrameOf(u32 module, u32 type, u32 length = sizeof(adp::Frame),
              const std::function<void(adp::Frame&)>& change = nullptr) {
  adp::Frame frame{.Link = {{}, {}, adp::kVlanTpid, 0x0FFF, kStackTag, kStackTag}};
  // For a length below 20 this subtraction wraps, which does no harm because such a frame is
  // turned away before its packet head is read.
  frame.Packet.Head = STK_PKT_HEAD_S::For(module, type, length - sizeof(STK_MAC_HEAD_S));
  frame.Packet.Ctrl.CrcMarker = adp::kCrcMarker;
  // Runs ahead of the CRC so that a changed field is covered by a good one and the frame fails for
  // that field alone.
  if (change) change(frame);
  Bytes bytes = test::BytesOf(frame);
  bytes.resize(length, 0x5A);
  // The CRC is taken over the full length while its own field is still zero. A CRC set by the
  // change is kept, which is how the tests make a wrong one, and a frame cut short has no room for
  // one.
  if (frame.Packet.Ctrl.Crc == 0 && length >= sizeof(frame)) {
    const be32 crc = STK_CalculateCrc32(bytes.data(), length);
    std::memcpy(&bytes[offsetof(adp::Frame, Packet.Ctrl.Crc)], &crc, sizeof crc);
  }
  // Asks for a buffer without spare room, so that a read past the frame also leaves the
  // allocation.
  bytes.shrink_to_fit();
  return bytes;
}

u32 Receive(const Bytes& frame) { return test::Receive(test::StackPort(0), frame).value(); }

TEST(Send, AKnownPacketLeavesAsAKnownFrame) {
  StartSwitch();
  // The CRC below is compared as a constant, so the peer address and the version are fixed before
  // sending.
  lcm::FindMember(1, kPort)->PeerMAC = {};  // as for a port that is no member
  g_stStackVersion = {0x3141E000, 0x050};
  BarePacket packet = Hello();
  ASSERT_EQ(STK_SendPacket(&packet, sizeof packet), kOk);

  ASSERT_EQ(standin::SentFrames().All().size(), 1U);
  const standin::SentFrame sent = standin::SentFrames().All()[0];
  // 20 bytes of link head and 172 of packet.
  ASSERT_EQ(sent.Bytes.size(), 192U);
  EXPECT_EQ(Bytes(sent.Bytes.begin(), sent.Bytes.begin() + 20),
            (Bytes{0, 0, 0, 0, 0, 0, 0x02, 0, 0, 0x12, 0x34, 0x56, 0x81, 0, 0x0F, 0xFF, 0x51, 0, 0x51, 0}));
  EXPECT_EQ(test::As<be32>(sent.Bytes, 20 + 0x98), 0xEA209379U);
  // The CRC is also written back into the caller's packet, so the resend below starts with a field
  // that is not zero and must still give the same frame.
  EXPECT_EQ(packet.Ctrl.Crc, 0xEA209379U);
  EXPECT_EQ(sent.Ports, std::vector<u32>{test::ChipPortOf(kPort).Port});
  EXPECT_EQ(sent.Descriptor.TrafficClass, 8);

  ASSERT_EQ(STK_SendPacket(&packet, sizeof packet), kOk);
  EXPECT_EQ(standin::SentFrames().All()[1].Bytes, sent.Bytes) << "a resend does not take the old CRC into the new";
  EXPECT_EQ(Receive(sent.Bytes), kOk);
}

TEST(Send, RefusesLengthsThatCannotHoldAPacket) {
  StartSwitch();
  // 172 bytes is the shortest packet, so 171 is refused, and 6000 is the longest.
  for (const auto& [length, expected] :
       {std::pair{120U, 0x11010214U}, {171, 0x11010214}, {6000, kOk}, {6001, 0x11010214}}) {
    Bytes packet = test::BytesOf(Hello());
    packet.resize(length);
    packet.shrink_to_fit();
    EXPECT_EQ(STK_SendPacket(packet.data(), length), expected) << length;
  }
  EXPECT_TRUE(test::Logged("Msg Length(171) is invalid."));
  // Only the accepted packet is counted; a refused length returns before the counter.
  EXPECT_EQ(g_stSTKPktStat.SendStackTotal, 1U);
}

TEST(Send, CountsEachFailureByItsCause) {
  StartSwitch();
  // Taken before the first send and compared at the end, so that a path that fails without freeing
  // its buffer shows up.
  const i32 allocations = standin::Host().Allocations;
  const STK_SEND_FAIL_STAT_S& failures = g_stStackPktSendFailCount;
  const auto send = [](u32 mode = STK_SEND_MODE_PANEL_PORT, STK_PANEL_PORT port = kPort) {
    BarePacket packet = Hello();
    packet.Ctrl.SendMode = mode;
    packet.Ctrl.OutPanelPort = port;
    return STK_SendPacket(&packet, sizeof packet);
  };

  EXPECT_EQ(send(3), kAdpBadMode);
  EXPECT_EQ(failures.BadSendMode, 1U);
  // A port whose link was not brought up.
  EXPECT_EQ(send(STK_SEND_MODE_PANEL_PORT, kPort + 4), AdpError(adp::kLinkDown));
  EXPECT_EQ(failures.Other, 1U);
  standin::Refuse("CPM_Cpmi_TypeCardPortToUnitPort", FE_E_PORT, 1);  // the port has no chip port
  EXPECT_EQ(send(), AdpError(adp::kLinkUnreadable));
  EXPECT_EQ(failures.Other, 2U);
  // An answer of 0 from the driver means that the queue is not enabled, so the send stops here
  // without counting as a driver error.
  standin::Refuse("FE_XGS_QOS_Get_StackQueue8Enable", 0, 1);
  EXPECT_EQ(send(), AdpError(adp::kSendQueueClosed));
  EXPECT_EQ(failures.MayNotSend, 1U);
  // A result of 0 is a null pointer, as when memory has run out.
  standin::Refuse("KERN_Malloc_F", 0, 1);
  EXPECT_EQ(send(), AdpError(adp::kNoFrameBuffer));
  EXPECT_EQ(failures.NoMemory, 1U);
  EXPECT_EQ(g_stSTKPktStat.SendStackSuccessTotal, 0U);

  standin::Refuse("FE_XGS_NI_SendPkt", FE_E_INTERNAL, 1);
  EXPECT_NE(send(), kOk);
  EXPECT_EQ(g_stSTKPktStat.SendStackSuccessTotal, 1U) << "it counts hand-offs";
  // Six sends were tried, five of which failed before the driver was reached. The sixth raised the
  // stack success counter at its hand-off, but the driver refused it, so the hello success counter
  // stays at 0.
  EXPECT_EQ(g_stSTKPktStat.SendHelloTotal, 6U);
  EXPECT_EQ(g_stSTKPktStat.SendHelloSuccessTotal, 0U);
  EXPECT_EQ(standin::Host().Allocations, allocations);
}

TEST(Send, WarnsOfAGapOfMoreThanThreeSeconds) {
  test::PowerOn();
  const STK_PKT_HEAD_S head = Hello().Head;
  const STK_TLV_HEAD_S module = adp::ModuleHead(head);
  const STK_TLV_HEAD_S type = adp::TypeHead(head);
  // The first packet has none before it, so the 10 seconds do not count as a gap. Exactly 3
  // seconds is still allowed, and only the 4 give a warning.
  for (int seconds : {10, 3, 4}) {
    test::Run(std::chrono::seconds(seconds));
    STK_SendPktStat(&module, &type, kPacketSent);
  }
  EXPECT_EQ(test::TimesLogged("[ERR]        : [WARNING]"), 1U);
  EXPECT_TRUE(test::Logged("There are 4 seconds between adjoining successful LCM-HELLO packet-sending."));

  std::vector<char> dump(20480);
  ASSERT_EQ(STK_GetAdpPktStat(dump.data()), kOk);
  EXPECT_NE(std::strstr(dump.data(), "SendHelloSuccessTotal        :          3\r\n"), nullptr) << dump.data();
}

// Adapts getters that return an error code and write the queue ID through a pointer. If one writes
// nothing, the result is kNoQueue.
i32 QueueFrom(STK_ERRCODE (*get)(int*)) {
  int queue = pub::kNoQueue;
  get(&queue);
  return queue;
}

TEST(Receive, EachModuleAndTypeReachesItsQueue) {
  StartParent();  // which has every queue
  const struct {
    u32 Module;
    u32 Type;
    i32 Queue;
  } cases[] = {
      {0, 1, STK_PRO_GetHeartbeatPacketQueueID()}, {0, 11, STK_PRO_GetRecvPacketQueueID()},
      {1, 1, STK_LCM_GetDetectPacketQueueID()},    {1, 2, STK_LCM_GetHelloPacketQueueID()},
      {1, 3, STK_LCM_GetPacketThreadQueueID()},    {1, 44, STK_LCM_GetPacketThreadQueueID()},
      {4, 12, QueueFrom(VSTK_ADP_GetMsgQue)},      {5, 1, VSTK_PRO_GetHeartbeatPacketQueueID()},
      {5, 2, VSTK_PRO_GetRecvPacketQueueID()},     {6, 1, QueueFrom(VSTK_LCM_GetDeteckPktQue)},
      {7, 2, QueueFrom(VSTK_LCM_GetDeteckPktQue)}, {6, 11, QueueFrom(VSTK_LCM_GetPacketQue)},
  };
  for (const auto& [module, type, queue] : cases) {
    SCOPED_TRACE(testing::Message() << "module " << module << " type " << type);
    // Several cases share a queue, so leftovers must go before the next message is judged.
    STK_ClearMessageQueue(queue);
    // Two bytes more than the bare frame give a payload that can be recognised.
    ASSERT_EQ(Receive(FrameOf(module, type, sizeof(adp::Frame) + 2)), kOk);

    pub::ReceiveBuffer buffer;
    const pub::Received received = pub::Receive(queue, &buffer.Message);
    ASSERT_TRUE(received);
    EXPECT_EQ(received.Length, sizeof(STK_CTRL_WORD_S) + 2 + 8);
    EXPECT_EQ(buffer.Message.Type, type);
    const u8* payload = buffer.Message.Body + sizeof(STK_CTRL_WORD_S);
    // The two payload bytes are followed by zeros, not by remains of an earlier message.
    EXPECT_EQ(Bytes(payload, payload + 6), (Bytes{0x5A, 0x5A, 0, 0, 0, 0}));
    const STK_CTRL_WORD_S& ctrl = ViewPacket<BarePacket>(buffer.Message.Body)->Ctrl;
    EXPECT_EQ(ctrl.RecvPanelPort, test::StackPort(0));
    EXPECT_EQ(ctrl.RecvStackPort, 1U);
    // The CRC is cleared before the packet is passed on.
    EXPECT_EQ(ctrl.Crc, 0U);
  }
  EXPECT_EQ(g_stSTKPktStat.ReceiveStackSuccessTotal, std::size(cases));
  // Module 1 appears in four of the cases.
  EXPECT_EQ(g_stSTKPktStat.ReceiveLcmSuccessTotal, 4U);
  EXPECT_EQ(g_stSTKPktStat.ReceiveSPDUSuccessTotal, 1U);
}

TEST(Receive, JudgesLinkHeadsCrcsAndLengths) {
  StartSwitch();
  using adp::Frame;
  constexpr u32 kWhole = sizeof(Frame);
  const auto hello = [](u32 length, const std::function<void(Frame&)>& change = nullptr) {
    return FrameOf(STK_PKT_MODULE_LCM, adp::kHelloType, length, change);
  };
  // Result 0 means queued, 1 dropped, and 2 a frame whose link head is not that of the stack
  // protocol. The total rises once a link head fits and the length is at most 6020, and the hello
  // counter needs 36 bytes, enough for both heads. The VLAN is not checked, and the CRC is checked
  // only if its marker is set. A body length of -8 is huge as an unsigned number and must not pass
  // by wrapping.
  const struct {
    const char* Name;
    Bytes Frame;
    u32 Result;
    u32 Counted;
    u32 CountedAsHello;
  } cases[] = {
      {"no room for a link head", hello(19), 1, 0, 0},
      {"a link head alone", hello(20), 1, 1, 0},
      {"one head short", hello(35), 1, 1, 0},
      {"both heads alone", hello(36), 1, 1, 1},
      {"a cut control block", hello(191), 1, 1, 1},
      {"the longest", hello(6020), 0, 1, 1},
      {"too long", hello(6021), 1, 0, 0},
      {"untagged", hello(kWhole, [](Frame& f) { f.Link.Tpid = 0x0800; }), 2, 0, 0},
      {"another protocol", hello(kWhole, [](Frame& f) { f.Link.SubProtocol = 0x5101; }), 2, 0, 0},
      {"another VLAN", hello(kWhole, [](Frame& f) { f.Link.TagControl = 1; }), 0, 1, 1},
      {"a wrong CRC", hello(kWhole, [](Frame& f) { f.Packet.Ctrl.Crc = 1; }), 1, 1, 1},
      {"a wrong CRC without marker", hello(kWhole, [](Frame& f) { f.Packet.Ctrl = {.Crc = 1}; }), 0, 1, 1},
      {"a body beyond the frame", hello(kWhole, [](Frame& f) { ++f.Packet.Head.BodyLength; }), 1, 1, 1},
      {"a body length that wraps", hello(kWhole, [](Frame& f) { f.Packet.Head.BodyLength = -8; }), 1, 1, 1},
      {"module 2", FrameOf(2, 1), 1, 1, 0},
      {"module 8", FrameOf(8, 1), 1, 1, 0},
      {"a fabric packet on a plain switch", FrameOf(6, 1), 1, 1, 0},
  };
  for (const auto& c : cases) {
    g_stSTKPktStat = {};
    EXPECT_EQ(Receive(c.Frame), c.Result) << c.Name;
    EXPECT_EQ(g_stSTKPktStat.ReceiveStackTotal, c.Counted) << c.Name;
    EXPECT_EQ(g_stSTKPktStat.ReceiveHelloTotal, c.CountedAsHello) << c.Name;
    EXPECT_EQ(g_stSTKPktStat.ReceiveStackSuccessTotal, c.Result == kOk ? 1U : 0U) << c.Name;
  }

  // Starts at 1 because the table already sent one frame with a wrong CRC, which makes eight in
  // all. The log line appears at each doubling only.
  for (int i = 1; i < 8; ++i) Receive(hello(kWhole, [](Frame& f) { f.Packet.Ctrl.Crc = 1; }));
  EXPECT_EQ(test::TimesLogged("wrong crc pkt"), 4U) << "the 1st, 2nd, 4th and 8th";
}

TEST(Receive, ACableCannotPoseAsTheManagementProcess) {
  StartSwitch();
  std::vector<u32> dropped;
  for (u32 type = 1; type <= 60; ++type) {
    // Emptied each time so that a full queue cannot be the reason for a drop.
    STK_ClearMessageQueue(STK_LCM_GetPacketThreadQueueID());
    if (Receive(FrameOf(STK_PKT_MODULE_LCM, type)) != kOk) dropped.push_back(type);
  }
  EXPECT_EQ(dropped, (std::vector<u32>{11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 24, 25,
                                       27, 28, 29, 33, 35, 36, 40, 41, 42, 43, 45, 53, 54, 55}));
}

TEST(Receive, OnlyDetectsRunTheHeartbeatHook) {
  StartSwitch();
  // Static, because a lambda that converts to a plain function pointer cannot capture a local
  // variable.
  static u32 calls = 0;
  const STK_HEARTBEAT_HOOK hook = [](auto*) { return ++calls; };
  ASSERT_EQ(STK_RegHeartbeatPreProFunc(kModuleLcm, kHeartbeatDetect, &hook), kOk);
  EXPECT_EQ(Receive(FrameOf(STK_PKT_MODULE_LCM, adp::kDetectType)), kOk) << "whatever the hook answers";
  Receive(FrameOf(STK_PKT_MODULE_LCM, adp::kHelloType));
  Receive(FrameOf(STK_PKT_MODULE_PRO, adp::kSpduType));
  EXPECT_EQ(calls, 1U);
}

TEST(Receive, AFabricPortGivesItsNumberAndState) {
  ASSERT_NO_FATAL_FAILURE(StartParent());
  // Static, since the global fabric record still points to it after the test has returned.
  static STK_LCM_MEMPORT_S member{};
  member.PanelPort = test::StackPort(3);
  VSTK_PRLCM_FABRIC_PORT_S& fabric_port = VSTK_PRLCM_GetLCMLocalInfo()->FabricPort[4];
  fabric_port.id = 5;
  fabric_port.MemberNum = 1;
  fabric_port.MemberHead = &member;
  fabric_port.ProState = lcm::kPortUp;

  // What the sender left in these fields must not survive.
  for (const auto& [index, number, state] : {std::tuple{3U, 5U, 1U}, {2U, 0U, 0U}}) {
    platform::RxInfo info{};
    info.SourcePort = test::ChipPortOf(test::StackPort(index)).Port;
    // Starts with a port number of 9 and the opposite of the expected state, so both fields must
    // be overwritten. Port 2 belongs to no fabric port and gets 0 for both.
    STK_CTRL_WORD_S ctrl{.RecvStackPort = 9, .RecvPortState = 1 - state};
    STK_SetCtrlWord(&info, &ctrl);
    EXPECT_EQ(ctrl.RecvStackPort, number);
    EXPECT_EQ(ctrl.RecvPortState, state);
  }
}

TEST(Send, ALeafOfAChassisSendsPlainEthernet) {
  StartSwitch();
  // The descriptor checked below names its target by module ID, so the switch's own ID is set
  // before the send.
  ASSERT_EQ(STK_SetSelfModid(), kOk);
  const Bytes frame = FrameOf(STK_PKT_MODULE_VSTK_LCM, adp::kDetectType);
  ASSERT_EQ(STK_ADP_SendPacket(VSTK_LEAF_TYPE_CHASSIS, kPort, frame.size(), frame.data()), kOk);
  const platform::TxDescriptor sent = standin::SentFrames().All().at(0).Descriptor;
  EXPECT_EQ(sent.Mode, 9);
  // Member 1 has two module IDs, and the first is the one used.
  EXPECT_EQ(sent.DestMod, adp::ModIdsOf(1).Ids[0]);
  EXPECT_EQ(sent.DestPort, test::ChipPortOf(kPort).Port);
}

}  // namespace
}  // namespace swarm
