#pragma once

// The switching chips of the powered board.

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include "platform/chip_acl.h"
#include "platform/chip_frames.h"
#include "standin/chip_tables.h"
#include "standin/journal.h"
#include "standin/models.h"

namespace standin {

inline constexpr uint32_t kVlans = 4096;

// The driver reads and fills these records whole, at the sizes that it was built with, whatever the caller declared.
inline constexpr size_t kTxDescriptorSize = 252;
inline constexpr size_t kQueueStatSize = 44;
inline constexpr size_t kQueueBytesAt = 8;
inline constexpr size_t kRouteTableSize = 272;
// Entry number n of the route read-back shows the route of module ID 4 n.
inline constexpr uint32_t kModulesPerRouteEntry = 4;
inline constexpr size_t kOwnModuleSize = 12;
// The group records hold three and two list addresses, which are 32-bit words on the board and move the fields after
// them where addresses are wider.
inline constexpr size_t kLayer2GroupPortsSize = sizeof(void*) == 4 ? 40 : 56;
inline constexpr size_t kIpGroupPortsSize = sizeof(void*) == 4 ? 112 : 128;
inline constexpr uint32_t kGroups = 8192;

struct Failover {
  uint32_t Trunk = 0;
  uint32_t HashType = 0;
  std::vector<uint32_t> Backups;  // none while it is off
};

struct PortSettings {
  Bits<kVlans> Vlans;
  Bits<kVlans> TaggedVlans;
  Bits<kGroups> IpGroups;
  standin::Failover Failover;
  std::optional<uint32_t> BaseTrunk;
  uint32_t LearningMode = 0;
  uint32_t StaticMove = 0;
  uint32_t HiGigLayer2 = 0;
  bool FabricLookup = false;
  bool FabricSchedule = false;
  bool Led = false;
  uint64_t FramesSent = 0;
  uint64_t BytesSent = 0;
  uint64_t FramesDropped = 0;  // addressed to the port while its link was down
};

struct EthernetTrunk {
  using Member = std::pair<uint32_t, uint32_t>;  // module ID and port

  std::set<Member> Members;
  std::set<Member> Enabled;
  uint32_t HashType = 0;
};

struct AclRule {
  uint32_t Pipe;
  platform::AclEntry Entry;
};

// All that a chip has been told besides its forwarding tables.
struct UnitSettings {
  std::vector<uint32_t> ModIds;
  std::map<uint32_t, PortSettings> Ports;  // those that were ever touched
  Bits<kVlans> Vlans;
  std::map<uint32_t, PortSet> Layer2Groups;
  Bits<kGroups> IpGroups;
  std::map<uint32_t, uint32_t> TrunkHashModes;
  uint32_t HashOffset = 0;
  uint32_t HashFunction = 0;
  std::map<uint32_t, EthernetTrunk> EthernetTrunks;
  std::map<std::pair<uint32_t, uint32_t>, platform::AclGroup> AclGroups;  // by group ID and pipe
  std::map<uint32_t, AclRule> AclRules;                                   // by entry ID
  std::map<uint32_t, uint32_t> PortRoutes;  // modules reached by a port of their own instead of trunks
  bool CpuRateGroup = false;
  bool CpuEgressMask = false;
};

// Copies of the present state.
ChipTables Tables();
// Moves on whenever the chips or the ports are held, so that while it stands still Tables() gives the same.
uint32_t TablesVersion();
UnitSettings Settings(uint32_t unit = 0);
PortTable TableOf(ChipPort port);
PortSettings SettingsOf(ChipPort port);
std::vector<uint32_t> TrunkMembers(uint32_t trunk, uint32_t unit = 0);
std::vector<uint32_t> RoutesTo(uint32_t mod_id, uint32_t unit = 0);

// A frame that the driver took from the library.
struct SentFrame {
  uint32_t Unit;
  std::vector<uint32_t> Ports;  // by which it left: those addressed whose links are up, blocked or not
  platform::TxDescriptor Descriptor;
  std::vector<uint8_t> Bytes;
};
inline Journal<SentFrame>& SentFrames() { return Journal<SentFrame>::Instance(); }

// Hands a frame to the library's receive callback, in the calling thread, and gives its result. The frame is lost when
// the port's link is down or no callback is registered.
std::optional<uint32_t> ReceiveFrame(ChipPort port, std::vector<uint8_t> frame);

}  // namespace standin
