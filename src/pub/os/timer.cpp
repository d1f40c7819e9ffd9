#include "pub/os/timer.h"

#include <sys/time.h>

#include <cerrno>
#include <csignal>

#include "adp/frame/defence.h"
#include "base/log.h"
#include "lcm/timer.h"
#include "pro/timer.h"
#include "vstk/common/adaptation/thread.h"
#include "vstk/common/front/protocol_front.h"

namespace swarm {
namespace {

constexpr timeval kTickPeriod = {0, 100'000};
constexpr timeval kSecondPeriod = {1, 0};

u32 g_ticks = 0;

bool Arm(void (*handler)(int), timeval period) {
  struct sigaction action {};
  action.sa_handler = handler;
  action.sa_flags = SA_RESTART;
  sigemptyset(&action.sa_mask);
  const itimerval timer = {period, period};
  return sigaction(SIGALRM, &action, nullptr) == 0 && setitimer(ITIMER_REAL, &timer, nullptr) == 0;
}

}  // namespace

STK_ERRCODE STK_Createtimer() { return Arm(STK_TimerPro, kTickPeriod) ? kOk : kFailed; }

void STK_TimerPro(int /*signal_number*/) {
  const int interrupted_errno = errno;
  STK_LCM_TimerHandle();
  VSTK_ADP_TimerHandle();
  STK_PRO_TimerHander();
  VSTK_PRO_TimerHander();
  if (++g_ticks % pub::kTicksPerSecond == 0) STK_ADP_PacketTimeCnt();
  errno = interrupted_errno;
}

STK_ERRCODE STK_CreateTimerWithnoThread(void (*handler)(int)) {
  if (Arm(handler, kSecondPeriod)) return kOk;
  log::Debug("[ERR]        : Setitimer error.\r\n");
  return kFailed;
}

}  // namespace swarm
