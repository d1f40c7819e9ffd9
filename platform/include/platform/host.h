#pragma once

// The host process: memory, the heartbeat monitor, start-up stamps, reboot, registrations and CPU load.

#include "platform/api.h"

namespace platform {

// The host's number for the stacking library, and the entry of g_aucKernMemPt that names its memory partition.
inline constexpr uint32_t kStackComponent = 498;
inline constexpr size_t kStackPartitionIndex = 3;

inline constexpr uint32_t kStampCategoryStack = 4;

// A milestone of the start-up. The caller sets Id; KERN_StartupStampGetTime sets the time. The bytes that the
// library does not set are the host's and stay zero.
struct Stamp {
  uint32_t Flags;  // 0
  uint8_t Reserved1[72];
  uint32_t Seconds;
  uint32_t Nanoseconds;
  uint32_t Id;
};
static_assert(offsetof(Stamp, Flags) == 0);
static_assert(offsetof(Stamp, Seconds) == 0x4C && offsetof(Stamp, Id) == 0x54);
static_assert(sizeof(Stamp) == 0x58);

// Where a stamp was made. All zeros stands for the calling board.
struct StampOrigin {
  uint32_t Words[3];
};
static_assert(sizeof(StampOrigin) == 12);

struct RebootTime {
  uint16_t Year;
  uint8_t Month;
  uint8_t Day;
  uint8_t Hour;
  uint8_t Minute;
  uint8_t Second;
  uint8_t Reserved;
};
static_assert(sizeof(RebootTime) == 8);
static_assert(offsetof(RebootTime, Month) == 2 && offsetof(RebootTime, Second) == 6);

using BoardStateHandler = uint32_t (*)(uint32_t state);
using BackupReadyHandler = void (*)(uint32_t state);
using PreExitHook = void (*)();

}  // namespace platform

PLATFORM_API uint8_t g_aucKernMemPt[8];

PLATFORM_API uint32_t KERN_HandleInitialize(uint32_t component, uint32_t module, uint32_t* handle);
// The memory is not cleared. NULL when there is none.
PLATFORM_API void* KERN_Malloc_F(uint32_t handle, uint8_t partition, uint32_t size, const char* file, uint32_t line);
PLATFORM_API uint32_t KERN_Free_F(void* memory, const char* file, uint32_t line);

// Watches the calling thread until KERN_StopHeartToMon. The limits are in seconds.
PLATFORM_API uint32_t KERN_SetHeartMon(uint32_t* handle, uint32_t period, uint32_t warning_limit, uint32_t fatal_limit);
PLATFORM_API uint32_t KERN_SetHeartMonExceptionPolicy(uint32_t handle, uint32_t policy);
PLATFORM_API uint32_t KERN_StopHeartToMon(uint32_t* handle);

PLATFORM_API uint32_t KERN_StartupStampGetTime(platform::Stamp* stamp);
PLATFORM_API uint32_t KERN_StartupStampAdd(uint32_t category, uint32_t flags, const platform::StampOrigin* origin,
                                           const platform::Stamp* stamp, const char* format, ...) PLATFORM_PRINTF(5, 6);

// Tells the boot loader that the coming reboot is not a failed start.
PLATFORM_API uint32_t KERN_DecreaseBootTryCnt();
// Comes back only when the host declines to reboot.
PLATFORM_API uint32_t KERN_RebootOS(uint32_t cause, const platform::RebootTime* time);

// The board type under which the board is sold; it differs from the driver's on a pack board.
PLATFORM_API uint32_t KERN_GetBoardServiceType(uint32_t* type);

PLATFORM_API uint32_t BoardSAState_HandlerReg(platform::BoardStateHandler handler);
PLATFORM_API uint32_t Product_BackupReadyRegister(uint32_t kind, platform::BackupReadyHandler handler);
PLATFORM_API uint32_t SRV_PreLocExitHookReg(platform::PreExitHook hook);

// Tells the peer-synchronisation library where the system master is.
PLATFORM_API uint32_t CONCORD_SystemsMaster(uint32_t chassis, uint32_t slot);

PLATFORM_API uint32_t OSK_CpupCoreNumGet();
// The average load of all cores, in hundredths.
PLATFORM_API uint32_t OSK_CpupUseRateGet();
// The load of one core, in ten-thousandths.
PLATFORM_API uint32_t OSK_CpupCoreUseRateGet(uint32_t core, uint32_t* rate);
