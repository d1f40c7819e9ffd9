#include "standin/kernel/kernel.h"

#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mman.h>
#include <sys/msg.h>
#include <sys/select.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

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

TEST(SimulatedTime, EachThreadKeepsItsOwnErrnoAcrossItsWaits) {
  SimulateTime();
  std::string seen;
  for (const auto& [letter, error] : {std::pair{'a', EINTR}, {'b', EAGAIN}, {'c', ENOENT}}) {
    Spawn([&seen, letter = letter, error = error] {
      for (int round = 0; round < 3; ++round) {
        errno = error;
        Sleep(1h);
        if (errno == error) seen += letter;
      }
    });
  }
  errno = EBADF;
  Sleep(4h);
  EXPECT_EQ(errno, EBADF);
  std::sort(seen.begin(), seen.end());
  EXPECT_EQ(seen, "aaabbbccc");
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

TEST(SimulatedTime, AThreadThatKeepsToAnotherProcessorStaysWithTheOthers) {
  cpu_set_t before;
  ASSERT_EQ(sched_getaffinity(0, sizeof before, &before), 0);
  const int elsewhere = CPU_ISSET(0, &before) ? static_cast<int>(sysconf(_SC_NPROCESSORS_CONF)) - 1 : 0;
  SimulateTime();
  struct Case {
    std::vector<int> processors;
    int result;
    int error;
  };
  // One that the run may not keep to, none, and one that the machine lacks, which the kernel refuses.
  const Case cases[] = {{{elsewhere}, 0, 0}, {{}, -1, EINVAL}, {{CPU_SETSIZE - 1}, -1, EINVAL}};
  std::vector<std::pair<int, int>> seen;
  cpu_set_t after;
  Spawn([&] {
    for (const Case& one : cases) {
      cpu_set_t mask;
      CPU_ZERO(&mask);
      for (const int cpu : one.processors) CPU_SET(cpu, &mask);
      errno = 0;
      const int result = sched_setaffinity(0, sizeof mask, &mask);
      seen.emplace_back(result, errno);
    }
    sched_getaffinity(0, sizeof after, &after);
  });
  Sleep(1s);
  ASSERT_EQ(seen.size(), std::size(cases));
  for (std::size_t i = 0; i < seen.size(); ++i) {
    EXPECT_EQ(seen[i].first, cases[i].result) << "case " << i;
    if (cases[i].result != 0) {
      EXPECT_EQ(seen[i].second, cases[i].error) << "case " << i;
    }
  }
  EXPECT_TRUE(CPU_EQUAL(&after, &before));
}

// A thread that waits holds what its stack refers to, as a thread of the kernel does: the leak check at the end of
// the process does not count it lost.
TEST(SimulatedTime, WhatOnlyAWaitingThreadRefersToIsNotLost) {
  SimulateTime();
  Spawn([] {
    // More than the registers that its context keeps could hold.
    std::string* volatile held[16];
    for (auto& one : held) one = new std::string(100, 'x');
    Sleep(24h);
  });
  Sleep(1h);
}

// A thread's stack is given back once it has ended, and whatever is mapped there next, such as a file that the library
// reads through a mapping, reads as what it holds, and nothing of the frames that the thread ended in.
TEST(SimulatedTime, WhatIsMappedWhereAnEndedThreadRanReadsWhole) {
  SimulateTime();
  std::uintptr_t inside = 0;
  Spawn([&inside] {
    volatile char mark = 1;
    inside = reinterpret_cast<std::uintptr_t>(&mark);
  });
  Sleep(1s);
  ASSERT_NE(inside, 0U);
  // The frames that it ended in lie above the mark, up to the top of its stack, which is followed by another mapping
  // or by none.
  const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
  auto* const first = reinterpret_cast<char*>(inside / page * page);
  std::size_t mapped = 0;
  for (; mapped < 4 * page; mapped += page) {
    void* const wanted = first + mapped;
    void* const got =
        mmap(wanted, page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED_NOREPLACE, -1, 0);
    if (got == MAP_FAILED) break;
    if (got != wanted) {
      munmap(got, page);
      break;
    }
  }
  ASSERT_GT(mapped, 0U) << "the ended thread's stack was not given back";
  EXPECT_EQ(std::count(first, first + mapped, 0), static_cast<std::ptrdiff_t>(mapped));
  munmap(first, mapped);
}

}  // namespace
}  // namespace standin
