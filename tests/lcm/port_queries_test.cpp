/*
 * Checks the read-only queries that other threads make of the stack-port and member-port records.
 * SetStates writes chosen states straight into the records, and the tests then compare the
 * answers, the error codes and what happens to the caller's variables on failure. Output variables
 * start with odd values such as 9 or 0xAAAA, so that a result that was written can be told from
 * one left alone.
 */
#include "lcm/flags.h"
#include "lcm/link_fixture.h"
#include "lcm/queries.h"

namespace swarm {
namespace {

using namespace lcm;

// What the host and the other threads ask of the link manager's stack-port and member-port records.
class PortQueries : public LinkFixture {
 protected:
  void SetUp() override { Start(); }

  // Belongs to no member record, so the lookups have to fail for it.
  static constexpr u32 kNoPort = 0x0F0F;

  // Member 0 of stack port 1 up and reported, member 1 up but not yet reported; stack port 2 all down.
  static void SetStates() {
    SetState(Member(kStackPort1, 0), kPortUp, kReportedUp, kNegWork, 0x0203);
    // kReportedUp + 1 and kNegWork - 1 just differ from the reported and working states; member 1
    // thereby takes the other branch of each comparison.
    SetState(Member(kStackPort1, 1), kPortUp, kReportedUp + 1, kNegWork - 1, 0x0204);
    Local().Port(kStackPort1).ProState = kPortUp;
    Local().Port(kStackPort1).PeerVersion = 0x0300;
  }

  static void SetState(STK_LCM_MEMPORT_S& member, u32 state, u32 reported, u32 negotiation, u32 version) {
    member.ProState = state;
    member.ReportState = reported;
    member.NegState = negotiation;
    member.PeerVersion = version;
  }
};

TEST_F(PortQueries, AMemberPortAnswersWithItsOwnRecord) {
  SetStates();
  struct Row {
    STK_PANEL_PORT Port;
    STK_ERRCODE Code;
    u32 StackPort;
    u32 State;
    u32 Unreported;
    STK_ERRCODE NegotiationFlag;
    u32 Version;
  };
  // A member is unreported only if it is up as well, so the down port gives 0. The negotiation
  // flag is kFailed for member 0, which is in kNegWork, and kOk for the two that are not; a port
  // without a record gives kFailed too.
  const Row rows[] = {
      {PortOf(1, 0), kOk, 1, kPortUp, 0, kFailed, 0x0203},
      {PortOf(1, 1), kOk, 1, kPortUp, 1, kOk, 0x0204},
      {PortOf(2, 1), kOk, 2, kPortDown, 0, kOk, 0},
      {kNoPort, kLcmCallFailed, 0, kPortDown, 0, kFailed, 0xAAAA},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << std::hex << row.Port);
    u8 stack_port = 9;
    u32 state = 9;
    u32 unreported = 9;
    EXPECT_EQ(STK_GetOnlyPortState(row.Port, &stack_port, &state, &unreported), row.Code);
    // An unknown port does not leave these three at 9: they are set to 0, kPortDown and 0 along
    // with the error.
    EXPECT_EQ(stack_port, row.StackPort);
    EXPECT_EQ(state, row.State);
    EXPECT_EQ(unreported, row.Unreported);
    EXPECT_EQ(STK_CM_GetLinkNegotiationDelTrapFlag(row.Port), row.NegotiationFlag);

    u32 version = 0xAAAA;
    // For an unknown port this query fails with kFailed rather than kLcmCallFailed, and unlike the
    // one above it leaves the output untouched.
    EXPECT_EQ(STK_LCM_GetPeerVersionByPort(row.Port, &version), row.Code == kOk ? kOk : kFailed);
    EXPECT_EQ(version, row.Version);
  }
  u8 stack_port = 0;
  u32 state = 0;
  EXPECT_EQ(STK_GetOnlyPortState(PortOf(1), &stack_port, &state, nullptr), kLcmNullArgument);
  EXPECT_EQ(STK_LCM_GetPeerVersionByPort(PortOf(1), nullptr), kNullArgument);
}

TEST_F(PortQueries, TheDownListHoldsEveryDownMemberAndMayBeEmpty) {
  SetStates();
  STK_PANEL_PORT ports[kMaxMemberPorts] = {};
  u32 count = 9;
  EXPECT_EQ(STK_GetAllProDownPhyportByStackport(kStackPort1, ports, &count), kOk);
  EXPECT_EQ(count, 0U);
  // The two lists treat emptiness differently: no member down is a normal answer, but no member up
  // is an error. Both set the count to 0.
  EXPECT_EQ(STK_GetAllProUpPhyportByStackport(kStackPort2, ports, &count), kLcmCallFailed);
  EXPECT_EQ(count, 0U);

  EXPECT_EQ(STK_GetAllProDownPhyportByStackport(kStackPort2, ports, &count), kOk);
  ASSERT_EQ(count, 2U);
  EXPECT_EQ(ports[0], PortOf(2, 0));
  EXPECT_EQ(ports[1], PortOf(2, 1));

  // Stack port 3 does not exist and has an error code different from that of a null list.
  EXPECT_EQ(STK_GetAllProDownPhyportByStackport(3, ports, &count), LcmError(0x214));
  EXPECT_EQ(STK_GetAllProDownPhyportByStackport(kStackPort1, nullptr, &count), kLcmNullArgument);
}

TEST_F(PortQueries, TheChipsStackPortsAreAskedOfTheBoardMasterOnly) {
  SetStates();
  struct Row {
    u32 ChipPort;
    test::ControlBoard Board;
    u32 State;
  };
  for (const auto& [chip_port, board, expected] :
       {Row{kSipChipPort1, test::ControlBoard::kMaster, kPortUp},
        Row{kSipChipPort1 + 1, test::ControlBoard::kMaster, kPortDown},
        Row{kSipChipPort1 + 1, test::ControlBoard::kSlave, kPortUp}, Row{5, test::ControlBoard::kMaster, kPortUp}}) {
    SCOPED_TRACE(chip_port);
    test::PlayControlBoard(board);
    u32 state = 9;
    EXPECT_EQ(STK_LCM_GetLSWPortProState(0, chip_port, &state), kOk);
    EXPECT_EQ(state, expected);
  }
  u32 state = 9;
  // Only chip 0 is accepted; for another chip the state keeps its 9.
  EXPECT_EQ(STK_LCM_GetLSWPortProState(1, kSipChipPort1, &state), kFailed);
  EXPECT_EQ(state, 9U);
  EXPECT_TRUE(test::Logged("[ERR][LCM]   : Wrong ChipID(1)\r\n\r\n"));
  EXPECT_EQ(STK_LCM_GetLSWPortProState(0, kSipChipPort1, nullptr), kLcmNullArgument);
}

TEST_F(PortQueries, AStackPortGivesItsPeersVersionOnlyWhileItIsUp) {
  SetStates();
  u32 version = 7;
  EXPECT_EQ(STK_LCM_GetPeerVersionByLogPort(kStackPort1, &version), kOk);
  EXPECT_EQ(version, 0x0300U);

  version = 7;
  // A stack port that is down gives an error of its own, distinct from the kFailed for one that
  // does not exist, and the version stays 7.
  EXPECT_EQ(STK_LCM_GetPeerVersionByLogPort(kStackPort2, &version), 0x113U);
  EXPECT_EQ(version, 7U);
  EXPECT_EQ(STK_LCM_GetPeerVersionByLogPort(3, &version), kFailed);
  EXPECT_TRUE(test::Logged("[ERR][LCM]   : Failed to query stack port info, stackPort: 3\r\n"));
  EXPECT_EQ(STK_LCM_GetPeerVersionByLogPort(kStackPort1, nullptr), kNullArgument);
}

TEST_F(PortQueries, ABlockIsReportedForItsSourceAndChangesNothing) {
  STK_LCM_STACKPORT_S& port = Local().Port(kStackPort2);
  port.SrcModBlockSrcSlot = 4;
  struct Row {
    u32 Blocked;
    u8 StackPort;
    u32 Source;
    u32 Answer;
  };
  // The answer is 1 only when the port is blocked and the source matches its stored slot, 4. The
  // other rows each change one thing: the source, the block state, or the stack port, where 1 has
  // no such block and 3 does not exist.
  for (const auto& [blocked, stack_port, source, answer] :
       {Row{kBlocked, 2, 4, 1}, Row{kBlocked, 2, 5, 0}, Row{kUnblocked, 2, 4, 0}, Row{kBlocked, 1, 4, 0},
        Row{kBlocked, 3, 4, 0}}) {
    port.SrcModBlockState = blocked;
    // Despite its name the function only answers, as the checks below confirm. The u8 is widened
    // for the message because it would print as a character.
    EXPECT_EQ(STK_LCM_SetPortBlock(stack_port, source), answer) << int{stack_port} << " " << source;
    EXPECT_EQ(port.SrcModBlockState, blocked);
    EXPECT_EQ(port.SrcModBlockSrcSlot, 4U);
  }
}

}  // namespace
}  // namespace swarm
