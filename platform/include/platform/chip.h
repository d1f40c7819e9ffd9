#pragma once

// The switching-chip driver: result codes, module IDs, port settings, blocks and counters. Frames, trunks, groups and
// ACLs have headers of their own. A `unit` is a chip, a `port` that chip's own port number; port 0 is the CPU.

#include <array>
#include <bit>

#include "platform/api.h"
#include "platform/ports.h"

inline constexpr int32_t FE_E_NONE = 0;
inline constexpr int32_t FE_E_INTERNAL = -1;
inline constexpr int32_t FE_E_UNIT = -3;
inline constexpr int32_t FE_E_PARAM = -4;
inline constexpr int32_t FE_E_NOT_FOUND = -7;
inline constexpr int32_t FE_E_EXISTS = -8;
inline constexpr int32_t FE_E_RESOURCE = -14;
inline constexpr int32_t FE_E_PORT = -18;

namespace platform {

inline constexpr uint32_t kCpuPort = 0;

struct OwnModule {
  uint8_t Reserved0[4];
  uint8_t ModId;  // the unit's first module ID
  uint8_t Reserved5[7];
};
static_assert(sizeof(OwnModule) == 12);
static_assert(offsetof(OwnModule, ModId) == 4);

// The length of both lists of FE_XGS_STK_GET_SRC_MOD_INGRESS_MASK_BLOCK.
inline constexpr uint32_t kBlockReadBackEntries = 16;

// Kinds of flooded frames.
inline constexpr uint32_t kFloodAll = 1;
inline constexpr uint32_t kFloodBroadcast = 2;
inline constexpr uint32_t kFloodUnknownUnicast = 4;
inline constexpr uint32_t kFloodUnknownMulticast = 8;

inline constexpr uint32_t kFabricLookupMode = 3;

struct StackCounters {
  uint32_t Words[69];
};
static_assert(sizeof(StackCounters) == 276);

// A native 64-bit count of a driver block, which aligns it to four bytes on every CPU.
class DriverCount {
 public:
  DriverCount() = default;
  constexpr DriverCount(uint64_t value) : words_(std::bit_cast<Words>(value)) {}
  constexpr operator uint64_t() const { return std::bit_cast<uint64_t>(words_); }

 private:
  using Words = std::array<uint32_t, 2>;
  Words words_;
};

// The driver fills all 44 bytes of a queue's statistics.
struct QueueCounters {
  DriverCount Total;
  uint8_t Reserved8[8];
  DriverCount Discard;
  uint8_t Reserved24[20];
};
static_assert(sizeof(QueueCounters) == 44);
static_assert(offsetof(QueueCounters, Total) == 0 && offsetof(QueueCounters, Discard) == 16);

}  // namespace platform

// The number of chips.
PLATFORM_API uint32_t FE_XGS_GetUnitNum();

// Module IDs.
PLATFORM_API int32_t FE_XGS_STK_GET_MY_MODID(uint32_t unit, platform::OwnModule* module);
// Hands the board's module IDs to all its chips, starting at `unit`.
PLATFORM_API int32_t FE_XGS_STK_SET_MY_MODID(uint32_t unit, uint32_t count, const uint32_t* mod_ids);
// `count` is the number of module IDs that the board needs, at most 4.
PLATFORM_API int32_t FE_XGS_STK_GET_MODID_INFO(uint32_t unit, uint32_t* count, uint32_t* highest_mod_id,
                                               uint32_t* ports_per_module);
// Writes one entry of `highest_ports` for each module ID of the board, at most 4.
PLATFORM_API int32_t FE_XGS_STACK_GetAllModportMax(uint32_t unit, uint32_t* module_count, uint32_t* highest_ports);

// Blocks: 1 blocks, 0 forwards.
PLATFORM_API int32_t FE_XGS_STK_SetSTPBlock(uint32_t unit, uint32_t port, uint32_t block);
PLATFORM_API int32_t FE_XGS_STK_GET_STP_STATE(uint32_t unit, uint32_t port, uint32_t* blocked);
// Whether frames from the module are dropped as they enter the port.
PLATFORM_API int32_t FE_XGS_STK_SetBlock(uint32_t unit, uint32_t port, uint32_t source_mod, uint32_t block);
PLATFORM_API int32_t FE_XGS_STK_GET_SRC_MOD_INGRESS_MASK_BLOCK(uint32_t unit, uint32_t port, uint32_t* mod_ids,
                                                               uint32_t* blocked);
// Whether floods of one kind that enter `in_port` are kept from leaving by `out_port`.
PLATFORM_API int32_t FE_XGS_PORT_SetFloodBlock(uint32_t unit, uint32_t flags, uint32_t in_port, uint32_t out_port,
                                               uint32_t kind, uint32_t block);

// Ports.
PLATFORM_API int32_t FE_XGS_PORT_GetInternalLbPort(uint32_t unit, uint32_t* port);
PLATFORM_API int32_t FE_XGS_PORT_GET_LINK_FAULT(uint32_t unit, uint32_t port, uint32_t* up, uint32_t* local_fault,
                                                uint32_t* remote_fault);
// Keeps the unit's service ports from being opened again.
PLATFORM_API int32_t FE_XGS_PORT_SetEnable_flag_X(uint32_t unit);
PLATFORM_API int32_t FE_XGS_PortIsDivide(uint32_t unit, uint32_t port, uint32_t* divided);
PLATFORM_API int32_t FE_XGS_MAC_SetPortMacLearningMode(uint32_t unit, uint32_t port, uint32_t mode);
PLATFORM_API int32_t FE_XGS_MAC_SetPortStaticMove(uint32_t unit, uint32_t port, uint32_t mode);
PLATFORM_API int32_t FE_XGS_IPMC_SetHgL2Enable(uint32_t unit, uint32_t port, uint32_t enable);
PLATFORM_API int32_t FE_XGS_STACK_SetPortLookupMode(uint32_t unit, uint32_t port, uint32_t mode, uint32_t enable);
PLATFORM_API int32_t FE_XGS_QOS_STACK_CHANGE_FABRIC_SCHE(uint32_t unit, uint32_t port, uint32_t schedule);
PLATFORM_API int32_t FE_XGS_STK_SetLedMode(uint32_t unit, uint32_t port, uint32_t on);

// Port numbering. TB and TP are a module ID and a port of that module.
// Not 0 on a cell-fabric board, which the two conversions after it do not serve.
PLATFORM_API uint32_t FE_XGS_GetBoardTypeOutDune();
PLATFORM_API uint32_t FE_XGS_Get_Unit_By_Tb_Tp(uint16_t tb, uint16_t tp);
PLATFORM_API uint32_t FE_XGS_GetPortByTbTp(uint16_t tb, uint16_t tp);
PLATFORM_API int32_t FE_XGS_UnitPort_2_CardPort(uint32_t unit, uint32_t port, platform::PortName* name);

// Counters and dumps.
PLATFORM_API int32_t FE_XGS_NI_GetStackCounter(platform::StackCounters* counters);
PLATFORM_API int32_t FE_XGS_QOS_GetPortQueueStat(uint32_t unit, uint32_t port, uint32_t queue, uint32_t flags,
                                                 platform::QueueCounters* counters);
PLATFORM_API int32_t FE_XGS_STK_Get_OP_PORT_TOTAL_COUNT_CELLr(uint32_t unit, uint32_t port, uint32_t* cells);
// Each hands over a terminated text, to be released with FE_XGS_STACK_SdkFreeMem.
PLATFORM_API int32_t FE_XGS_STACK_DumpPortInfo(uint32_t unit, uint32_t port, char** text, uint32_t* length);
PLATFORM_API int32_t FE_XGS_STACK_DumpChipInfo(uint32_t unit, char** text, uint32_t* length);
PLATFORM_API void FE_XGS_STACK_SdkFreeMem(char* text);
