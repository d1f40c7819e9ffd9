#include "standin/kernel/kernel.h"

#include <gtest/gtest.h>
#include <sys/msg.h>
#include <sys/select.h>
#include <sys/time.h>
#include <unistd.h>

#include <csignal>
#include <string>

namespace standin {
namespace {

using namespace std::chrono_literals;

TEST(SimulatedTime, ThreadsWakeInTheOrderOfTheirDeadlines) {
  SimulateTime();
  std::string order;
  for (const auto& [name, nap] : {std::pair{'a', 3h}, {'b', 1h}, {'c', 2h}}) {
    Spawn([&order, letter = name, duration = nap] {
      Sleep(duration);
      order += letter;
    });
  }
  sleep(4 * 3600);
  EXPECT_EQ(order, "bca");
  EXPECT_EQ(Now(), 4h);
}

TEST(SimulatedTime, EveryTickOfTheIntervalTimerWakesASelect) {
  SimulateTime();
  static int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  signal(SIGALRM, [](int) { EXPECT_EQ(write(ends[1], "", 1), 1); });
  const itimerval period = {{0, 100000}, {0, 100000}};
  setitimer(ITIMER_REAL, &period, nullptr);

  for (int tick = 1; tick <= 3; ++tick) {
    fd_set readable;
    FD_ZERO(&readable);
    FD_SET(ends[0], &readable);
    ASSERT_EQ(select(ends[0] + 1, &readable, nullptr, nullptr, nullptr), 1);
    char byte = 0;
    EXPECT_EQ(read(ends[0], &byte, 1), 1);
    EXPECT_EQ(Now(), tick * 100ms);
  }
}

TEST(SimulatedTime, AQueueKeepsItsByteLimitAndServesByType) {
  SimulateTime();
  const int queue = msgget(7, IPC_CREAT);
  struct {
    long type;
    char text[6000];
  } message = {};
  for (long type : {2, 1}) {
    message.type = type;
    EXPECT_EQ(msgsnd(queue, &message, sizeof(message.text), IPC_NOWAIT), 0);
  }
  EXPECT_EQ(msgsnd(queue, &message, sizeof(message.text), IPC_NOWAIT), -1);
  EXPECT_EQ(errno, EAGAIN);

  EXPECT_EQ(msgrcv(queue, &message, 10, 1, IPC_NOWAIT), -1);
  EXPECT_EQ(errno, E2BIG);
  EXPECT_EQ(msgrcv(queue, &message, 10, 1, MSG_NOERROR), 10);
  EXPECT_EQ(msgrcv(queue, &message, sizeof(message.text), 0, 0), 6000);
  EXPECT_EQ(message.type, 2);
  EXPECT_EQ(msgrcv(queue, &message, 10, 0, IPC_NOWAIT), -1);
  EXPECT_EQ(errno, ENOMSG);
}

}  // namespace
}  // namespace standin
