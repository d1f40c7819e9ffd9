#include "vstk/common/mode/boot_mode.h"

#include <fcntl.h>

#include "base/board_types.h"
#include "base/log.h"
#include "cfg/nvram/nvram_store.h"
#include "pub/board/reboot.h"
#include "pub/fabric/run_state.h"
#include "pub/os/device_node.h"
#include "vstk/common/fabric_fixture.h"
#include "vstk/common/mode/boot_menu.h"

namespace swarm {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;

constexpr u32 kLeafBoard = kBoardZA2410DOv1;
constexpr u32 kFixedLeafBoard = kBoardKM2450EIv4;
constexpr char kAuto[] = "AUTO-NEGOTIATION";

class BootTest : public test::FabricTest {
 protected:
  void Boot() {
    const pub::DeviceNode console(platform::kMenuLineNode, O_RDWR);
    ASSERT_EQ(STK_InitDevMode(console.Descriptor(), &mode_, &stack_flag_), kOk);
  }

  static void RunMenu(std::string_view keys) {
    const pub::DeviceNode console(platform::kMenuLineNode, O_RDWR);
    standin::TypeKeys(keys);
    ASSERT_EQ(STK_ModifyDevMode(console.Descriptor()), kOk);
  }

  u32 mode_ = STK_RUNNING_STATE_TYPE_BUTT;
  u32 stack_flag_ = 0;
};

struct BootPath {
  const char* Name;
  u32 Board;
  standin::Environment Keys;
  bool SavedText;
  u8 NvramSaysLeaf;
  std::array<u32, 6> Outcome;  // start mode, run mode, negotiation state, configured, caller's mode, stack flag
  const char* Configured = nullptr;
  const char* Current = nullptr;
  const char* StampedAlone = "";  // the start-up stamps where no banner is shown
};

class BootPathTest : public BootTest, public ::testing::WithParamInterface<BootPath> {};

TEST_P(BootPathTest, SettlesTheModeAndShowsIt) {
  const BootPath& path = GetParam();
  PowerOn({.BoardType = path.Board,
           .SavedText = path.SavedText ? std::optional("#\n") : std::nullopt,
           .Environment = path.Keys});
  ASSERT_EQ(cfg::WriteRow(cfg::kRowLeafNegoResult, path.NvramSaysLeaf), kOk);
  Boot();

  EXPECT_EQ((std::array{STK_GetDevStartState(), STK_GetDevRunState(), STK_GetDevNegoState(), STK_GetDevCfgState(),
                        mode_, stack_flag_}),
            path.Outcome);
  EXPECT_EQ(vstk::SwitchMode(), path.Outcome[1]);
  std::string stamped;
  for (const auto& stamp : standin::Stamps().All()) stamped += (stamped.empty() ? "" : "/") + stamp.Text;
  if (path.Configured == nullptr) {
    EXPECT_EQ(test::ConsoleText(), "");
    EXPECT_EQ(stamped, path.StampedAlone);
    return;
  }
  EXPECT_EQ(test::ConsoleText(), "\r\nConfigured switch mode " + std::string(39, '.') + " " + path.Configured +
                                     "\r\nCurrent switch mode " + std::string(42, '.') + " " + path.Current + "\r\n");
  EXPECT_EQ(stamped, std::string(path.Configured) + "/" + path.Current);
}

// One row a path, so that the table reads as one.
// clang-format off
const BootPath kBootPaths[] = {
    {"NoLeafAbility", kBoardKM2460EIv1, {{"vstack_mode_user", "1"}}, false, 0, {2, 2, 1, 0, 2, 1}},
    {"UserStack", kLeafBoard, {{"vstack_mode_user", "0"}}, false, 0, {2, 2, 1, 1, 2, 1}, "STACK", "STACK"},
    {"UserLeafBeatsSavedText", kLeafBoard, {{"vstack_mode_user", "1"}}, true, 0, {1, 1, 4, 1, 1, 0}, "LEAF", "LEAF"},
    {"UserLeafFixedModel", kFixedLeafBoard, {{"vstack_mode_user", "1"}}, false, 0, {1, 4, 4, 1, 4, 0}, "LEAF", "LEAF"},
    {"UserTorLeaf", kLeafBoard, {{"vstack_mode_user", "2"}}, false, 0, {1, 6, 4, 1, 6, 0}, "LEAF", "LEAF"},
    {"UserChassisLeaf", kLeafBoard, {{"vstack_mode_user", "3"}}, false, 0, {1, 4, 4, 1, 4, 0}, "LEAF", "LEAF"},
    {"UserOdd", kLeafBoard, {{"vstack_mode_user", "10"}}, false, 0, {3, 3, 1, 0, 7, 0}, nullptr, nullptr, "LEAF/LEAF"},
    {"SavedText", kLeafBoard, {{"vstack_mode", "1"}}, true, 1, {2, 2, 1, 1, 2, 1}, kAuto, "STACK"},
    {"WasLeaf", kLeafBoard, {{"vstack_mode", "1"}}, false, 1, {1, 1, 4, 1, 1, 0}, kAuto, "LEAF"},
    {"WasLeafUnconfirmed", kLeafBoard, {{"vstack_mode", "1"}}, false, 0, {1, 3, 2, 1, 3, 0}, kAuto, kAuto},
    {"WasLeafFixedModel", kFixedLeafBoard, {{"vstack_mode", "1"}}, false, 1, {1, 4, 4, 1, 4, 0}, kAuto, "LEAF"},
    {"FixedWasUnconfirmed", kFixedLeafBoard, {{"vstack_mode", "1"}}, false, 0, {1, 5, 2, 1, 5, 0}, kAuto, kAuto},
    {"WasSomethingLonger", kLeafBoard, {{"vstack_mode", "10"}}, false, 1, {3, 3, 2, 0, 3, 0}, kAuto, kAuto},
    {"UserEmpty", kLeafBoard, {{"vstack_mode_user", ""}}, true, 0, {2, 2, 1, 1, 2, 1}, kAuto, "STACK"},
    {"Nothing", kLeafBoard, {}, false, 1, {3, 3, 2, 0, 3, 0}, kAuto, kAuto},
    {"NothingFixedModel", kFixedLeafBoard, {}, false, 0, {3, 5, 2, 0, 5, 0}, kAuto, kAuto},
};
// clang-format on
INSTANTIATE_TEST_SUITE_P(Paths, BootPathTest, ::testing::ValuesIn(kBootPaths),
                         [](const auto& path) { return path.param.Name; });

TEST_F(BootTest, PublishesTheModeOnlyOnceItIsSettled) {
  PowerOn({.BoardType = kLeafBoard});
  Boot();
  EXPECT_EQ(STK_SetDrvDevInfo(), kOk);
  EXPECT_EQ(standin::Env("vstack_mode"), "");

  STK_SetDevStartState(STK_DEV_START_MODE_LEAF);
  STK_SetDevRunState(STK_RUNNING_STATE_TYPE_TOR_LEAF);
  EXPECT_EQ(STK_SetDrvDevInfo(), kOk);
  EXPECT_EQ(standin::SavedEnv("vstack_mode"), "1");
  EXPECT_EQ(standin::Env("vstack_negotiation_result"), "1");

  standin::Refuse("bsp_setmemenv", -1);
  EXPECT_EQ(STK_SetDrvDevInfo(), kFailed);
}

TEST_F(BootTest, MenuWindowRunsOutAfterThreeSeconds) {
  PowerOn({.BoardType = kLeafBoard});
  const auto start = std::chrono::steady_clock::now();
  RunMenu("");
  EXPECT_EQ(std::chrono::round<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count(), 3100);
  const std::string prompt = "Press CTRL+Y to modify the switch mode ....................... ";
  EXPECT_EQ(test::ConsoleText(), prompt + "3\r" + prompt + "2\r" + prompt + "1\r" + prompt + "skip\r\n");
  EXPECT_THAT(Reboots(), IsEmpty());
}

TEST_F(BootTest, OnlyALeafModelOffersTheMenu) {
  PowerOn({.DeviceType = kDeviceKM1750EI});
  RunMenu("\x19");
  EXPECT_EQ(test::ConsoleText(), "");
}

TEST_F(BootTest, ChoosingLeafResetsAndTheNextBootIsALeaf) {
  PowerOn({.BoardType = kLeafBoard, .SavedText = "#\n", .Environment = {{"Port_40G_to_10G", "1"}}});
  RunMenu(
      "\031"
      "3\r");
  EXPECT_THAT(Reboots(), ElementsAre(kRebootSwitchModeChanged));
  // The key log names the choice that was pending before the digit, the debug log the digit twice.
  EXPECT_THAT(test::LogText(log::kKeyStream), HasSubstr(": First Input is 51, TempBuf is 0.\r\n"));
  EXPECT_THAT(test::LogText(log::kDebugStream), HasSubstr("First Input is 51, TempBuf is 51.\r\n\r\n"));
  EXPECT_EQ(standin::SavedEnv("Port_Split"), std::string(64, '0'));
  EXPECT_EQ(standin::SavedEnv("Port_40G_to_10G"), "");

  PowerOn({.BoardType = kLeafBoard, .SavedText = "#\n", .Environment = test::Folder().ReadEnvironment()});
  Boot();
  EXPECT_EQ(mode_, STK_RUNNING_STATE_TYPE_LEAF);
}

TEST_F(BootTest, MenuResetsOnlyForARealChange) {
  const struct {
    standin::Environment Keys;
    const char* Typed;
    bool Resets;
    const char* UserMode;
  } kCases[] = {
      {{{"vstack_mode_user", "0"}}, "2\r", false, "0"},
      {{{"vstack_mode_user", "1"}}, "3\r", false, "1"},
      {{{"vstack_mode", "0"}}, "1\r", false, ""},
      {{{"vstack_mode", "1"}}, "1\r", true, ""},
      {{}, "x3\b21\r", true, "0"},
      {{}, "4\r", false, ""},
      {{}, "3", false, ""},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.Typed);
    PowerOn({.DeviceType = kDeviceZE3910DO, .Environment = c.Keys});
    test::Forget();
    RunMenu(std::string("\031") + c.Typed);
    EXPECT_EQ(Reboots().size(), c.Resets ? 1U : 0U);
    EXPECT_EQ(standin::SavedEnv("vstack_mode_user"), c.UserMode);
    EXPECT_THAT(test::ConsoleText(), Not(HasSubstr("skip")));
  }
  EXPECT_TRUE(test::Logged("30 seconds is up."));
}

}  // namespace
}  // namespace swarm
