/*
 * Moves panel ports in and out of the stack ports and checks that the stored configuration, the
 * running records and the chip's port types follow. Most tests queue a change with Request, let
 * STK_LCM_ProcOneMemPortMsg work on what is waiting, and then look the port up with
 * RecordsHolding. Others call the stored-list, card and batch set-up functions directly, two of
 * them while memory is refused. The functions work on global state, so each test starts or
 * configures the fixture before it asks for a change.
 */
#include "lcm/link_fixture.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "adp/port/port_state.h"
#include "base/text.h"
#include "cfg/ports/interface_name.h"
#include "lcm/mng/port_commands.h"
#include "lcm/port/card_table.h"
#include "lcm/port/cards.h"
#include "lcm/port/chip_setup.h"
#include "lcm/port/membership.h"
#include "lcm/port/pending_config.h"
#include "lcm/port/saved_attributes.h"
#include "lcm/port/stored_lists.h"
#include "lcm/queues.h"
#include "pub/mng/port_config_message.h"

namespace swarm {
namespace {

class PortConfig : public LinkFixture {
 protected:
  static STK_PANEL_PORT Spare() { return test::StackPort(4); }

  // Queues a change without applying it; the caller still has to run STK_LCM_ProcOneMemPortMsg. A
  // failed assertion in here leaves only this helper, so the calling test would go on.
  static void Request(STK_PANEL_PORT port, u32 mode, u32 logic_port) {
    struct {
      STK_TLV_HEAD_S Head;
      STACKMNG_PORT_CFG_CHG_S Change;
    } message{{kLcmMngPortCfgChg, 0}, {mode, logic_port, port}};
    // The name fills its field with no terminator, so whoever records it has to cut it.
    std::memset(message.Change.Ifname, 'x', sizeof(message.Change.Ifname));
    ASSERT_EQ(STK_LCM_RecordMemPortCfgMsg(&message), kOk);
  }

  // Asks the records one by one, because a port in a stack port is also in the last record,
  // kStackModeRecord, which holds it even when it has no stack port.
  static std::vector<u32> RecordsHolding(STK_PANEL_PORT port) {
    std::vector<u32> numbers;
    for (u32 number : Numbers(1, lcm::kStackModeRecord)) {
      STK_LCM_MEMPORT_S* member = nullptr;
      if (STK_LCM_GetPhypointerByPort(number, port, &member) == kOk) numbers.push_back(number);
    }
    return numbers;
  }
};

TEST_F(PortConfig, APortMovesBetweenTheRecordsAndTheImageFollows) {
  Start();
  struct Step {
    u32 Mode;
    u32 LogicPort;
    std::vector<u32> Records;
    u32 Listed[kStackPortCount];
  };
  // The steps build on each other. From two members each, the spare port makes stack port 1 three
  // strong, then moves to stack port 2 without a removal in between (2 and 3). Logic port 0 leaves
  // it in record 3 alone, and mode kModeXe takes it out of that one too.
  for (const Step& step : {Step{lcm::kModeHg, 1, {1, 3}, {3, 2}},
                           {lcm::kModeHg, 2, {2, 3}, {2, 3}},
                           {lcm::kModeHg, 0, {3}, {2, 2}},
                           {lcm::kModeHg, 2, {2, 3}, {2, 3}},
                           {lcm::kModeXe, 0, {}, {2, 2}}}) {
    Request(Spare(), step.Mode, step.LogicPort);
    STK_LCM_ProcOneMemPortMsg();
    EXPECT_EQ(RecordsHolding(Spare()), step.Records);
    // The stored image and the running records are compared with the same numbers, so a change
    // that reaches only one of them fails here.
    for (u32 number : StackPortIds()) {
      EXPECT_EQ(STK_GetNvramCfg()->LogicPort(number).TotalNum, step.Listed[number - 1]);
      EXPECT_EQ(Local().Port(number).MemberPortNum, step.Listed[number - 1]);
    }
  }
}

TEST_F(PortConfig, AChangeWaitsForItsPortAndALaterOneReplacesIt) {
  Start();
  // With the management channel open, the change for the spare port stays queued until the port is
  // reported on line; the test above has no channel and its changes apply at once.
  test::OpenManagementChannel();
  Request(PortOf(1), lcm::kModeXe, 0);
  Request(Spare(), lcm::kModeHg, 1);
  STK_LCM_ProcOneMemPortMsg();  // frees the entry in front of the waiting one
  // Entry 0 is free by now, but the request must overwrite entry 1, which already holds this port.
  // Taking the first free entry would leave two contradicting changes for one port.
  Request(Spare(), lcm::kModeHg, 2);
  STK_LCM_ProcOneMemPortMsg();
  EXPECT_TRUE(RecordsHolding(Spare()).empty());
  // The last byte of the stored name is kept for the terminator, so one x fewer than kIfnameSize
  // comes back.
  EXPECT_EQ(std::string(g_astAllPortCfg[1].Ifname), std::string(lcm::kIfnameSize - 1, 'x'));

  lcm::OnLineMessage on_line{Spare(), 1};
  STK_LCM_RcvPortOnLineState(&on_line, 24);
  // The second pass would also apply a leftover of the replaced request; records 2 and 3 show that
  // stack port 1 was not touched.
  for (int pass = 0; pass < 2; ++pass) STK_LCM_ProcOneMemPortMsg();
  EXPECT_EQ(RecordsHolding(Spare()), (std::vector<u32>{2, 3}));
}

TEST_F(PortConfig, StoredListsStayWithinTheirCapacity) {
  Configure();
  constexpr u32 kCapacity = cfg::kMaxLogicPortMembers;
  // One element more than the capacity: the last one holds a different port and acts as a guard
  // behind the list.
  be32 list[kCapacity + 1];
  std::fill_n(list, kCapacity, PortOf(1));
  list[kCapacity] = PortOf(2);

  u8 count = kCapacity;
  EXPECT_EQ(STK_AddPortToArray(Spare(), list, &count, kCapacity), kFailed);
  // The full list is no obstacle here, since the port counts as stored already: the slot number
  // plays no part in the comparison.
  EXPECT_EQ(STK_AddPortToArray(PanelPort(PortOf(1)).WithSlot(9), list, &count, kCapacity), kOk);
  // A count one too high claims the guard as an entry. The search still stops at the capacity, so
  // PortOf(2) is not found.
  count = kCapacity + 1;
  EXPECT_EQ(STK_DelPortFromArray(PortOf(2), list, &count, kCapacity), kFailed);
  EXPECT_EQ(STK_DelPortFromArray(PortOf(1), list, &count, kCapacity), kOk);
  // The count is first cut to the capacity and then lowered by one; lowering kCapacity + 1
  // directly would give kCapacity. The vacated last entry becomes free and the guard keeps its
  // value.
  EXPECT_EQ(count, kCapacity - 1);
  EXPECT_EQ(list[kCapacity - 1], cfg::kFreePort);
  EXPECT_EQ(list[kCapacity], PortOf(2));

  // A stored count of 200 must not carry the loop past the list: the message comes kCapacity
  // times, once for each entry that exists.
  STK_GetNvramCfg()->LogicPort1.TotalNum = 200;
  STK_LCM_InitMemPortSwitchType();
  EXPECT_EQ(test::TimesLogged("(LogicPort 0)no negoation"), kCapacity);
}

TEST_F(PortConfig, AnUnusableCardTakesOnlyItsOwnPortsWithIt) {
  Start(kDeviceKM7261EI);
  const STK_PANEL_PORT on_card = PanelPort(PortOf(1, 1)).WithCard(2);
  Member(1, 1).PanelPort = on_card;

  // The card number sits above the low byte, so 2 << 8 names card 2.
  lcm::CardStateMessage unavailable{2 << 8, lcm::kCardUnusable};
  EXPECT_EQ(STK_LCM_RcvCardUnavailable(&unavailable, 24), kOk);
  EXPECT_EQ(Local().Port(1).MemberPortNum, 1U);
  // Losing the last member must move the tail back to the one that is left.
  EXPECT_EQ(Local().Port(1).MemberTail, Local().Port(1).MemberHead);
  EXPECT_EQ(Local().Port(2).MemberPortNum, 2U);
  // The lost port stays noted in the card's table although it has left the stack port.
  EXPECT_EQ(STK_LCM_GetPanelPortInCardPointer(2)[0], on_card);
}

TEST_F(PortConfig, WaitingCardPortsAreSetUpThreeAtATime) {
  Start();
  for (u32 index = 0; index < 5; ++index) STK_LCM_SaveStackPortAttr(test::StackPort(index), lcm::kAttrWaitSwitch, 1);
  for (u32 index = 0; index < 5; ++index) STK_SetPortEnable(test::StackPort(index), adp::kDisabled);
  // Five ports wait: the first batch takes three and leaves two, the second takes those two and
  // stops at zero.
  for (u32 left : {2U, 0U}) {
    STK_LCM_BatchInitPort();
    EXPECT_EQ(STK_LCM_GetSaveStackPort()->WaitingNum, left);
  }
}

TEST_F(PortConfig, ARemovalIsCompletedWithoutMemoryForItsTroubleshootingItem) {
  Start();
  // The member is given a shortage beforehand, so that its removal has a troubleshooting item to
  // deal with.
  Member(1).QosShortage = 1;
  const STACKMNG_PORT_CFG_CHG_S change{lcm::kModeXe, lcm::kStackPort1, PortOf(1)};
  standin::Refuse("KERN_Malloc_F", 0);
  EXPECT_EQ(STK_LCM_DelPortCfgChg(&change, &Local().Port(1)), kOk);
  EXPECT_EQ(STK_GetNvramCfg()->LogicPort1.TotalNum, 1);
  // The remaining port moves up to index 0, so the stored list has no gap.
  EXPECT_EQ(STK_GetNvramCfg()->LogicPort1.MemPort[0], PortOf(1, 1));
}

TEST_F(PortConfig, AnAdditionIsCompletedWithoutMemoryForItsTroubleshootingItem) {
  Start();
  test::RunShortOfScheduling();
  const STACKMNG_PORT_CFG_CHG_S change{lcm::kModeHg, lcm::kStackPort1, Spare()};
  standin::Refuse("KERN_Malloc_F", 0);
  EXPECT_EQ(STK_LCM_AddPortCfgChg(&change, &Local().Port(1)), kOk);
  standin::Allow("KERN_Malloc_F");
  // Only record 1 holds the port, because this calls the step for a single stack port directly and
  // so skips the stack-mode record.
  EXPECT_EQ(RecordsHolding(Spare()), std::vector<u32>{1});
  STK_LCM_MEMPORT_S* member = nullptr;
  ASSERT_EQ(STK_LCM_GetPhypointerByPort(1, Spare(), &member), kOk);
  // The shortage is kept on the member even though no memory was left to record its item.
  EXPECT_EQ(member->QosShortage, 1);
  EXPECT_EQ(STK_GetNvramCfg()->LogicPort1.TotalNum, Local().Port(1).MemberPortNum);
}

TEST_F(PortConfig, PortsThatShareACoreBecomeServicePortsOnlyTogether) {
  StartOnChip();
  std::vector<STK_PANEL_PORT> core;
  for (const u32 number : Numbers(1, 4)) {
    core.push_back(PanelPort(standin::PanelPortOf({standin::k25GE, 0, number})).WithSlot(kOwnId));
  }
  const auto change = [](STK_PANEL_PORT port, u32 mode) {
    STACKMNG_PORT_CFG_CHG_S request{mode, lcm::kNoLogicPort, port};
    CopyText(request.Ifname, cfg::PortName(port, kOwnId).Text);
    Tell(kLcmMngPortCfgChg, request);
    STK_LCM_ProcOneMemPortMsg();
  };
  for (const STK_PANEL_PORT port : core) change(port, lcm::kModeHg);
  for (const STK_PANEL_PORT leaving : core) {
    // The types are checked before each departure, so after one, two and three ports have left,
    // all four must still be stack ports. Only the fourth departure turns them over, together.
    for (const STK_PANEL_PORT port : core) EXPECT_EQ(test::StateOf(port).Type, platform::kStackPort);
    change(leaving, lcm::kModeXe);
  }
  for (const STK_PANEL_PORT port : core) EXPECT_EQ(test::StateOf(port).Type, platform::kServicePort);
}

TEST_F(PortConfig, ACardThatComesBackGetsItsStackPortsBack) {
  StartOnChip(kDeviceKM7261EI);
  const u32 card = PanelPort(PortOf(1)).Card();
  // Kept so that the same type can be put back after the card has been set to 0.
  const u32 card_type = standin::PortManager().Cards.at(card);
  ASSERT_EQ(STK_LcmInitMsgQue(), kOk);
  Plug(1);

  // The callback posts the event; the link thread takes it, and then the port's down that it posts in turn.
  EXPECT_EQ(STK_CardUsablePro(0, card, lcm::kCardUnusable), kOk);
  // The callback has only posted the event, so the port is still in its trunk until the link
  // thread runs.
  EXPECT_TRUE(IsInTrunk(1));
  pub::ReceiveBuffer buffer;
  u32 heartbeat = 0;
  for (int message = 0; message < 2; ++message) STK_LCM_ProcMsgEntry(&buffer.Message, &heartbeat);
  EXPECT_FALSE(IsInTrunk(1));
  EXPECT_EQ(Local().Port(1).ProState, lcm::kPortDown);

  // Reported usable twice, its ports are counted once: each batch sets up three, and none waits after the second.
  standin::SetCard(card, 0);
  standin::SetCard(card, card_type);
  for (int report = 0; report < 2; ++report) {
    EXPECT_EQ(STK_CardUsablePro(0, card, lcm::kCardUsable), kOk);
    STK_LCM_ProcMsgEntry(&buffer.Message, &heartbeat);
  }
  // For the four ports checked below the batches take three and then one. Counted twice they would
  // be eight, and two would still wait.
  for (int period = 0; period < 2; ++period) STK_LCM_BatchInitPort();
  EXPECT_EQ(STK_LCM_GetSaveStackPort()->WaitingNum, 0U);
  for (u32 index = 0; index < 4; ++index) {
    EXPECT_EQ(test::StateOf(test::StackPort(index)).Type, platform::kStackPort);
    EXPECT_TRUE(test::StateOf(test::StackPort(index)).Transmits());
  }
}

}  // namespace
}  // namespace swarm
