/*
 * Exercises the port functions of the adapter against a simulated port manager: number and name
 * conversion, enabling, port type, work mode, the stack mask and the handling of a link that goes
 * down. Tests that need only a model and a member number begin with Identify(); those that need a
 * started switch use test::StartMember() or test::StartUp(). They then call a function and look at
 * its result, at the simulated port's state and at the number of calls that got through. Those
 * counts are cumulative, so some tests call test::Forget() after their preparation to count from
 * zero.
 */
#include "adp/port/chip_port.h"
#include "adp/port/member_ports.h"
#include "adp/port/port_down.h"
#include "adp/port/port_names.h"
#include "adp/port/port_state.h"
#include "adp/port/port_type.h"
#include "adp/port/stack_mask.h"
#include "base/board_types.h"
#include "base/model.h"
#include "base/port_codes.h"
#include "cfg/image.h"
#include "cfg/ports/member_port_table.h"
#include "pro/records.h"
#include "pub/fabric/run_state.h"
#include "running_switch.h"

namespace swarm {
namespace {

// Loads the identity but does not run the start-up, so tests that need a started member have to
// use another helper.
void Identify(const test::Setup& setup = {}) {
  test::PowerOn(setup);
  test::LoadIdentity();
}

TEST(ChipPort, EveryPortConvertsBothWays) {
  Identify({.StackId = 3});
  for (const standin::PortState& port : standin::Ports()) {
    STK_PANEL_PORT panel_port = 0;
    ASSERT_EQ(STK_GetPanelPortInfo(port.Chip.Unit, port.Chip.Port, &panel_port), kOk);
    // The member number sits above the lower 16 bits: on member 3, port 0x105 becomes 0x30105.
    EXPECT_EQ(panel_port, 0x30000 | standin::PanelPortOf(port.Name));
    EXPECT_EQ(adp::ChipPortOf(panel_port).Port, port.Chip.Port);
  }
  EXPECT_EQ(adp::ChipPortOf(kInvalidPort).Result, AdpError(adp::kBadPort));
  EXPECT_FALSE(adp::ChipPortOf(0x3FA));
  STK_PANEL_PORT panel_port = 0;
  EXPECT_NE(STK_GetPanelPortInfo(0, 250, &panel_port), kOk);
  // The output is overwritten on failure too, so a caller finds the invalid mark there and not its
  // own 0.
  EXPECT_EQ(panel_port, kInvalidPort);
}

TEST(PortState, OnlyOwnPortsAreTouchedAndAnUpLinkIsLeftAlone) {
  Identify({.StackId = 5});
  // On member 5 the slots 5, 0 and 17 are accepted as its own, while 7 and 101 are refused.
  for (const auto& [slot, expected] :
       {std::pair{5U, kOk}, {0, kOk}, {17, kOk}, {7, kBadMemberId}, {101, kBadMemberId}}) {
    EXPECT_EQ(STK_SetPortEnable(PanelPort(0x301).WithSlot(slot), adp::kDisabled), expected) << slot;
  }
  const STK_PANEL_PORT port = test::StackPort(0);
  test::LinkUp(port);
  // Forgets the calls made so far, so the zero below means that enabling a port whose link is up
  // did not reach the port manager.
  test::Forget();
  EXPECT_EQ(STK_SetPortEnable(port, adp::kEnabled), kOk);
  EXPECT_EQ(standin::Calls("CPM_Cpmi_SetPortEnable"), 0U);
  EXPECT_EQ(STK_SetPortEnable(port, adp::kDisabled), kOk);
  EXPECT_EQ(STK_PhyPortStatusCheck(port), AdpError(adp::kLinkDown));

  standin::Refuse("CPM_Cpmi_GetPortEnable", FE_E_INTERNAL);
  u32 state = 0;
  EXPECT_EQ(STK_GetPortEnableState(port, &state), kFailed);
  // A failed query still writes the output: it becomes the unknown mark, not the 0 it held before.
  EXPECT_EQ(state, adp::kEnableUnknown);
}

TEST(PortType, IsSetOnlyWhenItDiffers) {
  Identify();
  const STK_PANEL_PORT port = test::StackPort(0);
  EXPECT_EQ(STK_SetPortType(port, 2), kBadParameter);
  // The second turn asks for the type the port already has. Both turns succeed, yet the counts
  // below, taken over both, show a single change of type.
  for (u32 i = 0; i < 2; ++i) EXPECT_EQ(STK_SetPortType(port, platform::kStackPort), kOk);
  EXPECT_EQ(test::StateOf(port).Type, platform::kStackPort);
  EXPECT_EQ(standin::Calls("CPM_Cpmi_StkSetPortType"), 1U);
  EXPECT_EQ(standin::Calls("FE_XGS_VLAN_DelMember"), 2U);

  standin::Refuse("CPM_Cpmi_StkSetPortType", FE_E_INTERNAL);
  EXPECT_EQ(STK_SetPortType(port, platform::kServicePort), kFailed);
  EXPECT_TRUE(test::Logged("Set port type failed."));
}

TEST(PortType, ARunningParentOnlyRecordsTheChangeOfAPortThatExists) {
  test::StartMember(1, kDeviceKM1750EI);
  // In the running state the change is accepted but not passed on, hence the zero calls at the
  // end. 0x3FA names no port and is refused even so.
  pro::LocalRecord()->State = STK_STATE_RUNNING;
  EXPECT_EQ(STK_ForcedSetPortType(test::StackPort(3), platform::kStackPort), kOk);
  EXPECT_EQ(STK_ForcedSetPortType(0x3FA, platform::kStackPort), kFailed);
  EXPECT_EQ(standin::Calls("CPM_Cpmi_StkSetPortType"), 0U);
}

TEST(MemberPorts, CopperModeReachesThePortManagerForItsGroupOfFour) {
  // Builds one interface section of the saved configuration. block(3, 1, false) gives 25GE1/0/3 in
  // stack mode on stack port 1/1, without the copper line.
  const auto block = [](u32 number, u32 stack_port, bool copper) {
    return "interface 25GE1/0/" + std::to_string(number) + "\n port mode stack\n" +
           (copper ? " port mode copper\n" : "") + " stack-port 1/" + std::to_string(stack_port) + "\n#\n";
  };
  // Port 1 asks for copper and port 3 does not, but both lie in the group 1 to 4, so both end in
  // mode 1. Port 5 lies in the group 5 to 8, where no port asks for it, and gets mode 0.
  const std::string text = "#\nstack member 1 domain 10\n#\ninterface Stack-Port1/1\n#\ninterface Stack-Port1/2\n#\n" +
                           block(1, 1, true) + block(3, 1, false) + block(5, 2, false) + block(9, 2, true);
  test::PowerOn({.DeviceType = kDeviceKM2460EI, .SavedText = text});
  ASSERT_EQ(test::StartUp(), kOk);
  // Only the first eight 25GE ports of this model take a work mode; port 9 is told nothing, copper or not.
  for (const auto& [number, mode] : {std::pair{1U, 1U}, {3U, 1U}, {5U, 0U}, {9U, 0U}}) {
    EXPECT_EQ(test::StateOf(PanelPort::Of(1, 0, kIf25Ge, number)).WorkMode, mode) << number;
  }
  // One call each for ports 1, 3 and 5. In the logged 0x10503 the 1 is the member, 5 the 25GE type
  // and 3 the port number.
  EXPECT_EQ(standin::Calls("CPM_Cpmi_StkSet25GPorWorkMode"), 3U);
  EXPECT_TRUE(test::Logged("Set 2460 25G port work mode success, panelport is 0x10503"));
}

TEST(MemberPorts, ACountBeyondTheListEndsWithTheList) {
  Identify({.DeviceType = kDeviceKM1750EI});
  STK_NVRAM_CFG_S* config = STK_GetNvramCfg();
  // A valid port in each entry leaves the reader no free entry to stop at, so only its bound on
  // the count can end the walk.
  std::fill(std::begin(g_auiStackModePort), std::end(g_auiStackModePort), test::StackPort(0));
  config->TotalNum = 255;
  EXPECT_EQ(STK_NotifyCpmStackPortWorkModeALL(), kOk);
  STK_PANEL_PORT ports[cfg::kMaxStackModePorts];
  // Goes in as the room in `ports` and comes back as the number of ports found, here 254 although
  // the image claims 255.
  u32 count = std::size(ports);
  ASSERT_EQ(STK_ADP_GetAllStkPort(config, &count, ports), kOk);
  EXPECT_EQ(count, 254U);

  Identify({.DeviceType = kDeviceKM2450EI});
  // `config` dates from before the second Identify(), so this relies on the image staying at the
  // same address.
  std::fill(std::begin(config->MemPort), std::end(config->MemPort), test::StackPort(0));
  config->TotalNum = 70;
  test::LinkUp(test::StackPort(0));
  test::Forget();
  STK_ProcessPreExit();
  // One query for each entry that was visited: the count says 70, but the walk ends after 64. The
  // port is then shut down.
  EXPECT_EQ(standin::Calls("CPM_Cpmi_GetPortEnable"), 64U);
  EXPECT_FALSE(test::StateOf(test::StackPort(0)).Enabled);
}

TEST(PortDown, ASecondCallForThePortIsDroppedWhileTheFirstRuns) {
  test::StartMember();
  test::MarkUp(test::StackPort(0));
  const auto [unit, port] = test::ChipPortOf(test::StackPort(0));
  EXPECT_EQ(STK_StackPortPhysicalDownPro(1, port), adp::kBadUnit);
  // The unit is right, but this port is no member of a stack port.
  EXPECT_EQ(STK_StackPortPhysicalDownPro(unit, test::ChipPortOf(test::StackPort(5)).Port), kFailed);
  EXPECT_EQ(STK_TryLockUnitPortMutex(unit, 0), kBadParameter);

  // The test holds the lock itself, in the place of a first call still at work. The second call
  // returns kOk without doing anything, so only the missing log line shows that it was dropped.
  ASSERT_EQ(STK_TryLockUnitPortMutex(unit, port), kOk);
  EXPECT_EQ(STK_StackPortPhysicalDownPro(unit, port), kOk);
  EXPECT_FALSE(test::Logged("Port physical down process"));
  ASSERT_EQ(STK_UnLockUnitPortMutex(unit, port), kOk);
  // With the lock free again, the link-down event runs the processing through the callback, which
  // has to give the lock back for the last check to succeed.
  test::LinkDown(test::StackPort(0));
  EXPECT_TRUE(test::Logged("Port physical down process"));
  EXPECT_EQ(STK_TryLockUnitPortMutex(unit, port), kOk) << "the callback has released it";
}

TEST(StackMask, MarksEachKindOfPortInItsStretch) {
  Identify();
  STK_ADP_InitTorPortIfnameVar();
  STK_MEMPORT_INFO_S* names = STK_ADP_GetTorPortIfnameVar()->MemPort;
  // The mask is one leading character and 248 positions, so a position can be used directly as an
  // index into the string.
  std::string expected = "1" + std::string(248, '0');
  // The stretches follow one another: 40GE 32 takes position 32 and 100GE 1 the next one, 33,
  // while 40GE 40 lies in a later stretch at 136. Position 0 stands for a port that gets no mark,
  // such as 100GE 64, a 10GE port or number 0.
  const struct {
    u8 Type;
    u8 Number;
    u32 Position;
  } cases[] = {{kIf40Ge, 32, 32}, {kIf100Ge, 1, 33}, {kIf40Ge, 40, 136}, {kIf100Ge, 63, 219},
               {kIf100Ge, 64, 0}, {kIf10Ge, 5, 0},   {kIf40Ge, 0, 0}};
  for (const auto& [type, number, position] : cases) {
    *names++ = {.ExistPort = 1, .OriPortID = number, .PortType = type};
    if (position != 0) expected[position] = 'a';
  }
  ASSERT_EQ(STK_ConstructStackMask(1), kOk);
  EXPECT_EQ(standin::PortManager().StackMasks.at(0), expected);
}

TEST(PortNames, AreReadForTheHost) {
  Identify({.DeviceType = kDeviceKM41708});
  // The host's form has four numbers, so 10GE1/0/5 is refused. A port number is read for two
  // digits at most: 123 counts as 12, which gives 0x10C.
  const struct {
    const char* Name;
    STK_ERRCODE Result;
    STK_PANEL_PORT Port;
  } cases[] = {{"10GE1/2/0/5", kOk, 0x105},
               {"10GE1/2/0/123", kOk, 0x10C},
               {"10GE1/0/5", kFailed, kInvalidPort},
               {"XGE1/2/0/5", kFailed, kInvalidPort},
               {"", kFailed, kInvalidPort}};
  for (const auto& [name, result, expected] : cases) {
    // Starts as 0 so that the invalid mark after a refusal is known to come from the function.
    STK_PANEL_PORT port = 0;
    EXPECT_EQ(STK_ADP_GetPanelPortByIfName(name, &port), result) << name;
    EXPECT_EQ(port, expected) << name;
  }
  // A sub-port of a port that is not split: the manager's refusal, and the port as read, with its member.
  STK_PANEL_PORT unsplit = 0;
  EXPECT_NE(STK_ADP_GetPanelPortByIfName("40GE1/2/0/1:2", &unsplit), kOk);
  // The output is filled in although the call failed: member 2, type 2 for 40GE, number 1. A
  // caller has to go by the result and not by the port.
  EXPECT_EQ(unsplit, 0x20201U);
  EXPECT_TRUE(
      test::Logged("Failed to get panel port, IfName: 40GE1/2/0/1:2, Card: 0, OriType: 2, OriPort: 1, SplitPort: 2"));

  // Once the port is split, the same kind of name resolves to a port of its own, whose lane equals
  // the sub-port number 2.
  ASSERT_TRUE(standin::SplitPort({kIf40Ge, 0, 1}, standin::k10GE));
  STK_PANEL_PORT port = 0;
  ASSERT_EQ(STK_GetSplitPortTypeByCPM("40GE1/0/1:2", &port), kOk);
  EXPECT_EQ(PanelPort(port).Slot(), 1U);
  EXPECT_EQ(test::StateOf(port).Lane, 2U);

  char name[cfg::kInterfaceNameSize];
  ASSERT_EQ(STK_ADP_GetSipShowName(28, 1, name, 2), kOk);
  EXPECT_STREQ(name, "Sip2/1/0/1");
}

// In leaf mode the member list is 64 entries long. With a stored count of 200, a reader that
// trusts the count would run on into the logical port's data and take the port there for a member.
TEST(MemberPorts, ALeafsCountEndsWithItsShortList) {
  Identify({.DeviceType = kDeviceZA2450VI});
  STK_SetDevRunState(STK_RUNNING_STATE_TYPE_LEAF);
  ASSERT_TRUE(vstk::IsLeafMode(vstk::SwitchMode()));
  STK_NVRAM_CFG_S* config = STK_GetNvramCfg();
  std::fill(std::begin(config->MemPort), std::end(config->MemPort), test::StackPort(0));
  config->LogicPort1.MemPort[0] = test::StackPort(1);  // lies behind the list
  config->TotalNum = 200;

  const auto type_of = [](u32 index) {
    const auto [unit, port] = test::ChipPortOf(test::StackPort(index));
    // 9 is neither of the expected types, so a query that left it untouched would fail the
    // comparison.
    u32 type = 9;
    STK_GetUnitPortType(unit, port, &type);
    return type;
  };
  EXPECT_EQ(type_of(0), platform::kStackPort);
  EXPECT_EQ(type_of(1), platform::kServicePort);
  STK_PANEL_PORT ports[cfg::kMaxStackModePorts];
  u32 count = std::size(ports);
  ASSERT_EQ(STK_ADP_GetAllStkPort(config, &count, ports), kOk);
  EXPECT_EQ(count, 64U);
}

TEST(MemberPorts, TheHostAndTheManagerCanAskAboutAChipPort) {
  test::StartMember();
  test::MarkUp(test::StackPort(0));
  // The ports are a member that is up, a member that was not marked up, and a port outside the
  // stack ports. The host's query and the manager's callback have to agree on membership.
  for (const auto& [index, member, up] : {std::tuple{0U, 1U, 1U}, {1U, 1U, 0U}, {4U, 0U, 0U}}) {
    SCOPED_TRACE(index);
    const auto [unit, port] = test::ChipPortOf(test::StackPort(index));
    // The struct carries both the question and the answer: the chip port goes in and IsStackPort
    // comes back.
    STK_STACK_PORT_QUERY_S query{.Tp = port};
    ASSERT_EQ(STK_IsStackPort(&query), kOk);
    EXPECT_EQ(query.IsStackPort, member);
    u32 type = 9;
    u32 state = 9;
    ASSERT_EQ(standin::PortManager().PortStateQuery(unit, port, &type, &state), kOk);
    EXPECT_EQ(std::pair(type, state), std::pair(member, up));
  }
}

TEST(PortState, TheCopperModeIsSetOnlyAfterOneReleaseOnCertainBoards) {
  // Only the first row combines a suitable board with a release that counts as late enough. An
  // empty release name counts as too early, and the last row fails on the board.
  const struct {
    u32 Board;
    const char* LastRelease;
    u32 Mode;
  } cases[] = {{kBoardZU2451RI, "REL-3.9.0-b007x.1", 2},
               {kBoardZU2451RI, "REL-3.9.0-b0071", 0},
               {kBoardZU2451RI, "", 0},
               {kBoardZA2450VIv1, "REL-3.9.0-b007x", 0}};
  for (const auto& c : cases) {
    Identify({.BoardType = c.Board, .Environment = {{"last_bootile_pkgver", c.LastRelease}}});
    // Returns kOk whether or not the mode was set, so the port's state is what decides the case.
    EXPECT_EQ(STK_ADP_SetPortSR4CR4(0x201, 2), kOk);
    EXPECT_EQ(test::StateOf(0x201).CopperMode, c.Mode) << &c - cases;
  }
}

TEST(PortType, ANetworkProcessorHasCallsOfItsOwnAndNoLocks) {
  Identify({.DeviceType = kDeviceKM2480EI});
  const STK_PANEL_PORT port = test::StackPort(0);
  ASSERT_EQ(STK_SetPortType(port, platform::kStackPort), kOk);
  ASSERT_EQ(STK_ADP_SetNPPortInfo(port), kOk);
  // The type did change, as the state below shows, but not through the call used on other models.
  EXPECT_EQ(standin::Calls("CPM_Cpmi_StkSetPortType"), 0U);
  const standin::PortState state = test::StateOf(port);
  EXPECT_EQ(state.Type, platform::kStackPort);
  EXPECT_TRUE(state.ParametersSet && state.Negotiation == 1);

  ASSERT_EQ(STK_IntialPortDownMutex(), kOk);
  // Both attempts succeed without a release between them; on this model the lock does not keep a
  // second caller out.
  for (u32 i = 0; i < 2; ++i) EXPECT_EQ(STK_TryLockUnitPortMutex(state.Chip.Unit, state.Chip.Port), kOk);
}

}  // namespace
}  // namespace swarm
