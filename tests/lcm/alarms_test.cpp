/*
 * Drives the alarms of the stack ports and of the stack's shape by calling their timer and check
 * functions directly, so no test waits for real time. A test sets the state that a check reads,
 * calls the check, and then looks at the alarm flag and at the records or management messages sent
 * so far. Those counts are totals since the start of the test, so a number that stays the same
 * between two steps means that nothing was sent.
 */
#include "lcm/link_fixture.h"

#include "lcm/report/loop_alarm.h"
#include "lcm/report/port_alarms.h"
#include "lcm/report/stack_alarms.h"
#include "lcm/topology/unit_list.h"
#include "pub/mng/alarm_record.h"
#include "pub/mng/reply.h"
#include "pub/mng/user_log.h"

namespace swarm {
namespace {

class Alarms : public LinkFixture {
 protected:
  static void StartRunning(u32 device_type = kDeviceKM2460EI) {
    Start(device_type);
    Self().State = STK_STATE_RUNNING;
    test::OpenManagementChannel();
  }

  // One call stands for one second, and just member port 1 is served.
  static void PassSeconds(int seconds) {
    for (; seconds > 0; --seconds) STK_LCM_PortDownAlarmDelayProc(&Member(1));
  }

  static void CheckLoops(int seconds) {
    for (; seconds > 0; --seconds) STK_LCM_LoopAlarmCheckTimer();
  }
};

TEST_F(Alarms, TheProtocolAlarmWaitsThreeSecondsAndOnlyIfStillCalledFor) {
  StartRunning();
  STK_LCM_MEMPORT_S& member = Member(1);
  // The order matters: the first round recovers in the third second and leaves no alarm, which the
  // second round needs for its own check after two seconds. The second round stays down and leaves
  // the alarm raised for the clearing below.
  for (u32 state_at_the_end : {lcm::kPortUp, lcm::kPortDown}) {
    member.ProState = lcm::kPortDown;
    STK_LCM_StackMemPortDownAlarm(&member, kOwnId, lcm::kAlarmEvaluateLater);
    PassSeconds(2);
    EXPECT_EQ(member.DownAlarm, 0);
    member.ProState = state_at_the_end;
    PassSeconds(1);
    EXPECT_EQ(member.DownAlarm == 1, state_at_the_end == lcm::kPortDown);
  }

  // ProState is still down here; it is the link that goes down as well before the clearing is
  // asked for. The two records are the raising in the second round and this clearing.
  member.LinkState = lcm::kPortDown;
  STK_LCM_StackMemPortDownAlarm(&member, kOwnId, lcm::kAlarmClearLater);
  PassSeconds(3);
  EXPECT_EQ(member.DownAlarm, 0);
  EXPECT_EQ(test::RecordsWithId(pub::kAlarmStackMemberPortProtocol).size(), 2U);
}

TEST_F(Alarms, MiscablingIsAssertedAgainUntilItIsResumed) {
  StartRunning();
  STK_LCM_MEMPORT_S& member = Member(1);
  member.IsStkLinkLoop = member.IsReportPhy = 1;
  // The peer is port 2 of this same unit, as if a cable joined two of its own ports.
  member.PeerPort = PortOf(2);
  member.PeerStackID = kOwnId;
  STK_LCM_AlarmActiveTime();
  EXPECT_EQ(member.CheckRet, lcm::kCheckDifferentDevices);
  STK_LCM_AlarmResume(&member, member.PeerPort, member.PeerStackID);
  STK_LCM_AlarmActiveTime();
  // Four is the total over all three calls, the resume between the two checks included.
  EXPECT_EQ(test::RecordsWithId(pub::kAlarmStackPortLinkError).size(), 4U);
}

TEST_F(Alarms, ASingleCableIsAlarmedOnlyInAChainAndOnlyOnce) {
  StartRunning();
  STK_LCM_STACKPORT_S& port = Local().Port(1);
  port.ProState = lcm::kPortUp;
  // Records is the total after the step. Raising and clearing take turns, one message each, so an
  // odd total means that the alarm stands. Here it is raised at the second step, not repeated at
  // the third, cleared by a second cable, raised again, and cleared by the ring although one cable
  // is still up.
  struct Step {
    u32 Type;
    u32 Up;
    size_t Records;
  };
  for (const Step& step : {Step{lcm::kTopoRing, 1, 0},
                           {lcm::kTopoLink, 1, 1},
                           {lcm::kTopoLink, 1, 1},
                           {lcm::kTopoLink, 2, 2},
                           {lcm::kTopoLink, 1, 3},
                           {lcm::kTopoRing, 1, 4}}) {
    STK_LCM_GetRouteTableInfo()->TopoType = step.Type;
    port.ProUpMemberPortNum = step.Up;
    STK_LCM_SinglePortAlarmCheck();
    EXPECT_EQ(test::MngMessages(pub::kMngAlarm).size(), step.Records);
    EXPECT_EQ(port.SinglePortAlarm, step.Records % 2);
  }
}

TEST_F(Alarms, ALoopIsAlarmedAfterTenDetectionsInAWindowAndClearedByACleanOne) {
  StartRunning(kDeviceKM2470EI);
  STK_LCM_LoopPortAddOrDel(lcm::kWatchPort, PortOf(1));
  // A port of slot 9 is not taken into the watch list, which is why one port is counted below.
  STK_LCM_LoopPortAddOrDel(lcm::kWatchPort, PanelPort(PortOf(1)).WithSlot(9));
  ASSERT_EQ(g_astPortLoopAlarm.PortNum, 1U);

  STK_LCM_LOOP_ALARM_PORT_S& watched = g_astPortLoopAlarm.Port[0];
  // A window is 120 calls. The counters are set just before the last of them, and what is added to
  // the detections is taken from the clean checks so that their sum stays the same. Each round
  // starts from the alarm state the one before it left: 9 detections raise nothing, 10 do, a
  // single one keeps the alarm, and none clears it.
  for (const auto& [detections, alarmed] : {std::pair<u8, u8>{9, 0}, {10, 1}, {1, 1}, {0, 0}}) {
    CheckLoops(119);
    watched.DetectCnt = detections;
    watched.CleanCnt = static_cast<u8>(watched.CleanCnt - detections);
    CheckLoops(1);
    EXPECT_EQ(watched.AlarmState, alarmed) << +detections;
  }
}

TEST_F(Alarms, LoopChecksGoOnWhenTheLastPortLeavesInMidPass) {
  StartRunning(kDeviceKM2470EI);
  for (u32 port : StackPortIds()) STK_LCM_LoopPortAddOrDel(lcm::kWatchPort, PortOf(port));
  // Six calls stop in the middle of a pass over the ports; the entry removed then must not keep
  // the first port from being checked again.
  CheckLoops(6);
  STK_LCM_LoopPortAddOrDel(lcm::kUnwatchPort, PortOf(2));
  CheckLoops(9);
  EXPECT_EQ(g_astPortLoopAlarm.Port[0].CheckCnt, 2);
}

TEST_F(Alarms, MixedSpeedsAreAlarmedUntilTheOddPortLeaves) {
  StartOnChip();
  test::OpenManagementChannel();
  // The second port is slowed to a quarter before it is plugged. The first port alone has nothing
  // to differ from, so the alarm comes with the second.
  standin::ChangePort(test::ChipPortOf(PortOf(1, 1)), [](standin::PortState& port) { port.Speed /= 4; });
  Plug(1, 0);
  EXPECT_EQ(Local().Port(1).SpeedDiffAlarm, 0);
  Plug(1, 1);
  EXPECT_EQ(Local().Port(1).SpeedDiffAlarm, 1);
  STK_LCM_SpeedNotSameAlarmTimerProc();

  test::LinkDown(PortOf(1, 1));
  // Taking the link down is not enough: this check is what notices it and drops the odd port.
  STK_LCM_TorPortPhyStateCheck();
  EXPECT_EQ(Local().Port(1).SpeedDiffAlarm, 0);
  STK_LCM_SpeedNotSameAlarmTimerProc();
  EXPECT_EQ(test::RecordsWithId(pub::kAlarmPortSpeedDiffers).size(), 3U);
}

TEST_F(Alarms, TheMasterAlarmsAChainOfThreeUntilItIsARing) {
  StartRunning();
  Self().LocalRole = STK_ROLE_MASTER;
  STK_LCM_TOPO_TABLE_S& table = *STK_LCM_GetRouteTableInfo();
  table.TopoType = lcm::kTopoLink;
  // Unit 3 raises nothing, unit 4 makes the chain long enough for the alarm, and unit 5 must not
  // repeat it.
  for (const auto& [joining, records] : {std::pair{3U, 0U}, {4U, 1U}, {5U, 1U}}) {
    const STK_PRO_SWITCH_INFO_S member{.StackId = joining};
    STK_TopoAddUnit(&member, STK_LCM_GetTopoUnitInfo());
    STK_LCM_LinkTopoCheck();
    EXPECT_EQ(test::MngMessages(pub::kMngAlarm).size(), records);
  }
  table.TopoType = lcm::kTopoRing;
  STK_LCM_LinkTopoCheck();
  EXPECT_EQ(test::MngMessages(pub::kMngAlarm).size(), 2U);
  EXPECT_EQ(STK_LCM_GetTopoUnitInfo()->LinkTopoAlarm, 0);
}

TEST_F(Alarms, AChassisReportsItsSipPortsOnEveryCall) {
  StartRunning(kDeviceKM93504);
  // The second round repeats the value of the first and is still reported, unlike the single-cable
  // alarm above, which keeps silent while nothing changes. The log text belongs to a count above
  // one, which the last round sets.
  for (const u32 up : {1U, 1U, 2U}) {
    Local().Port(2).ProUpMemberPortNum = up;
    EXPECT_EQ(STK_LCM_SipSingleUpPortAlarm(), kOk);
  }
  EXPECT_EQ(test::MngMessages(pub::kMngAlarm).size(), 3U);
  EXPECT_TRUE(test::Logged("There are more than one up SIP port."));
}

}  // namespace
}  // namespace swarm
