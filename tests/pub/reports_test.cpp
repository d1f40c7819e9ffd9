#include "pub/mng/reports.h"
#include "cfg/image.h"
#include "cfg/ports/port_arrays.h"
#include "lcm/local_info.h"
#include "pub/mng/channel.h"
#include "pub/mng/port_config_message.h"
#include "support/switch.h"

namespace swarm {
namespace {

constexpr pub::RequestContext kContext = {28, {1, 2, 3}};

u32 Word(const test::Bytes& message, size_t offset) { return test::As<be32>(message, offset); }

// Stack port 1 of member 4 has a port that is up and one that is down.
class Reports : public ::testing::Test {
 protected:
  void SetUp() override {
    test::PowerOn();
    test::LoadIdentity();
    test::OpenManagementChannel();
    up_.PanelPort = 0x040201;
    up_.LinkState = up_.ProState = lcm::kPortUp;
    up_.PeerPort = 0x020205;
    up_.PeerStackID = 2;
    up_.DetectSndCnt = 11;
    up_.DetectRecvCnt = 12;
    up_.next = &down_;
    down_.PanelPort = 0x040202;
    local_.StackId = 4;
    local_.Port(1).MemberHead = &up_;
    local_.Port(1).MemberPortNum = 2;
    local_.NbrInfo.NbrStackId[0] = 2;
    g_pstLCMLocalInfo = &local_;
  }

  static test::Bytes Last() { return test::MngMessages().at(test::MngMessages().size() - 1); }

  STK_LCM_LOCAL_INFO_S local_{};
  STK_LCM_MEMPORT_S up_{};
  STK_LCM_MEMPORT_S down_{};
};

TEST(Channel, SendsOnlyToARunningProcessAndWithinItsLimit) {
  test::PowerOn();
  const test::Bytes payload(60001, 7);
  EXPECT_EQ(STK_ThreadSendMsg(payload.data(), 4), pub::kMngUnknown);
  STK_ADP_SetMngPidAndCid(test::kMngPid, test::kMngCid);
  EXPECT_EQ(STK_ThreadSendMsg(payload.data(), 4), pub::kMngNotRunning);
  test::OpenManagementChannel();
  EXPECT_EQ(STK_ThreadSendMsg(payload.data(), 60001), kBadParameter);
  EXPECT_EQ(STK_ThreadSendMsg(payload.data(), 60000), kOk);

  STK_ADP_GetFeiswStartInfo()->Pid = 9;
  EXPECT_EQ(STK_ThreadSendMsgToFeisw(payload.data(), 1), kFailed);
  STK_ADP_GetFeiswStartInfo()->RunState = pub::kFeiswWorking;
  EXPECT_EQ(STK_ThreadSendMsgToFeisw(payload.data(), 1), kOk);

  const auto messages = standin::Messages().All();
  ASSERT_EQ(messages.size(), 2U);
  EXPECT_EQ(Word(messages[0].Bytes, 0), 60008U << 16 | 0x0105);
  EXPECT_EQ(messages[1].Bytes, (test::Bytes{0, 9, 1, 0, 0, 0, 0, 0, 7}));
}

TEST_F(Reports, EveryAnswerHasItsSizeAndEchoesTheContext) {
  const pub::Request<pub::StatisticsQuery> statistics{{}, kContext};
  const pub::Request<pub::LinkQuery> link{{}, kContext};
  STK_LCMSendStackInfo(&kContext);
  STK_LCMSendTopoInfo(&kContext, 36);
  STK_LCMSendMngTopoInfo(&kContext, 36);
  STK_LCMSendHeartBeatInfo(&kContext);
  STK_LCMSendPktInfo(&statistics);
  STK_LCMSendLinkTopoInfo(&link);

  for (const auto& [type, size] : {std::pair{1, 76U}, {2, 860U}, {3, 224U}, {10, 52U}, {14, 72U}, {24, 76U}}) {
    SCOPED_TRACE(type);
    const test::Bytes message = test::MngMessages(type).at(0);
    ASSERT_EQ(message.size(), size);
    EXPECT_EQ(Word(message, 4), size - 8);
    EXPECT_EQ(Word(message, size - 32), 28U);
    EXPECT_EQ(test::Bytes(message.end() - 28, message.end()), test::BytesOf(kContext));
  }
}

TEST_F(Reports, AWrongContextGetsNoAnswer) {
  const pub::RequestContext context = {27, {}};
  EXPECT_EQ(STK_LCMSendStackInfo(&context), kLcmBadLength);
  EXPECT_EQ(STK_LCMSendMngTopoInfo(&context, 36), kLcmBadLength);
  EXPECT_TRUE(test::MngMessages().empty());
}

TEST_F(Reports, TheTopologyListsTheMemberPorts) {
  STK_LCMSendTopoInfo(&kContext, 36);
  for (const auto& [offset, value] : {std::pair{12, 4U},
                                      {24, 1U},
                                      {32, 2U},
                                      {36, 2U},
                                      {40, 0x040201U},
                                      {44, 0x040202U},
                                      {168, 1U},
                                      {172, 0U},
                                      {296, 1U},
                                      {436, 0U}}) {
    EXPECT_EQ(Word(Last(), offset), value) << offset;
  }
}

TEST_F(Reports, AQueryFindsItsPortWhateverMemberIdItCarries) {
  const pub::Request<pub::StatisticsQuery> statistics{{pub::kStatisticsGet, 1, 0x090201, pub::kOfMemberPort, 0, 0, 0},
                                                      kContext};
  STK_LCMSendPktInfo(&statistics);
  EXPECT_EQ(std::tuple(Word(Last(), 16), Word(Last(), 24), Word(Last(), 28)), std::tuple(0x0201U, 11U, 12U));

  for (const auto& [stack_port, port, peer] : {std::tuple{1U, 0x0201U, 0x020205U},
                                               {1U, 0x0202U, kInvalidPort},
                                               {0U, 0x0201U, kInvalidPort},
                                               {4U, 0x0201U, kInvalidPort}}) {
    const pub::Request<pub::LinkQuery> link{{stack_port, port, 0, {}, 0, 0}, kContext};
    STK_LCMSendLinkTopoInfo(&link);
    EXPECT_EQ(Word(Last(), 32), peer);
  }
}

TEST_F(Reports, APortNameWithoutTerminatorIsAcknowledgedAsItCame) {
  struct {
    STACKMNG_PORT_CFG_CHG_S Change;
    char Beyond[8];
  } request{{lcm::kModeHg, 1, 0x040201, {}, 6, {}, {}}, "beyond"};
  std::memset(request.Change.Ifname, 'p', sizeof(request.Change.Ifname));
  EXPECT_EQ(STK_SendPortCfgChgAck(&request), kOk);
  EXPECT_TRUE(test::Logged("(0x40201, " + std::string(32, 'p') + ", 6)"));
  EXPECT_EQ(test::BytesOf(test::As<STACKMNG_PORT_CFG_CHG_S>(Last(), 8)), test::BytesOf(request.Change));
}

TEST_F(Reports, AListsTailCanFollowItsLastFilledEntry) {
  pub::ListReply<be32> reply(kModuleLcm, pub::kMngDownReasons, kContext, 3);
  reply[0] = 77;
  reply.EndAfter(1);
  reply.Send();
  ASSERT_EQ(Last().size(), 52U + 12);
  for (const auto& [offset, value] :
       {std::pair{8, 3U}, {12, 12U}, {16, 77U}, {20, 0U}, {24, 28U}, {28, 28U}, {32, 0x01020300U}, {56, 0U}}) {
    EXPECT_EQ(Word(Last(), offset), value) << offset;
  }
  EXPECT_FALSE(pub::ListReply<be32>(kModuleLcm, pub::kMngDownReasons, kContext, 0x40000000));
}

TEST_F(Reports, AllConfiguredPortsAreListedWithTheirPeers) {
  STK_GetNvramCfg()->TotalNum = 2;
  g_auiStackModePort[0] = 0x040207;
  g_auiStackModePort[1] = up_.PanelPort;
  ASSERT_EQ(STK_LCMReportAllProUpPort(), kOk);
  ASSERT_EQ(Last().size(), 6120U);
  for (const auto& [offset, value] : {std::pair{16, 1U},
                                      {20, 0U},
                                      {24, 0x040207U},
                                      {32, 0U},
                                      {48, 0x040201U},
                                      {52, 1U},
                                      {56, 1U},
                                      {64, 2U},
                                      {68, 0x020205U},
                                      {72, 0U}}) {
    EXPECT_EQ(Word(Last(), offset), value) << offset;
  }
}

}  // namespace

}  // namespace swarm
