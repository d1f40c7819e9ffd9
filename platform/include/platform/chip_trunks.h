#pragma once

// The switching-chip driver: HiGig trunks, the routes over them, and Ethernet trunks.

#include "platform/chip.h"

namespace platform {

inline constexpr uint32_t kMaxFailoverPorts = 16;

// Which trunks take over from the trunk that shares their ports.
struct TrunkOverrides {
  uint32_t Count;
  uint32_t TrunkIds[32];
  uint32_t Enable[32];
};
static_assert(sizeof(TrunkOverrides) == 260);
static_assert(offsetof(TrunkOverrides, TrunkIds) == 4);
static_assert(offsetof(TrunkOverrides, Enable) == 132);

inline constexpr uint32_t kRouteToPort = 0;
inline constexpr uint32_t kRouteToTrunk = 1;
struct RouteTarget {
  uint32_t Kind;     // kRouteToTrunk or kRouteToPort
  uint32_t TrunkId;  // or the port
};
static_assert(sizeof(RouteTarget) == 8);

// The routes toward the members 1 to 16, as the driver fills them: entry n - 1 is valid for member n when its number
// is n. Which module IDs of the member it stands for is the driver's.
inline constexpr uint32_t kRouteTableEntries = 16;
inline constexpr uint32_t kRouteNumberShift = 2;  // the entry's number sits in the top six bits of its byte
struct RouteTable {
  uint8_t Reserved0[16];
  struct Entry {
    uint8_t Valid;  // 1
    uint8_t Reserved1;
    uint8_t IsTrunk;  // 1
    uint8_t Reserved3;
    uint8_t TrunkId;
    uint8_t Reserved5[8];
    uint8_t Number;  // counted from 1, shifted by kRouteNumberShift
    uint8_t Reserved14[2];
  } Entries[kRouteTableEntries];
};
static_assert(sizeof(RouteTable::Entry) == 16);
static_assert(offsetof(RouteTable::Entry, Valid) == 0 && offsetof(RouteTable::Entry, IsTrunk) == 2);
static_assert(offsetof(RouteTable::Entry, TrunkId) == 4);
static_assert(offsetof(RouteTable::Entry, Number) == 13);
static_assert(sizeof(RouteTable) == 272);
static_assert(offsetof(RouteTable, Entries) == 16);

// The most trunks that FE_XGS_STK_GetModportMap reports.
inline constexpr uint32_t kMaxTrunksPerRoute = 2;

struct ModulePorts {
  uint32_t Count;
  uint32_t ModIds[64];
  uint32_t Ports[64];
};
static_assert(sizeof(ModulePorts) == 516);
static_assert(offsetof(ModulePorts, Ports) == 260);

struct EthTrunkPorts {
  uint32_t Reserved;
  ModulePorts New;      // what an enable or a disable concerns
  ModulePorts Changed;  // what is added or removed
  ModulePorts All;      // every port that is up afterwards
};
static_assert(sizeof(EthTrunkPorts) == 1552);
static_assert(offsetof(EthTrunkPorts, New) == 4);
static_assert(offsetof(EthTrunkPorts, Changed) == 520);
static_assert(offsetof(EthTrunkPorts, All) == 1036);

}  // namespace platform

// HiGig trunks.
PLATFORM_API int32_t FE_XGS_STK_CreateTrunk(uint32_t unit, uint32_t trunk);
PLATFORM_API int32_t FE_XGS_STK_TrunkAddPort(uint32_t unit, uint32_t trunk, uint32_t port);
PLATFORM_API int32_t FE_XGS_STK_TrunkDelPort(uint32_t unit, uint32_t trunk, uint32_t port);
PLATFORM_API int32_t FE_XGS_STK_CheckPortInrunk(uint32_t unit, uint32_t trunk, uint32_t port, uint32_t* member);
// Replaces the trunk's members.
PLATFORM_API int32_t FE_XGS_STK_AddPortInHgtrunk(uint32_t unit, uint32_t trunk, const uint32_t* ports, uint32_t count);
PLATFORM_API int32_t FE_XGS_STACK_SetPortHigigTrunk(uint32_t unit, uint32_t port, uint32_t trunk);
PLATFORM_API int32_t FE_XGS_STK_OverrideBmpSet(uint32_t unit, const platform::TrunkOverrides* overrides);
// The ports that take the traffic of `port` the moment it fails. `backups` may be NULL when `count` is 0.
PLATFORM_API int32_t FE_XGS_STACK_HgTrunkFailoverSet(uint32_t unit, uint32_t port, uint32_t trunk, uint32_t hash_type,
                                                     uint32_t enable, uint32_t count, const uint32_t* backups);
PLATFORM_API int32_t FE_XGS_STK_SetTrunkHashMode(uint32_t unit, uint32_t trunk, uint32_t mode);
PLATFORM_API int32_t FE_XGS_STK_SetTrunkHashOffset(uint32_t unit, uint32_t offset);
PLATFORM_API int32_t FE_XGS_STK_SetTrunkHashFunction(uint32_t unit, uint32_t function);

// Routes. A module ID may be routed over several trunks at once.
PLATFORM_API int32_t FE_XGS_STK_AddRouteTrunk(uint32_t unit, uint32_t trunk, uint32_t dest_mod);
PLATFORM_API int32_t FE_XGS_STK_DelRouteTrunk(uint32_t unit, uint32_t trunk, uint32_t dest_mod);
// Replaces every route of the module ID.
PLATFORM_API int32_t FE_XGS_STK_SetModPortTrunkOrPort(uint32_t unit, uint32_t dest_mod,
                                                      const platform::RouteTarget* target);
PLATFORM_API int32_t FE_XGS_STK_GetModportMap(uint32_t unit, uint32_t dest_mod, uint32_t* trunks, uint32_t* count);
PLATFORM_API int32_t FE_XGS_STK_GET_MODPORT_MAP_SW_TABLE(uint32_t unit, platform::RouteTable* table);

// Ethernet trunks.
PLATFORM_API int32_t FE_XGS_TRUNK_CreateGroup(uint32_t unit, uint32_t trunk);
PLATFORM_API int32_t FE_XGS_TRUNK_DeleteGroup(uint32_t unit, uint32_t trunk);
PLATFORM_API int32_t FE_XGS_TRUNK_AddPort(uint32_t unit, uint32_t trunk, const platform::EthTrunkPorts* ports);
PLATFORM_API int32_t FE_XGS_TRUNK_EnablePort(uint32_t unit, uint32_t trunk, const platform::EthTrunkPorts* ports);
PLATFORM_API int32_t FE_XGS_TRUNK_RemovePort(uint32_t unit, uint32_t trunk, const platform::EthTrunkPorts* ports);
PLATFORM_API int32_t FE_XGS_TRUNK_DisablePort(uint32_t unit, uint32_t trunk, const platform::EthTrunkPorts* ports);
PLATFORM_API int32_t FE_XGS_TRUNK_SetFlowDistributeMode(uint32_t unit, uint32_t trunk, uint32_t hash_type);
