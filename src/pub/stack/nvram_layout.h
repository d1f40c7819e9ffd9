// The format of the NVRAM store. Its blocks are big-endian in memory too, because the configuration travels in packets.
#pragma once

#include "base/types.h"
#include "base/wire.h"

namespace swarm {
namespace cfg {

inline constexpr char kNvramDevice[] = "/dev/nvram";
inline constexpr u32 kNvramSize = 2048;

inline constexpr u32 kMaxMemberPorts = 64;       // the member list of the configuration block
inline constexpr u32 kMaxLogicPortMembers = 32;  // the list of one logical stack port
inline constexpr u32 kMaxStackModePorts = 254;   // the member list of a port-extension device, and the report list
inline constexpr u32 kFreePort = 0xFFFFFFFF;     // an unused entry of any port list
inline constexpr u32 kVlanCount = 10;
inline constexpr u32 kUpgradeTextSize = 32;

inline constexpr u32 kBlockMagic = 0x12345678;
inline constexpr u16 kSectionMagic = 0x1234;
inline constexpr u32 kStoredEnable = 0x33334444;  // "stacking enabled" in NVRAM ...
inline constexpr u32 kImageEnable = 1;            // ... and in the image
// The normal stack link, over panel ports, and the default; the configuration text and the boot environment call it
// "linecard". Members with any other word link through the SIP ports of their main boards.
inline constexpr u32 kStackModeNormal = 0x55556666;
inline constexpr u32 kStackModeMainBoard = 0;
inline constexpr u32 kNvramVersion1 = 0xA5A50001;
inline constexpr u32 kNvramVersionCurrent = 0xA5A50004;

inline constexpr u32 kDefaultStackId = 1;
inline constexpr u8 kNoOldStackId = 0xFF;  // in the old stack ID's row
inline constexpr u32 kNoDomain = 0xFFFFFFFF;
inline constexpr u32 kMaxDomain = 65535;
inline constexpr u32 kDefaultPriority = 100;
inline constexpr u32 kMaxPriority = 255;
inline constexpr u32 kMaxLinkType = 1;
inline constexpr u32 kMaxStoredVlan = 4093;
inline constexpr u32 kMaxCompetitionDelay = 60;

constexpr bool IsDomain(u32 domain) { return domain >= 1 && domain <= kMaxDomain; }
constexpr bool IsPriority(u32 priority) { return priority >= 1 && priority <= kMaxPriority; }

// Lengths of the sections that are moved as one piece.
inline constexpr u32 kAttributeSectionSize = 192;
inline constexpr u32 kMemberPortSectionSize = 260;

inline constexpr u32 kModIdEntries = 256;
inline constexpr u32 kModIdEntriesInUse = 68;  // the Count that the library writes
inline constexpr u8 kModIdNeverUsed = 0xFF;

}  // namespace cfg

struct STK_NVRAM_LOGIC_PORT_S {
  be16 Magic;
  u8 StackPortID;  // the port's own number once the configuration text has created it, else 0
  u8 TotalNum;
  be32 MemPort[cfg::kMaxLogicPortMembers];
};
static_assert(sizeof(STK_NVRAM_LOGIC_PORT_S) == 132);

// The configuration block, at offset 0 of the store.
struct STK_NVRAM_CFG_S {
  be32 Magic;
  be32 Reserved1;
  be32 DomainID;
  be32 Enable;
  be32 StackID;  // in the image of a leaf, its slot
  be32 Priority;
  be32 LinkType;
  be32 StackMode;
  be32 Vlan[cfg::kVlanCount];
  be32 Reserved9;
  be32 PreActiveStackID;
  be32 Reserved11;
  be32 StkFastUpgradeFlag;
  char StkFastUpgradeVer[cfg::kUpgradeTextSize];  // the three texts need not be terminated
  char StkFastUpgradeFile[cfg::kUpgradeTextSize];
  char StkFastUpgradeLastFile[cfg::kUpgradeTextSize];
  be32 NVRAMVersion;
  u8 LeafNegoResult;
  u8 ChassisRole;
  u8 CompetitionDelay;
  u8 Reserved19;
  be32 Reserved20;
  be16 MemPortMagic;
  u8 TotalNum;  // on a port-extension device it counts g_auiStackModePort, and so may exceed MemPort
  u8 OldStackID;
  be32 MemPort[cfg::kMaxMemberPorts];
  u8 Reserved25[16];
  STK_NVRAM_LOGIC_PORT_S LogicPort1;
  STK_NVRAM_LOGIC_PORT_S LogicPort2;
  u8 Reserved34[8];

  // The section of logical stack port 1 or 2.
  STK_NVRAM_LOGIC_PORT_S& LogicPort(u32 number) { return number == 1 ? LogicPort1 : LogicPort2; }
  const STK_NVRAM_LOGIC_PORT_S& LogicPort(u32 number) const { return number == 1 ? LogicPort1 : LogicPort2; }
};
static_assert(sizeof(STK_NVRAM_CFG_S) == 744);
static_assert(offsetof(STK_NVRAM_CFG_S, Reserved20) == cfg::kAttributeSectionSize);
static_assert(offsetof(STK_NVRAM_CFG_S, MemPort) == 200);
static_assert(offsetof(STK_NVRAM_CFG_S, LogicPort1) == 472);

// The member-port section on its own, as STK_ReadPhyPortConfig and STK_WritePhyPortConfig move it.
struct STK_NVRAM_PHY_PORT_S {
  be16 MemPortMagic;
  u8 TotalNum;
  u8 OldStackID;
  be32 MemPort[cfg::kMaxMemberPorts];
};
static_assert(sizeof(STK_NVRAM_PHY_PORT_S) == cfg::kMemberPortSectionSize);

struct STK_NVRAM_MODID_ENTRY_S {
  u8 ModId;   // repeats the index
  u8 SlotId;  // 0 once the module ID has been given back
};

// The module-ID block, right behind the configuration block: which leaf slot holds each module ID.
struct STK_NVRAM_MODID_S {
  be32 Crc;  // over Count and the first Count entries
  be32 Count;
  STK_NVRAM_MODID_ENTRY_S Entry[cfg::kModIdEntries];
};
static_assert(sizeof(STK_NVRAM_MODID_S) == 520);

namespace cfg {

// The number of a row of the store, carrying the type of what the row holds.
template <class Stored>
struct Row {
  u32 number;
  constexpr operator u32() const { return number; }
};

inline constexpr u32 kRowCount = 39;

inline constexpr Row<be32> kRowMagic{0};
inline constexpr Row<be32> kRowDomainId{2};
inline constexpr Row<be32> kRowEnable{3};
inline constexpr Row<be32> kRowStackId{4};
inline constexpr Row<be32> kRowPriority{5};
inline constexpr Row<be32> kRowLinkType{6};
inline constexpr Row<be32> kRowStackMode{7};
inline constexpr Row<be32[kVlanCount]> kRowVlan{8};
inline constexpr Row<be32> kRowPreActiveStackId{10};
inline constexpr Row<be32> kRowFastUpgradeFlag{12};
inline constexpr Row<char[kUpgradeTextSize]> kRowFastUpgradeVer{13};
inline constexpr Row<char[kUpgradeTextSize]> kRowFastUpgradeFile{14};
inline constexpr Row<char[kUpgradeTextSize]> kRowFastUpgradeLastFile{15};
inline constexpr Row<be32> kRowVersion{16};
inline constexpr Row<u8> kRowLeafNegoResult{17};
inline constexpr Row<u8[2]> kRowRoleAndDelay{18};
inline constexpr Row<be16> kRowMemPortMagic{21};
inline constexpr Row<u8> kRowTotalNum{22};
inline constexpr Row<u8> kRowOldStackId{23};
inline constexpr Row<be32[kMaxMemberPorts]> kRowMemPort{24};
inline constexpr Row<be32> kRowModIdCrc{35};
inline constexpr Row<be32> kRowModIdCount{36};
inline constexpr Row<STK_NVRAM_MODID_ENTRY_S[kModIdEntries - 1]> kRowModIdEntries{37};
inline constexpr Row<STK_NVRAM_MODID_ENTRY_S> kRowModIdLastEntry{38};

struct LogicPortRows {
  Row<be16> Magic;
  Row<u8> StackPortID;
  Row<u8> TotalNum;
  Row<be32[kMaxLogicPortMembers]> MemPort;
};

// The rows of logical stack port 1 or 2.
constexpr LogicPortRows RowsOfLogicPort(u32 number) {
  return number == 1 ? LogicPortRows{{26}, {27}, {28}, {29}} : LogicPortRows{{30}, {31}, {32}, {33}};
}

}  // namespace cfg
}  // namespace swarm
