/*
 * Checks the layer over the operating system: memory and thread bookkeeping, timers, clock,
 * checksum, debug log, network interface, environment and array helpers. Most tests run on
 * simulated time and a simulated kernel, where test::Run moves the clock and standin::Refuse makes
 * a named call fail a given number of times. The POSIX timer tests ask for RealTime, because their
 * callbacks come from the real system. Several tests read the shared tables g_astThreadInfo and
 * g_stSalLocaVar, which keep counts for each module and for the process.
 */
#include <net/if.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <thread>

#include "base/log.h"
#include "pub/arrays.h"
#include "pub/crc32.h"
#include "pub/debug_log.h"
#include "pub/os/clock.h"
#include "pub/os/device_node.h"
#include "pub/os/environment.h"
#include "pub/os/net_interface.h"
#include "pub/os/posix_timer.h"
#include "pub/os/queue.h"
#include "pub/os/threads.h"
#include "pub/os/timer.h"
#include "standin/kernel/kernel.h"
#include "standin/network.h"
#include "support/switch.h"

namespace swarm {
namespace {

using namespace std::chrono_literals;

// Size 0, a size of 100001 and module 9 are refused; 100000 is the largest size accepted here. All
// three modules can allocate, but the counters move only for kModuleVstkPro and stay 0 for the
// other two.
TEST(Memory, IsCountedOnceTheModuleHasAName) {
  test::PowerOn();
  STK_SalGlobalInit();
  for (const auto& [module, size] : {std::pair{4U, 0U}, {4U, 100001U}, {9U, 16U}})
    EXPECT_EQ(STK_Malloc(module, size), nullptr);

  for (const auto& [module, counted] : {std::pair{kModuleVstkPro, 1U}, {kModuleLog, 0U}, {kModuleLcm, 0U}}) {
    void* memory = STK_Malloc(module, 100000);
    // Takes the pointer's address, so that it can set the caller's pointer to null after freeing.
    ASSERT_EQ(STK_Free(module, &memory), kOk);
    EXPECT_EQ(memory, nullptr);
    EXPECT_EQ(g_astThreadInfo[module].MallocCount, counted);
    EXPECT_EQ(g_astThreadInfo[module].FreeCount, counted);
  }
}

// The refused start must leave the entry free for the next one. The second successful start gets a
// thread of its own, but the entry keeps the first thread's id. The count is 2 because the refused
// start is not included.
TEST(Threads, AModuleHasOneEntryWhichAFailedStartLeavesFree) {
  test::PowerOn();
  STK_SalGlobalInit();
  u32 first = 0;
  u32 second = 0;
  standin::Refuse("OSK_TaskCreate", 1, 1);
  EXPECT_EQ(STK_PthreadCreate(
                kModuleLcm, [] {}, 0, &first),
            kFailed);
  EXPECT_EQ(STK_PthreadCreate(
                kModuleLcm, [] {}, 0, &first),
            kOk);
  EXPECT_EQ(STK_PthreadCreate(
                kModuleLcm, [] {}, 0, &second),
            kOk);
  // Lets the new threads run before the name and id in the entry are read.
  test::Run(1ms);
  EXPECT_STREQ(g_astThreadInfo[kModuleLcm].Name, "stack_lcm_module");
  EXPECT_EQ(g_astThreadInfo[kModuleLcm].ThreadId, first);
  EXPECT_EQ(g_stSalLocaVar.ThreadCount, 2U);
}

TEST(Timer, ASleepLastsThroughTheTicks) {
  test::PowerOn();
  // Static because the tick handler is passed as a plain function pointer, which a lambda with
  // captures cannot become.
  static u32 ticks = 0;
  ASSERT_EQ(STK_CreateTimerWithnoThread([](int) { ++ticks; }), kOk);
  const standin::Time start = standin::Now();
  // A tick arrives during these 1.5 seconds and interrupts the sleep, which has to go on for the
  // time that is left and not return early.
  STK_NanoSleep(3 * pub::kHalfSecond);
  EXPECT_EQ(standin::Now() - start, 1500ms);
  EXPECT_EQ(ticks, 1U);
}

// The tick runs as a signal handler and can interrupt code between a failed call and its look at
// errno, so the handler must restore the value.
TEST(Timer, ATickThatTheKernelRefusesLeavesErrnoAlone) {
  test::PowerOn({.SavedText = test::StackText()});
  ASSERT_EQ(test::StartUp(), kOk);
  test::Run(50ms);
  i32 ticks = pub::kNoQueue;
  // Creating the queue again yields the id of the one in use, so deleting it takes away the queue
  // that the tick posts to.
  ASSERT_EQ(STK_CreateMsgQue(STK_QUEUE_LCM_TIMER, pub::kQueueForAll, &ticks), kOk);
  ASSERT_EQ(STK_DelMessageQueue(&ticks), kOk);
  g_stSalLocaVar.SendFailed = 0;

  // EDOM is not an error that sending to a queue produces, so a changed errno is noticed. The
  // counter below shows that the send really failed.
  errno = EDOM;
  STK_TimerPro(SIGALRM);
  EXPECT_EQ(errno, EDOM);
  EXPECT_NE(g_stSalLocaVar.SendFailed, 0U);
}

// From 10.9 to 12.1 seconds is 2 seconds less 800000 microseconds, that is 1200 milliseconds. A
// rest below one millisecond is dropped, so 999 microseconds give 0.
TEST(Clock, AnIntervalBorrowsFromTheSeconds) {
  EXPECT_EQ(STK_GetIntervalTime(10, 900000, 12, 100000), 1200U);
  EXPECT_EQ(STK_GetIntervalTime(10, 0, 10, 999), 0U);
}

// 0xCBF43926 is the standard check value of CRC-32 for these nine digits. It must come out before
// the table is generated as well as after, and a null pointer is accepted with length 0.
TEST(Crc, IsValidBeforeAndAfterTheTableIsGenerated) {
  EXPECT_EQ(STK_CalculateCrc32("123456789", 9), 0xCBF43926);
  STK_GenerateCrc32Table();
  EXPECT_EQ(STK_CalculateCrc32("123456789", 9), 0xCBF43926);
  EXPECT_EQ(STK_CalculateCrc32(nullptr, 0), 0U);
}

// The 600 characters are dropped whole and add no piece. The 599 are split into three pieces of
// 199, which make 597, and one of 2.
TEST(DebugLog, ALongLineArrivesInPiecesAndALongerOneNotAtAll) {
  test::PowerOn();
  STK_Log(1, 23, "%s", std::string(600, 'x').c_str());
  STK_Log(1, 23, "%s", std::string(599, 'x').c_str());
  std::vector<size_t> sizes;
  for (const standin::DumpPiece& piece : standin::Dump().All()) sizes.push_back(piece.Text.size());
  EXPECT_EQ(sizes, (std::vector<size_t>{199, 199, 199, 2}));
}

// The thirteen refusals outlast the tries of the first call, which gives up with -1. The next call
// succeeds, and neither may leave its socket open.
TEST(NetInterface, AnAddressThatStaysBusyIsAFailure) {
  test::PowerOn();
  const Mac mac = {{10, 14, 15, 1, 3, 0}};
  const u32 descriptors = test::OpenDescriptors();
  standin::Refuse("SIOCSIFHWADDR", EBUSY, 13);
  EXPECT_EQ(STK_SetIfMAC("veth0", &mac), -1);
  EXPECT_TRUE(test::Logged("set veth0 mac address ten time over."));
  EXPECT_EQ(STK_SetIfMAC("veth0", &mac), 0);
  EXPECT_EQ(Mac::From(standin::Veth0().Mac.data()), mac);
  EXPECT_EQ(test::OpenDescriptors(), descriptors);
}

// The flags have to be read, changed and written back; writing plain zero would clear IFF_RUNNING
// along with IFF_UP.
TEST(NetInterface, GoingDownClearsOnlyTheUpFlag) {
  test::PowerOn();
  EXPECT_EQ(STK_SetIfState("veth0", 5), 0);
  EXPECT_EQ(STK_SetIfState("veth0", 0), 0);
  EXPECT_EQ(standin::Veth0().Flags & (IFF_UP | IFF_RUNNING), IFF_RUNNING);
}

// The second call finds the value already at 1 and must not save the environment again.
TEST(Environment, FastBootIsSavedOnce) {
  test::PowerOn({.Environment = {{"env_fastboot", "0"}}});
  STK_SetFastBootEnv();
  STK_SetFastBootEnv();
  EXPECT_EQ(standin::SavedEnv("env_fastboot"), "1");
  EXPECT_EQ(standin::Calls("bsp_saveenv"), 1U);
}

// The first number is 2 to the 32nd plus 1, which would become 1 if its upper bits were cut off,
// and the second would become 0. Both give the nearer end of the signed 32-bit range instead.
TEST(Environment, NumbersBeyondThirtyTwoBitsGiveTheNearerEnd) {
  test::PowerOn({.Environment = {{"stack_log_switch", "4294967297"}}});
  STK_SetLogSwitchByEnv();
  EXPECT_EQ(STK_GetLogSwitch(), 0x7FFFFFFFU);

  u32 value = 0;
  ASSERT_EQ(setenv("STK_TEST_NUMBER", "-4294967296", 1), 0);
  EXPECT_EQ(STK_GetSDCSEnvValue("STK_TEST_NUMBER", &value), kOk);
  EXPECT_EQ(value, 0x80000000U);
  unsetenv("STK_TEST_NUMBER");
}

// Only the first of the two 7s is deleted. Compressing then closes the gap and leaves the free
// marks at the end: 5, 9, 7. The deletion takes the count by address and has to run first, as
// compressing uses the count it leaves.
TEST(Arrays, DeletingAndCompressingKeepTheOrder) {
  constexpr u32 kFree = 0xFFFFFFFF;
  std::vector<u32> slots = {5, 7, 9, 7, kFree};
  u32 count = 4;
  STK_DelArrayElement(slots.data(), 5, &count, 7, kFree);
  STK_CompressArrayElement(slots.data(), 5, count, kFree);
  EXPECT_EQ(slots, (std::vector<u32>{5, 9, 7, kFree, kFree}));
}

// The period is an hour but the wait below ends after 30 seconds, so the value can arrive only if
// the first expiry comes at once. It is atomic because the callback runs on another thread.
TEST(PosixTimer, ExpiresAtOnceAndIsOfNoUseOnceDeleted) {
  test::PowerOn({.RealTime = true});
  static std::atomic<int> value = 0;
  constexpr u32 kHour = 3'600'000;
  timer_t timer{};
  const auto expire = [](sigval given) { value = given.sival_int; };
  ASSERT_EQ(STK_CreateTimer(kModuleOther, kHour, expire, 7, 0, &timer), kOk);
  for (u32 i = 0; i < 3000 && value == 0; ++i) std::this_thread::sleep_for(10ms);
  EXPECT_EQ(value, 7);

  u32 seconds = 0;
  u32 nanoseconds = 0;
  ASSERT_EQ(STK_GetTime(timer, &seconds, &nanoseconds), kOk);
  // A timer that fires once would have no time left after its expiry; a non-zero rest means that
  // the next one is already set.
  EXPECT_NE(seconds | nanoseconds, 0U) << "it is periodic";
  EXPECT_EQ(STK_DeleteTimer(kModuleOther, &timer), kOk);
  EXPECT_EQ(STK_DeleteTimer(kModuleOther, &timer), kFailed);
  EXPECT_EQ(STK_GetTime(timer, &seconds, &nanoseconds), kFailed);
}

// The entry starts with a name, TimersDeleted set and an id of 0. STK_CreateTimer leaves that id
// alone, while STK_CreateTimerTest overwrites it with ~0U.
TEST(PosixTimer, OnlyTheRawFormForgetsTheIdsOfAModuleWhoseTimersAreNotAllDeleted) {
  test::PowerOn({.RealTime = true});
  STK_SAL_THREAD_INFO_S& entry = g_astThreadInfo[kModuleOther];
  std::strcpy(entry.Name, "other");
  entry.TimersDeleted = 1;
  entry.TimerIds[0] = 0;

  timer_t timer{};
  const auto expire = [](sigval) {};
  ASSERT_EQ(STK_CreateTimer(kModuleOther, 3'600'000, expire, 0, 1, &timer), kOk);
  EXPECT_EQ(entry.TimerIds[0], 0U);
  EXPECT_EQ(STK_DeleteTimer(kModuleOther, &timer), kOk);

  // Set back to 0, so that the ~0U found below must come from the second form.
  entry.TimerIds[0] = 0;
  sigevent event{};
  // No notification and a zero time keep this timer from ever firing; only the bookkeeping is of
  // interest.
  event.sigev_notify = SIGEV_NONE;
  const itimerspec disarmed{};
  ASSERT_EQ(STK_CreateTimerTest(kModuleOther, &event, 0, &disarmed, &timer), kOk);
  EXPECT_EQ(entry.TimerIds[0], ~0U);
  EXPECT_EQ(STK_DeleteTimer(kModuleOther, &timer), kOk);
}

// Three bytes are left. 1234 is refused and must change nothing, as the next piece follows
// directly on the 'x'. Of 567 two digits are kept, and the third byte holds the terminator.
TEST(DebugLog, ADumpTakesNoPieceThatDoesNotFit) {
  test::PowerOn();
  std::vector<char> dump(log::kDumpSize);
  std::fill_n(dump.begin(), log::kDumpSize - 3, 'x');
  STK_WriteLogToBuf(dump.data(), "%d", 1234);
  EXPECT_TRUE(test::Logged("failed to copy log buffer."));
  STK_WriteLogToBuf(dump.data(), "%d", 567);
  EXPECT_TRUE(std::string_view(dump.data()).ends_with("x56"));
}

// The call works on a descriptor that the caller opened and still holds. An interface that does
// not exist gives a negative result.
TEST(NetInterface, JoinsAMulticastAddressOnTheCallersSocket) {
  test::PowerOn();
  const pub::DeviceNode handle(socket(AF_INET, SOCK_DGRAM, 0));
  const Mac group = {{1, 0, 0x5E, 0, 0, 9}};
  ASSERT_EQ(STK_AddMulticast(handle.Descriptor(), "veth0", &group), 0);
  EXPECT_EQ(Mac::From(standin::Veth0().Multicast.at(0).data()), group);
  EXPECT_LT(STK_AddMulticast(handle.Descriptor(), "veth9", &group), 0);
}

}  // namespace

}  // namespace swarm
