#pragma once

// The ACL and multicast-group records that the chip driver was handed, as it read them.

#include <cstdint>
#include <vector>

#include "platform/chip_acl.h"
#include "standin/journal.h"

namespace standin {

// One call of an ACL entry function, with the whole record that it took.
struct AclCall {
  const char* Function;
  uint32_t Unit;
  uint32_t Pipe;
  uint32_t EntryId;    // 0 where the call names none
  uint32_t Operation;  // of FE_XGS_ACL_UpdateEntry
  platform::AclEntry Record;
};
inline Journal<AclCall>& AclCalls() { return Journal<AclCall>::Instance(); }

struct ListedPort {
  uint32_t IsTrunk;
  uint32_t Unit;
  uint32_t Port;
};

// One call of FE_XGS_L2MC_AddOutPortByMCID, FE_XGS_L2MC_DelOutPortByMCID or FE_XGS_IPMC_ConfigPorts.
struct GroupPortsCall {
  uint32_t Unit = 0;
  uint32_t Kind = 0;  // platform::kLayer2Group or platform::kIpGroup
  uint32_t GroupId = 0;
  uint32_t Flags = 0;  // of a layer-2 record
  uint32_t Count = 0;
  std::vector<ListedPort> Ports;
  uint32_t Operation = 0;  // of an IP record
  uint32_t IsHiGig = 0;    // of an IP record
  uint16_t VlanId = 0;
  std::vector<uint8_t> Bytes;  // the whole record
};
inline Journal<GroupPortsCall>& GroupPortsCalls() { return Journal<GroupPortsCall>::Instance(); }

}  // namespace standin
