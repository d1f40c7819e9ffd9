#include "lcm/dispatch.h"
#include "lcm/local_info.h"
#include "lcm/protocol_messages.h"
#include "pub/resend.h"
#include "pub/stack/alone_list.h"
#include "pub/stack/link_packet_types.h"
#include "vstk/parent/link/detect/neighbour.h"
#include "vstk/parent/link/detect/neighbour_report.h"
#include "vstk/parent/link/packets.h"
#include "vstk/parent/link/ports.h"
#include "vstk/parent/link/table/lost_units.h"
#include "vstk/parent/link/table/packets.h"
#include "vstk/parent/link/table/records.h"
#include "vstk/parent/link/table/sync.h"
#include "vstk/parent/parent_fixture.h"

namespace swarm {
namespace {

using namespace parent;
using test::LeafMac;
using test::ParentMac;
using NbrInfo = VSTK_PRLCM_NBRINFO_PKT_S;

constexpr u32 kLogicPort = 3;  // fabric port 1

// Member 2, the standby, with both stack ports up and fabric port 1 bound to leaf 101.
class NeighbourReports : public test::ParentTest {
 protected:
  void SetUp() override {
    Start(STK_ROLE_STANDBY);
    ASSERT_EQ(STK_ResendMsgMutexInit(), kOk);
    stack_.StackId = 2;
    stack_.SysMac = ParentMac(2);
    stack_.Port(1).ProState = stack_.Port(2).ProState = lcm::kPortUp;
    g_pstLCMLocalInfo = &stack_;
    local_ = NewLocalInfo();
    *local_ = {.DomainId = 10, .StackId = 2, .MAC = ParentMac(2), .RunState = STK_STATE_RUNNING};
    PortOf(*local_, 1) = {.id = 1, .ProState = lcm::kPortUp, .BindSlot = 101};
  }

  // Fabric port 1 finds leaf 101; gives the keys of the report's copies.
  std::vector<u32> Find() {
    local_->Neighbours.PeerMAC[0] = LeafMac(101);
    sent.clear();
    EXPECT_EQ(VSTK_PRLCM_FindNbrProc(kLogicPort, 1), kOk);
    std::vector<u32> keys;
    for (const test::Bytes& packet : sent) {
      const auto info = test::As<NbrInfo>(packet);
      if (info.Head.Type == kVstkPktNbrInfo && info.Body.NbrChgType == vstk::kNbrFound)
        keys.push_back(info.Body.PktIndex);
    }
    EXPECT_EQ(keys.size(), 2U);
    return keys;
  }

  // The master's acknowledgement of this member's find with that key.
  u8 Acknowledge(u32 key) {
    NbrInfo ack{};
    ack.Body = {.PktIndex = key,
                .AckOrReq = vstk::kNbrAck,
                .NbrChgType = vstk::kNbrFound,
                .PRMAC = ParentMac(2),
                .PRLogicport = kLogicPort};
    ack.Body.Neighbours.PeerMAC[0] = LeafMac(101);
    EXPECT_EQ(VSTK_PRLCM_AfterNbrChgProc(&ack.Ctrl), kOk);
    return local_->Neighbours.NbrFlag[0];
  }

  // A copy of the master's report that it lost its leaf on its fabric port 1, as it comes in on `stack_port`.
  static bool TakesLoss(u32 key, u32 stack_port) {
    NbrInfo info{};
    info.Ctrl.RecvStackPort = stack_port;
    info.Body = {.PktIndex = key,
                 .AckOrReq = vstk::kNbrRequest,
                 .NbrChgType = vstk::kNbrLost,
                 .PRMAC = ParentMac(1),
                 .PRLogicport = kLogicPort};
    test::Forget();
    EXPECT_EQ(VSTK_PRLCM_RecvNbrinfo(&info.Ctrl, sizeof(info) - sizeof(info.Head)), kOk);
    return test::Logged("Recv Nbr lost info: processing ...(running, lost)");
  }

  STK_LCM_LOCAL_INFO_S stack_{};
  VSTK_PRLCM_LOCAL_INFO_S* local_ = nullptr;
};

TEST_F(NeighbourReports, AnAcknowledgementCountsOnlyForAFindSinceTheLastLoss) {
  const std::vector<u32> first = Find();
  ASSERT_EQ(VSTK_PRLCM_LostNbrProc(kLogicPort), kOk);
  const std::vector<u32> again = Find();

  // Both finds name the same leaf, but the first one's answers come from before the loss, which the master may have
  // taken after them: the port keeps reporting its find until the master answers the second.
  for (const u32 key : first) EXPECT_EQ(Acknowledge(key), 0) << key;
  EXPECT_TRUE(test::Logged("receive nbr info ack of a find before its last loss"));
  EXPECT_EQ(Acknowledge(again.back()), 1);
}

TEST_F(NeighbourReports, ACopyOfALossAlreadyTakenIsNoNews) {
  // The master's copies of one report carry keys drawn one after the other, one on each stack port; a repeat keeps
  // its key. Its next report about the port comes after it found the leaf again, which drew a key of its own; a slow
  // cable may still bring a copy of the report before it.
  const struct {
    u32 Key;
    u32 StackPort;
    bool Taken;
  } copies[] = {{41, 2, true}, {42, 1, false}, {41, 2, false}, {40, 1, false},
                {44, 2, true}, {45, 1, false}, {41, 2, false}, {0xFFFFFFF0, 1, false}};
  for (const auto& copy : copies) EXPECT_EQ(TakesLoss(copy.Key, copy.StackPort), copy.Taken) << copy.Key;
  EXPECT_TRUE(test::Logged("a copy of a loss already taken"));

  // Another parent that leaves the stack may come back counting its keys from the start.
  lcm::AloneList lost{.AloneNum = 1};
  lost.StackId[0] = 1;
  EXPECT_EQ(VSTK_PRLCM_UpdateLinkForNbrLost(&lost), kOk);
  EXPECT_TRUE(TakesLoss(45, 1));

  // Over the wrap of its keys.
  EXPECT_EQ(VSTK_PRLCM_UpdateLinkForNbrLost(&lost), kOk);
  EXPECT_TRUE(TakesLoss(0xFFFFFFFD, 1));
  EXPECT_FALSE(TakesLoss(0xFFFFFFFC, 2));
  EXPECT_TRUE(TakesLoss(2, 1));
  EXPECT_FALSE(TakesLoss(0xFFFFFFFE, 2));
}

// A parent that its master counted lost and that reports itself again while its links stayed up: the protocol asks
// the link thread, whose records these are, to report the links to the leaves anew. Each port that has its leaf
// reports it found again, and keeps doing so until the master that takes it back answers.
TEST_F(NeighbourReports, APortWithItsLeafReportsItFoundAgainWhenTheProtocolAsks) {
  EXPECT_EQ(Acknowledge(Find().back()), 1);

  struct {
    STK_PRO_LCM_MSG_S Head;
    be32 Unused;
  } ask{{kLcmMsgFindLeavesAgain, sizeof(be32)}, be32{0}};
  ASSERT_EQ(STK_LCM_MsgRcvPro(&ask), kOk);
  EXPECT_EQ(local_->Neighbours.NbrFlag[0], 0);
  EXPECT_EQ(local_->Neighbours.PeerMAC[0], LeafMac(101));
  EXPECT_TRUE(test::Logged("report the fabric port's leaf again. Fabricport: 1."));

  EXPECT_EQ(Acknowledge(Find().back()), 1);
}

// A parent takes the link table, and passes it on, only from its own master, the neighbour that it came from: the
// master of another fabric that a cable between two fabrics' free stack ports has made its neighbour changes nothing,
// and its table goes no further.
TEST_F(NeighbourReports, ALinkTableOnlyFromTheOwnMasterIsTakenAndPassedOn) {
  for (const auto& [neighbour, taken] : {std::pair{ParentMac(3), false}, {ParentMac(1), true}}) {
    stack_.NbrInfo.ExistFlag[0] = 1;
    stack_.NbrInfo.NbrMac[0] = neighbour;
    VSTK_PRLCM_LINK_SYNC_PKT_S sync{};
    sync.Ctrl.RecvStackPort = 1;
    sync.Body.PacketType = kLinkSync;
    sync.Body.Table.Link[0].PeerSlot = 101;
    sync.Body.Table.Link[0].UpPortCnt = 1;
    sync.Body.ReporterMAC = ParentMac(1);
    sent.clear();
    EXPECT_EQ(VSTK_PRLCM_RecvLinkInfoSync(&sync.Ctrl, sizeof(sync) - sizeof(sync.Head)), kOk);
    EXPECT_EQ(g_stAllPortLink.Link[0].PeerSlot == 101, taken) << taken;
    EXPECT_EQ(!sent.empty(), taken) << "relayed or acknowledged";
  }
}

}  // namespace
}  // namespace swarm
