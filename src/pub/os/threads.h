#pragma once

#include <cstring>

#include "base/codes.h"
#include "base/memory.h"
#include "base/types.h"

namespace swarm {

namespace pub {

inline constexpr u32 kModuleNameSize = 32;
inline constexpr u32 kNoThread = 0xFFFFFFFF;

// How the host schedules the library's threads.
inline constexpr u32 kHostStackModule = 9;
inline constexpr u32 kRoundRobinPolicy = 2;
inline constexpr u32 kThreadPriority = 85;

}  // namespace pub

// A module's entry in the thread table. It is in use once it has a name.
struct STK_SAL_THREAD_INFO_S {
  u32 ThreadId;
  u32 Module;
  char Name[pub::kModuleNameSize + 1];
  u32 MallocCount;
  u32 FreeCount;
  u32 TimersCreated;
  u32 TimersDeleted;
  u32 TimerIds[20];
  u32 MemoryHandle;

  void FreeTimerIds() { std::memset(TimerIds, 0xFF, sizeof(TimerIds)); }
};

struct STK_SAL_LOCAL_VAR_S {
  u32 ThreadCount;
  u32 SendFailed;  // for another reason than a full queue
  u32 SendTooLong;
  u32 SendBadQueueId;
  u32 SendQueueFull;
  u32 Spare;
};

using STK_THREAD_ENTRY_FUNC = void (*)();

STK_API const char g_aszModuleName[kModuleCount][pub::kModuleNameSize];
STK_API STK_SAL_THREAD_INFO_S g_astThreadInfo[kModuleCount];
STK_API STK_SAL_LOCAL_VAR_S g_stSalLocaVar;

STK_API STK_ERRCODE STK_SalGlobalInit();
STK_API void STK_ModuleHandleInit();
STK_API STK_ERRCODE STK_GetMemStat(u32 module, u32* allocations, u32* releases);

// Claims the module's entry for a thread. `name` holds kModuleNameSize bytes.
STK_API STK_ERRCODE STK_GetModuleName(u32 module, char* name);
STK_API STK_ERRCODE STK_PthreadCreate(u32 module, STK_THREAD_ENTRY_FUNC entry, u32 unused, u32* thread_id);

// These act on the calling thread.
STK_API void STK_ADP_SetThreadAttr();
STK_API void STK_SetThreadName(const char* name);
STK_API void STK_SetThreadInfoToTmon(const char* name);
STK_API void STK_SetThreadCore(u32 core);

}  // namespace swarm
