/*
 * Drives the handlers of the configuration exchange between a stack master and a slave by calling
 * them directly with hand-built packets. Start must run first: it joins the stack and, on a slave,
 * sends the configuration request whose key every answer from AckFor has to repeat. Take hands
 * such an answer to the receiving handler. The results are then read from the captured packets,
 * the sync flag, the resend queue and the global records.
 */
#include "vstk/common/config/exchange.h"

#include "pub/board/version.h"
#include "pub/resend.h"
#include "vstk/common/config/exchange_packets.h"
#include "vstk/common/config/fabric_config.h"
#include "vstk/common/config/port_recording.h"
#include "vstk/common/fabric_fixture.h"

namespace swarm {
namespace {

using test::Port40GE;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::Pair;

using CfgAck = VSTK_ADP_CFG_ACK_PKT_S;

class ExchangeTest : public test::FabricTest {
 protected:
  // Member 1 returns early because a master has nothing to request, so key_ stays 0 there. On a
  // slave the captured request is dropped after its key is read, so that sent.at(0) is the first
  // packet caused by the test itself.
  void Start(u32 stack_id) {
    Join({.DeviceType = kDeviceKM1755EI, .StackId = stack_id}, stack_id == 1 ? STK_ROLE_MASTER : STK_ROLE_SLAVE);
    ASSERT_EQ(VSTK_ADP_InitAdpGlobal(), kOk);
    if (stack_id == 1) return;
    ASSERT_EQ(VSTK_ADP_ReqCfgFromMaster(), kOk);
    key_ = test::As<VSTK_ADP_CFG_REQ_PKT_S>(sent.at(0)).Key;
    sent.clear();
  }

  // From a master that holds records for members 1 and 2.
  CfgAck AckFor(u32 stack_id) const {
    // DevFlag is indexed by member ID minus one: entries 0 and 1 announce a record, the others
    // none. A slave is therefore complete only after two answers, one for member 1 and one for
    // member 2.
    CfgAck ack{.Ctrl = {.RecvStackPort = 1}, .Body = {.Key = key_, .EnableFlag = 1, .StackId = stack_id}};
    for (u32 id : MemberIds()) ack.Body.DevFlag[id - 1] = id <= 2 ? vstk::kDevHasRecord : vstk::kDevNoRecord;
    ack.Body.Spine = {.StackVersion = STK_GetStackVersion(), .PhyPortNum = 1, .StackModePort = {Port40GE(stack_id, 1)}};
    return ack;
  }

  // The handler starts at the control word, so the frame head is taken off the size of the whole
  // packet.
  static STK_ERRCODE Take(CfgAck ack, u32 size = sizeof(CfgAck)) {
    return VSTK_ADP_RecvCfgAckProc(&ack.Ctrl, size - sizeof ack.Head);
  }

  static u32 PendingRequests() { return g_astResendMsgQue[kModuleVstkLcm].MessageCount; }

  u32 key_ = 0;
};

TEST_F(ExchangeTest, MasterAnswersWithTheRecordsOfPossibleParents) {
  Start(1);
  VSTK_ADP_RecordMemPort(Port40GE(2, 1), 1);
  VSTK_ADP_RecordMemPort(Port40GE(5, 1), 1);
  VSTK_ADP_CFG_REQ_PKT_S request{.Ctrl = {.RecvStackPort = 2, .RecvPanelPort = Port40GE(1, 9)}, .Key = 42};
  // A length of 163 is one byte short and must be refused without an answer; otherwise the packet
  // count below would be off.
  EXPECT_EQ(VSTK_ADP_RecvCfgReqProc(&request.Ctrl, 163), kFailed);
  EXPECT_EQ(VSTK_ADP_RecvShutdownReqProc(&request.Ctrl, 163), kFailed);
  ASSERT_EQ(VSTK_ADP_RecvCfgReqProc(&request.Ctrl, 164), kOk);

  // One packet per member with a record: sent[0] is for member 1 and sent[1] for member 2. Member
  // 5 has a recorded port too, yet it is flagged 2 and gets no packet.
  ASSERT_EQ(sent.size(), 2U);
  const auto ack = test::As<CfgAck>(sent[1]);
  EXPECT_EQ(ack.Ctrl.OutPanelPort, Port40GE(1, 9));
  EXPECT_EQ(ack.Body.Key, 42U);
  EXPECT_EQ(ack.Body.StackId, 2U);
  EXPECT_THAT(std::vector<u32>(ack.Body.DevFlag, ack.Body.DevFlag + 5), ElementsAre(1, 1, 2, 2, 2));
  EXPECT_EQ(ack.Body.Spine.LogicPort[0].MemberPort[0], Port40GE(2, 1));
  EXPECT_EQ(Take(AckFor(1)), kFailed) << "a master takes no answer";

  EXPECT_EQ(VSTK_ADP_RecvShutdownReqProc(&request.Ctrl, 164), kOk);
  // The handler returned kOk although its answer could not be sent; the failure shows in the log
  // alone.
  EXPECT_TRUE(test::Logged("failed to send shutdown parse ack packet, StackID: 5, MsgLen: 8380"));
}

TEST_F(ExchangeTest, SlavePassesARequestOnWithZerosForWhatDidNotArrive) {
  Start(2);
  VSTK_ADP_CFG_REQ_PKT_S request{.Ctrl = {.RecvStackPort = 2}, .Key = 42, .StackId = 3, .Reserved = {0xEE}};
  // Just 164 bytes count as received, so the 0xEE in Reserved lies behind them. The request goes
  // on at its full 528 bytes, with 0 in that place.
  ASSERT_EQ(VSTK_ADP_RecvCfgReqProc(&request.Ctrl, 164), kOk);
  EXPECT_THAT(Routes(), ElementsAre(Pair(STK_SEND_MODE_STACK_PORT, 1)));
  EXPECT_EQ(sent.at(0).size(), 528U);
  EXPECT_EQ(test::As<VSTK_ADP_CFG_REQ_PKT_S>(sent[0]).StackId, 3U);
  EXPECT_EQ(test::As<VSTK_ADP_CFG_REQ_PKT_S>(sent[0]).Reserved[0], 0);

  request.Ctrl.RecvStackPort = 3;
  EXPECT_EQ(VSTK_ADP_RecvCfgReqProc(&request.Ctrl, 164), kFailed);
}

TEST_F(ExchangeTest, SlaveIsCompleteOnceEveryAnnouncedRecordHasCome) {
  Start(2);
  EXPECT_EQ(Take(AckFor(1), sizeof(CfgAck) - 1), kFailed);
  EXPECT_THAT(sent, IsEmpty());
  ASSERT_EQ(Take(AckFor(1)), kOk);
  EXPECT_EQ(VSTK_ADP_GetCfgSyncFlag(), 0U);
  EXPECT_EQ(PendingRequests(), 2U);

  ASSERT_EQ(Take(AckFor(2)), kOk);
  EXPECT_EQ(VSTK_ADP_GetCfgSyncFlag(), 1U);
  EXPECT_EQ(PendingRequests(), 1U);
  EXPECT_EQ(g_stVstkCfg.EnableFlag, 1U);
  EXPECT_EQ(vstk::SpineOf(1)->StackModePort[0], Port40GE(1, 1));
  EXPECT_TRUE(test::Logged("Set port init type success, PanelPort: 0x20201."));
  // The answers came in on stack port 1, so what the slave sends leaves through port 2.
  EXPECT_THAT(Routes(), ElementsAre(Pair(STK_SEND_MODE_STACK_PORT, 2), Pair(STK_SEND_MODE_STACK_PORT, 2)));

  // After completion a further answer is still accepted with kOk but no longer stored: its port
  // count of 0 leaves the recorded 1 alone.
  CfgAck late = AckFor(1);
  late.Body.Spine.PhyPortNum = 0;
  EXPECT_EQ(Take(late), kOk);
  EXPECT_EQ(vstk::SpineOf(1)->PhyPortNum, 1);
}

TEST_F(ExchangeTest, OlderMastersRecordIsWidened) {
  Start(2);
  CfgAck ack = AckFor(1);
  ack.Body.OlderSpine = {.StackVersion = 0x104FFFFF, .PhyPortNum = 200};
  ack.Body.OlderSpine.LogicPort[23].BindSlot = 124;
  g_stStackVersion = {.StackVersion = 0x10500000, .BVersion = 1};
  EXPECT_EQ(Take(ack, 3243), kFailed);
  ASSERT_EQ(Take(ack, 3244), kOk);
  EXPECT_EQ(vstk::SpineOf(1)->LogicPort[23].BindSlot, 124);
  EXPECT_EQ(vstk::SpineOf(1)->StackModePort[64], kInvalidPort);

  // The 129th entry would be the head of the first fabric port.
  vstk::SpineOf(1)->LogicPort[0] = {.FabricPort = 2, .PhyPortNum = 9};
  u32 found = 0;
  // The older record came with a count of 200. A walk bounded by that count alone would run past
  // the stack-mode ports into the fabric port written above.
  EXPECT_EQ(VSTK_ADP_IsVStackPhyPort(Port40GE(1, 9), &found), kOk);
  EXPECT_EQ(found, 0U);
}

TEST_F(ExchangeTest, MemberThatCannotBeAParentKeepsTheFabricOff) {
  Start(5);
  // The answer carries EnableFlag 1, yet member 5 must neither store the record nor switch the
  // fabric on.
  Take(AckFor(1));
  EXPECT_EQ(g_stVstkCfg.EnableFlag, 0U);
  EXPECT_EQ(vstk::SpineOf(1), nullptr);
  EXPECT_TRUE(test::Logged("Slave VSTK DISABLE"));
}

TEST_F(ExchangeTest, UnansweredRequestReleasesTheSlaveAfterAHundredResends) {
  Start(2);
  for (u32 pass = 0; pass < 99; ++pass) STK_ResendMessage(kModuleVstkLcm);
  EXPECT_EQ(VSTK_ADP_GetCfgSyncFlag(), 0U);
  // Giving up sets the same flag as a completed exchange, so the flag alone does not tell that
  // records have arrived.
  for (u32 pass = 0; pass < 2; ++pass) STK_ResendMessage(kModuleVstkLcm);
  EXPECT_EQ(VSTK_ADP_GetCfgSyncFlag(), 1U);
  EXPECT_TRUE(test::Logged("Failed to request vstack config, Set Board Stack Role"));
}

TEST_F(ExchangeTest, ShutdownAnswerReplacesTheWholeTable) {
  Start(2);
  // Set locally first, so that the answer, which does not list this port, has something to erase.
  ASSERT_EQ(VSTK_ADP_SetShutdownParse(Port40GE(2, 1), 1), kOk);
  VSTK_ADP_SHUTDOWN_ACK_PKT_S ack{.Ctrl = {.RecvStackPort = 1}};
  // The entry sits at index 253 although its port has number 2; the lookup below must find it by
  // the stored port, not by its position.
  ack.Table[3].Port[253] = {Port40GE(4, 2), 1};
  EXPECT_EQ(VSTK_ADP_RecvShutdownAckProc(&ack.Ctrl, 8363), kFailed);
  ASSERT_EQ(VSTK_ADP_RecvShutdownAckProc(&ack.Ctrl, 8364), kOk);
  u8 shutdown = 0;
  VSTK_ADP_GetShutdownParse(Port40GE(4, 2), &shutdown);
  EXPECT_EQ(shutdown, 1);
  VSTK_ADP_GetShutdownParse(Port40GE(2, 1), &shutdown);
  EXPECT_EQ(shutdown, 0);
}

}  // namespace
}  // namespace swarm
