/*
 * Checks the message queue calls on real System V queues: order of reading, refusals with their
 * counters, cut and padded messages, and creating a queue again. The fixture creates one queue for
 * each test, writes without waiting and reads into a shared buffer. A message's text is at most
 * 6140 bytes, 4 for the length field and 6136 for the body, and many of the numbers below follow
 * from that.
 */
#include <sys/msg.h>
#include <unistd.h>

#include "base/packet.h"
#include "pub/os/queue.h"
#include "pub/os/threads.h"
#include "support/switch.h"

namespace swarm {
namespace {

// On the kernel's own queues. Their keys come from a file in the test's own folder.
class Queue : public ::testing::Test {
 protected:
  // RealTime is needed because the queues are the kernel's own and not simulated.
  void SetUp() override {
    test::PowerOn({.RealTime = true});
    ASSERT_EQ(STK_CreateMsgQue(STK_QUEUE_LCM_MSG, pub::kQueueForAll, &queue_), kOk);
    ASSERT_GT(queue_, 0);
  }
  // System V queues outlive the process, so one that is not deleted here would stay in the system
  // with its messages.
  void TearDown() override { STK_DelMessageQueue(&queue_); }

  // The length is passed on unchecked, so that a test can ask for one that is too long. IPC_NOWAIT
  // turns a full queue into an error where the call would otherwise block.
  STK_ERRCODE Write(u32 type, u32 text_length) {
    STK_QUEUE_MSG_S message{};
    message.Type = type;
    return STK_WriteMessageQueue(queue_, &message, text_length, IPC_NOWAIT, pub::kWakeNobody);
  }
  pub::Received Read(long type = 0) { return pub::Receive(queue_, &buffer_.Message, type); }

  i32 queue_ = pub::kNoQueue;
  pub::ReceiveBuffer buffer_{};
};

// Asking for a type takes the first message of that type, even from behind others, and type 0
// takes the oldest of any type. An empty queue is a normal result and must not be logged.
TEST_F(Queue, ReadsByTypeAndThenInOrder) {
  for (const u32 type : {7, 0xF64C, 9}) ASSERT_EQ(Write(type, 4), kOk);
  for (const auto& [asked, got] : {std::pair{0xF64C, 0xF64CU}, {0, 7U}, {0, 9U}}) {
    ASSERT_TRUE(Read(asked));
    EXPECT_EQ(buffer_.Message.Type, got);
  }
  test::Forget();
  EXPECT_EQ(Read().Result, pub::kQueueEmpty);
  EXPECT_EQ(test::LogText(), "");
}

// 6141 is one byte over the limit. With the queue's capacity set to 6140 bytes, one message of
// full size fills it and the next 4 bytes are refused as full. All three bad ids are refused
// alike, yet their counter goes up by one only.
TEST_F(Queue, CountsEachKindOfRefusal) {
  EXPECT_EQ(Write(1, 6141), pub::kQueueInvalid);
  EXPECT_EQ(g_stSalLocaVar.SendTooLong, 1U);

  ASSERT_EQ(STK_SetMessageQueue(queue_, 6140), kOk);
  EXPECT_EQ(Write(1, 6140), kOk);
  EXPECT_EQ(Write(1, 4), pub::kQueueFull);
  EXPECT_EQ(g_stSalLocaVar.SendQueueFull, 1U);

  const STK_TLV_HEAD_S tick{1, 0};
  for (const i32 no_queue : {-1, 0, 0x11000000})
    EXPECT_EQ(pub::PostExact(no_queue, tick, pub::kWakeNobody), pub::kQueueInvalid);
  EXPECT_EQ(g_stSalLocaVar.SendBadQueueId, 1U);
}

TEST_F(Queue, AnOverLongMessageIsTakenOffCut) {
  struct {
    long Type;
    char Text[7000];
  } big = {5, {}};
  // Sent with msgsnd directly, as Write would refuse 7000 bytes. The rest of the message is
  // discarded on reading; if it stayed, it would block the queue for every later read.
  ASSERT_EQ(msgsnd(queue_, &big, sizeof(big.Text), IPC_NOWAIT), 0);
  const pub::Received got = Read();
  EXPECT_EQ(got.Result, pub::kQueueMessageCut);
  EXPECT_EQ(got.Length, 6140U);
  EXPECT_EQ(Read().Result, pub::kQueueEmpty);
}

// The neighbour lies directly behind the message in memory, so padding copied from there would
// show as 0xDEADBEEF. The buffer is filled with 0xEE first, and all 6136 body bytes must be zero
// after the read, also those beyond the 8 received.
TEST_F(Queue, PaddingIsZerosAndNotWhatFollowsTheMessage) {
  const struct {
    STK_TLV_HEAD_S Message{3, 0x01020304};
    be32 Neighbour = 0xDEADBEEF;
  } sender;
  ASSERT_EQ(pub::PostPadded(queue_, sender.Message, pub::kWakeNobody), kOk);
  std::memset(&buffer_, 0xEE, sizeof(buffer_));
  EXPECT_EQ(Read().Length, 8U);
  EXPECT_EQ(buffer_.Message.Length, 0x01020304U);
  EXPECT_EQ(std::count(std::begin(buffer_.Message.Body), std::end(buffer_.Message.Body), 0), 6136);
}

// The key leads to the same kernel queue, so the id stays the same, and the 300 old messages must
// be gone.
TEST_F(Queue, CreatingItAgainEmptiesIt) {
  for (u32 i = 0; i < 300; ++i) ASSERT_EQ(Write(1, 4), kOk);
  i32 again = pub::kNoQueue;
  ASSERT_EQ(STK_CreateMsgQue(STK_QUEUE_LCM_MSG, pub::kQueueForAll, &again), kOk);
  EXPECT_EQ(again, queue_);
  EXPECT_EQ(Read().Result, pub::kQueueEmpty);
}

TEST_F(Queue, WithoutTheLibrarysFileThereIsNoKeyAndNoQueue) {
  // The key is made from a file looked up in the current folder, and the root folder has none. The
  // output starts at 5 to show that a failed call resets it to kNoQueue.
  ASSERT_EQ(chdir("/"), 0);
  for (const auto create : {STK_CreateMsgQue, STK_CreateLPUMsgQue}) {
    i32 queue = 5;
    EXPECT_EQ(create(STK_QUEUE_PRO_MSG, pub::kQueueForAll, &queue), kFailed);
    EXPECT_EQ(queue, pub::kNoQueue);
  }
}

// A pass of 2 seconds is not reported, one of 3 is. Of 21 slow passes in a row only two are
// logged.
TEST(SlowQueue, TheFirstAndEveryTwentiethPassAreReported) {
  test::PowerOn();
  STK_RecordTimeIntervalLog(kOk, STK_QUEUE_LCM_MSG, 10, 12);
  EXPECT_EQ(test::LogText(), "");
  for (u32 i = 0; i < 21; ++i) STK_RecordTimeIntervalLog(kOk, STK_QUEUE_LCM_MSG, 10, 13);
  EXPECT_EQ(test::TimesLogged("[INFO]       : Warning: Process message queue"), 2U);
}

}  // namespace

}  // namespace swarm
