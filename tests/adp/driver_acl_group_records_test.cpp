// The chip driver reads the ACL and group records that the library hands it by its own offsets.

#include <algorithm>
#include <functional>

#include "adp/chip/groups.h"
#include "adp/chip/isolation.h"
#include "adp/chip/vlans.h"
#include "platform/chip_groups.h"
#include "running_switch.h"
#include "standin/driver_records.h"
#include "support/record_bytes.h"
#include "vstk/common/adaptation/tipc.h"
#include "vstk/common/chip/isolate_acl.h"

namespace swarm {
namespace {

using test::At;

// Byte offsets in the ACL record of the two port maps, the one matched on entry and the one
// applied on exit.
constexpr size_t kIngressMap = 0x2DC;
constexpr size_t kEgressMap = 0x3F4;
constexpr u32 kFabricGroup = 9;

u32 ChipPort(u32 index) { return test::ChipPortOf(test::StackPort(index)).Port; }

// The port's bit in the four words of a map, as the driver reads it.
bool InMap(const platform::AclEntry& record, size_t map, u32 port) {
  // Port 37, for example, is bit 5 of the second word, at map + 4.
  return (At<u32>(record, map + 4 * (port / 32)) >> port % 32 & 1) != 0;
}

// Counting the bits of the whole map shows that no port besides the expected one is set, which
// InMap alone cannot tell.
u32 MapBits(const platform::AclEntry& record, size_t map) {
  u32 bits = 0;
  for (size_t word = 0; word < 4; ++word) bits += __builtin_popcount(At<u32>(record, map + 4 * word));
  return bits;
}

TEST(DriverRecords, IsolationEntriesCarryTheirFieldsWhereTheDriverReadsThem) {
  test::PowerOn({.DeviceType = 11});
  test::LoadIdentity();
  // Has to be set before the entries are made, since each record carries the choice of layout at
  // 0x584.
  g_bIsNewAclRule = 1;
  ASSERT_EQ(VSTK_ADP_CreateIsolateAclEntry(), kOk);
  const std::vector<standin::AclCall> created = standin::AclCalls().Take();
  // Three types with two sequences each, on one pipe.
  ASSERT_EQ(created.size(), 3U * 2);
  for (u32 call = 0; call < created.size(); ++call) {
    // Calls come type by type with both sequences together: call 3 is type 1, sequence 1, with
    // opcode 3 and entry ID 4.
    const u32 type = call / 2;
    const platform::AclEntry& record = created[call].Record;
    EXPECT_STREQ(created[call].Function, "xgs_acl_addrule_broad_isolote");
    EXPECT_EQ(At<u32>(record, 8), platform::kMatchOpcode);
    EXPECT_EQ(At<u8>(record, 0x34C), 2 + type) << "the opcode of isolation type " << type;
    EXPECT_EQ(At<u8>(record, 0x34D), 0xFF);
    EXPECT_EQ(At<u32>(record, 0x584), 1U) << "the new rule layout";
    // The driver writes the new ID into the record, and the library must keep it under the right
    // type and sequence for later updates.
    EXPECT_EQ(VSTK_ADP_GetIsolateAclEntryId(type, call % 2, 0), call + 1) << "as the driver wrote it at 0x574";
  }

  const STK_PANEL_PORT in_ports[adp::kIsolationPorts] = {test::StackPort(0)};
  // The 0 in front is an empty place; the bit count below shows that it adds no port to the map.
  const STK_PANEL_PORT out_ports[adp::kIsolationPorts] = {0, test::StackPort(3)};
  for (u32 round = 0; round < 2; ++round) {
    ASSERT_EQ(VSTK_ADP_AddIsolateAclEntry(in_ports, out_ports), kOk);
    // Each type's entry of sequence 0 (IDs 1, 3, 5) is written in two steps; the second round writes sequence 1
    // (2, 4, 6) and then clears sequence 0 with empty maps.
    const std::vector<standin::AclCall> calls = standin::AclCalls().Take();
    // The first round finds nothing to clear and makes 6 calls; the second adds a clearing step
    // for each type and makes 9.
    const u32 per_type = round == 0 ? 2 : 3;
    ASSERT_EQ(calls.size(), 3 * per_type);
    for (u32 index = 0; index < calls.size(); ++index) {
      const standin::AclCall& call = calls[index];
      SCOPED_TRACE(testing::Message() << "round " << round << ", entry " << call.EntryId);
      // With two steps per type the remainder stays below 2, so no call of the first round counts
      // as cleared.
      const bool cleared = index % per_type == 2;
      const platform::AclEntry& record = call.Record;
      EXPECT_STREQ(call.Function, "FE_XGS_ACL_UpdateEntry");
      // Sequence 0 has the odd IDs. They are written in the first round and cleared in the second,
      // while the second round's new maps go to the even ones.
      EXPECT_EQ(call.EntryId % 2, round == 0 || cleared ? 1U : 0U);
      // The middle step updates the actions. Filling and clearing both go through an update of the
      // match part.
      EXPECT_EQ(call.Operation, index % per_type == 1 ? platform::kAclUpdateActions : platform::kAclUpdateMatch);
      EXPECT_EQ(At<u32>(record, 0), platform::kMatchInPorts);
      EXPECT_EQ(At<u32>(record, 0x3EC), platform::kActionEgressMask);
      EXPECT_EQ(At<u8>(record, 0x57A), 1);
      EXPECT_EQ(At<u8>(record, 0x57B), 0);
      // Both maps are present in both writing steps, whichever part the operation names.
      EXPECT_EQ(InMap(record, kIngressMap, ChipPort(0)), !cleared);
      EXPECT_EQ(InMap(record, kEgressMap, ChipPort(3)), !cleared);
      // Two bits in total mean one port in each map.
      EXPECT_EQ(MapBits(record, kIngressMap) + MapBits(record, kEgressMap), cleared ? 0U : 2U);
    }
  }
}

TEST(DriverRecords, GroupJoinsListThePortWhereTheDriverReadsIt) {
  test::PowerOn({.DeviceType = 42});
  test::LoadIdentity();
  // The groups must exist before a port can join them.
  STK_CreateL2MCGroup(adp::kStackGroup);
  STK_CreateL2MCGroup(kFabricGroup);
  ASSERT_EQ(STK_CreateMulicastGroup(), kOk);
  FE_XGS_MC_CreateMc(0, 7, platform::kIpGroup);
  const STK_PANEL_PORT port = test::StackPort(0);
  const auto chip = test::ChipPortOf(port);

  struct Join {
    const char* Name;
    std::function<STK_ERRCODE()> Call;
    u32 Group;
    u16 Vlan;
    standin::ListedPort Listed;
  };
  // Three library calls that end in the same driver function but differ in group, VLAN and listed
  // port. The last one lists the CPU port on unit 0 instead of a panel port.
  const Join layer2_joins[] = {
      {"stack group",
       [&] { return STK_AddDelPortInL2MCGroup(port, adp::kJoinGroup); },
       adp::kStackGroup,
       adp::kStackVlan,
       {0, chip.Unit, chip.Port}},
      {"group 1022",
       [&] { return STK_PortAddDelMCGroup(port, adp::kJoinGroup); },
       adp::kStackTipcGroup,
       adp::kDefaultVlan,
       {0, chip.Unit, chip.Port}},
      {"fabric group of the CPU",
       [] { return VSTK_PortAddDelTipcGroup(vstk::kCpuPort, kFabricGroup, vstk::kTipcGroupAdd); },
       kFabricGroup,
       adp::kDefaultVlan,
       {0, 0, platform::kCpuPort}},
  };
  for (const Join& join : layer2_joins) {
    SCOPED_TRACE(join.Name);
    // Drops the calls recorded so far, so that exactly one remains to be judged for each join.
    standin::GroupPortsCalls().Clear();
    ASSERT_EQ(join.Call(), kOk);
    const std::vector<standin::GroupPortsCall> calls = standin::GroupPortsCalls().Take();
    ASSERT_EQ(calls.size(), 1U);
    const standin::GroupPortsCall& call = calls[0];
    EXPECT_EQ(call.Kind, platform::kLayer2Group);
    ASSERT_EQ(call.Ports.size(), 1U);
    EXPECT_EQ(call.Ports[0].IsTrunk, 0U);
    EXPECT_EQ(call.Ports[0].Unit, join.Listed.Unit);
    EXPECT_EQ(call.Ports[0].Port, join.Listed.Port);
    EXPECT_EQ(At<u32>(call.Bytes, 0), join.Group);
    EXPECT_EQ(At<u32>(call.Bytes, 4), 0U);
    EXPECT_EQ(At<u32>(call.Bytes, 8), 1U) << "one port listed";
    EXPECT_EQ(call.VlanId, join.Vlan);
    // The offsets past the first fields hold only where pointers take 4 bytes, so a 64-bit build
    // skips these checks.
    if constexpr (sizeof(void*) == 4) {
      EXPECT_EQ(call.Bytes.size(), 40U);
      EXPECT_EQ(At<u16>(call.Bytes, 30), join.Vlan);
      test::Bytes unnamed = call.Bytes;
      // Blanks the bytes already accounted for, the first 24 and the VLAN at 30; whatever is left
      // of the 40 must be zero, so stray stack contents in the record would fail here.
      std::fill(unnamed.begin(), unnamed.begin() + 24, 0);
      unnamed[30] = unnamed[31] = 0;
      EXPECT_EQ(unnamed, test::Bytes(40)) << "no byte that the driver does not name is set";
    }
  }
  EXPECT_TRUE(standin::Settings(chip.Unit).Layer2Groups.at(adp::kStackGroup).Has(chip.Port));

  standin::GroupPortsCalls().Clear();
  ASSERT_EQ(STK_CpuPortJoinL2MCGroup(adp::kStackGroup), kOk);
  const std::vector<standin::GroupPortsCall> cpu_joins = standin::GroupPortsCalls().Take();
  // A CPU port join goes to both chips, but only unit 0 lists a port, so the call for unit 1
  // carries a count of 0.
  ASSERT_EQ(cpu_joins.size(), 2U);
  for (u32 unit : {0, 1}) {
    EXPECT_EQ(cpu_joins[unit].Unit, unit);
    EXPECT_EQ(At<u32>(cpu_joins[unit].Bytes, 8), unit == 0 ? 1U : 0U) << "the second chip lists no port";
  }

  standin::GroupPortsCalls().Clear();
  ASSERT_EQ(STK_XGS_AddDelPhyPortInMCGroup(port, 7, platform::kIpGroupAdd), kOk);
  const standin::GroupPortsCall ip = standin::GroupPortsCalls().Take().at(0);
  EXPECT_EQ(ip.Kind, platform::kIpGroup);
  ASSERT_EQ(ip.Ports.size(), 1U);
  EXPECT_EQ(ip.Ports[0].Unit, chip.Unit);
  EXPECT_EQ(ip.Ports[0].Port, chip.Port);
  // The IP group record keeps its port count at 56, not at 8 as the layer 2 record does.
  EXPECT_EQ(At<u32>(ip.Bytes, 56), 1U) << "one port listed";
  EXPECT_EQ(ip.GroupId, 7U);
  EXPECT_EQ(ip.Operation, platform::kIpGroupAdd);
  EXPECT_EQ(ip.IsHiGig, 1U);
  EXPECT_EQ(ip.VlanId, 0);
  if constexpr (sizeof(void*) == 4) {
    EXPECT_EQ(ip.Bytes.size(), 112U);
    EXPECT_EQ(At<u32>(ip.Bytes, 80), 7U);
    EXPECT_EQ(At<u32>(ip.Bytes, 84), platform::kIpGroupAdd);
    EXPECT_EQ(At<u32>(ip.Bytes, 88), 1U);
    EXPECT_EQ(At<u16>(ip.Bytes, 100), 0);
    test::Bytes unnamed = ip.Bytes;
    // Clears the count and what follows it up to 67, then the group, operation and HiGig fields
    // from 80 to 91. The VLAN at 100 needs no clearing, as it is already 0.
    std::fill(unnamed.begin() + 56, unnamed.begin() + 68, 0);
    std::fill(unnamed.begin() + 80, unnamed.begin() + 92, 0);
    EXPECT_EQ(unnamed, test::Bytes(112)) << "no byte that the driver does not name is set";
  }
  EXPECT_TRUE(standin::SettingsOf(chip).IpGroups.Has(7));
}

}  // namespace
}  // namespace swarm
