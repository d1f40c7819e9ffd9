#pragma once

// The switching-chip driver: ACL groups and entries. Each pipe of a chip has its own.

#include "platform/chip.h"

namespace platform {

// The fields that a group looks at, as three words of flags.
struct AclMatch {
  uint32_t Ports;
  uint32_t Frame;
  uint32_t Stack;
};
inline constexpr uint32_t kMatchInPorts = 0x200;           // AclMatch::Ports, AclEntry::MatchPorts
inline constexpr uint32_t kMatchSourcePort = 0x400;        // AclMatch::Ports
inline constexpr uint32_t kMatchFrameFormat = 0x01400000;  // AclMatch::Frame
inline constexpr uint32_t kMatchOpcode = 0x10;             // AclMatch::Stack, AclEntry::MatchStack
inline constexpr uint32_t kMatchUserField = 0x8000;        // AclMatch::Stack, AclEntry::MatchStack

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
static_assert(sizeof(AclPortMap) == 16);

// The driver's group record. The bytes that the library does not set are the driver's and stay zero.
struct AclGroup {
  AclMatch Match;
  uint8_t Reserved1[20];
  uint32_t Stage;
  uint32_t Priority;
  uint32_t GroupId;
  uint8_t Reserved2[1696];
};
static_assert(sizeof(AclGroup) == 1740);
static_assert(offsetof(AclGroup, Match.Frame) == 4 && offsetof(AclGroup, Match.Stack) == 8);
static_assert(offsetof(AclGroup, Stage) == 32 && offsetof(AclGroup, Priority) == 36);
static_assert(offsetof(AclGroup, GroupId) == 40);

// The driver's entry record, of the ACL functions below. The bytes that the library does not set are the driver's
// and stay zero.
struct AclEntry {
  uint32_t MatchPorts;
  uint8_t Reserved1[4];
  uint32_t MatchStack;
  uint8_t Reserved2[256];
  // The user field: a word of the frame.
  uint8_t UserFieldBase;
  uint8_t UserFieldCount;
  uint8_t Reserved3[10];
  uint32_t UserFieldOffset;
  uint8_t Reserved4[4];
  uint32_t UserFieldValue;
  uint32_t UserFieldMask;
  uint8_t Reserved5[436];
  AclPortMap InPorts;
  uint8_t Reserved6[96];
  uint8_t Opcode;
  uint8_t OpcodeMask;
  uint8_t Reserved7[150];

  AclActions Actions;
  uint8_t Reserved8[4];
  AclPortMap EgressMask;  // the ports by which a matching frame may not leave
  uint8_t Reserved9[68];
  uint8_t CpuQueue;
  uint8_t Reserved10[263];
  uint32_t RedirectTarget;  // the module ID in the upper 16 bits, the port in the lower
  uint8_t Reserved11[24];

  uint32_t GroupId;
  uint32_t Priority;
  uint32_t EntryId;  // written by the driver when it adds the entry
  uint8_t Reserved12[2];
  uint8_t Install;
  uint8_t Counted;
  uint8_t Reserved13[4];
  uint32_t Stage;
  uint32_t NewLayout;  // 1 on a device that uses the new rule layout
  uint8_t Reserved14[32];
};
static_assert(sizeof(AclEntry) == 1448);
static_assert(offsetof(AclEntry, MatchPorts) == 0 && offsetof(AclEntry, MatchStack) == 8);
static_assert(offsetof(AclEntry, UserFieldBase) == 268 && offsetof(AclEntry, UserFieldCount) == 269);
static_assert(offsetof(AclEntry, UserFieldOffset) == 280 && offsetof(AclEntry, UserFieldValue) == 288);
static_assert(offsetof(AclEntry, UserFieldMask) == 292);
static_assert(offsetof(AclEntry, InPorts) == 0x2DC);
static_assert(offsetof(AclEntry, Opcode) == 0x34C && offsetof(AclEntry, OpcodeMask) == 0x34D);
static_assert(offsetof(AclEntry, Actions.Queueing) == 996 && offsetof(AclEntry, Actions.Forwarding) == 1000);
static_assert(offsetof(AclEntry, Actions.Masking) == 0x3EC);
static_assert(offsetof(AclEntry, EgressMask) == 0x3F4);
static_assert(offsetof(AclEntry, CpuQueue) == 1096 && offsetof(AclEntry, RedirectTarget) == 1360);
static_assert(offsetof(AclEntry, GroupId) == 1388 && offsetof(AclEntry, Priority) == 1392);
static_assert(offsetof(AclEntry, EntryId) == 0x574);
static_assert(offsetof(AclEntry, Install) == 0x57A && offsetof(AclEntry, Counted) == 0x57B);
static_assert(offsetof(AclEntry, Stage) == 1408 && offsetof(AclEntry, NewLayout) == 0x584);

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
