#include "pub/os/threads.h"

#include <sched.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "base/log.h"
#include "base/ranges.h"
#include "base/text.h"
#include "platform/host.h"
#include "platform/task.h"

namespace swarm {
namespace {

constexpr u32 kTaskPriority = 254;
constexpr Numbers kUsableCores(1, 4);

u32 CreateTask(const char* name, STK_THREAD_ENTRY_FUNC entry, u32* thread_id) {
  const u32 arguments[4] = {};
  return OSK_TaskCreate(name, thread_id, entry, kTaskPriority, 0, 0, arguments);
}

}  // namespace

const char g_aszModuleName[kModuleCount][pub::kModuleNameSize] = {
    "stack_pro_module",   "stack_lcm_module",    "stack_log_module",  "stack_adp_module",  "stack_msg_queue_module",
    "stack_other_module", "vstack_module_begin", "vstack_pro_module", "vstack_lcm_module",
};
STK_SAL_THREAD_INFO_S g_astThreadInfo[kModuleCount];
STK_SAL_LOCAL_VAR_S g_stSalLocaVar;

STK_ERRCODE STK_SalGlobalInit() {
  g_stSalLocaVar = {};
  for (STK_SAL_THREAD_INFO_S& entry : g_astThreadInfo) {
    entry = {};
    entry.ThreadId = pub::kNoThread;
    entry.Module = kModuleCount;
    entry.FreeTimerIds();
  }
  STK_ModuleHandleInit();
  return kOk;
}

void STK_ModuleHandleInit() {
  for (u32 module = 0; module < kModuleCount; ++module) {
    if (KERN_HandleInitialize(platform::kStackComponent, module, &g_astThreadInfo[module].MemoryHandle) != kOk) {
      log::Debug("[ERR]        : Failed to initialize handle.\r\n");
    }
  }
}

STK_ERRCODE STK_GetMemStat(u32 module, u32* allocations, u32* releases) {
  if (allocations == nullptr || releases == nullptr) {
    log::Debug("[ERR]        : MemAppCnt(%p) or FreeMemCnt(%p) is NULL.\r\n", allocations, releases);
    return kAdpNullArgument;
  }
  if (module >= kModuleCount) {
    log::Debug("[ERR]        : Invalid module name, ModuleId: %d\r\n", module);
    return kAdpBadParameter;
  }
  *allocations = g_astThreadInfo[module].MallocCount;
  *releases = g_astThreadInfo[module].FreeCount;
  return kOk;
}

STK_ERRCODE STK_GetModuleName(u32 module, char* name) {
  if (name == nullptr) return kNullArgument;
  if (module >= kModuleCount) return kBadParameter;
  STK_SAL_THREAD_INFO_S& entry = g_astThreadInfo[module];
  if (g_stSalLocaVar.ThreadCount >= kModuleCount || entry.Name[0] != '\0') return kFailed;

  CopyText(entry.Name, g_aszModuleName[module]);
  CopyText(name, pub::kModuleNameSize, g_aszModuleName[module]);
  entry.Module = module;
  return kOk;
}

STK_ERRCODE STK_PthreadCreate(u32 module, STK_THREAD_ENTRY_FUNC entry, u32 /*unused*/, u32* thread_id) {
  if (thread_id == nullptr || entry == nullptr) {
    log::Debug("[ERR]        : ThreadId or thread entry function is NULL\r\n");
    return kNullArgument;
  }
  *thread_id = 0;

  // A thread that gets no entry in the table still runs, without a name.
  char name[pub::kModuleNameSize] = {};
  const bool has_entry = STK_GetModuleName(module, name) == kOk;
  if (const u32 rc = CreateTask(name, entry, thread_id); rc != kOk) {
    if (!has_entry) {
      log::Debug("[ERR]        : Create failed, Ret: %u, enModule: %d, szThreadName: %s\r\n", rc, module, name);
      return kFailed;
    }
    log::Debug("[ERR]        : Create the thread(%s) failed, enModule: %d, Ret: %u.\r\n", name, module, rc);
    CopyText(g_astThreadInfo[module].Name, "");
    g_astThreadInfo[module].Module = kModuleCount;
    return kFailed;
  }

  const u32 count = ++g_stSalLocaVar.ThreadCount;
  if (has_entry) g_astThreadInfo[module].ThreadId = *thread_id;
  log::Debug("[INFO]       : %s create thread, threadid: 0x%x, threadcnt: 0x%x.\r\n", name, *thread_id, count);
  log::Startup("[STK_LOG_SWITCH_STARTUP]%s create thread: %d, ThreadCnt: %lu\r\n", name, *thread_id, count);
  return kOk;
}

void STK_ADP_SetThreadAttr() {
  PSRV_SetTaskAffinity(pub::kHostStackModule);
  const u32 rc = PSRV_SetTaskSchedulePolicy(pub::kHostStackModule, pub::kRoundRobinPolicy, pub::kThreadPriority);
  log::Debug("[INFO]       : Set thread priority return %d, ModuleId: %u, SchedMode: %u, TaskPrio: %d.\r\n", rc,
             pub::kHostStackModule, pub::kRoundRobinPolicy, pub::kThreadPriority);
}

void STK_SetThreadName(const char* name) {
  if (name == nullptr) return;
  char kernel_name[16];
  CopyText(kernel_name, name);
  if (const int rc = prctl(PR_SET_NAME, kernel_name, 0L, 0L, 0L); rc != 0) {
    log::Debug("[ERR]        : Failed to set thread name: %s, iRet: %d\r\n", kernel_name, rc);
  }
}

void STK_SetThreadInfoToTmon(const char* name) {
  if (name == nullptr) return;
  const i32 tid = static_cast<i32>(syscall(SYS_gettid));
  if (TMON_Reg_Thread_Info(tid, name) != kOk) {
    log::Key(": Failed to reg thread info to tmon, tid is %d, name is %s\r\n", tid, name);
  }
}

void STK_SetThreadCore(u32 core) {
  if (!kUsableCores.Contains(core)) {
    log::Debug("[ERR]        : Invalid cpu core no, CPUNO: %u\r\n", core);
    return;
  }
  cpu_set_t cores;
  CPU_ZERO(&cores);
  CPU_SET(core, &cores);
  sched_setaffinity(0, sizeof(cores), &cores);
}

}  // namespace swarm
