#include <sys/socket.h>
#include <unistd.h>

#include "adp/board/member_boards.h"
#include "base/board_types.h"
#include "base/model.h"
#include "cfg/board_names.h"
#include "cfg/ports/interface_name.h"
#include "cfg/ports/member_port_table.h"
#include "cfg/ports/port_legality.h"
#include "cfg/ports/split_ports.h"
#include "cfg/ports/split_types.h"
#include "cfg/text/command_words.h"
#include "cfg/text/saved_text.h"
#include "cfg/text/sip_ports.h"
#include "cfg/uplink_port.h"
#include "support/switch.h"

namespace swarm {
namespace {

void Become(u32 device_type, u32 board_type = 0) {
  test::PowerOn({.DeviceType = device_type, .BoardType = board_type});
  test::LoadIdentity();
}

STK_PANEL_PORT PortOf(const char* name) {
  STK_PANEL_PORT port = 0;
  return STK_GetPanelPortByStr(name, &port) == kOk ? port : kInvalidPort;
}

TEST(InterfaceNames, GoBothWays) {
  Become(22);
  for (const auto& [name, port] : {std::pair{"10GE1/0/1", 0x10101U},
                                   {"25GE16/2/48", 0x104530U},
                                   {"40GE3/0/2", 0x30202U},
                                   {"100GE1/0/6", 0x10306U}}) {
    EXPECT_EQ(PortOf(name), port) << name;
    EXPECT_STREQ(cfg::PortName(port, PanelPort(port).Slot()).Text, name);
  }
  EXPECT_EQ(PortOf("100GE2/1/0/4"), 0x02010304U);
  EXPECT_EQ(PortOf("FC1/1/3"), 0x12503U);
  EXPECT_STREQ(cfg::PortName(0x10001, 1).Text, "");
  for (const char* bad : {"", "/", "10GE", "10GE1/0", "XGE1/0/1", "MEth0/0/0", "25GE1/0/1:1", ":", "100GE1/0/65:1"}) {
    EXPECT_EQ(PortOf(bad), kInvalidPort) << bad;
  }
  u32 key = 0;
  EXPECT_EQ(STK_GetPortKeyByIfname("10GE1/0/1", &key), kOk);
  EXPECT_EQ(key, 0x11010010U);
}

TEST(InterfaceNames, NumberSubPortsByModel) {
  const struct {
    u32 Device;
    u32 Board;
    const char* Name;
    STK_PANEL_PORT Port;
  } cases[] = {
      {13, kBoardZA2450VIv1, "40GE1/0/2:3", 0x10100 + 55},
      {13, kBoardZA2450VIv4, "40GE1/0/2:3", 0x10100 + 31},
      {2, 0, "40GE1/0/2:4", 0x10100 + 12},
      {22, 0, "100GE1/0/2:1", 0x10500 + 53},
      {11, 0, "40GE1/0/3:2", 0x10100 + 10},
  };
  for (const auto& row : cases) {
    Become(row.Device, row.Board);
    EXPECT_EQ(PortOf(row.Name), row.Port) << row.Name << " on " << row.Device;
  }
  u32 group = 0;
  u32 position = 0;
  EXPECT_EQ(STK_GetPortCardSplitRadix(kCard7260With10Ge, 0x100 + 29, &group, &position), kOk);
  EXPECT_EQ(std::pair(group, position), std::pair(2U, 1U));
}

TEST(InterfaceNames, ASubPortWithoutANumberIsRefusedButKeepsWhatWasRead) {
  Become(22);
  STK_MEMPORT_INFO_S info{};
  EXPECT_EQ(STK_CFG_ConstructSplitPortByCfgStr("100GE1/0/65:1", &info), kFailed);
  EXPECT_EQ(info.PanelPort, 0U);
  EXPECT_EQ(info.ChassisID, 1U);
  EXPECT_EQ(info.OriPortID, 65U);
  EXPECT_EQ(info.SplitPortID, 1U);
}

TEST(InterfaceNames, CombinePortsOfAnotherMemberByItsBoard) {
  Become(12);
  STK_SetTorBoardType(2, kBoardZA2410DOv2);
  STK_SetTorBoardType(3, kBoardZA2450VIv1);
  EXPECT_EQ(PortOf("4x10GE2/0/5"), 0x20202U);
  EXPECT_EQ(PortOf("4x10GE3/0/5"), 0x30208U);
  EXPECT_STREQ(cfg::PortName(0x202, 2).Text, "4x10GE2/0/5");
  EXPECT_STREQ(cfg::PortName(0x208, 3).Text, "40GE3/0/8");
}

TEST(PortLegality, EndsAtEachModelsLastPort) {
  const struct {
    u32 Device;
    u32 Board;
    u32 Type;
    u32 Last;
  } cases[] = {
      {2, 0, kIf10Ge, 4},
      {17, 0, kIf10Ge, 12},
      {8, 0, kIf40Ge, 0},
      {11, 0, kIf40Ge, 32},
      {10, kBoardDA2410ZOv1, kIf40Ge, 16},
      {10, kBoardDA2410ZOv2, kIf40Ge, 4},
      {12, kBoardZA2410DOv2, kIf10Ge, 48},
      {13, kBoardZA2450VIv1, kIf40Ge, 18},
      {21, kBoardKM2470EIv1, kIf10Ge, 24},
      {21, kBoardKM2470EIv2, kIf40Ge, 0},
      {22, kBoardKM2460EIv3, kIf100Ge, 18},
      {33, 0, kIf25Ge, 80},
      {36, 0, kIf100Ge, 6},
      {24, kBoardKM7250EIv2, kIf25Ge, 248},
      {37, 0, kIf100Ge, 10},
      {34, 0, kIf25Ge, 16},
  };
  for (const auto& row : cases) {
    Become(row.Device, row.Board);
    for (const u32 number : {0U, 1U, row.Last, row.Last + 1}) {
      EXPECT_EQ(STK_CFG_IsPortLegal(PanelPort::Of(1, 0, row.Type, number)), number >= 1 && number <= row.Last)
          << "model " << row.Device << " port " << number;
    }
  }
}

TEST(PortLegality, FollowsTheSplitMode) {
  Become(11);
  EXPECT_EQ(STK_Is1750PortSplitLegal(0x100 + 49), 1U);
  standin::SetEnv("Port_Split_Mode", "1");
  EXPECT_EQ(STK_Is1750PortSplitLegal(0x100 + 49), 0U);
  EXPECT_EQ(STK_Is1750PortSplitLegal(0x100 + 65), 1U);
  EXPECT_EQ(STK_Is1750PortSplitLegal(0x200 + 13), 1U);
}

TEST(MemberPortTable, HoldsAPortOnceAndStaysPacked) {
  Become(22);
  const auto change = [](u32 how, const char* name) {
    STK_MEMPORT_INFO_S record{};
    STK_GetMemPortInfoByIfname(name, &record);
    STK_ADP_UpdateAllPortCfgVar(how, &record);
  };
  for (const char* name : {"100GE1/0/1", "100GE1/0/2:3", "100GE1/0/1"}) change(kMemberPortAdd, name);
  const STK_ALL_STACKPORT_CFG_S& table = *STK_ADP_GetAllPortCfgVar();
  EXPECT_EQ(table.MemPortCnt, 2U);
  change(kMemberPortDelete, "100GE1/0/1");
  change(kMemberPortDelete, "100GE1/0/5");
  EXPECT_EQ(table.MemPortCnt, 1U);
  char name[cfg::kInterfaceNameSize] = {};
  ASSERT_EQ(STK_ADP_GetIfnameFromMemberPortInfo(&table.MemPort[0], name), kOk);
  EXPECT_STREQ(name, "100GE1/0/2:3");
}

TEST(SplitTypes, MarkSubPortsAndRenumberForCxpBoards) {
  Become(22);
  u32* table = STK_Get100GEPortSplitTypeVar();
  STK_Set100GEPortSplitTypeProcess(3, 35, kIf25Ge, 4, kSplitWholePort, table);
  EXPECT_EQ(g_uiPortSplitType[3][35], 0x1F05U);
  STK_Set100GEPortSplitTypeProcess(3, 35, 0, 4, kSplitWholePort, table);
  EXPECT_EQ(g_uiPortSplitType[3][35], 0x1705U);
  EXPECT_EQ(STK_Set100GEPortSplitTypeProcess(3, 36, kIf25Ge, 4, kSplitWholePort, table), kFailed);

  STK_PANEL_PORT port = 0;
  STK_CalculatePanelPortByNewCxpType(1, 0x100 + 25, &port);
  EXPECT_EQ(port, 0x100U + 29);
  STK_CalculatePanelPortByNewCxpType(0, 0x200 + 7, &port);
  EXPECT_EQ(port, 0x200U + 5);
}

TEST(UplinkMenu, StoresTheChoiceAsCorrected) {
  Become(2);
  int line[2];
  ASSERT_EQ(pipe(line), 0);
  const std::string_view typed = "42\b1\r";
  ASSERT_EQ(write(line[1], typed.data(), typed.size()), static_cast<ssize_t>(typed.size()));
  EXPECT_EQ(STK_UserUpLinkPortMode(line[0]), kOk);
  EXPECT_EQ(standin::SavedEnv("vstack_port_type"), "4");

  const u32 modes[] = {kUplink8x10GE};
  u8 done = 0;
  test::Forget();
  for (const char choice : {'0', '2', ' '}) EXPECT_EQ(STK_SetUpLinkPortMode(line[1], choice, &done, modes, 1), kFailed);
  EXPECT_EQ(done, 0);
  EXPECT_EQ(test::TimesLogged("User input the choise value is invalid."), 3U);
}

// Each model offers its own uplink types; the last entry always boots on unchanged.
TEST(UplinkMenu, ListsTheChoicesOfTheModel) {
  constexpr std::string_view kHead =
      "\r\n\r\nModify the uplink port type if needed. \r\n\r\n           Uplink Port Menu\r\n\r\n";
  const struct {
    u32 Device;
    u32 Board;
    std::string_view Entries;
  } kModels[] = {
      {kDeviceRI3950RI, 0,
       "        1. 4*10GE \r\n        2. 2*40GE \r\n        3. Continue to boot \r\n\r\nEnter your choice(1-3):"},
      {kDeviceZA2410DO, kBoardZA2410DOv4,
       "        1. 4*10GE \r\n        2. 8*10GE \r\n        3. 2*40GE \r\n        4. Continue to boot \r\n"
       "\r\nEnter your choice(1-4):"},
      {kDeviceZA2410DO, kBoardZA2410DOv2,
       "        1. 4*10GE \r\n        2. 8*10GE \r\n        3. Continue to boot \r\n\r\nEnter your choice(1-3):"},
      {kDeviceZA2450VI, kBoardZA2450VIv1,
       "        1. 4*10GE \r\n        2. 8*10GE \r\n        3. 4*40GE \r\n        4. 6*40GE \r\n"
       "        5. Continue to boot \r\n\r\nEnter your choice(1-5):"},
      {kDeviceDA2410ZO, kBoardDA2410ZOv1,
       "        1. 4*10GE \r\n        2. 8*10GE \r\n        3. 4*40GE \r\n        4. Continue to boot \r\n"
       "\r\nEnter your choice(1-4):"},
  };
  for (const auto& model : kModels) {
    Become(model.Device, model.Board);
    int console[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, console), 0);
    // A carriage return before any digit leaves the menu at once.
    ASSERT_EQ(write(console[1], "\r", 1), 1);
    EXPECT_EQ(STK_UserUpLinkPortMode(console[0]), kOk);
    close(console[0]);
    std::string shown;
    char chunk[256];
    for (ssize_t got; (got = read(console[1], chunk, sizeof chunk)) > 0;) shown.append(chunk, got);
    close(console[1]);
    EXPECT_EQ(shown, std::string(kHead) + std::string(model.Entries) + "\r\n") << model.Device << " " << model.Board;
    EXPECT_EQ(standin::SavedEnv("vstack_port_type"), "");
  }
}

TEST(BoardNames, AnUnknownPackBoardHasNone) {
  test::PowerOn();
  char name[cfg::kBoardNameSize] = {};
  EXPECT_EQ(STK_GetBoardNameByBoardType(0x14000266, 1, name), kOk);
  EXPECT_STREQ(name, g_stPackJerichoBoardInfo[15].Name);
  EXPECT_TRUE(test::Logged("Get board name"));
  test::Forget();
  EXPECT_EQ(STK_GetBoardNameByBoardType(0x14000001, 1, name), kFailed);
  EXPECT_FALSE(test::Logged("Get board name"));
}

TEST(InterfaceNames, GiveSlotAndCardOfABoxAndOfAChassis) {
  Become(22);
  for (const auto& [name, slot, card] : {std::tuple{"10GE12/3/4", 12U, 3U}, {"40GE2/11/1/4:2", 11U, 1U}}) {
    u32 value = 0;
    EXPECT_EQ(STK_ADP_GetLpuSlotByIfName(name, &value), kOk);
    EXPECT_EQ(value, slot) << name;
    EXPECT_EQ(STK_ADP_GetCardIDByIfName(name, &value), kOk);
    EXPECT_EQ(value, card) << name;
  }
}

TEST(InterfaceNames, AreReadOnlyWithinTheirOwnText) {
  Become(22);
  // Each text follows the digits "99", which a reader that walks back past the text's start would take.
  const struct {
    std::string Text;
    u32 (*Read)(const char*);
    u32 Expected;
  } cases[] = {
      {"/0/1",
       [](const char* t) {
         u32 slot = 7;
         return STK_ADP_GetLpuSlotByIfName(t, &slot) == kOk ? slot : 7;
       },
       0},
      {"/2/3",
       [](const char* t) {
         u32 first = 7, second = 7, third = 7;
         return STK_CFG_GetArgsByStr(t, &first, &second, &third) == kOk ? first * 100 + second * 10 + third : 7;
       },
       23},
      {"/1",
       [](const char* t) {
         u32 logic_port = 7, member = 7;
         return STK_CFG_GetLgcPortByStr(t, "/", &logic_port, &member) == kOk ? member * 10 + logic_port : 7;
       },
       1},
      {"/5/6/1 Sip",
       [](const char* t) {
         u32 stack_id = 0;
         STK_PANEL_PORT port = 0;
         return STK_CFG_GetStackCfgFromSip(t, &stack_id, &port, 0) == kOk ? stack_id : 7;
       },
       0},
      {std::string("ab\0cd\n", 6),
       [](const char* t) {
         std::vector<char> line(cfg::kBlockBufferSize, 0);
         STK_CFG_GetFirstLine(t, line.data(), 6);
         return static_cast<u32>(std::strlen(line.data())) + (line[3] != 0 ? 100 : 0);
       },
       2},
  };
  for (const auto& c : cases) {
    const std::string whole = "99" + c.Text;
    EXPECT_EQ(c.Read(whole.c_str() + 2), c.Expected) << c.Text;
  }
}

TEST(SplitRadix, FallsBackOnTheModelWhenAMembersBoardIsUnknown) {
  Become(22);
  constexpr u32 kNone = 99;
  for (const auto& [device, expected] : {std::pair{25U, 48U}, {22U, 48U}, {2U, 4U}, {11U, 0U}, {19U, kNone}}) {
    u32 radix = kNone;
    EXPECT_EQ(STK_GetPortSplitRadix(device, &radix, kMaxMembers + 1), expected == kNone ? kFailed : kOk) << device;
    EXPECT_EQ(radix, expected) << device;
  }
}

TEST(MemberPortTable, FindsAPortByNameAndANameByPort) {
  Become(22);
  STK_MEMPORT_INFO_S record{};
  ASSERT_EQ(STK_GetMemPortInfoByIfname("100GE1/0/2:3", &record), kOk);
  STK_ADP_UpdateAllPortCfgVar(kMemberPortAdd, &record);

  STK_PANEL_PORT port = 0;
  STK_MEMPORT_INFO_S found{};
  ASSERT_EQ(STK_GetPanelPortByMemPortInfo(&record, &port), kOk);
  ASSERT_EQ(STK_GetMemPortInfoByPanelPort(PanelPort(port).OnBoard(), &found), kOk);
  EXPECT_EQ(found.SplitPortID, 3U);
  EXPECT_EQ(STK_GetMemPortInfoByPanelPort(port + 1, &found), kFailed);
  record.SplitPortID = 4;
  EXPECT_EQ(STK_GetPanelPortByMemPortInfo(&record, &port), kFailed);
}

TEST(UplinkMenu, AnnouncesTheStoredTypeOrTheModelsDefault) {
  Become(2);
  for (const auto& [stored, name] : {std::pair{"4", "4*10GE"}, {"9", "2*40GE"}}) {
    int line[2];
    ASSERT_EQ(pipe(line), 0);
    standin::SetEnv("vstack_port_type", stored);
    const u32 mode_was_changed = 0;
    EXPECT_EQ(STK_GetUplinkPortType(line[1], &mode_was_changed), kOk);
    close(line[1]);
    char text[128] = {};
    ASSERT_GT(read(line[0], text, sizeof(text) - 1), 0);
    EXPECT_TRUE(std::string_view(text).ends_with(std::string(name) + "\r\n")) << text;
  }
}

}  // namespace

}  // namespace swarm
