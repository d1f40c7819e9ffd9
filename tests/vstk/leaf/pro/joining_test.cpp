/*
 * Takes a leaf through joining its parents: slot assignment, adoption of a master, the move from
 * collecting to running, the configuration check and the heartbeats. Packets go straight to the
 * receive functions and time passes by calling the timer, so the tests control the exact order of
 * events. Most start from StartCollecting, which leaves the leaf in slot 101, collecting, with
 * parent 1 as its master. Results are read from the leaf's own state, the log and the recorded
 * resets.
 */
#include <cstring>

#include "adp/frame/heartbeat.h"
#include "pro/config/exchange.h"
#include "pro/election/spdu.h"
#include "pub/board/reboot.h"
#include "pub/stack/link_packet_types.h"
#include "vstk/common/modid/arrangement.h"
#include "vstk/common/packets/assign.h"
#include "vstk/common/packets/config_check.h"
#include "vstk/leaf/collecting_leaf.h"
#include "vstk/leaf/pro/config_request.h"
#include "vstk/leaf/pro/dispatch.h"
#include "vstk/leaf/pro/heartbeat.h"
#include "vstk/leaf/pro/link_notices.h"
#include "vstk/leaf/pro/membership.h"
#include "vstk/leaf/pro/messages.h"
#include "vstk/leaf/pro/spdu.h"
#include "vstk/leaf/pro/state_machine.h"
#include "vstk/leaf/pro/timer.h"

namespace swarm::leaf {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The first module ID is fixed at 10 and two are filled in, so a count above 2 claims more than
// the initializer sets.
VSTK_PRPRO_LC_ASSIGN_PKT_S Assignment(u32 slot, u32 count, u32 second_mod) {
  return {
      .AssignType = vstk::kLcAssignMaster, .Slot = slot, .ModNum = count, .ModId = {10, second_mod}, .MAC = Self().MAC};
}

STK_PRO_SPDU_S RunningSpdu(u32 stack_id) {
  return {.Ctrl = {.SrcMac = ParentMac(stack_id)}, .StackId = stack_id, .State = STK_STATE_RUNNING};
}

TEST(LeafAssignment, OutOfRangeChangesNothing) {
  StartCollecting();
  // Two slots out of range, a count of 5, and a second module ID of 69 that the count of 2 makes
  // relevant.
  for (const auto& hostile :
       {Assignment(100, 1, 0), Assignment(255, 1, 0), Assignment(102, 5, 11), Assignment(102, 2, 69)}) {
    EXPECT_EQ(Deliver(VSTK_RMPRO_RecvAssignProc, hostile), kFailed);
  }
  EXPECT_EQ(Self().Slot, kTestSlot);
  EXPECT_EQ(Self().Assigned, 0U);
  EXPECT_EQ(test::TimesLogged("Send Assign Ack"), 0U);

  Deliver(VSTK_RMPRO_RecvAssignProc, Assignment(102, 1, 69));  // what lies beyond the count is not judged
  EXPECT_EQ(Self().Slot, 102U);
  EXPECT_EQ(g_ulModArrageAndSyn.ModOwner[10], 102U);
  EXPECT_EQ(test::TimesLogged("Send Assign Ack Packet"), 1U);
}

TEST(LeafAssignment, ChassisLeafRunsAtOnceAndKeepsNoModuleIds) {
  StartCollecting(kParentChassis);
  // A running master is not enough: without an assignment the leaf stays collecting.
  Deliver(VSTK_RMPRO_RecvSpduProc, RunningSpdu(1));
  EXPECT_EQ(Self().State, STK_STATE_COLLECTING);

  // A count of 9 is accepted here, although a box parent's leaf refuses 5, because the module IDs
  // are ignored; ModOwner[10] stays free.
  Deliver(VSTK_RMPRO_RecvAssignProc, Assignment(kTestSlot, 9, 200));
  EXPECT_EQ(g_ulModArrageAndSyn.ModOwner[10], vstk::kModFree);
  Deliver(VSTK_RMPRO_RecvSpduProc, RunningSpdu(1));
  EXPECT_EQ(Self().State, STK_STATE_RUNNING);
  EXPECT_TRUE(test::Logged("Create Virtual Chassis success."));
  // Slot 101 is 0x65 and stands in the upper byte for a chassis leaf; a box parent's leaf logs it
  // in the lower byte, as 0x165.
  EXPECT_TRUE(test::Logged("newslot=0x6501"));
}

TEST(LeafStateMachine, RefusesAnUnknownEvent) {
  StartCollecting();
  EXPECT_EQ(VSTK_RMPRO_StateMachineEvent(nullptr, kEventCount), kFailed);
  // An unknown event that lies a valid event's value past the end must not be folded back into the
  // table.
  EXPECT_EQ(VSTK_RMPRO_StateMachineEvent(nullptr, kEventCount + VSTK_RM_EVENT_STAND_ALONE), kFailed);
  EXPECT_EQ(Self().State, STK_STATE_COLLECTING);
}

TEST(LeafStateMachine, AdoptsOnlyTheFirstMasterAndTerminatesItsVersion) {
  StartCollecting();
  // Forgets parent 1 as master; otherwise the SPDU from parent 2 would not be adopted at once.
  VSTK_RMPRO_GlobalInit();
  STK_PRO_SPDU_S spdu = RunningSpdu(2);
  // Fills the version to its last byte with no terminator. The stored copy must give up one byte
  // for it, hence the length of kVersionSize - 1.
  std::memset(reinterpret_cast<char*>(&spdu) + offsetof(STK_PRO_SPDU_S, Version), 'v', pro::kVersionSize);
  Deliver(VSTK_RMPRO_RecvSpduProc, spdu);
  Deliver(VSTK_RMPRO_RecvSpduProc, RunningSpdu(3));
  EXPECT_EQ(System().ActiveMasterStackId, 2U);
  // The later SPDU from parent 3 neither replaces the master nor becomes the standby.
  EXPECT_EQ(System().StandbyMasterStackId, 0U);
  EXPECT_EQ(strnlen(System().Version, pro::kVersionSize), pro::kVersionSize - 1);
}

// A collecting leaf whose master is lost before it has announced itself may miss the new master's change of master:
// it follows the other parent that speaks as master once its own has been silent for 3 s, and announces itself to it,
// but it resets for that silence only once it runs.
TEST(LeafStateMachine, ACollectingLeafFollowsTheOtherParentOnceItsMasterIsSilent) {
  StartCollecting();
  ASSERT_EQ(STK_GetStackHeartBeat(), kHeartbeatOn);
  Self().Assigned = 1;  // by the master that is lost, whose module IDs never came
  // Ten timer ticks make one second.
  const auto seconds = [](int count) {
    for (int tick = 0; tick < count * 10; ++tick) VSTK_RMPRO_TimerProcess();
  };
  seconds(2);
  Deliver(VSTK_RMPRO_RecvSpduProc, RunningSpdu(2));
  EXPECT_EQ(System().ActiveMasterStackId, 1U);
  // The master's own SPDU restarts the silence, so the next two seconds count as 2 and not as 4.
  Deliver(VSTK_RMPRO_RecvSpduProc, RunningSpdu(1));
  seconds(2);
  Deliver(VSTK_RMPRO_RecvSpduProc, RunningSpdu(2));
  EXPECT_EQ(System().ActiveMasterStackId, 1U);  // the count began again with the master's SPDU

  // The third second completes the silence, and now the same SPDU from parent 2 is followed.
  seconds(1);
  Deliver(VSTK_RMPRO_RecvSpduProc, RunningSpdu(2));
  EXPECT_EQ(System().ActiveMasterStackId, 2U);
  EXPECT_EQ(System().ActiveMasterMac, ParentMac(2));
  EXPECT_EQ(test::TimesLogged("Clear And Send LCInfo"), 1U);
  // The lost master's assignment no longer holds, so the leaf waits for one from its new master.
  EXPECT_EQ(Self().Assigned, 0U);

  // 70 s without a word from the new master must not reset a leaf that is still collecting.
  seconds(70);
  EXPECT_EQ(Self().State, STK_STATE_COLLECTING);
  EXPECT_THAT(TakeResets(), IsEmpty());
}

TEST(LeafStateMachine, ALostNoticeIsReportedAndTheChangeStands) {
  StartCollecting();  // the link manager has no queue
  const STK_TLV_HEAD_S message{kLcmMsgStateChange, 0};
  // With no queue this send fails and logs once; the state change below logs the second failure
  // but still takes effect.
  EXPECT_EQ(VSTK_RMPRO_SendTreadMsg(&message, sizeof(message), kModuleVstkLcm), kFailed);
  EXPECT_EQ(VSTK_RMPRO_StateMachineEvent(nullptr, VSTK_RM_EVENT_COLLECTION_FINISH), kOk);
  EXPECT_EQ(Self().State, STK_STATE_RUNNING);
  EXPECT_EQ(test::TimesLogged("msgsnd failed"), 2U);
  EXPECT_TRUE(test::Logged("newslot=0x165"));
}

TEST(LeafConfigRequest, IsRepeatedFiveTimesAndThenGivenUp) {
  StartCollecting();
  Self().Assigned = 1;
  // 200 ticks are 20 s, long enough for the five requests and the timeout, and for showing that
  // neither repeats.
  for (int tick = 0; tick < 200; ++tick) VSTK_RMPRO_TimerProcess();
  EXPECT_EQ(test::TimesLogged("Send cfg check Packet"), 5U);
  EXPECT_EQ(test::TimesLogged("Request CFG from master time out."), 1U);
  // Giving up sets the acknowledge flag although no answer came.
  EXPECT_EQ(STK_PRO_GetCfgRequestAckFlag(), 1U);
}

TEST(LeafConfigRequest, ResetsOnlyWhenNoUpUplinkIsConsistent) {
  StartCollecting();
  const Member& first = AddUpMember(1, Uplink(1), 1);
  Member& second = AddUpMember(2, Uplink(2), 2);
  // The answer marks uplink 1 as conflicting and uplink 2 as consistent.
  const VSTK_PRO_CFG_CHECK_PKT_S answer{.Ctrl = {.DestMac = Self().MAC},
                                        .Body = {.Port = {{Uplink(1), 1}, {Uplink(2), 0}}}};
  Deliver(VSTK_RMPRO_RecvCfgRequstAck, answer);
  EXPECT_EQ(first.ConflictFlag, 1U);

  // The consistent uplink goes down, but the acknowledge flag is already set, so the repeated
  // answer is not evaluated.
  second.ProState = kPortDown;
  Deliver(VSTK_RMPRO_RecvCfgRequstAck, answer);  // a repetition
  EXPECT_THAT(TakeResets(), IsEmpty());
  // Clearing the flag lets the same answer be judged again. Uplink 1 conflicts and uplink 2 is
  // down, so the leaf resets.
  STK_PRO_GetLocalProInfo()->CfgRequestAck = 0;
  Deliver(VSTK_RMPRO_RecvCfgRequstAck, answer);
  EXPECT_THAT(TakeResets(), ElementsAre(kRebootLeafUplinkConflict));
}

TEST(LeafHeartbeat, CountsOnlyWhenItNamesTheLeafAndItsMaster) {
  StartCollecting();
  Self().State = STK_STATE_RUNNING;
  u32& silence = STK_PRO_GetLocalProInfo()->HeartbeatCount;
  // Starts above zero so that an accepted heartbeat, which clears it, can be told from an ignored
  // one.
  silence = 9;
  VSTK_PRPRO_LC_HEARTBEAT_PKT_S beat{.PktType = vstk::kHeartbeatToLeaves,
                                     .MasterMac = ParentMac(1),
                                     .StandbyMac = ParentMac(3),
                                     .StandbyStackId = 3,
                                     .Tag = vstk::kHeartbeatBitmapTag};
  // The bitmap does not yet name the leaf: the call returns kOk but the silence stays at 9.
  EXPECT_EQ(Deliver(VSTK_RMPRO_RecvLCHeartBeatACKPkt, beat), kOk);
  vstk::MarkPresent(beat.PresentBitmap, kTestSlot);
  auto foreign = beat;
  foreign.MasterMac = ParentMac(4);
  EXPECT_EQ(Deliver(VSTK_RMPRO_RecvLCHeartBeatACKPkt, foreign), kFailed);
  EXPECT_EQ(silence, 9U);

  // A new standby must be confirmed: after five beats that name the leaf the standby is still 2,
  // and the sixth makes it 3.
  for (int i = 0; i < 5; ++i) Deliver(VSTK_RMPRO_RecvLCHeartBeatACKPkt, beat);
  EXPECT_EQ(silence, 0U);
  EXPECT_EQ(System().StandbyMasterStackId, 2U);
  Deliver(VSTK_RMPRO_RecvLCHeartBeatACKPkt, beat);
  EXPECT_EQ(System().StandbyMasterStackId, 3U);
}

TEST(LeafDispatch, AChassisParentNumbersItsPacketsThreeHigher) {
  StartCollecting(kParentChassis);
  AddUpMember(1, Uplink(1), 1);
  Self().State = STK_STATE_RUNNING;
  u32& silence = STK_PRO_GetLocalProInfo()->HeartbeatCount;
  // Sets the silence to 9 before delivery, so the result is true just when the packet reached the
  // heartbeat handler and was counted.
  const auto deliver = [&](u32 type, u32 port_state) {
    silence = 9;
    VSTK_PRPRO_LC_HEARTBEAT_PKT_S beat{.Head = {.Type = type},
                                       .Ctrl = {.RecvStackPort = 1, .RecvPortState = port_state},
                                       .PktType = vstk::kHeartbeatToLeaves};
    VSTK_RMPRO_RecvPktProc(&beat.Head.Type, kFullLength<decltype(beat)>);
    return silence == 0;
  };
  EXPECT_TRUE(deliver(kProPktLcHeartbeat + 3, kPortUp));
  // A packet is dropped when the port state it was received with is down, even if its type is
  // right.
  EXPECT_FALSE(deliver(kProPktLcHeartbeat + 3, kPortDown));
  EXPECT_FALSE(deliver(kProPktLcHeartbeat, kPortUp));
  // The largest type value checks that the shift by three does not let an out-of-range number
  // through.
  EXPECT_FALSE(deliver(0xFFFFFFFF, kPortUp));
}

}  // namespace
}  // namespace swarm::leaf
