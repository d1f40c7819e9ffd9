#include "lcm/link/neighbour_report.h"
#include "lcm/link_fixture.h"
#include "lcm/protocol_messages.h"
#include "lcm/topology/chassis_sync.h"
#include "lcm/topology/last_link.h"
#include "lcm/topology/sync.h"

namespace swarm {
namespace {

using namespace lcm;
using Sync = STK_LCM_TOPO_SYNC_PKT_S;

class TopologySync : public LinkFixture {
 protected:
  // A slave with stack port 1 up, assigned by the master kPeerId, whose MAC it knows as `master_mac`.
  static STK_PRO_GLOBAL_INFO_S& StartAsSlaveOf(const Mac& master_mac) {
    Start();
    BringStackPortUp(kStackPort1);
    Self().LocalRole = STK_ROLE_SLAVE;
    Self().Assigned = 1;
    STK_PRO_GLOBAL_INFO_S& global = *STK_PRO_GetStkSwitchGlobalInfo();
    global.ActiveMasterStackId = kPeerId;
    global.ActiveMasterMac = master_mac;
    return global;
  }
};

TEST_F(TopologySync, ASyncIsPassedOnNoLongerThanItArrived) {
  struct LongSync : Sync {
    u8 Rest[2000];
  };
  struct Case {
    u32 Received;
    u32 Claimed;
    size_t Forwarded;
  };
  Start();
  BringStackPortUp(kStackPort1);
  for (const auto& [received, claimed, forwarded] :
       {Case{372, 372, 1776}, {372, 0xFFFFFFF0, 1776}, {2000, 5000, 2016}, {2000, 1900, 1916}}) {
    auto sync = Arriving<LongSync>(kLcmPktTopoSync, kStackPort1);
    sync.Body.MsgSubType = kTopoSync;
    sync.Head.BodyLength = received;
    sync.Ctrl.BodyLength = claimed;
    Dispatch(sync);
    const auto packets = test::TakePackets(kLcmPktTopoSync);
    ASSERT_EQ(packets.size(), 1U);
    EXPECT_EQ(packets[0].size(), forwarded) << claimed;
    EXPECT_EQ(test::As<Sync>(packets[0]).Ctrl.OutPort, kStackPort2);
  }
}

TEST_F(TopologySync, OnlyASyncThatIsOursAndSoundIsAcknowledged) {
  StartAsSlaveOf(kPeerMac);
  const auto acknowledged = [](void (*spoil)(PairSync&)) {
    PairSync sync = SyncFromPeer(kLcmPktTopoSync, 5);
    spoil(sync);
    Dispatch(sync);
    return test::TakePackets(kLcmPktTopoSync).size() == 2;  // the sync itself is passed on
  };
  // Another stack's master, which lists this member all the same, as one whose cable to a member of ours came up.
  PairSync foreign = SyncFromPeer(kLcmPktTopoSync, 5);
  foreign.Body.SysMac = kStrangerMac;
  foreign.Peer.Mac = kStrangerMac;
  Dispatch(foreign);
  EXPECT_TRUE(test::TakePackets(kLcmPktTopoSync).empty());
  EXPECT_EQ(STK_LCM_GetTopoUnitInfo()->SeqNum, 0U);
  EXPECT_FALSE(acknowledged([](PairSync& sync) { sync.Body.SendId = ~(1U << (kOwnId - 1)); }));
  EXPECT_FALSE(acknowledged([](PairSync& sync) { sync.Body.SwitchNum = 17; }));
  EXPECT_FALSE(acknowledged([](PairSync& sync) { sync.Own.Mac = kStrangerMac; }));
  // Another switch with the master's MAC, which names itself by another ID; the operator is told once.
  EXPECT_FALSE(acknowledged([](PairSync& sync) { sync.Peer.StackId = kPeerId + 1; }));
  EXPECT_FALSE(acknowledged([](PairSync& sync) { sync.Peer.StackId = kPeerId + 1; }));
  EXPECT_EQ(test::TimesLogged(": A switch reports the MAC of member 3 and is refused."), 1U);
  EXPECT_EQ(STK_LCM_GetTopoUnitInfo()->SeqNum, 0U);
  EXPECT_TRUE(acknowledged([](PairSync&) {}));
  EXPECT_TRUE(acknowledged([](PairSync& sync) { sync.Body.SeqNum = 4; }));
  EXPECT_EQ(STK_LCM_GetTopoUnitInfo()->SeqNum, 5U);
}

// A member counts its own syncs on while it leads. A new master's sync that reaches it before its assignment is not
// taken, so the number that this member counted while it led still orders nothing against the syncs that follow.
TEST_F(TopologySync, ASyncNotTakenBeforeTheAssignmentLeavesTheNumberingAsItWas) {
  STK_PRO_GLOBAL_INFO_S& global = StartAsSlaveOf(kStrangerMac);
  PairSync earlier = SyncFromPeer(kLcmPktTopoSync, 9);
  earlier.Body.SysMac = kStrangerMac;
  earlier.Peer.Mac = kStrangerMac;
  Dispatch(earlier);
  ASSERT_EQ(STK_LCM_GetTopoUnitInfo()->SeqNum, 9U);
  // It led alone for a while, and then joins a new master.
  STK_LCM_GetTopoUnitInfo()->SeqNum = 4;
  global.ActiveMasterMac = kPeerMac;
  Self().Assigned = 0;
  Dispatch(SyncFromPeer(kLcmPktTopoSync, 1));
  EXPECT_EQ(STK_LCM_GetTopoUnitInfo()->SeqNum, 4U);
  Self().Assigned = 1;
  Dispatch(SyncFromPeer(kLcmPktTopoSync, 2));
  EXPECT_EQ(STK_LCM_GetTopoUnitInfo()->SeqNum, 2U);
  test::TakePackets(kLcmPktTopoSync);
}

// A member that lost its master and elects again to join a master that it still hears may find that master started
// again: its syncs count from a lower number than the one that this member took from it before.
TEST_F(TopologySync, AMemberThatElectsAgainTakesTheSyncsOfAMasterThatStartedAgain) {
  StartAsSlaveOf(kPeerMac);
  Dispatch(SyncFromPeer(kLcmPktTopoSync, 179));
  ASSERT_EQ(STK_LCM_GetTopoUnitInfo()->SeqNum, 179U);
  Dispatch(SyncFromPeer(kLcmPktTopoSync, 150));
  EXPECT_EQ(STK_LCM_GetTopoUnitInfo()->SeqNum, 179U) << "an older sync of the same master orders nothing";
  StateChangePayload electing{.OldState = STK_STATE_RUNNING, .NewState = STK_STATE_ELECTING};
  STK_LCM_RcvStkStateChange(&electing);
  Dispatch(SyncFromPeer(kLcmPktTopoSync, 150));
  EXPECT_EQ(STK_LCM_GetTopoUnitInfo()->SeqNum, 150U);
  test::TakePackets(kLcmPktTopoSync);
}

TEST_F(TopologySync, CellFabricMembersShareTheLastUpLink) {
  Start(kDeviceKM2470EI);
  Self().LocalRole = STK_ROLE_MASTER;
  Local().Port(kStackPort2).ProUpMemberPortNum = 1;
  Local().NbrInfo = {.NbrMac = {{}, kPeerMac}, .ExistFlag = {0, 1}, .NbrStackId = {0U, kPeerId}};
  STK_LCM_GetTopoUnitInfo()->NbrInfo = Local().NbrInfo;
  LastLink& link = STK_LCM_GetRouteTableInfo()->LastUpLink;
  ASSERT_EQ(STK_LCM_MasterFindLastNbrInfo(kStackPort2), kOk);
  ASSERT_EQ(STK_LCM_SndTopoSync(), kOk);
  const test::Bytes packet = test::TakePackets(kLcmPktTopoSync).at(0);
  EXPECT_EQ(packet.size(), 220U + 92U);

  const NeighbourReport lost = LocalReport(kNeighbourLost, Local(), kStackPort2);
  STK_LCM_ClearLastUpLink(&lost);
  EXPECT_EQ(link.PeerStackId, 0);

  const auto received = test::As<PairSync>(packet);
  STK_LCM_SlaveRecordLastNbr(&received.Body);
  EXPECT_EQ(link.PeerStackId, kPeerId);
  EXPECT_EQ(link.StackPort, kStackPort2);
}

TEST_F(TopologySync, TheCopyToTheStandbyBoardIsPendingUntilItsOwnAcknowledgement) {
  Start();
  test::PlayControlBoard(test::ControlBoard::kMaster);
  EXPECT_EQ(STK_LCM_SendInnerChassisTopoSync(), kOk);
  EXPECT_EQ(STK_LCM_IsNeedSendTopoInfo(), 0U);  // no standby board has registered

  Self().BoardSlaReg = 1;
  STK_LCM_GetTopoUnitInfo()->SeqNum = 9;
  STK_LCM_SendInnerChassisTopoSync();
  STK_LCM_SendInnerChassisTopoSync();
  const auto copies = test::TakePackets(kLcmPktInnerChassisTopo);
  ASSERT_EQ(copies.size(), 2U);
  auto ack = test::As<Sync>(copies[1]);
  EXPECT_EQ(copies[1].size(), SyncSize(1));
  EXPECT_EQ(ack.Ctrl.DestSlot, test::kPeerBoardSlot);
  EXPECT_EQ(ack.Ctrl.SerialNumber, 2U);

  struct Case {
    u32 Serial;
    u32 Sequence;
    u32 Pending;
  };
  ack.Body.MsgSubType = kTopoAck;
  for (const auto& [serial, sequence, pending] : {Case{1, 9, 1}, {2, 8, 1}, {2, 9, 0}}) {
    ack.Ctrl.SerialNumber = serial;
    ack.Body.SeqNum = sequence;
    Dispatch(ack);
    EXPECT_EQ(STK_LCM_IsNeedSendTopoInfo(), pending) << serial << " " << sequence;
  }
}

TEST_F(TopologySync, TheStandbyBoardAppliesOnlyNewerCopiesAndAcknowledgesAll) {
  Start();
  test::PlayControlBoard(test::ControlBoard::kSlave);
  STK_PRO_GetStkSwitchGlobalInfo()->ActiveMasterStackId = kOwnId;
  struct Case {
    u32 Serial;
    u32 Sequence;
    u32 Applied;
  };
  for (const auto& [serial, sequence, applied] : {Case{5, 20, 20}, {5, 21, 20}, {4, 22, 20}, {0, 23, 23}}) {
    PairSync copy = SyncFromPeer(kLcmPktInnerChassisTopo, sequence);
    copy.Ctrl.SerialNumber = serial;
    Dispatch(copy);
    EXPECT_EQ(STK_LCM_GetTopoUnitInfo()->SeqNum, applied) << sequence;
    EXPECT_EQ(test::TakePackets(kLcmPktInnerChassisTopo).size(), 1U) << sequence;
  }
}

}  // namespace

}  // namespace swarm
