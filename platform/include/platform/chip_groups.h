#pragma once

// The switching-chip driver: VLANs and multicast groups.

#include "platform/chip.h"

namespace platform {

// Kinds of multicast group; each kind has its own IDs.
inline constexpr uint32_t kLayer2Group = 0;
inline constexpr uint32_t kIpGroup = 1;

// The driver's port record of a layer-2 group. Each of the three lists has Count entries; the list addresses are
// 32-bit words on the board.
struct Layer2GroupPorts {
  uint32_t GroupId;
  uint32_t Flags;  // 0
  uint32_t Count;
  const uint32_t* IsTrunk;  // 0 for a port
  const uint32_t* Units;
  const uint32_t* Ports;
  uint8_t Reserved1[6];
  uint16_t VlanId;
  uint8_t Reserved2[8];
};
static_assert(offsetof(Layer2GroupPorts, Flags) == 4 && offsetof(Layer2GroupPorts, Count) == 8);
static_assert(sizeof(void*) != 4 || sizeof(Layer2GroupPorts) == 40);
static_assert(sizeof(void*) != 4 || offsetof(Layer2GroupPorts, IsTrunk) == 12);
static_assert(sizeof(void*) != 4 || offsetof(Layer2GroupPorts, Units) == 16);
static_assert(sizeof(void*) != 4 || offsetof(Layer2GroupPorts, Ports) == 20);
static_assert(sizeof(void*) != 4 || offsetof(Layer2GroupPorts, VlanId) == 30);

inline constexpr uint32_t kIpGroupAdd = 0;
inline constexpr uint32_t kIpGroupRemove = 1;

// The driver's port record of an IP group. Both lists have Count entries; the list addresses are 32-bit words on the
// board. The bytes that the library does not set are the driver's and stay zero.
struct IpGroupPorts {
  uint8_t Reserved1[56];
  uint32_t Count;
  const uint32_t* Units;
  const uint32_t* Ports;
  uint8_t Reserved2[12];
  uint32_t GroupId;
  uint32_t Operation;  // kIpGroupAdd or kIpGroupRemove
  uint32_t IsHiGig;    // 1 for stack ports
  uint8_t Reserved3[8];
  uint16_t VlanId;  // 0
  uint8_t Reserved4[10];
};
static_assert(offsetof(IpGroupPorts, Count) == 56);
static_assert(sizeof(void*) != 4 || sizeof(IpGroupPorts) == 112);
static_assert(sizeof(void*) != 4 || offsetof(IpGroupPorts, Units) == 60);
static_assert(sizeof(void*) != 4 || offsetof(IpGroupPorts, Ports) == 64);
static_assert(sizeof(void*) != 4 || offsetof(IpGroupPorts, GroupId) == 80);
static_assert(sizeof(void*) != 4 || offsetof(IpGroupPorts, Operation) == 84);
static_assert(sizeof(void*) != 4 || offsetof(IpGroupPorts, IsHiGig) == 88);
static_assert(sizeof(void*) != 4 || offsetof(IpGroupPorts, VlanId) == 100);

}  // namespace platform

PLATFORM_API int32_t FE_XGS_VLAN_Create(uint32_t unit, uint16_t vlan);
PLATFORM_API int32_t FE_XGS_VLAN_AddMember(uint32_t unit, uint32_t port, uint16_t vlan, uint32_t tagged);
PLATFORM_API int32_t FE_XGS_VLAN_DelMember(uint32_t unit, uint32_t port, uint16_t vlan);

PLATFORM_API int32_t FE_XGS_MC_CreateMc(uint32_t unit, uint32_t group, uint32_t kind);
PLATFORM_API int32_t FE_XGS_L2MC_AddOutPortByMCID(uint32_t unit, const platform::Layer2GroupPorts* ports);
PLATFORM_API int32_t FE_XGS_L2MC_DelOutPortByMCID(uint32_t unit, const platform::Layer2GroupPorts* ports);
PLATFORM_API int32_t FE_XGS_IPMC_ConfigPorts(uint32_t unit, const platform::IpGroupPorts* ports);
// Takes the port out of every IP multicast group.
PLATFORM_API int32_t FE_XGS_L3MC_DeleteHg(uint32_t unit, uint32_t port);
