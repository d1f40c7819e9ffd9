#include <cstring>

#include "adp/chip/vlans.h"
#include "lcm/link_fixture.h"
#include "lcm/port/stack_mode.h"
#include "pub/mng/reply.h"
#include "standin/chip.h"
#include "vstk/common/adaptation/port_type_change.h"

namespace swarm {
namespace {

using namespace lcm;

// The fabric adaptation thread has changed a port's type; the link manager moves it in or out of the service VLANs and
// acknowledges the change to the management process.
class PortTypeChange : public LinkFixture {
 protected:
  void SetUp() override {
    StartOnChip();
    // The VLANs must exist before a port can join them. Forget then drops what the set-up
    // recorded, so that the tests see only their own messages.
    ASSERT_EQ(STK_CreateAllVlan(), kOk);
    test::OpenManagementChannel();
    test::Forget();
  }

  static STK_ERRCODE Change(u32 mode, STK_PANEL_PORT port) {
    vstk::PortChangeNotice notice{.PortChgMode = mode, .PanelPort = port};
    std::strcpy(notice.IfName, "10GE2/0/7");
    return STK_LCM_PortTypeChgProc(&notice);
  }

  // How many of the service VLANs 1 to 4094 the port is in.
  static u32 VlanCount(STK_PANEL_PORT port) {
    const auto& vlans = standin::SettingsOf(test::ChipPortOf(port)).Vlans;
    // The stack VLAN is not a service VLAN, so it is taken off the count if the port is in it.
    return vlans.Count() - (vlans.Has(adp::kStackVlan) ? 1 : 0);
  }
};

TEST_F(PortTypeChange, APortInTheStackJoinsEveryServiceVlanAndLeavesThemAsAnEthernetPort) {
  const STK_PANEL_PORT port = PortOf(2, 1);
  struct Row {
    u32 Mode;
    u32 Vlans;
    u32 Kind;
  };
  // The order matters: the first row puts the port into all 4094 VLANs, and the second shows that
  // it leaves every one of them.
  for (const auto& [mode, vlans, kind] : {Row{vstk::kChgToStack, 4094, 1}, Row{vstk::kChgToService, 0, 0}}) {
    SCOPED_TRACE(mode);
    test::Forget();
    EXPECT_EQ(Change(mode, port), kOk);
    EXPECT_EQ(VlanCount(port), vlans);
    const auto acks = test::MngMessages(pub::kMngPortConfigAck);
    ASSERT_EQ(acks.size(), 1U);
    // The word at offset 8 tells the kind, 1 for a stack port and 0 for a service port; the port
    // follows at 16 and the name at 40.
    EXPECT_EQ(WordAt(acks[0], 8), kind);
    EXPECT_EQ(WordAt(acks[0], 16), port);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(acks[0].data() + 40)), "10GE2/0/7");
  }
  EXPECT_TRUE(test::Logged("[INFO][LCM]  : succeeded to delete port in vlan 1~4094."));
}

TEST_F(PortTypeChange, ANameOfThirtyTwoCharactersIsAcknowledgedWhole) {
  const std::string name = "Eth-Trunk-Member-100GE2/0/7:1234";
  ASSERT_EQ(name.size(), vstk::kIfNameSize);
  vstk::PortChangeNotice notice{.PortChgMode = vstk::kChgToStack, .PanelPort = PortOf(2, 1)};
  // The name fills all 32 bytes and leaves no room for a terminator, so it is copied and compared
  // by length; reading it as a C string could run past its end.
  std::memcpy(notice.IfName, name.data(), sizeof notice.IfName);
  EXPECT_EQ(STK_LCM_PortTypeChgProc(&notice), kOk);
  const auto acks = test::MngMessages(pub::kMngPortConfigAck);
  ASSERT_EQ(acks.size(), 1U);
  ASSERT_GE(acks[0].size(), 40 + name.size());
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(acks[0].data() + 40), name.size()), name);
}

TEST_F(PortTypeChange, AVlanTheChipRefusesIsRecordedAndTheChangeStillAcknowledged) {
  // One addition is refused and the loop goes on, so the port ends up in 4094 - 1 = 4093 VLANs.
  standin::Refuse("FE_XGS_VLAN_AddMember", -4, 1);
  EXPECT_EQ(Change(vstk::kChgToStack, PortOf(1)), kOk);
  EXPECT_TRUE(test::Logged("[ERR][LCM]   : Failed to add port in vlan 1~4094."));
  EXPECT_TRUE(test::Logged("Add port in VLAN 1 to 4094 failed."));
  EXPECT_EQ(VlanCount(PortOf(1)), 4093U);
  ASSERT_EQ(test::MngMessages(pub::kMngPortConfigAck).size(), 1U);
  EXPECT_EQ(WordAt(test::MngMessages(pub::kMngPortConfigAck)[0], 8), 1U);
  EXPECT_EQ(STK_LCM_PortTypeChgProc(nullptr), kLcmNullArgument);
}

}  // namespace
}  // namespace swarm
