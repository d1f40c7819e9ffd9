#include "pro/message_types.h"
#include "pub/fabric/enable_mode.h"
#include "pub/fabric/run_state.h"
#include "pub/mng/user_log.h"
#include "pub/os/queue.h"
#include "pub/os/threads.h"
#include "pub/os/wake_pipe.h"
#include "vstk/common/adaptation/busy_time.h"
#include "vstk/common/adaptation/leaf_messages.h"
#include "vstk/common/adaptation/port_type_change.h"
#include "vstk/common/adaptation/start.h"
#include "vstk/common/adaptation/thread.h"
#include "vstk/common/adaptation/tipc.h"
#include "vstk/common/adaptation/virtual_chassis.h"
#include "vstk/common/config/exchange.h"
#include "vstk/common/config/exchange_packets.h"
#include "vstk/common/config/fabric_config.h"
#include "vstk/common/config/leaf_preconfig.h"
#include "vstk/common/fabric_fixture.h"

namespace swarm {
namespace {

using namespace std::chrono_literals;
using test::Port40GE;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

std::vector<std::string> changed_ports;

class AdaptationTest : public test::FabricTest {
 protected:
  static STK_ERRCODE Record(STK_PANEL_PORT port, u32 mode) {
    const standin::ChipPort at = test::ChipPortOf(port);
    return VSTK_ADP_RecordMemPortCfgMsg(port, at.Unit, at.Port, mode);
  }

  void StartThread(u32 device_type) {
    Join({.DeviceType = device_type});
    ASSERT_EQ(STK_SalGlobalInit(), kOk);
    STK_SetDevRunState(STK_RUNNING_STATE_TYPE_SWITCH);
    ASSERT_EQ(VSTK_ADP_Init(), kOk);
    test::Run(10ms);
  }
};

TEST_F(AdaptationTest, SwitchableModelInStackModeStartsAsAParent) {
  StartThread(kDeviceZA2450VI);
  int queue = -1;
  EXPECT_EQ(VSTK_ADP_GetMsgQue(&queue), kOk);
  EXPECT_THAT(standin::Settings().Layer2Groups.at(vstk::kFabricTipcGroup).List(), ElementsAre(0));

  for (u32 ticks : {10, 11}) {
    for (u32 i = 0; i < ticks; ++i) VSTK_ADP_TimerHandle();
    test::Run(20ms);
  }
  EXPECT_EQ(test::TimesLogged("Lcm timer warning"), 1U);
  EXPECT_TRUE(test::Logged("One time receive 11 LCM timer messages."));
}

TEST_F(AdaptationTest, ThreadBelievesOnlyTheLengthThatArrived) {
  StartThread(kDeviceKM1750EI);
  struct {
    STK_TLV_HEAD_S Head{VSTK_ADP_PKT_TYPE_CFG_REQ, 568};
    STK_CTRL_WORD_S Ctrl{.RecvStackPort = 1};
    be32 Body[2] = {};
  } request;
  int queue = -1;
  ASSERT_EQ(VSTK_ADP_GetMsgQue(&queue), kOk);
  ASSERT_EQ(pub::PostExact(queue, request, pub::kWakeNobody), kOk);
  ASSERT_EQ(pub::Post(queue, &request, 100, 96, pub::kWakeNobody), kOk);
  test::Run(60ms);
  EXPECT_EQ(sent.size(), 1U);
  EXPECT_EQ(test::TimesLogged("failed process config request message"), 1U);
}

TEST_F(AdaptationTest, LeafStartsWithoutAThreadAndCellFabricWithoutAGroup) {
  PowerOn({.DeviceType = kDeviceZA2410DO});
  ASSERT_EQ(VSTK_ADP_Init(), kOk);
  EXPECT_TRUE(test::Logged("ACL initial over."));
  EXPECT_EQ(standin::Calls("OSK_TaskCreate"), 0U);

  PowerOn({.DeviceType = kDeviceKM2470EI});
  ASSERT_EQ(VSTK_ADP_Init(), kOk);
  EXPECT_TRUE(standin::Settings().Layer2Groups.empty());
}

TEST_F(AdaptationTest, PortTypesChangeOneAPassAndEachIsTriedOnce) {
  PowerOn({.DeviceType = kDeviceKM1750EI});
  VSTK_ADP_RegisterPortChgProc([](const vstk::PortChangeNotice* notice) {
    changed_ports.emplace_back(notice->IfName);
    return kOk;
  });
  EXPECT_EQ(VSTK_ADP_RecordMemPortCfgMsg(Port40GE(1, 1), 0, 256, vstk::kChgToStack), kFailed);
  Record(Port40GE(1, 1), vstk::kChgToService);
  for (u32 number : {4, 3, 2}) Record(Port40GE(1, number), vstk::kChgToStack);
  standin::Refuse("CPM_Cpmi_StkSetPortType", 1, 1);

  VSTK_ADP_ProcOneMemPortChg();
  EXPECT_THAT(changed_ports, ElementsAre("40GE1/0/3"));
  EXPECT_TRUE(standin::TableOf(test::ChipPortOf(Port40GE(1, 3))).StpBlocked);
  for (u32 pass = 0; pass < 3; ++pass) VSTK_ADP_ProcOneMemPortChg();
  EXPECT_THAT(changed_ports, ElementsAre("40GE1/0/3", "40GE1/0/4"));

  for (const auto& [number, expected] : {std::pair(4U, 1U), {5U, 0U}}) {
    u32 type = platform::kServicePort;
    EXPECT_EQ(STK_GetUnitPortFinalType(Port40GE(1, number), &type), kOk);
    EXPECT_EQ(type, expected);
  }
}

TEST_F(AdaptationTest, LongLinkPassIsLoggedSparingly) {
  PowerOn({.DeviceType = kDeviceKM1750EI});
  VSTK_ADP_StartCPUBusyTime();
  const auto measure = [](std::chrono::seconds more, u32 times) {
    test::Run(more);
    test::Forget();
    for (u32 i = 0; i < times; ++i) VSTK_ADP_UpdateCPUBusyTime();
    return std::pair(VSTK_ADP_GetCPUBusyTime(), test::TimesLogged("is too long"));
  };
  EXPECT_EQ(measure(2s, 5), std::pair(2U, 0U));
  EXPECT_EQ(measure(3s, 5), std::pair(5U, 1U));
  EXPECT_EQ(measure(7s, 21), std::pair(12U, 3U));
  EXPECT_EQ(measure(29s, 1), std::pair(12U, 0U));
  VSTK_ADP_EndCPUBusyTime();
  EXPECT_EQ(VSTK_ADP_GetCPUBusyTime(), 0U);
}

TEST_F(AdaptationTest, BoardDriverIsToldOfChassisAndSlots) {
  PowerOn({.DeviceType = kDeviceZA2410DO});
  const u32 descriptors = test::OpenDescriptors();
  EXPECT_EQ(VSTK_CreateVirtualChassis(), kOk);
  EXPECT_EQ(standin::ShellCommands().All().at(0).Text, "mdev -s");
  EXPECT_EQ(VSTK_SetVirtualChassisID(120), kOk);
  EXPECT_EQ(standin::Driver().VirtualChassisId, 120U);
  EXPECT_EQ(STK_SetRemPresentState(101, 1), kOk);
  EXPECT_EQ(standin::Driver().SlotPresent.at(101), 1U);
  for (u32 slot : {100U, 0xFFFFFFFFU}) EXPECT_EQ(STK_SetRemPresentState(slot, 1), kFailed);

  standin::TamperWithReplies([](STK_BOARD_ATTR_RSP_S& reply, u32&) { reply.Status = 1; });
  EXPECT_EQ(VSTK_SetVirtualChassisID(120), kFailed);
  EXPECT_EQ(STK_SetRemPresentState(101, 1), kFailed);
  EXPECT_EQ(test::OpenDescriptors(), descriptors);
}

TEST_F(AdaptationTest, UplinkVerdictsGoToTheLeafAndConflictsToTheOperator) {
  Join({.DeviceType = kDeviceKM1750EI});
  test::OpenManagementChannel();
  VSTK_MNG_LEAF_PORT_CFG_S message{.Leaf = {.Slot = 120, .Port = {{Port40GE(120, 1), 1}, {Port40GE(120, 2), 2}}}};
  ASSERT_EQ(VSTK_PRO_RecvLeafPortCfg(&message, 348), kOk);
  ASSERT_EQ(sent.size(), 1U);
  const auto packet = test::As<VSTK_PRO_CFG_CHECK_PKT_S>(sent[0]);
  EXPECT_EQ(packet.Ctrl.SendMode, STK_SEND_MODE_DEST_SLOT);
  EXPECT_EQ(packet.Ctrl.DestSlot, 120U);
  EXPECT_EQ(test::BytesOf(packet.Body), test::BytesOf(message.Leaf));
  EXPECT_EQ(test::RecordsWithId(pub::kLogLeafConfigConflict).size(), 1U);
}

TEST_F(AdaptationTest, LeafPresenceIsReportedOnlyInTheChassisMode) {
  Join({.DeviceType = kDeviceZA2410DO});
  test::OpenManagementChannel();
  AddLeaf(101);
  AddLeaf(130);
  EXPECT_EQ(VSTK_PRO_SendLeafAllPresent(), kFailed);
  EXPECT_THAT(test::MngMessages(), IsEmpty());

  VSTK_SetVStkEnableMode(VSTK_ENABLE_MODE_LEAF);
  ASSERT_EQ(VSTK_PRO_SendLeafAllPresent(), kOk);
  const test::Bytes report = test::MngMessages(0xDB).at(0);
  EXPECT_EQ(report.size(), 44U);
  EXPECT_EQ(test::As<VSTK_MNG_LEAF_ALL_PRESENT_S>(report).Leaf[1].Slot, 130U);
}

TEST_F(AdaptationTest, TipcEntryNeedsTheHostsHook) {
  PowerOn({.DeviceType = kDeviceZA2410DO});
  EXPECT_EQ(VSTK_ACL_NotifyTipcAddEntry(), kFailed);
  VSTK_TipcAddAclEntryReg([] { return 5U; });
  EXPECT_EQ(VSTK_ACL_NotifyTipcAddEntry(), kOk);
  EXPECT_TRUE(test::Logged("Notify TIPC add entry. Ret:0x5"));
}

TEST_F(AdaptationTest, MessagesAboutLeavesAreCheckedBeforeTheyCount) {
  Join({.DeviceType = kDeviceKM1750EI});
  for (const auto& [slot, result] : {std::pair(0U, kOk), {100U, kFailed}, {101U, kOk}, {255U, kFailed}}) {
    vstk::SingleHomedMessage alarm{pro::kThreadSingleHomed, 0, slot, vstk::kSingleHomedClear};
    EXPECT_EQ(VSTK_PRO_RecvSingleHomed(&alarm, 196), result) << slot;
  }
  EXPECT_EQ(test::TimesLogged("Receive single homed alarm"), 2U);

  be32 switch_mode[] = {33, 12, 0x101};
  EXPECT_EQ(VSTK_PRO_RecvLeafSwitchModeCfg(switch_mode, 19), kOk);
  EXPECT_TRUE(test::Logged("[ERR][PRO]   : The RecvLeafSwitchModeCfg packet's length is wrong."));
  EXPECT_EQ(pro::LocalRecord()->CCFlag, 1);

  for (u32 slot : {100, 254, 255}) {
    const VSTK_LEAF_CFG_INFO_S info{.LeafMemID = slot, .Terminator = 'x', .uiUpLinkMode = slot};
    VSTK_ADP_UpdateLeafMemInfo(&info);
  }
  EXPECT_EQ(g_astLeafCfgInfo[vstk::kLeafSlotCount - 1].uiUpLinkMode, 254U);
  EXPECT_EQ(g_astLeafCfgInfo[vstk::kLeafSlotCount - 1].Terminator, '\0');
}

TEST_F(AdaptationTest, ShutdownRequestGoesOutOfBothStackPortsWithAKeyEach) {
  Join({.DeviceType = kDeviceKM1750EI, .StackId = 2}, STK_ROLE_SLAVE);
  ASSERT_EQ(STK_SalGlobalInit(), kOk);
  ASSERT_EQ(VSTK_ADP_InitAdpGlobal(), kOk);
  ASSERT_EQ(VSTK_ADP_ReqShutdownCfg(), kOk);
  ASSERT_THAT(Routes(), ElementsAre(std::pair<u32, u32>(2, 1), std::pair<u32, u32>(2, 2)));
  const auto first = test::As<VSTK_ADP_SHUTDOWN_REQ_PKT_S>(sent[0]);
  EXPECT_EQ(first.StackId, 2U);
  EXPECT_NE(first.Key, test::As<VSTK_ADP_SHUTDOWN_REQ_PKT_S>(sent[1]).Key);
  EXPECT_EQ(VSTK_ADP_GetCfgSyncFlag(), 0U);
}

}  // namespace
}  // namespace swarm
