#pragma once

// Tasks and mutexes. Both are known by 32-bit handles.

#include "platform/api.h"

namespace platform {

using TaskEntry = void (*)();

}  // namespace platform

// `arguments` points to four words.
PLATFORM_API uint32_t OSK_TaskCreate(const char* name, uint32_t* id, platform::TaskEntry entry, uint32_t priority,
                                     uint32_t stack_size, uint32_t flags, const uint32_t* arguments);

// These two act on the calling task. `module` is the host's number of the module that owns it.
PLATFORM_API uint32_t PSRV_SetTaskAffinity(uint32_t module);
PLATFORM_API uint32_t PSRV_SetTaskSchedulePolicy(uint32_t module, uint32_t policy, uint32_t priority);

PLATFORM_API uint32_t TMON_Reg_Thread_Info(int32_t kernel_thread_id, const char* name);

PLATFORM_API uint32_t OSK_MutexInit(uint32_t* mutex, const void* attributes);
PLATFORM_API uint32_t OSK_MutexDestroy(uint32_t* mutex);
PLATFORM_API uint32_t OSK_MutexLock(uint32_t* mutex);
// Fails at once when the mutex is held.
PLATFORM_API uint32_t OSK_MutexTrylock(uint32_t* mutex);
PLATFORM_API uint32_t OSK_MutexUnlock(uint32_t* mutex);
