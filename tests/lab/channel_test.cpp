#include "lab/common/channel.h"

#include <gtest/gtest.h>
#include <sys/socket.h>

#include <thread>
#include <vector>

namespace lab {
namespace {

// The two ends of the kind of socket that joins the lab to a switch.
class Channels : public testing::Test {
 protected:
  Channels() {
    int ends[2];
    EXPECT_EQ(socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, ends), 0);
    const timeval watch = {5, 0};  // so that what never comes fails the test rather than hang it
    setsockopt(ends[0], SOL_SOCKET, SO_RCVTIMEO, &watch, sizeof(watch));
    lab_.emplace(ends[0]);
    switch_.emplace(ends[1]);
  }

  // Reads until `count` messages have come, the other end is gone, or nothing more comes.
  std::vector<Message> Receive(Channel& channel, std::size_t count) {
    std::vector<Message> heard;
    while (heard.size() < count) {
      if (std::optional<Message> message = channel.Next()) {
        heard.push_back(std::move(*message));
      } else if (!channel.Read()) {
        break;
      }
    }
    return heard;
  }

  std::optional<Channel> lab_;
  std::optional<Channel> switch_;
};

// What one flush sends may be longer than a record: a frame of the largest size, chip tables and the messages
// around them arrive whole and in order, however the socket cuts them.
TEST_F(Channels, PassesWhatIsFlushedWholeAndInOrderHoweverLong) {
  const std::vector<Message> sent = {
      {Kind::kFrame, 0x102, false, std::string(9216, 'f')},
      {Kind::kTables, 0, false, std::string(200000, 't')},
      {Kind::kTransmitter, 0x101, true, ""},
      {Kind::kIdle, 1234567, false, ""},
  };
  std::thread sender([&] {
    for (const Message& message : sent) switch_->Put(message);
    EXPECT_TRUE(switch_->Flush());
  });
  const std::vector<Message> heard = Receive(*lab_, sent.size());
  sender.join();
  ASSERT_EQ(heard.size(), sent.size());
  for (std::size_t i = 0; i < sent.size(); ++i) {
    EXPECT_EQ(heard[i].kind, sent[i].kind) << i;
    EXPECT_EQ(heard[i].number, sent[i].number) << i;
    EXPECT_EQ(heard[i].flag, sent[i].flag) << i;
    EXPECT_EQ(heard[i].bytes, sent[i].bytes) << i;
  }
}

TEST_F(Channels, ReadAndFlushFailOnceTheOtherEndIsGone) {
  switch_->Put({Kind::kIdle, 7});
  ASSERT_TRUE(switch_->Flush());
  switch_.reset();
  EXPECT_EQ(Receive(*lab_, 1).size(), 1U);
  EXPECT_FALSE(lab_->Read());
  lab_->Put({Kind::kAdvance, 1});
  EXPECT_FALSE(lab_->Flush());
}

}  // namespace
}  // namespace lab
