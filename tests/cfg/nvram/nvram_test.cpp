/*
 * Checks the stored configuration from its bytes in the NVRAM file up to the port lists in memory.
 * Boot() powers on a model and loads its identity; a test then writes through the row, section or
 * block functions, or damages the file directly, and compares the file, the image or both. Two
 * device types recur because they store different amounts: one keeps the full block, the other
 * only some rows. The image and the port lists are global, so the steps within a test build on one
 * another and their order matters.
 */
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <functional>

#include "adp/port/chip_port.h"
#include "base/model.h"
#include "base/port_codes.h"
#include "base/ranges.h"
#include "cfg/forward_model.h"
#include "cfg/image.h"
#include "cfg/nvram/module_id_block.h"
#include "cfg/nvram/nvram_store.h"
#include "cfg/nvram/stored_port_list.h"
#include "cfg/ports/port_arrays.h"
#include "cfg/startup/startup_check.h"
#include "cfg/text/saved_text.h"
#include "support/switch.h"

namespace swarm {
namespace {

// This type writes the whole configuration to NVRAM, while kNewBox accepts writes to rows it does
// not keep and leaves the file unchanged.
constexpr u32 kOldBox = 3;
constexpr u32 kNewBox = 22;
constexpr u32 kFree = cfg::kFreePort;

using Ports = std::vector<u32>;

void Boot(u32 device_type) {
  test::PowerOn({.DeviceType = device_type});
  test::LoadIdentity();
}

// `count` must not exceed the length of the list, since the entries are taken without a check.
Ports StoredPortsOfLogicPort1(u32 count) {
  be32 list[cfg::kMaxLogicPortMembers];
  EXPECT_EQ(cfg::ReadRow(cfg::RowsOfLogicPort(1).MemPort, &list), kOk);
  return {list, list + count};
}

TEST(Nvram, HoldsTheSameBytesOnEveryCpu) {
  test::PowerOn({.DeviceType = kOldBox,
                 .StackId = 2,
                 .SavedText =
                     "#\nstack member 2 domain 10\nstack member 2 priority 150\n#\n"
                     "interface Stack-Port2/1\n#\ninterface 40GE2/0/1\n port mode stack\n stack-port 2/1\n#\n"});
  // The zeros have to go in first, as they would wipe out the two pieces written after them.
  test::Folder().WriteNvram(0, test::Bytes(sizeof(STK_NVRAM_CFG_S), 0));
  test::Folder().WriteNvram(0, {0x12, 0x34, 0x56, 0x78, 0, 0, 0, 0, 0, 0, 0, 0, 0x33, 0x33, 0x44, 0x44, 0, 0, 0, 2});
  test::Folder().WriteNvram(184, {0xA5, 0xA5, 0, 4});
  test::LoadIdentity();
  ASSERT_EQ(STK_CFG_ProcReadCfg(), kOk);
  ASSERT_EQ(STK_ReadNvramCfg(), kOk);
  ASSERT_EQ(STK_ReadNvramModID(), kOk);

  // Starts as 0xFF, so a byte that none of the pieces below covers is expected to be untouched. A
  // later piece overwrites an earlier one.
  test::Bytes expected(cfg::kNvramSize, 0xFF);
  const auto put = [&expected](u32 offset, const test::Bytes& bytes) {
    std::ranges::copy(bytes, expected.begin() + offset);
  };
  put(0, test::Bytes(200, 0));
  // Numbers are stored with the high byte first: domain 10 ends at byte 11, member 2 at byte 19
  // and priority 150 at byte 23.
  put(0, {0x12, 0x34, 0x56, 0x78, 0, 0, 0, 0,   0, 0, 0, 10, 0x33, 0x33, 0x44, 0x44,
          0,    0,    0,    2,    0, 0, 0, 150, 0, 0, 0, 0,  0x55, 0x55, 0x66, 0x66});
  put(184, {0xA5, 0xA5, 0, 4});
  put(196, {0x12, 0x34, 1, 0, 0, 0, 2, 1});
  put(456, test::Bytes(16, 0));
  put(472, {0x12, 0x34, 1, 1, 0, 0, 2, 1});
  put(604, {0x12, 0x34, 0, 0});
  put(736, test::Bytes(8, 0));
  put(744, {0x21, 0x44, 0xDF, 0x1C, 0, 0, 0, 0});
  put(1262, {0, 0});
  EXPECT_EQ(test::Folder().ReadNvram(), expected);
}

TEST(Nvram, RefusesBadRowsAndLengths) {
  Boot(kOldBox);
  // Larger than the lengths accepted here, so a call that wrongly let a length through would still
  // stay inside the buffer.
  u8 buffer[300] = {};
  // kRowCount is the first number past the valid rows.
  STK_NVRAM_ACCESS_S request{cfg::kRowCount, 0, 0};
  EXPECT_EQ(STK_ReadConfig(&request, 4, buffer), kBadParameter);
  EXPECT_EQ(STK_WriteConfig(&request, 4, buffer), kBadParameter);
  EXPECT_EQ(STK_ReadPhyPortConfig(cfg::kRowCount, 260, buffer), kBadParameter);
  EXPECT_EQ(STK_WritePhyPortConfig(cfg::kRowCount, buffer, 260), kBadParameter);
  EXPECT_EQ(STK_WriteSTKPortConfig(cfg::kRowCount, buffer, 132), kBadParameter);
  request.Row = cfg::kRowOldStackId;
  EXPECT_EQ(STK_ReadConfig(&request, -1, buffer), kBadParameter);
  // Here row and length pass the parameter check, and the refusal comes as kFailed, not as
  // kBadParameter.
  EXPECT_EQ(STK_ReadConfig(&request, 4, buffer), kFailed);
  EXPECT_EQ(STK_WriteConfig(&request, 4, buffer), kFailed);
  EXPECT_EQ(STK_WriteConfig(&request, 300, buffer), kBadParameter);
}

TEST(Nvram, ReportsFailedAndShortTransfers) {
  Boot(kNewBox);
  // Taken before the failures, so the comparison at the end reveals a descriptor left open on an
  // error path.
  const u32 descriptors = test::OpenDescriptors();
  STK_NVRAM_CFG_S block{};
  standin::Refuse("write /dev/nvram", EIO);
  EXPECT_EQ(cfg::WriteRow(cfg::kRowStackId, 3), kFailed);
  EXPECT_EQ(STK_WriteStackConfig(&block, sizeof(block)), kFailed);

  // Cuts the file inside the member number, which ends at byte 19, so the read comes up short.
  ASSERT_EQ(truncate(test::Folder().NvramFile().c_str(), 18), 0);
  u32 id = 7;
  EXPECT_EQ(cfg::ReadRow(cfg::kRowStackId, &id), kFailed);
  // A failed read must leave the caller's value as it was.
  EXPECT_EQ(id, 7U);
  EXPECT_EQ(STK_ReadPhyPortConfig(cfg::kRowMemPortMagic, 260, &block), kFailed);
  EXPECT_EQ(test::OpenDescriptors(), descriptors);
}

// Writes end at the given offset of the file: the kernel takes the bytes before it and reports the shorter count.
class WriteLimit {
 public:
  explicit WriteLimit(rlim_t offset) {
    getrlimit(RLIMIT_FSIZE, &saved_);
    rlimit cut = saved_;
    // Only the soft limit is lowered; the hard limit stays, so the process may raise the soft one
    // again afterwards.
    cut.rlim_cur = offset;
    setrlimit(RLIMIT_FSIZE, &cut);
  }
  ~WriteLimit() { setrlimit(RLIMIT_FSIZE, &saved_); }
  // A copy would restore the limit at the end of its own life, while the original still relied on
  // it.
  WriteLimit(const WriteLimit&) = delete;
  WriteLimit& operator=(const WriteLimit&) = delete;

 private:
  rlimit saved_{};
};

TEST(Nvram, AWriteCutShortIsAFailure) {
  Boot(kOldBox);
  ASSERT_EQ(STK_ReadNvramModID(), kOk);
  // A write that starts at the limit raises SIGXFSZ, which ends the process by default. Ignored,
  // it makes the write return an error instead.
  std::signal(SIGXFSZ, SIG_IGN);
  STK_NVRAM_CFG_S block = *STK_GetNvramCfg();
  const u8 section[cfg::kMemberPortSectionSize] = {};
  // Each limit lies between the start and the end of what its function writes. The member number
  // ends at byte 19, so a limit of 18 lets only part of that row through.
  const struct {
    const char* Name;
    rlim_t Limit;  // inside what is written
    std::function<STK_ERRCODE()> Write;
  } cases[] = {
      {"the whole block", 100, [&block] { return STK_WriteStackConfig(&block, sizeof(block)); }},
      {"the attributes", 100, [&block] { return STK_WriteAttrConfig(&block, cfg::kAttributeSectionSize); }},
      {"a row", 18, [] { return cfg::WriteRow(cfg::kRowStackId, 3); }},
      {"a port list", 300, [] { return cfg::EditPortRow(cfg::kRowMemPort, kNvramDeletePorts, 0x101); }},
      {"the member-port section", 300,
       [&section] { return STK_WritePhyPortConfig(cfg::kRowMemPortMagic, section, sizeof(section)); }},
      {"a logical port's section", 500,
       [&section] { return STK_WriteSTKPortConfig(cfg::RowsOfLogicPort(1).Magic, section, 132); }},
      {"the module-ID block", 800, [] { return STK_WriteNvramModID(5, 101); }},
  };
  for (const auto& c : cases) {
    {
      // Lives for the inner block only. The same write then runs without the limit and has to
      // succeed, which shows that the limit caused the failure.
      const WriteLimit limit(c.Limit);
      EXPECT_EQ(c.Write(), kFailed) << c.Name;
    }
    EXPECT_EQ(c.Write(), kOk) << c.Name << " in full";
  }
}

TEST(Nvram, NewBoxKeepsOnlyItsOwnRowsAndItsLivePorts) {
  Boot(kNewBox);
  const test::Bytes before = test::Folder().ReadNvram();
  // Reports success although this device does not keep the row; the unchanged file below proves
  // that nothing was written.
  EXPECT_EQ(cfg::WriteRow(cfg::kRowDomainId, 77), kOk);
  EXPECT_EQ(cfg::EditPortRow(cfg::kRowMemPort, kNvramAddPorts, 0x101), kOk);
  EXPECT_EQ(test::Folder().ReadNvram(), before);
  EXPECT_EQ(cfg::WriteRow(cfg::kRowStackId, 5), kOk);
  EXPECT_EQ(test::Folder().ReadNvram()[19], 5);

  // Changes only the image in memory; the reload must not replace this count with what the file
  // holds.
  STK_GetNvramCfg()->LogicPort1.TotalNum = 3;
  EXPECT_EQ(STK_UpdateNvramVar(), kOk);
  EXPECT_EQ(STK_GetNvramCfg()->LogicPort1.TotalNum, 3);
}

TEST(Nvram, EditsAStoredListAndCapsItsCountOnReload) {
  Boot(kOldBox);
  constexpr cfg::LogicPortRows kRows = cfg::RowsOfLogicPort(1);
  ASSERT_EQ(cfg::EditPortRow(kRows.MemPort, kNvramClearPorts, 0), kOk);
  for (const u32 port : {0x101, 0x102, 0x103}) EXPECT_EQ(cfg::EditPortRow(kRows.MemPort, kNvramAddPorts, port), kOk);
  // The member number is left out of the comparison, so 0x20102 is the same port as 0x102.
  EXPECT_EQ(cfg::EditPortRow(kRows.MemPort, kNvramAddPorts, 0x20102), adp::kPortExists);
  EXPECT_EQ(cfg::EditPortRow(kRows.MemPort, kNvramDeletePorts, 0x101), kOk);
  // Deleting the first entry moves the others up and leaves the free mark behind them.
  EXPECT_EQ(StoredPortsOfLogicPort1(3), (Ports{0x102, 0x103, kFree}));

  // The count is damaged on purpose while the list stays as it is. The reload has to cap 200 at
  // the length of the list and keep the ports.
  ASSERT_EQ(cfg::WriteRow(kRows.TotalNum, 200), kOk);
  EXPECT_EQ(STK_UpdateNvramVar(), kOk);
  EXPECT_EQ(STK_GetNvramCfg()->LogicPort1.TotalNum, cfg::kMaxLogicPortMembers);
  EXPECT_EQ(STK_GetNvramCfg()->LogicPort1.MemPort[1], 0x103U);
}

TEST(PortLists, LeaveNoHoleOnADeviceOf64Ports) {
  Boot(31);
  for (const u32 port : {0x101, 0x102}) STK_AddPortToLocalADP(port);
  // 0x102 moves into the first place, so a reader that stops at the first free entry still finds
  // it.
  STK_DelPortFromLocalADP(0x101, g_auiStackModePort);
  EXPECT_EQ(Ports(g_auiStackModePort, g_auiStackModePort + 2), (Ports{0x102, kFree}));
}

TEST(PortLists, FollowAPortBetweenLogicalPortsAndOutOfStackMode) {
  Boot(kOldBox);
  STK_NVRAM_CFG_S& image = *STK_GetNvramCfg();
  // Applies one change to port 0x201 and returns the total and the counts of logical ports 1 and
  // 2. The image is kept between calls, so each expectation depends on the one before.
  const auto counts_after = [&image](u32 in_stack_mode, u32 logic_port) {
    const STK_PORT_CFG_CHG_S change{in_stack_mode, logic_port, 0x201, 1, 0, {}};
    STK_UpdateNvramGlobalVar(&change, &image);
    return Ports{image.TotalNum, image.LogicPort1.TotalNum, image.LogicPort2.TotalNum};
  };
  EXPECT_EQ(counts_after(1, 1), (Ports{1, 1, 0}));
  EXPECT_EQ(counts_after(1, 2), (Ports{1, 0, 1}));
  // There is no logical port 3, so the port stays where it was.
  EXPECT_EQ(counts_after(1, 3), (Ports{1, 0, 1}));
  // Logical port 0 takes the port out of both lists but leaves it in stack mode, so the total
  // stays 1 until the next step.
  EXPECT_EQ(counts_after(1, 0), (Ports{1, 0, 0}));
  EXPECT_EQ(counts_after(0, 0), (Ports{0, 0, 0}));
}

TEST(ModuleIdBlock, SurvivesAReloadAndRetriesAFailedWrite) {
  Boot(kNewBox);
  ASSERT_EQ(STK_ReadNvramModID(), kOk);
  // 256 is out of range and is refused.
  EXPECT_EQ(STK_WriteNvramModID(256, 101), kFailed);
  // Fails a single write. The same call must then write again and not take the entry for stored
  // already.
  standin::Refuse("write /dev/nvram", EIO, 1);
  EXPECT_EQ(STK_WriteNvramModID(5, 101), kFailed);
  EXPECT_EQ(STK_WriteNvramModID(5, 101), kOk);
  // From here a write would be counted; a pair that is already stored must not cause one.
  standin::ResetCalls();
  EXPECT_EQ(STK_WriteNvramModID(5, 101), kOk);
  EXPECT_EQ(standin::Calls("write /dev/nvram"), 0U);

  // Wipes the entry in memory only, so the 101 found after the reload must come from the file.
  STK_ADP_GetModNvramInfo()->Entry[5] = {};
  STK_ReadNvramModID();
  EXPECT_EQ(STK_ADP_GetModNvramInfo()->Entry[5].SlotId, 101);

  // Entries are two bytes each from offset 752 on, so entry 5 lies at 762. The CRC is not
  // adjusted, and the reload keeps the entry in memory.
  test::Folder().WriteNvram(752 + 2 * 5, {5, 102});
  STK_ReadNvramModID();
  EXPECT_EQ(STK_ADP_GetModNvramInfo()->Entry[5].SlotId, 101) << "a block with a bad CRC is not taken";
}

struct Damage {
  const char* Name;
  u32 DeviceType;
  u32 Offset;
  test::Bytes Bytes;
  // The member number expected after start-up; before the damage it is 3 in each case.
  u32 StackId;
};

class DamagedNvram : public ::testing::TestWithParam<Damage> {};

TEST_P(DamagedNvram, EndsInAStartedSwitchWithDefaults) {
  const Damage& damage = GetParam();
  test::PowerOn({.DeviceType = damage.DeviceType, .StackId = 3});
  // Must come between power-on and start-up, so that the start-up is what meets the damage and
  // repairs it.
  test::Folder().WriteNvram(damage.Offset, damage.Bytes);
  ASSERT_EQ(test::StartUp(), kOk);
  const STK_NVRAM_CFG_S& image = *STK_GetNvramCfg();
  EXPECT_EQ(image.Magic, cfg::kBlockMagic);
  EXPECT_EQ(image.StackID, damage.StackId);
  EXPECT_EQ(image.Priority, cfg::kDefaultPriority);
  EXPECT_EQ(image.DomainID, cfg::kNoDomain);
  EXPECT_EQ(image.TotalNum, 0);
  EXPECT_LE(image.CompetitionDelay, cfg::kMaxCompetitionDelay);
  // The repaired member number must also reach the file, or the next start would meet the same
  // damage.
  EXPECT_EQ(test::Folder().ReadNvram()[19], damage.StackId);
  EXPECT_EQ(STK_ADP_GetModNvramInfo()->Count, 0U);
}

// A bad magic alone keeps member number 3, while a blank file or the number 17 falls back to 1.
// The names become part of the test names, so they must be unique and free of spaces and
// punctuation.
INSTANTIATE_TEST_SUITE_P(Cases, DamagedNvram,
                         ::testing::Values(Damage{"BlankNewBox", kNewBox, 0, test::Bytes(cfg::kNvramSize, 0xFF), 1},
                                           Damage{"BlankOldBox", kOldBox, 0, test::Bytes(cfg::kNvramSize, 0xFF), 1},
                                           Damage{"BadMagic", kNewBox, 0, {0}, 3},
                                           Damage{"Id17NewBox", kNewBox, 19, {17}, 1},
                                           Damage{"Id17OldBox", kOldBox, 19, {17}, 1},
                                           Damage{"BadModuleCrc", kNewBox, 744, {1, 2, 3, 4, 0, 0, 0, 68}, 3}),
                         [](const auto& tested) { return tested.param.Name; });

TEST(PortLists, EndAtTheFirstPortThatIsInvalidOrNoMember) {
  Boot(kOldBox);
  STK_NVRAM_CFG_S& image = *STK_GetNvramCfg();
  // 0x200 has port number 0 and is invalid. The list ends there with 2 ports, although 0x203
  // behind it would be valid.
  std::ranges::copy(Ports{0x201, 0x202, 0x200, 0x203}, image.MemPort);
  image.TotalNum = 4;
  // 0x203 was cut from the member list, so this list ends after 0x201. 0x202 goes too, although it
  // is still a member.
  image.LogicPort1 = {cfg::kSectionMagic, 1, 3, {0x201, 0x203, 0x202}};
  ASSERT_EQ(STK_CFG_Check(), kOk);
  EXPECT_EQ(image.TotalNum, 2);
  EXPECT_EQ(Ports(image.MemPort, image.MemPort + 4), (Ports{0x201, 0x202, kFree, kFree}));
  EXPECT_EQ(image.LogicPort1.TotalNum, 1);
  EXPECT_EQ(image.LogicPort1.MemPort[2], kFree);
}

TEST(PortLists, KeepEachStackPortOfATwoChipBoxOnAChipOfItsOwn) {
  Boot(kDeviceZI3955DO);
  // Indexed by the chip's unit, so the model must report only units 0 and 1. The `at` calls below
  // throw if a chip has too few ports.
  Ports on_chip[2];
  for (const u32 number : Numbers(1, 12)) {
    if (const adp::ChipPort chip = adp::ChipPortOf(0x100 + number)) on_chip[chip.Unit].push_back(0x100 + number);
  }
  // `result` starts as zeros, so its second entry equals the port only if the check let it
  // through.
  const auto is_kept = [](u8 logic_port, u32 first, u32 second) {
    const be32 source[] = {first, second};
    be32 result[2] = {};
    STK_MemberportChipCheck(logic_port, result, source, 1);
    return result[1] == second;
  };
  // Puts logical port 1 on chip 0. It then refuses a port of chip 1, and logical port 2 accepts
  // chip 1 but not chip 0.
  STK_GetNvramCfg()->LogicPort1.MemPort[0] = on_chip[0].at(0);
  EXPECT_TRUE(is_kept(1, on_chip[0].at(0), on_chip[0].at(1)));
  EXPECT_FALSE(is_kept(1, on_chip[0].at(0), on_chip[1].at(0)));
  EXPECT_TRUE(is_kept(2, on_chip[1].at(0), on_chip[1].at(1)));
  EXPECT_FALSE(is_kept(2, on_chip[0].at(1), on_chip[0].at(1)));
}

TEST(PortLists, ReportAPortOnceAndCloseUpBehindIt) {
  Boot(kNewBox);
  // 0x20301 is 0x301 with a member number and is not added a second time. After 0x301 is deleted,
  // 0x302 and 0x303 move up.
  for (const u32 port : {0x301, 0x302, 0x20301, 0x303}) STK_AddPortToReport(port);
  EXPECT_EQ(STK_DelPortToReport(0x304), adp::kPortNotFound);
  EXPECT_EQ(STK_DelPortToReport(0x301), kOk);
  EXPECT_EQ(Ports(g_auiReportStackPort, g_auiReportStackPort + STK_GetReportStackPortNum()), (Ports{0x302, 0x303}));
}

TEST(ForwardModel, FollowsTheModelAndRefusesAnUnknownOne) {
  for (const auto& [device, saved] : {std::pair{kDeviceKM1750EI, "0"}, {kDeviceKM1755EI, "2"}}) {
    Boot(device);
    ASSERT_EQ(STK_ADP_InitForwarModel(), kOk);
    // The refused value must not be saved either: the environment still holds the default of the
    // model.
    EXPECT_EQ(STK_ADP_SetForwardModel(3), kFailed);
    EXPECT_EQ(standin::SavedEnv("vstack_forward_model"), saved);
  }
  // Reads the state left by the last turn of the loop, where "2" was saved.
  EXPECT_STREQ(STK_ADP_GetForwardModelStr(STK_ADP_GetForwardModel()), "hybrid");
}

}  // namespace

}  // namespace swarm
