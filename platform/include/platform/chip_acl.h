#pragma once

// The switching-chip driver: ACL groups and entries. Each pipe of a chip has its own.

#include "platform/chip.h"

namespace platform {

// The fields that a group or an entry looks at, as three words of flags.
struct AclMatch {
  uint32_t Ports;
  uint32_t Frame;
  uint32_t Stack;
};
inline constexpr uint32_t kMatchInPorts = 0x200;           // AclMatch::Ports
inline constexpr uint32_t kMatchSourcePort = 0x400;        // AclMatch::Ports
inline constexpr uint32_t kMatchFrameFormat = 0x01400000;  // AclMatch::Frame
inline constexpr uint32_t kMatchOpcode = 0x10;             // AclMatch::Stack
inline constexpr uint32_t kMatchUserField = 0x8000;        // AclMatch::Stack

// What an entry does, as three words of flags.
struct AclActions {
  uint32_t Queueing;
  uint32_t Forwarding;
  uint32_t Masking;
};
inline constexpr uint32_t kActionSetCpuQueue = 0x20000;    // AclActions::Queueing
inline constexpr uint32_t kActionRedirect = 0x20000;       // AclActions::Forwarding
inline constexpr uint32_t kActionEgressMask = 0x10000000;  // AclActions::Masking

// Opcodes of the stack head.
inline constexpr uint8_t kOpcodeBroadcast = 2;
inline constexpr uint8_t kOpcodeLayer2Multicast = 3;
inline constexpr uint8_t kOpcodeIpMulticast = 4;

// Bit (port % 32) of word (port / 32).
struct AclPortMap {
  uint32_t Words[4];
};

struct AclGroup {
  AclMatch Match;
  uint32_t Stage;
  uint32_t Priority;
  uint32_t GroupId;
};

struct AclEntry {
  AclMatch Match;
  // The user field: a word of the frame.
  uint8_t UserFieldBase;
  uint8_t UserFieldCount;
  uint32_t UserFieldOffset;
  uint32_t UserFieldValue;
  uint32_t UserFieldMask;
  AclPortMap InPorts;
  uint8_t Opcode;
  uint8_t OpcodeMask;

  AclActions Actions;
  AclPortMap EgressMask;  // the ports by which a matching frame may not leave
  uint8_t CpuQueue;
  uint32_t RedirectTarget;  // the module ID in the upper 16 bits, the port in the lower

  uint32_t GroupId;
  uint32_t Priority;
  uint32_t EntryId;  // written by the driver when it adds the entry
  uint8_t Install;
  uint8_t Counted;
  uint32_t Stage;
  uint32_t NewLayout;  // 1 on a device that uses the new rule layout
};

// Operations of FE_XGS_ACL_UpdateEntry.
inline constexpr uint32_t kAclUpdateActions = 1;
inline constexpr uint32_t kAclUpdateMatch = 10;

}  // namespace platform

PLATFORM_API int32_t FE_XGS_ACL_GetPipeNum(uint32_t unit, uint32_t* count);
PLATFORM_API int32_t FE_XGS_ACL_CreateGroup(uint32_t unit, const platform::AclGroup* group, uint32_t pipe);
PLATFORM_API int32_t FE_XGS_ACL_DestroyGroup(uint32_t unit, uint32_t group_id);
PLATFORM_API int32_t FE_XGS_ACL_AddEntry(uint32_t unit, platform::AclEntry* entry, uint32_t pipe);
PLATFORM_API int32_t FE_XGS_ACL_UpdateEntry(uint32_t unit, uint32_t entry_id, uint32_t operation,
                                            platform::AclEntry* entry, uint32_t pipe);
PLATFORM_API int32_t FE_XGS_ACL_DeleteEntry(uint32_t unit, uint32_t entry_id);

// Adds a flood-isolation entry for one opcode. It matches no port until it is updated.
PLATFORM_API int32_t xgs_acl_addrule_broad_isolote(uint32_t unit, platform::AclEntry* entry, uint32_t pipe);
// Sets (`add` 1) or clears the port's bit in the map.
PLATFORM_API int32_t xgs_acl_CalcPortMapByTbTp(uint32_t add, uint32_t unit, uint32_t port, platform::AclPortMap* map);
// Creates the group that limits the rate of frames to the CPU.
PLATFORM_API int32_t xgs_acl_creat_cpcar_group8bydevice(uint32_t unit);
// Keeps the CPU's floods from leaving by the service ports.
PLATFORM_API int32_t xgs_acl_egressmask_from_cpu(uint32_t unit);
