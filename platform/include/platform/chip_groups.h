#pragma once

// The switching-chip driver: VLANs and multicast groups.

#include "platform/chip.h"

namespace platform {

// Kinds of multicast group; each kind has its own IDs.
inline constexpr uint32_t kLayer2Group = 0;
inline constexpr uint32_t kIpGroup = 1;

// Each of the three lists has Count entries.
struct Layer2GroupPorts {
  uint32_t GroupId;
  uint32_t Count;
  const uint32_t* IsTrunk;  // 0 for a port
  const uint32_t* Units;
  const uint32_t* Ports;
  uint16_t VlanId;
};

inline constexpr uint32_t kIpGroupAdd = 0;
inline constexpr uint32_t kIpGroupRemove = 1;

struct IpGroupPorts {
  uint32_t Count;
  const uint32_t* Units;
  const uint32_t* Ports;
  uint32_t GroupId;
  uint32_t Operation;  // kIpGroupAdd or kIpGroupRemove
  uint32_t IsHiGig;    // 1 for stack ports
  uint16_t VlanId;
};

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
