// What the management process is told about the stack, held against the chip's own tables.

#include <set>
#include <string>

#include "base/log.h"
#include "lcm/mng/block_info.h"
#include "lcm/mng/queries.h"
#include "lcm/report/dumps.h"
#include "lcm/report/snapshot.h"
#include "lcm/row_fixture.h"
#include "lcm/statistics.h"
#include "pub/mng/reports.h"

namespace swarm {
namespace {

using namespace lcm;

// Members 2 to 5. Member 3 is behind stack port 1 on two cables, member 5 behind stack port 2 on one.
class StackPicture : public RowFixture {
 protected:
  // The master sits opposite member 2 in the ring 2, 3, 4, 5, two hops away either way round, so
  // it is not a direct neighbour on either stack port.
  static constexpr u32 kMaster = 4;
  enum Shape : u32 { kRing = 0, kChain = 1 };

  // OnChip and AsAnswered each fill one of these, and Expect compares both with the same expected
  // value, so a field that only one side could fill would break the comparison.
  struct PortPicture {
    u32 Neighbour;
    Ids Carrying;       // 1 for each member port that carries traffic
    std::string Drops;  // "ALL", a member's ID, or nothing
    Ids Leads;          // to these members
    bool operator==(const PortPicture&) const = default;

    friend std::ostream& operator<<(std::ostream& out, const PortPicture& port) {
      return out << "neighbour " << port.Neighbour << ", carrying " << ::testing::PrintToString(port.Carrying)
                 << ", drops '" << port.Drops << "', leads to " << ::testing::PrintToString(port.Leads);
    }
  };

  // State, role, assignment and master are set before the sync, since a member that is not yet
  // assigned does not take one. Afterwards the ring is in its first phase, with both stack ports
  // still dropping everything.
  static void JoinRing() {
    StartOnChip();
    test::OpenManagementChannel();
    Plug(1, 0, MacOf(3), 3);
    Plug(1, 1, MacOf(3), 3);
    Plug(2, 0, MacOf(5), 5);
    Self().State = STK_STATE_RUNNING;
    Self().LocalRole = STK_ROLE_SLAVE;
    Self().Assigned = 1;
    STK_PRO_GetStkSwitchGlobalInfo()->ActiveMasterStackId = kMaster;
    SyncRing(kRingBlocking);
  }

  // Each call sends the same ring of four, and only the phase differs, so what changes between two
  // calls comes from the phase.
  static void SyncRing(RingFormation phase) {
    struct Packet {
      STK_PKT_HEAD_S Head;
      STK_CTRL_WORD_S Ctrl;
      Sync Body;
    };
    auto sync = Arriving<Packet>(kLcmPktTopoSync, kStackPort1);
    sync.Body = Ring(4);
    sync.Body.SendId = kSendToAllMembers;
    sync.Body.MsgSubType = kTopoSync;
    sync.Body.RingPhase = phase;
    Dispatch(sync);
  }

  // The link manager is made to look at the ports at once, as no timer runs here to find the lost
  // link.
  static void Pull(u32 stack_port, u32 index) {
    test::LinkDown(PortOf(stack_port, index));
    STK_LCM_TorPortPhyStateCheck();
  }

  static std::string DroppedBy(STK_PANEL_PORT port) {
    const standin::PortTable table = standin::TableOf(test::ChipPortOf(port));
    if (table.StpBlocked) return "ALL";
    std::set<u32> members;
    // A member's module IDs start at four times its ID, so 20, 21 and 22 all divide down to member
    // 5, and the set keeps it once.
    for (const u32 mod_id : table.BlockedSources.List()) members.insert(mod_id / ModIdOf(1));
    std::string text;
    for (const u32 member : members) text += (text.empty() ? "" : ",") + std::to_string(member);
    return text;
  }

  // A chip knows nothing of neighbours.
  static PortPicture OnChip(u32 stack_port, u32 neighbour) {
    // The drops are read from the first member port only. The neighbour is just the caller's
    // expected value handed through, so only the management answers really test it.
    PortPicture port{neighbour, {IsInTrunk(stack_port, 0), IsInTrunk(stack_port, 1)}, DroppedBy(PortOf(stack_port))};
    for (const u32 member : MemberIds()) {
      // Stack port 1 is trunk 0. The route must match exactly: a member with no route, or with
      // routes over both trunks, counts for neither port.
      if (standin::RoutesTo(ModIdOf(member)) == Ids{stack_port - 1}) port.Leads.push_back(member);
    }
    return port;
  }

  static void ReadTopologyAnswer(u32 stack_port, PortPicture& port) {
    struct Section {
      be32 LinkState, ProState, Neighbour, Count, Port[32], Link[32], Protocol[32];
    };
    const test::Bytes answer = Ask(kLcmMngGetTopoInfo, kContext, pub::kMngTopology);
    // The sections follow a 24-byte head, one for each stack port. A section is 4 + 3 * 32 = 100
    // words, so that of stack port 2 starts at byte 24 + 400 = 424.
    const auto section = test::As<Section>(answer, 24 + (stack_port - 1) * sizeof(Section));
    port.Neighbour = section.Neighbour;
    EXPECT_EQ(section.ProState, section.Neighbour != 0);
    // The expected pictures list two member ports for each stack port, so the count must be 2 even
    // where a single cable is plugged.
    for (u32 index = 0; index < section.Count; ++index) {
      const STK_PANEL_PORT member = PortOf(stack_port, index);
      EXPECT_EQ(section.Port[index], member);
      EXPECT_EQ(section.Link[index], test::StateOf(member).LinkUp());
      port.Carrying.push_back(section.Protocol[index]);

      const pub::Request<pub::LinkQuery> query{{stack_port, member}, kContext};
      const auto link = test::As<pub::LinkQuery>(Ask(kLcmMngGetLinkTopoInfo, query, pub::kMngLinkTopology), 8);
      EXPECT_EQ(link.ProState, section.Protocol[index]);
      // A member port that is down names no peer, even while the stack port still reaches its
      // neighbour over the other cable: with the second cable to member 3 pulled, that port
      // answers 0 and the first answers 3.
      EXPECT_EQ(link.PeerStackId, link.ProState == kPortUp ? port.Neighbour : 0);
    }
  }

  static PortPicture AsAnswered(u32 stack_port) {
    PortPicture port{};
    ReadTopologyAnswer(stack_port, port);

    const BlockInfoRequest blocks{.StackId = kOwnId, .Context = kContext};
    for (const auto& entry : EntriesOf<BlockInfoEntry>(Ask(kLcmMngBlockInfo, blocks, pub::kMngBlockInfo))) {
      // Entries are joined without a separator, so a second entry for the same port makes the text
      // differ from the expected one.
      if (entry.StackPort == stack_port) port.Drops += entry.BlockSrc;
    }

    const DiagnoseRequest routes{.ModuleType = kDiagnoseLinkManager, .RequestId = kDiagTopology, .Context = kContext};
    const test::Bytes dump = Ask(kLcmMngDiagnose, routes, pub::kMngDiagnose);
    const std::string text(dump.begin(), dump.end());
    for (const u32 member : MemberIds()) {
      // The row must match the dump's column widths and line end exactly, or the member is
      // silently missing from Leads and the comparison fails.
      const log::Text row("%9u %15u/%u\r\n", member, stack_port, stack_port);
      if (text.find(row.c_str()) != std::string::npos) port.Leads.push_back(member);
    }
    return port;
  }

  static void Expect(const char* when, Shape shape, const PortPicture& port1, const PortPicture& port2) {
    SCOPED_TRACE(when);
    const test::Bytes stack = Ask(kLcmMngGetStackInfo, kContext, pub::kMngStackInfo);
    EXPECT_EQ((Ids{WordAt(stack, 8), WordAt(stack, 12), WordAt(stack, 16), WordAt(stack, 24)}),
              (Ids{kMaster, kOwnId, STK_ROLE_SLAVE, shape}));
    EXPECT_EQ(test::As<Mac>(stack, 32), MacOf(kOwnId));
    for (const auto& [number, expected] : {std::pair{kStackPort1, port1}, {kStackPort2, port2}}) {
      EXPECT_EQ(OnChip(number, expected.Neighbour), expected) << "stack port " << number;
      EXPECT_EQ(AsAnswered(number), expected) << "stack port " << number;
    }
  }
};

TEST_F(StackPicture, TheAnswersFollowTheChipAsARingFormsAndBreaks) {
  JoinRing();
  Expect("a new ring", kRing, {3, {1, 1}, "ALL", {3}}, {5, {1, 0}, "ALL", {4, 5}});
  SyncRing(kRingOpening);
  SyncRing(kRingSettled);
  // Members 4 and 5 are routed through stack port 2 and member 3 through stack port 1. Each port
  // now drops only one member's traffic, where the first phase dropped all.
  Expect("acknowledged by all", kRing, {3, {1, 1}, "5", {3}}, {5, {1, 0}, "4", {4, 5}});
  Pull(1, 1);
  Expect("one of two cables pulled", kRing, {3, {1, 0}, "5", {3}}, {5, {1, 0}, "4", {4, 5}});
  Pull(2, 0);
  // The pulled cable was the only one on stack port 2, so all three members move behind stack port
  // 1, which stops dropping member 5. Stack port 2 is a dead end and drops everything.
  Expect("the ring broken", kChain, {3, {1, 0}, "", {3, 4, 5}}, {0, {0, 0}, "ALL", {}});
}

TEST_F(StackPicture, TheFullSnapshotShowsTheChipsBlocksAndRoutes) {
  JoinRing();
  SyncRing(kRingOpening);
  STK_RecordPortAndRouteInfo(STK_LCM_GetStatistic(), kSnapshotFull);
  const std::string text = test::LogText(log::kOtherStream);
  size_t at = 0;
  for (const char* line : {"TopoType: 2", "stackport 1: (0 ; 1, 5)", "BlockSrcSlot: 5", "stackport 2: (0 ; 1, 4)",
                           "BlockSrcSlot: 4", "SDK:", "[ 3, 1]", "[ 4, 2]", "D.---", "E.---", "finish logging"}) {
    // Each search starts where the last match began, so the lines must appear in this order.
    at = text.find(line, at);
    ASSERT_NE(at, std::string::npos) << line;
  }
}

}  // namespace
}  // namespace swarm
