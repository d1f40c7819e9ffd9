/*
 * Drives the board layer's calls against a simulated board and compares return codes, output
 * arguments, log text and the state the simulated driver ends up with. Tests that touch the board
 * call test::PowerOn first, and those that need the switch's identity, such as the ones for
 * reboots, trunks, roles and cards, call test::LoadIdentity right after it. Many calls work on
 * process-wide state, such as the device type set by STK_SetDeviceVar, the cached version and the
 * topology pointer, so a test sets what it depends on before it calls. Output arguments often
 * start at an odd value, so that an untouched one can be told from one that was written.
 */
#include <cerrno>
#include <cstring>
#include <ctime>

#include "base/board_types.h"
#include "lcm/topology/unit.h"
#include "pro/records.h"
#include "pro/thread.h"
#include "pub/board/attributes.h"
#include "pub/board/compatibility.h"
#include "pub/board/device_type.h"
#include "pub/board/driver.h"
#include "pub/board/limits.h"
#include "pub/board/port_facts.h"
#include "pub/board/reboot.h"
#include "pub/board/stack_role.h"
#include "pub/board/trunks.h"
#include "pub/board/version.h"
#include "pub/stack/member_record.h"
#include "pub/startup.h"
#include "support/switch.h"

namespace swarm {
namespace {

// Each row damages one part of an otherwise good reply. A refused reply must leave the caller's 64
// bytes at 0xEE and set the length to 0. The last row keeps the two lengths consistent, 28 bytes
// ahead of the value plus 37 of value, so it is refused for the value's length and not for a
// mismatch.
TEST(BoardDriver, ASpoiledReplyIsRefusedAndCopiesNothing) {
  test::PowerOn();
  using Reply = STK_BOARD_ATTR_RSP_S;
  const struct {
    void (*spoil)(Reply&, u32& returned);
    STK_ERRCODE result;
  } cases[] = {
      {[](Reply& r, u32&) { r.StatusType = 0x101; }, kFailed},
      {[](Reply& r, u32&) { r.Status = 5; }, kAdpCallFailed},
      {[](Reply& r, u32&) { r.Attribute = 1; }, kAdpCallFailed},
      {[](Reply&, u32& returned) { ++returned; }, kAdpCallFailed},
      {[](Reply& r, u32& returned) { r.ValueLength = 37, returned = 28 + 37; }, kAdpCallFailed},
  };
  // Counted before the loop and compared after it, so that a refusal path that returns without
  // closing the device shows up as a leaked descriptor.
  const u32 descriptors = test::OpenDescriptors();
  for (const auto& c : cases) {
    standin::TamperWithReplies(c.spoil);
    test::Bytes value(64, 0xEE);
    // Starts at 9 because 0 is the expected result; a call that never wrote the length would
    // otherwise pass.
    u32 length = 9;
    EXPECT_EQ(STK_GetBoardAttribute(TLV_IOFI_BOARD_SLOT_ID, 64, value.data(), &length), c.result);
    EXPECT_EQ(value, test::Bytes(64, 0xEE));
    EXPECT_EQ(length, 0U);
  }
  EXPECT_EQ(test::OpenDescriptors(), descriptors);
}

// The units form a ring, as the last one points back to the first, so the walk has to end where it
// began and not at a null pointer. Id 17 stands between 3 and 16: it must mark no slot, and it
// must not end the walk before 16 is reached.
TEST(BoardDriver, SlotsFollowTheTopology) {
  test::PowerOn();
  lcm::TopoNode units[3] = {};
  units[0].StackId = 3;
  units[1].StackId = 17;
  units[2].StackId = 16;
  units[0].Next = &units[1];
  units[1].Next = &units[2];
  units[2].Next = &units[0];
  g_pstLCMTopoUnit = units;
  EXPECT_EQ(STK_SetSlotPresent(), kOk);
  for (const u32 slot : MemberIds())
    EXPECT_EQ(standin::Driver().SlotPresent.at(slot), slot == 3 || slot == 16 ? 1U : 0U);
}

// The expected words can be read off the text: V300R020C30 gives 3, then 20 as 0x14, then 30 as
// 0x1E, which makes 0x3141E000. FXP200 adds 0x4C8, which is 0x400 plus 200. A text that starts
// with X leaves the top digit 0. The build number after B is read as hexadecimal, with or without
// 0x, so B050 is 0x050 and not 50.
TEST(Version, IsPackedFromThePackagesText) {
  test::PowerOn();
  const struct {
    const char* text;
    u32 version;
    u16 build;
  } cases[] = {
      {"V300R020C30FXP200", 0x3141E4C8, 0},
      {"V300R020C30B050", 0x3141E000, 0x050},
      {"X300R020C30B0x7", 0x0141E000, 0x07},
      {"V300R020C30xxxxxxxxxxxxBf", 0x3141E000, 0xF},  // fills the buffer, and ends inside its build number
  };
  for (const auto& c : cases) {
    standin::ChangeBoard([&](standin::Board& board) { board.Version = c.text; });
    // Puts the cached version back to unread; otherwise the rows after the first would be answered
    // from the cache and not from the new text.
    g_stStackVersion = {pub::kUnreadStackVersion, 0};
    EXPECT_EQ(STK_GetStackVersion(), c.version) << c.text;
    EXPECT_EQ(STK_ADP_GetStackBVersion(), c.build) << c.text;
  }
}

// The open fails once. The first call reports the version as unread, and the second has to go to
// the device again, so a failure must not be cached as a result.
TEST(Version, AFailedReadIsTriedAgain) {
  test::PowerOn();
  standin::Refuse("open /dev/bspintf", ENOENT, 1);
  EXPECT_EQ(STK_GetStackVersion(), pub::kUnreadStackVersion);
  EXPECT_EQ(STK_GetStackVersion(), 0x3141E000U);
}

// The causes that each call accepts differ: kRebootHostSystemCause is refused by STK_MemberReset
// but taken by STK_SelfBoardReset, whose own refusal here is one past kRebootUnknown. Refused
// calls reboot nothing and print nothing. The three accepted ones all reboot although the marker
// is present, which only leaves a log line, and the console holds a single message with the first
// reason.
TEST(Reboot, TheOperatorIsToldOnceAndTheMarkerStopsNothing) {
  test::PowerOn();
  test::LoadIdentity();
  test::Folder().DisableReboot(true);
  EXPECT_EQ(STK_MemberReset(kRebootHostSystemCause), kFailed);
  EXPECT_EQ(STK_SelfBoardReset(kRebootUnknown + 1), kFailed);
  EXPECT_TRUE(standin::Reboots().All().empty());

  EXPECT_EQ(STK_MemberReset(kRebootLeafNoSpine), kOk);
  EXPECT_EQ(STK_SelfBoardReset(kRebootIdConflict), kOk);
  EXPECT_EQ(STK_SelfBoardReset(kRebootHostSystemCause), kOk);
  EXPECT_EQ(standin::Reboots().All().size(), 3U);
  EXPECT_EQ(test::ConsoleText(), "\r\nThe board will be reset. (Reason: Leaf Cannot Connect To Spine)\r\n");
  EXPECT_TRUE(test::Logged("The reboot flag is disabled exists"));
}

TEST(Reboot, TheHostReadsTheCauseAndItsOwnTimeFromTheStamp) {
  test::PowerOn();
  test::LoadIdentity();
  // Moves the clock 2.5 seconds on, so that the check for at least 2 seconds cannot be met by a
  // stamp whose time was left at zero.
  test::Run(std::chrono::milliseconds(2500));
  timespec now{};
  // Read directly before the call and compared to the nanosecond, which works only while the
  // test's clock stands still between the two.
  clock_gettime(CLOCK_MONOTONIC, &now);
  STK_RecordRebootLog(kRebootIdConflict);

  const std::vector<standin::StartupStamp> stamps = standin::Stamps().All();
  ASSERT_EQ(stamps.size(), 1U);
  const standin::StartupStamp& stamp = stamps[0];
  EXPECT_EQ(stamp.Category, 4U);
  EXPECT_EQ(stamp.Flags, 0U);
  EXPECT_EQ(stamp.FirstWord, 0U);
  EXPECT_EQ(stamp.Id, 0x0400001FU) << "at 0x54";
  EXPECT_EQ(stamp.Seconds, static_cast<u32>(now.tv_sec)) << "at 0x4C, as the host wrote it";
  EXPECT_EQ(stamp.Nanoseconds, static_cast<u32>(now.tv_nsec));
  EXPECT_GE(stamp.Seconds, 2U);
  EXPECT_EQ(stamp.Text, "80000020");
  for (u32 word : stamp.Origin.Words) EXPECT_EQ(word, 0U);
}

// With the management channel open the reason goes out as a record's first value, and the console
// must stay empty. The same call without a channel prints to the console.
TEST(Reboot, ARunningManagementProcessIsNotifiedInsteadOfTheConsole) {
  test::PowerOn();
  test::LoadIdentity();
  test::OpenManagementChannel();
  STK_MemberReset(kRebootCompeteFailed);
  EXPECT_EQ(test::RecordsWithId(0x09A2103D).at(0).Values, (std::vector<std::string>{"Compete Master Failed", "1"}));
  EXPECT_EQ(test::ConsoleText(), "");
}

// Covers both directions of the buffer limit: what is logged from the buffer on entry and what is
// written to it. Type 7 also shows that the pack changes the name, KM41716M for pack 24 and
// KM41716 for pack 0.
TEST(ModelNames, NeverLeaveTheCallersBuffer) {
  test::PowerOn();
  for (const auto& [type, pack, expected] :
       {std::tuple{0U, 0U, "unknown device type"}, {3U, 0U, "KM2450EI"}, {7U, 24U, "KM41716M"}, {7U, 0U, "KM41716"}}) {
    // The buffer comes in full of 'x' with no terminator, so the log line that prints it must stop
    // after 32 characters by the given length.
    std::vector<char> name(32, 'x');
    test::Forget();
    EXPECT_EQ(STK_GetDeviveTypeName(type, pack, name.data(), 32), kOk);
    EXPECT_STREQ(name.data(), expected);
    EXPECT_TRUE(test::Logged("pucBriefBoardName = " + std::string(32, 'x') + ", uiNameLen = 32"));
  }
  char name[8] = "unused";
  EXPECT_EQ(STK_GetDeviveTypeName(3, 0, name, 0), kFailed);
  EXPECT_EQ(STK_BoardTypeToBoardName(0x12000628, name, 0), kFailed);
  // KM2450EI has eight characters and needs nine bytes with its terminator, so eight are refused.
  // STK_BoardTypeToBoardName behaves differently: given 5 bytes it succeeds and cuts the name to
  // four characters and a terminator.
  EXPECT_EQ(STK_GetDeviveTypeName(3, 0, name, sizeof(name)), kFailed);
  EXPECT_EQ(STK_BoardTypeToBoardName(0x12000628, name, 5), kOk);
  EXPECT_STREQ(name, "KM24");
  EXPECT_EQ(STK_ChassisSwitchName(kDeviceKM93516), 13U);
}

// Id 0 is illegal for every type listed, and the upper end follows the type set just before. Type
// 19 allows 1 to 9, so 10 is refused there but legal for type 1. Type 1000 gets the limit of 16.
TEST(Limits, LegalIdsEndAtTheModelsMemberCount) {
  for (const auto& [type, last] : {std::pair{1U, 16U}, {19U, 9U}, {37U, 4U}, {47U, 16U}, {1000U, 16U}}) {
    STK_SetDeviceVar(type);
    for (const u32 id : Numbers(0, 17)) EXPECT_EQ(pub::IsLegalStackId(id), id >= 1 && id <= last) << type << " " << id;
  }
}

// Rows with a family are chassis, product 2, and the box rows have product 1. A box is therefore
// accepted by the first call and refused by the second; type 0 is refused by both. On refusal the
// output must still hold the 9 it was given, a number that no product or family uses.
TEST(ProductType, SaysBoxOrChassisAndTheChassisFamily) {
  test::PowerOn();
  struct Row {
    u32 DeviceType;
    u32 Product;  // 0 when refused
    u32 Family;   // 0 when refused
  };
  const Row rows[] = {{4, 2, 1},  {7, 2, 1},  {14, 2, 2}, {15, 2, 2}, {26, 2, 3}, {27, 2, 3}, {29, 2, 3},
                      {39, 2, 4}, {40, 2, 4}, {41, 2, 4}, {8, 1, 0},  {22, 1, 0}, {30, 1, 0}, {0, 0, 0}};
  for (const auto& [type, product, family] : rows) {
    SCOPED_TRACE(type);
    STK_SetDeviceVar(type);
    u32 value = 9;
    EXPECT_EQ(STK_GetProductType(&value), product != 0 ? kOk : kFailed);
    EXPECT_EQ(value, product != 0 ? product : 9);
    value = 9;
    EXPECT_EQ(STK_GetProductChassisSubType(&value), family != 0 ? kOk : kFailed);
    EXPECT_EQ(value, family != 0 ? family : 9);
  }
  EXPECT_TRUE(test::Logged("[ERR]        : Invalid Chassis device type, Device-Type: 30\r\n"));
  EXPECT_TRUE(test::Logged("Invalid Chassis device type. TYPE: 30."));
  // A null output has its own code, distinct from the kFailed of a type without a family.
  EXPECT_EQ(STK_GetProductChassisSubType(nullptr), kNullArgument);
}

// Types 9 and 10 differ and do not match, while 5 and 7 differ and do, though 5 and 14 do not. For
// type 25 the packs must be equal as well, so 8 against 0 or 9 fails; type 22 ignores them and 8
// against 9 passes.
TEST(Compatibility, BoxesNeedTheirOwnTypeAndChassisTheirFamily) {
  test::PowerOn();
  const struct {
    u32 own, peer, own_pack, peer_pack, compatible;
  } cases[] = {
      {9, 9, 0, 0, 1},   {9, 10, 0, 0, 0},  {5, 7, 0, 0, 1},   {5, 14, 0, 0, 0},  {47, 48, 0, 0, 0},
      {25, 25, 8, 0, 0}, {25, 25, 8, 8, 1}, {25, 25, 8, 9, 0}, {22, 22, 8, 9, 1},
  };
  for (const auto& c : cases) {
    STK_SetDeviceVar(c.own);
    STK_ADP_SetMpuPackBoardFlag(c.own_pack);
    // Stored for member 2, the same member that the comparison below names; with another number
    // the peer's pack would not be the one compared.
    STK_SetPeerPackInfoValue(2, c.peer_pack);
    EXPECT_EQ(STK_CompDeviceType(c.own, c.peer, 2), c.compatible) << &c - cases;
  }
}

// Once the ports have released their trunks, kTrunkQuery for port 1 fails, as it only looks and
// assigns nothing. kTrunkGet does assign: after the forced assignment port 1 receives trunk 1, and
// port 3 finds none left and gets kBadValue.
TEST(Trunks, ACellFabricDeviceTakesWhicheverIsFree) {
  test::PowerOn({.DeviceType = kDeviceKM2470EI});
  test::LoadIdentity();
  STK_InitTrunkResTbl();
  u32 trunk = 0;
  for (const u32 port : StackPortIds()) EXPECT_EQ(STK_GetTrunkByPort(port, pub::kTrunkRelease, &trunk), kOk);
  EXPECT_EQ(STK_GetTrunkByPort(1, pub::kTrunkQuery, &trunk), kFailed);
  EXPECT_EQ(STK_ApplyForceTrunkRes(2, 0), kOk);
  EXPECT_EQ(STK_GetTrunkByPort(1, pub::kTrunkGet, &trunk), kOk);
  EXPECT_EQ(trunk, 1U);
  EXPECT_EQ(STK_GetTrunkByPort(3, pub::kTrunkGet, &trunk), kBadValue);
}

// A switch whose protocol has its records and a role.
void TakeRole(u32 device_type, u32 stack_id, STK_PRO_ROLE_E role) {
  // The order matters: the role cannot be reported before STK_PRO_Init has allocated the records,
  // and the first assertion pins that down. Id and role are then written straight into the local
  // record, with no election. A failing ASSERT leaves only this function, so the calling test
  // would still go on.
  test::PowerOn({.DeviceType = device_type, .StackId = stack_id});
  test::LoadIdentity();
  ASSERT_EQ(STK_SetStackRoleByModule(kModulePro), kFailed) << "no role yet";
  ASSERT_EQ(STK_PRO_Init(pub::kStageAllocate), kOk);
  ASSERT_NE(STK_PRO_GetSwitchInfo(), nullptr);
  STK_PRO_GetSwitchInfo()[pro::kLocalRecord].StackId = stack_id;
  STK_PRO_GetSwitchInfo()[pro::kLocalRecord].LocalRole = role;
}

// A report from a module that has no part in this, such as the log, is refused. The driver keeps
// STK_ROLE_UNKNOWN after the protocol's report and gets the master role with the link manager's.
TEST(StackRole, TheMasterNeedsOnlyTheProtocolAndTheLinkManager) {
  TakeRole(kDeviceKM2450EI, 3, STK_ROLE_MASTER);
  EXPECT_EQ(STK_SetStackRoleByModule(kModuleLog), kBadParameter);
  STK_SetStackRoleByModule(kModulePro);
  EXPECT_EQ(standin::Driver().StackRole, STK_ROLE_UNKNOWN);
  EXPECT_EQ(STK_SetStackRoleByModule(kModuleLcm), kOk);
  EXPECT_EQ(standin::Driver().StackRole, STK_ROLE_MASTER);
}

// The two reports that are enough for a master leave the driver's role unknown here. The third,
// from kModuleVstkLcm, commits it, and the board status becomes kBoardStatusOther.
TEST(StackRole, ASlaveThatCanBeAParentAlsoWaitsForTheFabric) {
  TakeRole(kDeviceKM2450EI, 3, STK_ROLE_SLAVE);
  STK_SetStackRoleByModule(kModulePro);
  STK_SetStackRoleByModule(kModuleLcm);
  EXPECT_EQ(standin::Driver().StackRole, STK_ROLE_UNKNOWN);
  EXPECT_EQ(STK_SetStackRoleByModule(kModuleVstkLcm), kOk);
  EXPECT_EQ(standin::Driver().StackRole, STK_ROLE_SLAVE);
  EXPECT_EQ(standin::Driver().Status, pub::kBoardStatusOther);
}

// The link thread reports while the protocol, on its own thread, takes the master's role and commits it: the report
// that commits last must not put back the role that it found before the protocol's commit. The protocol's step runs
// here from the report's first log line, after the report has read the role and before it commits.
TEST(StackRole, AReportThatFoundTheOldRoleCommitsTheRoleOfItsTurn) {
  // A standby with all three reports in, so that its role is committed before the race starts and
  // any later report commits at once.
  TakeRole(kDeviceKM2450EI, 3, STK_ROLE_STANDBY);
  STK_SetStackRoleByModule(kModuleVstkLcm);
  STK_SetStackRoleByModule(kModulePro);
  ASSERT_EQ(STK_SetStackRoleByModule(kModuleLcm), kOk);
  ASSERT_EQ(standin::Driver().StackRole, STK_ROLE_STANDBY);

  bool armed = true;
  standin::Dump().Listen([&](const standin::DumpPiece& piece) {
    if (!armed || piece.Text.find("Set stack role by module") == std::string::npos) return;
    // Cleared before the nested report, because that report logs the same line and would enter
    // this listener again without end.
    armed = false;
    STK_PRO_GetSwitchInfo()[pro::kLocalRecord].LocalRole = STK_ROLE_MASTER;
    STK_SetStackRoleByModule(kModulePro);
  });
  EXPECT_EQ(STK_SetStackRoleByModule(kModuleLcm), kOk);
  // The listener holds a reference to the local flag, so it has to be removed before the test
  // returns.
  standin::Dump().Listen(nullptr);
  // Shows that the log line was really seen; if its text changed, the protocol's step would not
  // have run and the role check alone would point to the wrong cause.
  EXPECT_FALSE(armed);
  EXPECT_EQ(standin::Driver().StackRole, STK_ROLE_MASTER);
  EXPECT_EQ(standin::Driver().Status, pub::kBoardStatusMaster);
}

// With an empty driver text the version stays unread until the variable is set. V200R005C10 then
// packs to 2, 0x05 and 0x0A, and B1a0 is read as hexadecimal 0x1A0.
TEST(Version, ComesFromTheProcessEnvironmentWhereTheDriverHasNone) {
  test::PowerOn({.Board = {.Version = ""}});
  EXPECT_EQ(STK_GetStackVersionFromEnv(), pub::kUnreadStackVersion);
  setenv("CuPacketVersion", "V200R005C10B1a0", 1);
  EXPECT_EQ(STK_GetStackVersionFromEnv(), 0x2050A000U);
  EXPECT_EQ(STK_ADP_GetStackBVersion(), 0x1A0);
}

// A rebranded board puts OEM- before its model name. STK_ADP_GetStackVersionFromOEMVersion takes
// that prefix off in place: the result is read from the start of the same buffer, 11 characters
// long.
TEST(ModelNames, FollowTheBrandAndThePack) {
  test::PowerOn();
  char name[32] = {};
  EXPECT_EQ(STK_GetDeviveTypeName(kDeviceKM7261EI, kPackKM7261EIv2, name, sizeof name), kOk);
  EXPECT_STREQ(name, "KM7261EI-P2");

  standin::ChangeBoard([](standin::Board& board) { board.Rebranded = 1; });
  EXPECT_EQ(STK_GetDeviveTypeName(kDeviceKM2450EI, 0, name, sizeof name), kOk);
  EXPECT_STREQ(name, "OEM-KM2450EI");
  char version[pub::kVersionTextSize] = "OEM-V300R020C30";
  u32 length = 0;
  EXPECT_EQ(STK_ADP_GetStackVersionFromOEMVersion(version, &length), kOk);
  EXPECT_EQ(std::string_view(version, length), "V300R020C30");

  // A full text ends at its 25th byte, whatever follows it.
  struct {
    char Version[pub::kVersionTextSize];
    char After[7];
  } full;
  // The literal has 25 characters, so the copy fills the array and leaves its terminator out. The
  // 'x' bytes that follow would be taken for text by a search for the end; the right length is 25
  // less 4, that is 21.
  std::memcpy(full.Version, "OEM-V300R020C30B100SPC100", sizeof full.Version);
  std::memset(full.After, 'x', sizeof full.After);
  EXPECT_EQ(STK_ADP_GetStackVersionFromOEMVersion(full.Version, &length), kOk);
  EXPECT_EQ(std::string_view(full.Version, length), "V300R020C30B100SPC100");
}

// Eight different values show which counter lands under which name: sends come before receives in
// the driver's array, so the stack receive counters are the third and fourth.
TEST(BoardDriver, TheInternalLinksCountersAreLoggedByName) {
  test::PowerOn();
  standin::ChangeDriver([](standin::DriverState& driver) { driver.EthernetCounters = {1, 2, 3, 4, 5, 6, 7, 8}; });
  STK_RecordEthStat();
  EXPECT_TRUE(test::Logged("Eth1StackRecv: 3, Eth2StackRecv: 4, Eth1StackSend: 1, Eth2StackSend: 2,"));
  EXPECT_TRUE(test::Logged("Eth1TipcRecv: 7, Eth2TipcRecv: 8, Eth1TipcSend: 5, Eth2TipcSend: 6"));
}

TEST(Limits, TheCpuHangsOnAHighPortWhereThePortsAreANetworkProcessors) {
  std::vector<u32> types;
  for (const u32 type : Numbers(0, 46)) {
    if (STK_GetUuitPortTbl()[type].Port == 126) types.push_back(type);
  }
  EXPECT_EQ(types, (std::vector<u32>{25, 26, 27, 28, 29, 39, 40, 41, 42, 43, 45}));
}

// On the first card a 100GE port is accepted, while 25GE port 1 is refused. After 100GE port 1 has
// been split, 25GE port 25 is accepted. The second card refuses even the 100GE port that the first
// allowed.
TEST(Cards, SomeForbidStackPortsOrWantThemSplit) {
  test::PowerOn({.DeviceType = kDeviceKM7260EI});
  test::LoadIdentity();
  ASSERT_TRUE(standin::SetCard(1, kCard7260With25GeV2));
  EXPECT_EQ(STK_IsCardPortForStackPort(PanelPort::Of(1, 1, kIf100Ge, 1)), kOk);
  EXPECT_EQ(STK_IsCardPortForStackPort(PanelPort::Of(1, 1, kIf25Ge, 1)), kFailed);
  ASSERT_TRUE(standin::SplitPort({kIf100Ge, 1, 1}, standin::k25GE));
  EXPECT_EQ(STK_IsCardPortForStackPort(PanelPort::Of(1, 1, kIf25Ge, 25)), kOk);
  ASSERT_TRUE(standin::SetCard(1, kCardWithoutStackPorts));
  EXPECT_EQ(STK_IsCardPortForStackPort(PanelPort::Of(1, 1, kIf100Ge, 1)), kFailed);
}

}  // namespace

}  // namespace swarm
