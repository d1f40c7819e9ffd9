// The board as the library meets it: device nodes, files, the boot environment and the network interface.

#include <fcntl.h>
#include <net/if.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include "base/wire.h"
#include "platform/boot_env.h"
#include "standin/network.h"
#include "support/switch.h"

namespace swarm {
namespace {

// Gives the reply, or nothing when the node or the request is refused.
std::optional<STK_BOARD_ATTR_RSP_S> Ask(const char* node, u32 attribute, std::optional<u32> value = std::nullopt) {
  const STK_BOARD_ATTR_REQ_S request{platform::kAttributeTlv, value ? 12U : 8U, attribute, value ? 4U : 0U,
                                     value.value_or(0)};
  STK_BOARD_ATTR_RSP_S reply{};
  u32 returned = 0;
  STK_IOCTL_ARG_S block{platform::DriverAddress(&request),  4, 64, platform::DriverAddress(&reply), 4, 64,
                        platform::DriverAddress(&returned), 4};
  const int handle = open(node, value ? platform::kOpenForSet : platform::kOpenForGet);
  const int result = ioctl(handle, value ? platform::kSetAttribute : platform::kGetAttribute, &block);
  close(handle);
  if (result != 0) return std::nullopt;
  EXPECT_EQ(returned, platform::kReplyHeadSize + reply.ValueLength);
  return reply;
}

u32 WordOf(const STK_BOARD_ATTR_RSP_S& reply) { return test::As<be32>(test::BytesOf(reply.Value)); }

TEST(BoardDriver, KeepsWhatItIsToldOnTheRightNodeOnly) {
  test::PowerOn({.DeviceType = 11});
  EXPECT_EQ(WordOf(*Ask("/dev/board0", TLV_IOFI_BOARD_DEVICE_TYPE)), 0x1200060BU);
  EXPECT_EQ(Ask("/dev/board0", TLV_IOFI_BOARD_SLOT_ID, 7)->Status, 0U);
  EXPECT_EQ(WordOf(*Ask("/dev/board0", TLV_IOFI_BOARD_SLOT_ID)), 7U);

  EXPECT_EQ(Ask("/dev/slot101", TLV_IOFI_SLOT_PRESENT_STATE, 1)->Status, 0U);
  EXPECT_NE(Ask("/dev/board0", TLV_IOFI_SLOT_PRESENT_STATE, 1)->Status, 0U);
  EXPECT_FALSE(Ask("/dev/slot100", TLV_IOFI_SLOT_PRESENT_STATE, 1));
  EXPECT_EQ(standin::Driver().SlotPresent, (std::map<u32, u32>{{101, 1}}));
}

TEST(BoardDriver, RefusesAtEachStep) {
  test::PowerOn();
  standin::Refuse("open /dev/board0", EBUSY, 1);
  standin::Refuse("ioctl /dev/board0", EIO, 1);
  standin::Refuse("TLV_IOFI_BOARD_MAC", 5, 1);
  EXPECT_FALSE(Ask("/dev/board0", TLV_IOFI_BOARD_MAC));
  EXPECT_FALSE(Ask("/dev/board0", TLV_IOFI_BOARD_MAC));
  EXPECT_EQ(Ask("/dev/board0", TLV_IOFI_BOARD_MAC)->Status, 5U);
  EXPECT_EQ(Ask("/dev/board0", TLV_IOFI_BOARD_MAC)->ValueLength, 6U);
}

TEST(BoardDriver, AClosedNodeIsNotTakenForItsDescriptorsNextUser) {
  test::PowerOn();
  const int node = open("/dev/console", O_RDWR);
  close(node);
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  ASSERT_EQ(ends[0], node);
  char byte = 'x';
  ASSERT_EQ(write(ends[1], &byte, 1), 1);
  EXPECT_EQ(read(ends[0], &byte, 1), 1);
}

TEST(BoardFiles, LieInTheSwitchsFolder) {
  test::PowerOn({.StackId = 9, .SavedText = "saved"});
  const int nvram = open("/dev/nvram", O_RDWR);
  be32 id = 0;
  ASSERT_EQ(lseek(nvram, 16, SEEK_SET), 16);
  ASSERT_EQ(read(nvram, &id, sizeof id), 4);
  EXPECT_EQ(id, 9U);
  ASSERT_EQ(write(nvram, "abcd", 4), 4);
  standin::Refuse("write /dev/nvram", EIO);
  EXPECT_EQ(write(nvram, "abcd", 4), -1);
  close(nvram);
  EXPECT_EQ(test::Folder().ReadNvram().at(20), 'a');

  const char* const saved = "/tmp/stackcfg/tmpcfgforstack";
  struct stat status {};
  ASSERT_EQ(stat(saved, &status), 0);
  EXPECT_EQ(status.st_size, 5);
  test::Folder().SaveConfiguration(std::nullopt);
  EXPECT_EQ(fopen(saved, "r"), nullptr);
  EXPECT_EQ(errno, ENOENT);

  const char* const marker = "/opt/kernos/bin/iof/_dc_reboot_function_disable_";
  EXPECT_NE(access(marker, F_OK), 0);
  test::Folder().DisableReboot(true);
  EXPECT_EQ(access(marker, F_OK), 0);
  EXPECT_EQ(access("../module/libswarm.so", F_OK), 0);

  FILE* report = fopen("../../../kernos/data/upgrade.data", "w");
  ASSERT_NE(report, nullptr);
  fputs("report", report);
  fclose(report);
  EXPECT_EQ(standin::ReadFile(test::Folder().ReportFile()), "report");
}

TEST(Console, TakesOutputAndGivesOneKeyAReadWithoutBlocking) {
  test::PowerOn();
  standin::TypeKeys("1\r");
  const int line = open("/dev/comm_uart", O_RDWR);
  ASSERT_EQ(write(line, "menu", 4), 4);
  char keys[8] = {};
  EXPECT_EQ(read(line, keys, sizeof keys), 1);
  EXPECT_EQ(read(line, keys + 1, 1), 1);
  EXPECT_EQ(read(line, keys + 2, 1), 0);
  close(line);
  EXPECT_STREQ(keys, "1\r");
  EXPECT_EQ(test::ConsoleText(), "menu");
  EXPECT_EQ(standin::ReadFile(test::Folder().ConsoleFile()), "menu");
}

TEST(BootEnvironment, OnlyWhatWasSavedSurvivesAReboot) {
  test::PowerOn({.Environment = {{"cleared", "1"}}});
  bsp_setmemenv("ends in a blank ", "a=b");
  bsp_setmemenv("cleared", "");
  bsp_savememenv();
  bsp_setenv("unsaved", "1");
  char value[4] = {};
  EXPECT_EQ(bsp_getenv_safe("unsaved", value, sizeof value), 0);

  standin::PowerOn(test::Folder().Path(), {});
  EXPECT_NE(bsp_getenv_safe("unsaved", value, sizeof value), 0);
  EXPECT_NE(bsp_getenv_safe("cleared", value, sizeof value), 0);
  EXPECT_NE(bsp_getenv_safe("ends in a blank ", value, 3), 0);
  EXPECT_EQ(bsp_getenv_safe("ends in a blank ", value, sizeof value), 0);
  EXPECT_STREQ(value, "a=b");
}

TEST(BoardNetworkAndShell, NeverReachTheMachine) {
  test::PowerOn();
  const int handle = socket(AF_INET, SOCK_DGRAM, 0);
  ifreq request{};
  std::strcpy(request.ifr_name, "lo");
  EXPECT_EQ(ioctl(handle, SIOCGIFFLAGS, &request), -1);
  EXPECT_EQ(errno, ENODEV);
  std::strcpy(request.ifr_name, "veth0");
  request.ifr_mtu = 1500;
  EXPECT_EQ(ioctl(handle, SIOCSIFMTU, &request), 0);
  close(handle);
  EXPECT_EQ(standin::Veth0().Mtu, 1500);

  EXPECT_EQ(system("touch ran"), 0);
  EXPECT_NE(access("ran", F_OK), 0);
  EXPECT_EQ(standin::ShellCommands().All().at(0).Text, "touch ran");
}

}  // namespace
}  // namespace swarm
