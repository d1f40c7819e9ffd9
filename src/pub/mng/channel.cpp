/*
 * Sends payloads to the management process and to the forwarding engine, and keeps what is known
 * of both in two globals. A sender checks the payload, then the receiver's PID and run state, and
 * only then has `Wrap` build a host buffer for `Send` to pass on. Nothing is queued here: until
 * the receiver is known and running, a message is refused with an error code and the caller keeps
 * its payload.
 */
#include "pub/mng/channel.h"

#include <cstring>

#include "base/log.h"
#include "platform/messages.h"
#include "pub/mng/user_log.h"

namespace swarm {
namespace {

constexpr u8 kHeadFlags = 0x01;
enum HeadKind : u8 { kHeadForEngine = 0, kHeadForManagement = 5 };

constexpr u32 kFeiswNotWorking = 1;

// With the 8-byte head, the largest payload makes 60008 bytes, which still fits the head's 16-bit
// `TotalLength`. A length of 0 is accepted.
STK_ERRCODE CheckPayload(const void* payload, u32 length) {
  if (payload == nullptr) {
    log::Debug("[INFO][LCM]  : Message is NULL.\r\n");
    return kNullArgument;
  }
  if (length > pub::kMaxMngPayload) {
    log::Debug("[INFO][LCM]  : MsgLen(%lu) is invalid.\r\n", length);
    return kBadParameter;
  }
  return kOk;
}

// A host message buffer that holds the head and the payload. It becomes the host's again when it is sent.
STK_MNG_MSG_HEAD_S* Wrap(u32 pid, HeadKind kind, const void* payload, u32 length) {
  const u32 total = length + sizeof(STK_MNG_MSG_HEAD_S);
  auto* head = static_cast<STK_MNG_MSG_HEAD_S*>(MQS_MsgAlloc(pid, total));
  if (head == nullptr) return nullptr;
  *head = {static_cast<u16>(total), kHeadFlags, kind, 0};
  std::memcpy(static_cast<void*>(head + 1), payload, length);
  return head;
}

// The length is read back from the head, so the host is told the same size that the receiver finds
// in the message.
u32 Send(u32 pid, u32 receiver, STK_MNG_MSG_HEAD_S* message) {
  return KERN_SEND_MSG(pid, platform::kMessageInterface, receiver, message, message->TotalLength);
}

}  // namespace

// Initialised before any code runs, so records can be kept from the very start.
constinit STK_ADP_MSG_LOCAL_VAR_S g_stAdpMsgLocalVar;
// The run state must start as something other than 0, because 0 means working for this process.
STK_FEISW_START_INFO_S g_stVstkPrFeiswInfo = {kFeiswNotWorking, 0, 0};

// The troubleshooting records stay: reading the configuration, which comes first, may have made some.
STK_ERRCODE STK_MsgInit() {
  STK_ADP_SetMngRunstate(0, 0);
  STK_ADP_SetMngPidAndCid(0, 0);
  pub::Discard(g_stAdpMsgLocalVar.UserLogs);
  return kOk;
}

void STK_ADP_SetMngRunstate(u32 run_state, u32 kind) {
  g_stAdpMsgLocalVar.Kind = kind;
  g_stAdpMsgLocalVar.RunState = run_state;
}

void STK_ADP_SetMngPidAndCid(u32 pid, u32 cid) {
  g_stAdpMsgLocalVar.Pid = pid;
  g_stAdpMsgLocalVar.Cid = cid;
}

u32 STK_ADP_GetMngRunstate() { return g_stAdpMsgLocalVar.RunState; }

u32 STK_ADP_GetMngPid() { return g_stAdpMsgLocalVar.Pid; }

u32 STK_ADP_GetMngCid() { return g_stAdpMsgLocalVar.Cid; }

u32 STK_ADP_GetMngType() { return g_stAdpMsgLocalVar.Kind; }

// Hands out the global itself, so a caller can change the start information through the pointer.
STK_FEISW_START_INFO_S* STK_ADP_GetFeiswStartInfo() { return &g_stVstkPrFeiswInfo; }

STK_ERRCODE STK_ThreadSendMsg(const void* payload, u32 length) {
  const u32 pid = STK_ADP_GetMngPid();
  // Comes before the tests of the process, so a bad payload is reported as such even while the
  // process is unknown.
  if (const STK_ERRCODE rc = CheckPayload(payload, length); rc != kOk) return rc;
  if (pid == 0) return pub::kMngUnknown;
  if (!pub::IsMngRunning()) {
    log::Debug("[INFO]       : Failed to send message for mng not start work, MsgLen: %u\r\n", length);
    return pub::kMngNotRunning;
  }

  STK_MNG_MSG_HEAD_S* message = Wrap(pid, kHeadForManagement, payload, length);
  if (message == nullptr) return kNoMemory;
  if (Send(pid, platform::kToManagement, message) == kOk) return kOk;
  log::Debug("[ERR]        : Thread failed to send message to MNG, MNGPID: %lx\r\n", pid);
  return kSendFailed;
}

STK_ERRCODE STK_ThreadSendMsgToFeisw(const void* payload, u32 length) {
  constexpr u32 kAllocationSite = 2779;  // by which support knows this line

  if (const STK_ERRCODE rc = CheckPayload(payload, length); rc != kOk) return rc;
  // A copy, so that the PID tested, allocated for and sent to stays the same if the record changes
  // meanwhile.
  const STK_FEISW_START_INFO_S engine = *STK_ADP_GetFeiswStartInfo();
  // From here on each refusal is `kFailed`; unlike `STK_ThreadSendMsg`, the caller cannot tell an
  // unknown process from a stopped one.
  if (engine.Pid == 0) return kFailed;
  if (engine.RunState != pub::kFeiswWorking) {
    log::Debug("[INFO]       : Failed to send message for feisw mng not start work, MsgLen: %u\r\n", length);
    return kFailed;
  }

  STK_MNG_MSG_HEAD_S* message = Wrap(engine.Pid, kHeadForEngine, payload, length);
  if (message == nullptr) {
    log::Debug("[INFO][LCM]  : (%d): failed fpMsgAlloc memory.\r\n", kAllocationSite);
    return kFailed;
  }
  const u32 rc = Send(engine.Pid, platform::kToForwardingEngine, message);
  if (rc == kOk) return kOk;
  log::Debug("[ERR]        : Thread failed to send message to FEISW, Ret:%d, FEISW PID: %lx\r\n", rc, engine.Pid);
  return kFailed;
}

// On failure `time` is left untouched.
STK_ERRCODE STK_GetSystime(platform::DateTime* time) {
  if (time == nullptr) return kNullArgument;
  if (STK_ADP_GetMngPid() == 0) return kFailed;
  if (!pub::IsMngRunning()) {
    log::Debug("[INFO]       : Cannot get system time for mng not start work.\r\n");
    return kFailed;
  }
  OSK_TzGmtGet(time);
  return kOk;
}

}  // namespace swarm
