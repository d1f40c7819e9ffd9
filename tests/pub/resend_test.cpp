#include "pub/resend.h"
#include "base/log.h"
#include "base/packet.h"
#include "support/switch.h"

namespace swarm {
namespace {

class Resend : public ::testing::Test {
 protected:
  void SetUp() override {
    test::PowerOn();
    test::LoadIdentity();
  }

  static STK_RESEND_MSG_INFO_S Info(u32 key, u32 times = 3, u32 step = 1) {
    STK_RESEND_MSG_INFO_S info{};
    info.MessageKey = key;
    info.ModuleId = kModuleLcm;
    info.ResendTimes = times;
    info.ResendStep = step;
    return info;
  }
  static STK_ERRCODE Record(const STK_RESEND_MSG_INFO_S& info) {
    BarePacket packet{};
    packet.Head = STK_PKT_HEAD_S::For(STK_PKT_MODULE_LCM, 3, sizeof(packet));
    packet.Ctrl.SendMode = STK_SEND_MODE_PANEL_PORT;
    packet.Ctrl.OutPanelPort = test::StackPort(0);
    return STK_RecordResendMessage(&info, &packet, sizeof(packet));
  }
  static STK_ERRCODE Delete(u32 key, u32 mode = pub::kResendDeleteFirst) {
    return STK_DeleteResendMessage(key, kModuleLcm, 0, mode);
  }

  STK_RESEND_MSG_QUE_S& list_ = g_astResendMsgQue[kModuleLcm];
};

TEST_F(Resend, SendsOnEveryStepAndThenTimesOutOnce) {
  test::LinkUp(test::StackPort(0));
  u32 timeouts = 0;
  STK_RESEND_MSG_INFO_S info = Info(1, 3, 2);
  info.TimeoutFunc = [](void* count) { ++*static_cast<u32*>(count); };
  info.CallbackValue = &timeouts;
  ASSERT_EQ(Record(info), kOk);

  std::vector<u32> sending_passes;
  for (u32 pass = 1; pass <= 10; ++pass) {
    test::Forget();
    STK_ResendMessage(kModuleLcm);
    if (!test::SentPackets().empty()) sending_passes.push_back(pass);
    EXPECT_EQ(timeouts, pass < 6 ? 0U : 1U);
  }
  EXPECT_EQ(sending_passes, (std::vector<u32>{2, 4, 6}));
  EXPECT_EQ(list_.MessageCount, 0U);
}

TEST_F(Resend, ATimeOutMayRecordAgain) {
  STK_RESEND_MSG_INFO_S info = Info(1, 1);
  info.TimeoutFunc = [](void*) { Record(Info(3)); };
  Record(Info(2));
  Record(info);
  STK_ResendMessage(kModuleLcm);
  EXPECT_EQ(Delete(3), kOk);
  EXPECT_EQ(Delete(2), kOk);
  EXPECT_EQ(Delete(1), pub::kResendListEmpty);
}

TEST_F(Resend, DeletingFreesTheValueWithoutATimeOut) {
  const i32 allocations = standin::Host().Allocations;
  STK_RESEND_MSG_INFO_S info = Info(7);
  info.MemoryProc = pub::kResendFreeValue;
  info.TimeoutFunc = [](void*) { ADD_FAILURE(); };
  for (u32 i = 0; i < 3; ++i) {
    info.CallbackValue = STK_Malloc(kModuleLcm, 8);
    Record(info);
  }
  EXPECT_EQ(Delete(8), pub::kResendNotFound);
  EXPECT_EQ(Delete(7), kOk);
  EXPECT_EQ(list_.MessageCount, 2U);
  EXPECT_EQ(Delete(7, pub::kResendDeleteAll), pub::kResendNotFound);
  EXPECT_TRUE(test::Logged("Have deleted 2 message."));
  EXPECT_EQ(standin::Host().Allocations, allocations);
}

TEST_F(Resend, RefusesWhatIsBeyondItsLimits) {
  EXPECT_EQ(Record(Info(1, 2001)), kFailed);
  EXPECT_EQ(Record(Info(1, 1, 5)), kFailed);
  EXPECT_EQ(Record(Info(1, 2000, 4)), kOk);
  EXPECT_EQ(list_.MessageCount, 1U);
}

TEST_F(Resend, AQueryStopsWhenItsBufferIsFull) {
  for (u32 key = 1; key <= 5; ++key) Record(Info(key));
  const STK_RESEND_MSG_INFO_S query = Info(0);
  std::vector<u32> keys(2);
  u32 count = 0;
  EXPECT_EQ(STK_QueryAllResendKey(&query, 2, keys.data(), &count), kOk);
  EXPECT_EQ(count, 2U);
  EXPECT_EQ(keys, (std::vector<u32>{1, 2}));
}

TEST_F(Resend, AWalkRepairsALostTailAndAWrongCount) {
  Record(Info(1));
  list_.Tail = nullptr;
  list_.MessageCount = 9;
  Record(Info(2));
  EXPECT_EQ(list_.MessageCount, 2U);

  std::string dump(log::kDumpSize, '\0');
  STK_GetAdpResendMsgQueInfo(dump.data());
  EXPECT_NE(dump.find("         2        1           0           3          1 \r\n"), std::string::npos);
}

TEST_F(Resend, AMessageIsCopiedOutOnlyIntoABufferThatHoldsIt) {
  Record(Info(4));
  BarePacket packet{};
  EXPECT_EQ(STK_GetResendMessage(5, kModuleLcm, sizeof packet, 0, &packet), kFailed);
  EXPECT_EQ(STK_GetResendMessage(4, kModuleLcm, sizeof packet - 1, 0, &packet), kFailed);
  EXPECT_EQ(packet.Head.Type, 0U);
  EXPECT_EQ(STK_GetResendMessage(4, kModuleLcm, sizeof packet, 0, &packet), kOk);
  EXPECT_EQ(packet.Ctrl.OutPanelPort, test::StackPort(0));
}

TEST_F(Resend, ARevisionReachesTheCopiesOfItsTypeAlone) {
  for (u32 key = 1; key <= 3; ++key) {
    STK_RESEND_MSG_INFO_S info = Info(key);
    info.MessageType = key == 2 ? 7 : 1;
    Record(info);
  }
  pub::ReviseResendMessages(kModuleLcm, 1, [](void* copy, u32 length) {
    if (length == sizeof(BarePacket)) static_cast<BarePacket*>(copy)->Ctrl.OutPanelPort = test::StackPort(1);
  });
  for (u32 key = 1; key <= 3; ++key) {
    BarePacket packet{};
    ASSERT_EQ(STK_GetResendMessage(key, kModuleLcm, sizeof packet, 0, &packet), kOk);
    EXPECT_EQ(packet.Ctrl.OutPanelPort, test::StackPort(key == 2 ? 0 : 1)) << key;
  }
}

TEST_F(Resend, APassCutsAListThatIsLongerThanItsCount) {
  for (u32 key = 1; key <= 3; ++key) Record(Info(key));
  STK_RESEND_MSG_NODE_S* third = list_.Tail;
  list_.MessageCount = 1;
  STK_ResendMessage(kModuleLcm);
  EXPECT_TRUE(test::Logged("maybe leak 1 memory module"));
  EXPECT_EQ(Delete(3), pub::kResendNotFound);
  EXPECT_EQ(Delete(2), kOk);
  Free(kModuleMsgQueue, third);
}

}  // namespace

}  // namespace swarm
