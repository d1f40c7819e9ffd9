#include "adp/board/identity.h"
#include "adp/board/member_boards.h"
#include "adp/board/system_mac.h"
#include "adp/dump.h"
#include "adp/port/sub_ports.h"
#include "base/model.h"
#include "pub/board/compatibility.h"
#include "pub/board/reboot.h"
#include "support/switch.h"

namespace swarm {
namespace {

void Identify(u32 device_type) {
  test::PowerOn({.DeviceType = device_type});
  test::LoadIdentity();
}

TEST(Identity, ComesFromTheBoardType) {
  u32 type = 0;
  u32 code = 0;
  test::PowerOn({.BoardType = 0x12FFFFFF});
  EXPECT_EQ(STK_GetSelfDeviceType(&type), kFailed);
  EXPECT_EQ(STK_GetSelfDevType(&code), kFailed);
  EXPECT_EQ(std::pair(type, code), std::pair(47U, 71U));

  test::PowerOn({.BoardType = 0x12000633});
  EXPECT_EQ(STK_GetSelfDeviceType(&type), kOk);
  EXPECT_EQ(STK_GetSelfDevType(&code), kOk);
  EXPECT_EQ(std::pair(type, code), std::pair(24U, 57U));
  EXPECT_EQ(g_enDeviceType, 24U);
}

TEST(SystemMac, IsKeptOnceItIsValid) {
  test::PowerOn({.Board = {.Mac = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}}});
  test::LoadIdentity();
  Mac mac{};
  standin::Refuse("TLV_IOFI_BOARD_MAC", 1, 1);
  EXPECT_EQ(STK_GetStackMAC(Mac::kSize, &mac), kFailed);
  EXPECT_EQ(STK_GetStackMAC(Mac::kSize, &mac), kOk);
  EXPECT_EQ(standin::Reboots().All().at(0).Cause, kRebootInvalidMac);

  standin::ChangeBoard([](standin::Board& board) { board.Mac = {2, 0, 0, 0, 0, 7}; });
  ASSERT_EQ(STK_GetStackMAC(Mac::kSize, &mac), kOk);
  standin::Refuse("TLV_IOFI_BOARD_MAC", 1);
  const Mac other{{2, 0, 0, 0, 0, 8}};
  EXPECT_EQ(STK_SetGlobalSysMacVar(Mac::kSize, &other), kFailed);
  EXPECT_EQ(STK_GetStackMAC(Mac::kSize, &mac), kOk);
  EXPECT_EQ(mac, (Mac{{2, 0, 0, 0, 0, 7}}));

  std::vector<char> dump(20480);
  ASSERT_EQ(STK_GetAdpGlobalVar(dump.data()), kOk);
  EXPECT_NE(std::strstr(dump.data(), "02:00:00:00:00:07                    1"), nullptr) << dump.data();
  EXPECT_TRUE(std::string_view(dump.data()).ends_with("0xffffffff "));
}

TEST(CardBitmap, CarriesTheCardTypesToAnotherMember) {
  using Cards = std::vector<u32>;
  const struct {
    u32 DeviceType;
    Cards Plugged;
    u32 Bitmap;
    Cards Learnt;
  } cases[] = {
      {19, {0x18000004, 0, 0x1800000E, 0}, 0x00050004, {0x18000004, 0, 0x1800000E, 0}},
      {30, {0x18000010, 0x18000012, 0, 0}, 3, Cards(4, 0x18000012)},
      {37, {0, 0, 0, 0x18000033}, 4, Cards(4, 0x18000033)},
  };
  for (const auto& c : cases) {
    Identify(c.DeviceType);
    for (u32 card : adp::CardIds()) standin::SetCard(card, c.Plugged[card - 1]);
    u32 bitmap = 0;
    ASSERT_EQ(STK_GetDeviceCardBmp(&bitmap), kOk);
    EXPECT_EQ(bitmap, c.Bitmap) << c.DeviceType;
    ASSERT_EQ(STK_SetTorCardType(2, bitmap), kOk);
    EXPECT_EQ(Cards(&g_ulTorCardType[2][1], std::end(g_ulTorCardType[2])), c.Learnt) << c.DeviceType;
  }
  EXPECT_EQ(STK_SetTorCardType(5, 1), kFailed) << "this model has four members";
  EXPECT_EQ(STK_SetTorCardType(2, 0xF), kOk);
  EXPECT_EQ(g_ulTorCardType[2][1], kCardUnknown);
}

TEST(SubPorts, OfAnotherMemberAreNumberedByItsCardBothWays) {
  const struct {
    u32 DeviceType;
    u32 CardType;
    const char* Name;
    STK_PANEL_PORT Port;
    u32 Group;
    u32 Position;
  } cases[] = {
      {19, kCard7260With25Ge, "100GE2/1/2:3", 0x500 + 31, 2, 3},
      {19, kCard7260With10Ge, "100GE2/1/2:3", 0x500 + 7, 2, 3},
      {35, kCard7260All100Ge, "100GE2/1/8:4", 0x500 + 32, 8, 4},
      {19, kCard7260All40Ge, "40GE2/1/5:2", 0x100 + 10, 5, 2},
      {30, kCard274v3, "40GE2/1/2:1", 0x100 + 5, 2, 1},
      {37, kCard283v2, "100GE2/1/2:1", 0x500 + 5, 2, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(&c - cases);
    Identify(c.DeviceType);
    g_astTorDeviceType[2].DeviceType = c.DeviceType;
    g_ulTorCardType[2][1] = c.CardType;
    STK_MEMPORT_INFO_S info{};
    ASSERT_EQ(STK_GetSplitPortTypeFor7260(c.Name, &info), kOk);
    EXPECT_EQ(info.PanelPort, c.Port);

    u32 split = 0, type = 0, group = 0, position = 0;
    ASSERT_EQ(STK_GetPortSplitAttribute(PanelPort(c.Port).WithCard(1), 2, &split, &type, &group, &position), kOk);
    EXPECT_EQ(std::tuple(split, type, group, position), std::tuple(1U, u32{info.PortType}, c.Group, c.Position));
  }
}

TEST(SubPorts, OfABoxLieAboveItsRadix) {
  Identify(kDeviceZA2450VI);
  ASSERT_TRUE(standin::SplitPort({kIf40Ge, 0, 2}, standin::k10GE));
  g_astTorDeviceType[2].DeviceType = kDeviceZA2450VI;
  g_astTorDeviceType[3].DeviceType = kDeviceKM7250EI;
  const auto attributes = [](STK_PANEL_PORT port, u32 member) {
    std::array<u32, 4> out{};
    EXPECT_EQ(STK_GetPortSplitAttribute(port, member, &out[0], &out[1], &out[2], &out[3]), kOk);
    return out;
  };
  for (u32 member : {1, 2}) {
    EXPECT_EQ(attributes(0x100 + 53, member), (std::array<u32, 4>{1, kIf40Ge, 2, 1})) << member;
    EXPECT_EQ(attributes(0x100 + 48, member)[0], 0U) << member;
  }
  EXPECT_EQ(attributes(0x102, 3)[0], 0U);
}

TEST(MemberBoards, OneBoardOfATwoModuleModelMakesDoWithOne) {
  Identify(kDeviceKM2460EI);
  const struct {
    u32 DeviceType;
    u32 BoardType;
    u32 Single;
  } cases[] = {{12, kBoardZA2410DOv1, 1},
               {13, kBoardZA2450VIv4, 1},
               {13, kBoardZA2450VIv1, 0},
               {42, kBoardKM2463, 0},
               {0, 0, 0}};
  for (const auto& c : cases) {
    STK_SavePeerDeviceTypeInfo(2, c.DeviceType);
    STK_SetTorBoardType(2, c.BoardType);
    EXPECT_EQ(STK_IsSingleModSpineDevType(2), c.Single) << &c - cases;
    EXPECT_EQ(STK_IsEqualWithLocalBoardType(2), c.BoardType == 0 ? 1U : 0U);
  }
}

}  // namespace
}  // namespace swarm
