/*
 * Serves the leaf link manager's timer, packet, management and inter-thread queues. The thread
 * creates its queues, pipe and buffer, then sleeps on the pipe and calls VSTK_RMLCM_ProcMsgEntry
 * at each wake-up to empty the queues. VSTK_RMLCM_ProcNegoMsgEntry does similar work for another
 * thread, with fewer queues and without timing. Both go through Server, which reads every message
 * into the same buffer, so a message must be handled before the next read overwrites it.
 */
#include "vstk/leaf/lcm/thread.h"

#include <cstring>

#include "base/log.h"
#include "lcm/queues.h"
#include "pub/fabric/run_state.h"
#include "pub/os/clock.h"
#include "pub/os/heartbeat_monitor.h"
#include "pub/os/queue.h"
#include "pub/os/threads.h"
#include "pub/stack/link_packet_types.h"
#include "vstk/leaf/lcm/dispatch.h"
#include "vstk/leaf/lcm/queues.h"
#include "vstk/leaf/lcm/timer.h"

namespace swarm {
namespace {

// The warning starts above this: 10 ticks in the first read pass silently, 11 are logged.
constexpr u32 kMaxQuietTicks = 10;

// Reports a queue whose serving, this scope, took too long.
class Stopwatch {
 public:
  explicit Stopwatch(u32 key) : key_(key), clock_result_(STK_GetCurrentTime(&start_)) {}
  // Runs at the end of the scope. The two clock results are summed, so the report gets one value
  // that covers both readings.
  ~Stopwatch() {
    u32 end = 0;
    clock_result_ += STK_GetCurrentTime(&end);
    STK_RecordTimeIntervalLog(clock_result_, key_, start_, end);
  }
  Stopwatch(const Stopwatch&) = delete;
  Stopwatch& operator=(const Stopwatch&) = delete;

 private:
  u32 key_;
  u32 start_ = 0;
  // Must stay declared after start_. Members are initialised in declaration order, and this
  // initialiser writes the time into start_; the other way round, the 0 would overwrite it.
  u32 clock_result_;
};

// Serves the queues out of the calling thread's buffer. Each method tells whether its queue held anything.
class Server {
 public:
  Server(void* buffer, u32 size, u32* monitor) : buffer_(buffer), size_(size), monitor_(monitor) {}

  // Gives the number of ticks, which count as one.
  u32 Ticks() {
    // Empties the queue first and then runs the timer work once: five waiting ticks give one
    // VSTK_RMLCM_TimerProc call and a result of 5. The heartbeat watch begins after the reading,
    // so an empty queue sets up none.
    u32 ticks = 0;
    while (Read(g_stRMLCMResInfo.TimerQueId)) ++ticks;
    if (ticks == 0) return 0;
    const auto watch = Watch();
    VSTK_RMLCM_TimerProc();
    return ticks;
  }

  bool Packet() {
    if (!Read(g_stRMLCMResInfo.PktQueId)) return false;
    const auto watch = Watch();
    // length_ belongs to the latest read, so it is valid only until the next one.
    VSTK_RMLCM_PacketRecvProc(buffer_, static_cast<u32>(length_));
    return true;
  }

  bool ManagementMessage() {
    if (!Read(g_stRMLCMResInfo.MsgQueId)) return false;
    const auto watch = Watch();
    VSTK_RMLCM_MessageRecvProc(buffer_);
    return true;
  }

  bool ThreadMessage() {
    if (!Read(g_stRMLCMResInfo.PreMsgQueId, lcm::kMessageClass)) return false;
    const auto watch = Watch();
    // This handler is given the body behind the queue's type word, whereas the management handler
    // is given the whole buffer.
    VSTK_RMLCM_MsgRecvProc(static_cast<STK_QUEUE_MSG_S*>(buffer_)->Body);
    return true;
  }

 private:
  bool Read(i32 queue, long type = 0) {
    // A queue that does not exist counts as empty, so the loops still come to an end.
    if (queue == pub::kNoQueue) return false;
    // Clearing the whole buffer keeps the tail of a longer earlier message from showing up behind
    // a shorter one.
    std::memset(buffer_, 0, size_);
    // The size leaves out the type word, as message queues count only what follows it. IPC_NOWAIT
    // makes an empty queue return at once instead of holding up the other queues.
    return STK_ReadMessageQueue(queue, size_ - pub::kQueueTypeSize, type, IPC_NOWAIT, buffer_, &length_) == kOk;
  }

  pub::HeartbeatMonitor Watch() const { return {monitor_, pub::Patience::kLink}; }

  void* buffer_;
  u32 size_;
  u32* monitor_;
  i32 length_ = 0;
};

template <typename Result>
Result Timed(u32 key, Server& server, Result (Server::*serve)()) {
  // Lives until the served method has returned, so the measured time includes the reading, even of
  // an empty queue.
  const Stopwatch stopwatch(key);
  return (server.*serve)();
}

// The lower bound also protects Server::Read, whose unsigned subtraction of the type size would
// otherwise wrap to a huge length.
bool IsBufferSize(u32 length) { return length >= pub::kQueueTypeSize && length <= pub::kMaxQueueMessage; }

bool OpenWakePipe(STK_LCM_THREAD_INFO_S& thread) {
  if (const i32 rc = STK_CreatePipe(thread.PipeFd); rc != 0) {
    log::Debug("[ERR][LCM]   : Failed to create RMLCM pipe. ErrorCode = %d\r\n", rc);
    return false;
  }
  log::Debug("[INFO][LCM]  : Succeeded in creating RMLCM pipe. pipefd[0] = %d, pipefd[1] = %d.\r\n",
             thread.PipeFd[pub::kPipeRead], thread.PipeFd[pub::kPipeWrite]);
  return true;
}

}  // namespace

void* VSTK_RMLCM_ThreadEntry(void* /*argument*/) {
  STK_ADP_SetThreadAttr();
  STK_SetThreadInfoToTmon("RMLCM");
  STK_SetThreadName("VSTK_RMLCM");
  log::Debug("[INFO][LCM]  : Thread VSTACK-LCM start to work.\r\n").Startup(log::kTwoEnds);

  if (VSTK_RMLCM_CreateMsgQue() != kOk) return nullptr;
  STK_LCM_THREAD_INFO_S* thread = STK_LCM_GetLcmThreadInfo();
  if (thread == nullptr) return nullptr;
  const bool has_pipe = OpenWakePipe(*thread);

  const auto buffer = New<pub::ReceiveBuffer>(kModuleLcm);
  if (!buffer) {
    log::FailureRecord(log::kLcm, kLcmNoMemory, "RMLCM apply memory for receiving packet failed.");
    log::Key(": RMLCM apply memory for receiving packet failed and return from LCM's main processing thread.\r\n\r\n");
    VSTK_RMLCM_DeleteAllMessageQueue();
    return nullptr;
  }
  // Nothing could ever wake the thread, and the record's descriptor is not ours to read.
  if (!has_pipe) return nullptr;

  u32 monitor = 0;
  for (;;) {
    // A wait that reports no wake-up is simply begun again, without touching the queues.
    if (!pub::WaitOnPipe(thread->PipeFd[pub::kPipeRead])) continue;
    VSTK_RMLCM_ProcMsgEntry(&buffer->Message, sizeof(buffer->Message), &monitor);
  }
}

STK_ERRCODE VSTK_RMLCM_ProcMsgEntry(void* buffer, u32 length, u32* monitor) {
  if (buffer == nullptr || !IsBufferSize(length)) return kFailed;
  Server server(buffer, length, monitor);

  // Ticks come first and on their own, because only this first count is checked for a pile-up;
  // those of the later passes are not.
  if (const u32 ticks = Timed(VSTK_QUEUE_LCM_TIMER, server, &Server::Ticks); ticks > kMaxQuietTicks) {
    log::Debug("[INFO][LCM]  : One time receive %d RMLCM timer messages.\r\n\r\n", ticks);
    log::Key(": RMLcm timer warning:One time receive %d RMLCM timer messages.\r\n\r\n", ticks);
  }
  // A pass takes at most one message from each queue but the timer's, so a full queue cannot
  // starve the others. The |= evaluates its right side even when busy is already true. Three
  // packets and one management message take three passes, and a fourth that finds nothing ends the
  // loop.
  for (bool busy = true; busy;) {
    busy = Timed(VSTK_QUEUE_LCM_PACKET, server, &Server::Packet);
    busy |= Timed(VSTK_QUEUE_LCM_MSG, server, &Server::ManagementMessage);
    // A leaf has no detect queue; its key stands for the inter-thread queue in the report.
    busy |= Timed(VSTK_QUEUE_LCM_DETECT, server, &Server::ThreadMessage);
    busy |= Timed(VSTK_QUEUE_LCM_TIMER, server, &Server::Ticks) != 0;
  }
  return kOk;
}

STK_ERRCODE VSTK_RMLCM_ProcNegoMsgEntry(void* buffer, u32 length, u32* monitor) {
  if (buffer == nullptr) return kNullArgument;
  if (!IsBufferSize(length)) return kFailed;
  const u32 mode = STK_GetDevRunState();
  // In switch mode, and during a negotiation that has not reached its running state, the call
  // succeeds without reading anything, so waiting messages stay queued.
  if (mode == STK_RUNNING_STATE_TYPE_SWITCH) return kOk;
  if (vstk::IsNegotiatingMode(mode) && STK_GetDevNegoState() != STK_DEV_NEGO_STATE_RUNNING) return kOk;
  Server server(buffer, length, monitor);

  if (const u32 ticks = server.Ticks(); ticks > kMaxQuietTicks) {
    log::Debug("[INFO][LCM]  : One time receive %d RMLCM timer messages.\r\n\r\n", ticks);
    log::Key(": RMLcm timer warning: One time receive %d RMLCM timer messages.\r\n\r\n", ticks);
  }
  // Ticks were read once above and are not read again here; those that arrive during the loop wait
  // for the next call.
  for (bool busy = true; busy;) {
    busy = server.Packet();
    busy |= server.ManagementMessage();
  }
  return kOk;
}

}  // namespace swarm
