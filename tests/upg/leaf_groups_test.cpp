/*
 * Plays member 1 as parent and reads the outcome from the recorded packets, info_ and the
 * management messages. Packets of member 2 and the leaf's acknowledgements go straight to the
 * receivers, and a call of STK_UPG_TimerProcess stands for one second. The order of the steps is
 * thus part of each check: an early acknowledgement would let the master go on before its waiting
 * is seen.
 */
#include "pub/fabric/packets/leaf_upgrade.h"
#include "upg/checks.h"
#include "upg/commands.h"
#include "upg/leaf_orders.h"
#include "upg/notify.h"
#include "upg/timer.h"
#include "upg/upgrade_fixture.h"

namespace swarm {
namespace {

using UpgradeLeafGroups = test::UpgradeTest;
using PortOrder = VSTK_PRO_LEAF_OPER_PORT_PKT_S;

// Takes the order by value: the recorded packet stays as sent, and a whole packet stands behind
// the Ctrl pointer during the call.
void Acknowledge(PortOrder order) {
  order.AckFlag = 1;
  STK_UPG_RecvLeafOperPortAck(&order.Ctrl);
}

TEST_F(UpgradeLeafGroups, TheOldMasterGoesOnOnlyWhenItsLeavesHaveClosedTheirPorts) {
  Be(1, kParent);
  const VSTK_PRPRO_LC_INFO_S& leaf = AttachLeaf(101);
  PutInGroup(1, 1);
  PutInGroup(101, 1);
  PutInGroup(2, 2);
  STK_UPG_FsmTansfer(STK_UPG_EVENT_START);
  STK_UPG_TimerProcess();
  Deliver(From<BarePacket>(2, kProPktStandbyOver));
  ASSERT_EQ(info_.FsmState, STK_UPG_STATE_STANDBY_GROUP);
  EXPECT_EQ(info_.LeafGrpTimerOut, 3599U);
  EXPECT_EQ(STK_UPG_LtfDetectCheck(&leaf.MAC, 101), kOk);
  EXPECT_EQ(STK_UPG_LtfDetectCheck(&leaf.MAC, 102), kFailed);

  Deliver(From<BarePacket>(2, kProPktStandbyGroupOver));
  STK_UPG_TimerProcess();
  ASSERT_EQ(AllSent(kProPktLeafOperPort).size(), 2U);
  EXPECT_TRUE(Sent(kProPktOpenAllPort).empty());
  Acknowledge(AllSent<PortOrder>(kProPktLeafOperPort).back());
  EXPECT_EQ(Sent(kProPktOpenAllPort).size(), 1U);

  Deliver(From<BarePacket>(2, kProPktOpenAllPortAck));
  for (u32 second = 0; second < upg::kRebootDelaySeconds; ++second) STK_UPG_TimerProcess();
  const PortOrder last = AllSent<PortOrder>(kProPktLeafOperPort).back();
  EXPECT_EQ(last.OperType, upg::kPortOperClosePanel);
  EXPECT_EQ(info_.FsmState, STK_UPG_STATE_STANDBY_GROUP);
  Acknowledge(last);
  EXPECT_EQ(test::As<STK_UPG_RESET_NOTICE_S>(test::MngMessages(37).back()).ResetType, upg::kResetOldMaster);
}

TEST_F(UpgradeLeafGroups, ALeafIsToldItsGroupUntilItAcknowledgesThatGroup) {
  Be(1, kParent);
  AttachLeaf(101);
  Command(pro::kMngUpgradeGroup, STK_UPG_GROUP_MSG_S{{2, 101}});
  auto ack = AllSent<VSTK_PRO_LEAF_UPG_INFO_PKT_S>(kProPktLeafUpgInfo).at(0);
  EXPECT_EQ(ack.GroupID, 2U);
  ack.AckFlag = 1;
  // Group 1 is not the group that was sent, so its acknowledgement must not stop the resend, which
  // brings the count to 2. Group 2 matches, and the count stays at 2.
  for (u32 group : {1, 2}) {
    ack.GroupID = group;
    STK_UPG_RecvLeafUpgInfoAck(&ack.Ctrl);
    STK_UPG_ResendLeafUpgLocalInfo();
    EXPECT_EQ(AllSent(kProPktLeafUpgInfo).size(), 2U);
  }
}

// The sanitizer build shows the fault: the link thread may stand on a node at the moment it is taken out.
TEST_F(UpgradeLeafGroups, ARemovedGroupNodeStaysReadable) {
  Be(1, kParent);
  PutInGroup(101, 1);
  PutInGroup(102, 1);
  const STK_UPG_GROUP_NODE_S* held = info_.GroupList;
  // The held pointer outlives the clearing, and the new node for 103 must not take over the memory
  // of 101 or 102.
  STK_UPG_ClearLocalGroupInfo();
  PutInGroup(103, 2);
  EXPECT_EQ(held->StackID, 101U);
  EXPECT_EQ(held->Next->StackID, 102U);
}

}  // namespace
}  // namespace swarm
