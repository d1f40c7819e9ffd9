/*
 * Checks how the link manager's records are restored, released and searched, and how the table of
 * waiting ports keeps its count. Other threads may still be reading a record when it is released,
 * so released memory has to stay readable and a walk has to end even on a damaged list.
 */
#include "lcm/link_fixture.h"
#include "lcm/port/saved_attributes.h"
#include "lcm/queues.h"
#include "lcm/statistics.h"

namespace swarm {
namespace {

using namespace lcm;
using LinkRecords = LinkFixture;

TEST_F(LinkRecords, RestoreSkipsABadPortButCountsIt) {
  Configure();
  STK_NVRAM_LOGIC_PORT_S& stored = STK_GetNvramCfg()->LogicPort1;
  // Port 0 cannot be restored, and the second entry carries a foreign slot number.
  stored.MemPort[0] = 0;
  stored.MemPort[1] = STK_PANEL_PORT{PanelPort(PortOf(1, 1)).WithSlot(9)};
  ASSERT_EQ(STK_LCM_GlobalVarInit(), kOk);
  ASSERT_EQ(STK_LCM_GlobalVarRestor(), kOk);

  const STK_LCM_STACKPORT_S& port = Local().Port(kStackPort1);
  // The count includes the skipped port, although head and tail show a single member in the list.
  EXPECT_EQ(port.MemberPortNum, 2U);
  ASSERT_NE(port.MemberHead, nullptr);
  EXPECT_EQ(port.MemberHead, port.MemberTail);
  // The restored port gets this unit's own slot in place of 9, and the lookup with slot 5 finds it
  // too, since the slot is ignored.
  EXPECT_EQ(PanelPort(port.MemberHead->PanelPort).Slot(), kOwnId);
  EXPECT_EQ(FindMember(kStackPort1, PanelPort(PortOf(1, 1)).WithSlot(5)), port.MemberHead);
  EXPECT_TRUE(test::Logged("Wrong panelport from NVRAM in function STK_LCM_GlobalInit!"));
}

TEST_F(LinkRecords, ReleasedRecordsStayReadableForOtherThreads) {
  Start();
  const STK_LCM_LOCAL_INFO_S* local = &Local();
  const TopoNode* unit = STK_LCM_GetTopoUnitInfo();
  STK_LCM_MEMPORT_S* first = &Member(1, 0);
  const STK_LCM_MEMPORT_S* second = &Member(1, 1);

  UnlinkMember(Local().Port(kStackPort1), *first);
  FreeMemberPort(first);
  EXPECT_EQ(FindMember(kStackPort1, PortOf(1, 0)), nullptr);
  // The released record is not handed out again at once and keeps its link, so a thread that
  // stands on it can still walk on to the second member.
  EXPECT_NE(NewMemberPort(PortOf(1, 0)), first);
  EXPECT_EQ(first->next, second);

  STK_LCM_GlobalVarFree();
  EXPECT_EQ(STK_LCM_GetLCMLocalInfo(), nullptr);
  EXPECT_EQ(STK_LCM_GetTopoUnitInfo(), nullptr);
  EXPECT_EQ(STK_LCM_GetStatistic(), nullptr);
  EXPECT_EQ(STK_LCM_GetHelloPacketQueueID(), kNoThreadRecord);
  // These pointers were taken before the release; the getters now give null, but the old contents
  // can still be read.
  EXPECT_EQ(local->DomainId, kDomain);
  EXPECT_EQ(unit->StackId, kOwnId);
}

TEST_F(LinkRecords, AWalkEndsEvenWhenTheListHasBeenBentIntoALoop) {
  Start();
  // The last member points back to the first. A walk without a limit would circle in stack port 1
  // and never reach stack port 2.
  Member(1, 1).next = &Member(1, 0);
  EXPECT_EQ(LocateMember(PortOf(2)).StackPort, kStackPort2);
}

TEST_F(LinkRecords, APortThatGoesOffLineStopsWaitingToBeSwitched) {
  Configure();
  const STK_PANEL_PORT port = PortOf(1);
  STK_LCM_SaveStackPortAttr(port, kAttrOnLine, 1);
  STK_LCM_SaveStackPortAttr(port, kAttrWaitSwitch, 1);
  u8 waiting = 0;
  STK_LCM_GetStackPortAttr(PanelPort(port).OnBoard(), kAttrWaitSwitch, &waiting);
  EXPECT_EQ(waiting, 1);
  EXPECT_EQ(g_stSaveToStackPort.WaitingNum, 1U);

  STK_LCM_SaveStackPortAttr(port, kAttrOnLine, 0);
  EXPECT_EQ(g_stSaveToStackPort.Port[0].PanelPort, 0U);
  EXPECT_EQ(g_stSaveToStackPort.WaitingNum, 0U);
  // The port has already been taken off, so clearing its wait again must not lower the count below
  // zero.
  STK_LCM_SaveStackPortAttr(port, kAttrWaitSwitch, 0);
  EXPECT_EQ(g_stSaveToStackPort.WaitingNum, 0U);
}

}  // namespace

}  // namespace swarm
