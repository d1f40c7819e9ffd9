/*
 * Runs the exchange in which a joining member asks the master for its saved configuration and
 * checks the answer against its own stack ports. Tests take the joiner's or the master's side,
 * deliver packets or advance the protocol by steps, and then look at the packets sent, the flags
 * and the error-down reason. An answer starts without conflicts and a test adds the ones it needs.
 * Some tests call a single check directly, to see its result without the rest of the exchange.
 */
#include "adp/port/chip_port.h"
#include "base/model.h"
#include "cfg/conflict.h"
#include "cfg/image.h"
#include "cfg/ports/port_options.h"
#include "pro/config/check.h"
#include "pro/config/clash.h"
#include "pro/config/exchange.h"
#include "pro/config/rules.h"
#include "pro/protocol_fixture.h"
#include "pub/mng/channel.h"
#include "pub/resend.h"

namespace swarm {
namespace {

using Answer = STK_PRO_CFG_ANSWER_PKT_S;
using test::Logged;
using test::MacOf;

// The value does not hold the member: kPortA is read from 100GE2/0/1 and kPortB from 100GE3/0/2,
// whatever the member number in front.
constexpr STK_PANEL_PORT kPortA = 0x301;
constexpr STK_PANEL_PORT kPortB = 0x302;

// Adds the port to two lists that run in parallel, the saved member ports and their attributes, so
// that an index means the same port in both. Stack ports count from 1, the attribute array from 0.
// The returned entry lies inside `member`, which lets a caller set Shutdown or OtherCfg on it
// directly.
STK_PRO_PORT_ATTR_S& Bind(STK_CFG_MEMBER_CFG_S& member, u32 stack_port, STK_PANEL_PORT port) {
  STK_NVRAM_LOGIC_PORT_S& section = member.Cfg.LogicPort(stack_port);
  STK_PRO_LOGIC_PORT_ATTR_S& attributes = member.Attr[stack_port - 1];
  section.MemPort[section.TotalNum++] = port;
  STK_PRO_PORT_ATTR_S& entry = attributes.Port[attributes.TotalNum++];
  entry.PanelPort = port;
  return entry;
}

class ConfigExchange : public test::ProtocolTest {
 protected:
  // Member 2, assigned by master 1 and not yet answered, with both ports up in stack port 1.
  void BeJoiner() {
    Join(2, 2, 1);
    Local().State = STK_STATE_COLLECTING;
    // With 0 here the joiner still waits for its answer: it sends requests, and the first whole
    // answer is taken.
    Info().CfgRequestAck = 0;
    around_.MemberPortsUp = true;
    STK_NVRAM_CFG_S& image = *STK_GetNvramCfg();
    image.StackMode = cfg::kStackModeNormal;
    image.LogicPort1 = {cfg::kSectionMagic, 1, 2, {kPortA, kPortB}};
  }
  void BeMaster() {
    Join(1, 2, 1);
    STK_GetNvramCfg()->StackMode = cfg::kStackModeNormal;
  }

  // The shutdown list is present but empty and no port is bound, so any conflict comes from what a
  // test adds afterwards.
  static Answer AnswerTo(u32 member) {
    auto answer = From<Answer>(1, kProPktCfgFromMaster, MacOf(member));
    answer.Mac = MacOf(1);
    answer.HasShutdownList = 1;
    answer.List = pro::EmptyShutdownList();
    return answer;
  }
  static STK_PRO_CFG_PKT_S FromJoiner(u32 type) {
    auto packet = From<STK_PRO_CFG_PKT_S>(2, type, MacOf(1));
    packet.StackId = 2;
    packet.Mac = MacOf(2);
    return packet;
  }
};

// No Join has run here, so the setter has nothing to write to and the getters fall back to 0.
TEST_F(ConfigExchange, FlagsAreSafeBeforeTheRecordsExist) {
  STK_PRO_SetCfgRequestAckFlag();
  EXPECT_EQ(STK_PRO_GetCfgRequestAckFlag(), 0U);
  EXPECT_EQ(STK_PRO_GetCfgClashWaitFlag(), 0U);
}

TEST_F(ConfigExchange, JoinerAsksEveryStepAndThenGivesUp) {
  BeJoiner();
  RunSteps(25);
  const auto requests = Sent<STK_PRO_CFG_PKT_S>(kProPktCfgRequest);
  ASSERT_EQ(requests.size(), 21U);
  EXPECT_EQ(requests[0].Ctrl.DestMac, MacOf(1));
  EXPECT_EQ(requests[0].Member.Cfg.LogicPort1.MemPort[1], kPortB);
  // Giving up sets the same flag as an answer does, which ends the requests: 25 steps bring only
  // 21 of them.
  EXPECT_EQ(STK_PRO_GetCfgRequestAckFlag(), 1U);
}

TEST_F(ConfigExchange, MasterAnswersFromItsSavedText) {
  BeMaster();
  // Run state 0 makes the master read the saved text by itself. Where a test leaves this call out,
  // the question goes to management instead.
  STK_ADP_SetMngRunstate(0, pub::kMngKindStack);
  test::Folder().SaveConfiguration("#\ninterface 100GE2/0/1\n port mode stack\n stack-port 2/2\n shutdown\n#\n");
  auto request = FromJoiner(kProPktCfgRequest);
  Deliver(request);
  // The text has no lines for member 3. The master still answers, and NoOffCfg tells the joiner
  // that nothing was found.
  request.StackId = 3;
  Deliver(request);

  const auto answers = Sent<Answer>(kProPktCfgFromMaster);
  ASSERT_EQ(answers.size(), 2U);
  EXPECT_EQ(answers[0].Ctrl.DestMac, MacOf(2));
  EXPECT_EQ(answers[0].Member.Cfg.LogicPort2.MemPort[0], kPortA);
  EXPECT_EQ(answers[0].Member.Attr[1].Port[0].Shutdown, 1);
  EXPECT_EQ(answers[0].List.Port[0].PanelPort, kPortA);
  EXPECT_EQ(answers[0].NoOffCfg, 0U);
  EXPECT_EQ(answers[1].NoOffCfg, 1U);
}

// The text names members by the IDs that they were saved under; a joiner's old ID may come from another stack, so the
// master reads the lines of the ID that the joiner runs with. Lines under the master's own saved ID are the master's.
TEST_F(ConfigExchange, MasterAnswersWithTheLinesOfTheJoinersRunningId) {
  BeMaster();
  STK_ADP_SetMngRunstate(0, pub::kMngKindStack);
  test::Folder().SaveConfiguration(
      "#\ninterface 100GE2/0/1\n port mode stack\n stack-port 2/2\n shutdown\n#\n"
      "interface 100GE3/0/2\n port mode stack\n stack-port 3/1\n shutdown\n#\n");
  struct Case {
    u8 master_old_id;
    u32 running_id;
    u8 old_id;
    u32 stack_port;  // 0: the answer carries no lines
    STK_PANEL_PORT port;
  };
  // The first two rows show that the old ID does not matter: running as 2 with old ID 3 gets port
  // A from the lines of 2. In the third row the master itself was saved as 3, so a joiner running
  // as 3 gets nothing, while the last row shows that the lines of 2 are still given out.
  for (const Case& c : {Case{cfg::kNoOldStackId, 2, 3, 2, kPortA}, Case{cfg::kNoOldStackId, 3, 2, 1, kPortB},
                        Case{3, 3, 1, 0, 0}, Case{3, 2, 1, 2, kPortA}}) {
    SCOPED_TRACE(testing::Message() << "running " << c.running_id << ", old " << u32{c.old_id});
    STK_CFG_SetOldStackID(c.master_old_id);
    auto request = FromJoiner(kProPktCfgRequest);
    request.StackId = c.running_id;
    request.Member.Cfg.OldStackID = c.old_id;
    // Packets gather over the passes; without this the second pass would find two answers.
    around_.Packets.clear();
    Deliver(request);
    const auto answers = Sent<Answer>(kProPktCfgFromMaster);
    ASSERT_EQ(answers.size(), 1U);
    const STK_CFG_MEMBER_CFG_S& member = answers[0].Member;
    EXPECT_EQ(answers[0].NoOffCfg, c.stack_port == 0 ? 1U : 0U);
    EXPECT_EQ(member.Cfg.LogicPort1.TotalNum, c.stack_port == 1 ? 1U : 0U);
    EXPECT_EQ(member.Cfg.LogicPort2.TotalNum, c.stack_port == 2 ? 1U : 0U);
    if (c.stack_port == 0) continue;
    EXPECT_EQ(member.Cfg.LogicPort(c.stack_port).MemPort[0], c.port);
    EXPECT_EQ(member.Attr[c.stack_port - 1].Port[0].Shutdown, 1);
    EXPECT_EQ(answers[0].List.Port[0].PanelPort, c.port);
    EXPECT_EQ(answers[0].List.Port[0].Shutdown, 1);
    EXPECT_EQ(answers[0].List.Port[1].PanelPort, 0xFFFFFFFFU);
  }
}

TEST_F(ConfigExchange, MasterAsksManagementAndCapsItsCounts) {
  BeMaster();
  Deliver(FromJoiner(kProPktCfgRequest));
  EXPECT_TRUE(Sent(kProPktCfgFromMaster).empty());
  const auto questions = test::MngMessages(21);
  ASSERT_EQ(questions.size(), 1U);

  // The queue header goes in front of the message and gives the length of the message alone. The
  // message starts as a copy of the question, so the fields that are not changed below go back as
  // they were asked.
  struct {
    STK_TLV_HEAD_S Queue{kProSourceManagement, sizeof(STK_PRO_MNG_CFG_MSG_S)};
    STK_PRO_MNG_CFG_MSG_S Message;
  } reply{.Message = test::As<STK_PRO_MNG_CFG_MSG_S>(questions[0])};
  reply.Message.Type = pro::kMngCfgAnswer;
  // Counts beyond the room are cut, not refused: 255 becomes 32 and 100000 becomes 64. Entry 31,
  // the last that fits, must still come through.
  reply.Message.LogicPort[1].TotalNum = 255;
  reply.Message.LogicPort[1].Port[31].OtherCfg = 1;
  reply.Message.PhyPortNum = 100000;
  TellBytes(&reply, sizeof(reply));

  const auto answers = Sent<Answer>(kProPktCfgFromMaster);
  ASSERT_EQ(answers.size(), 1U);
  EXPECT_EQ(answers[0].Ctrl.DestMac, MacOf(2));
  EXPECT_EQ(answers[0].FromManagement, 1);
  EXPECT_EQ(answers[0].Member.Cfg.LogicPort2.TotalNum, 32);
  EXPECT_EQ(answers[0].Member.Attr[1].Port[31].OtherCfg, 1);
  EXPECT_EQ(answers[0].Member.Cfg.TotalNum, 64);
}

TEST_F(ConfigExchange, OnlyAWholeAnswerForThisMemberIsTaken) {
  BeJoiner();
  Deliver(AnswerTo(3));
  // An answer for another member is passed on over stack port 2 and leaves this member's own
  // request open.
  EXPECT_EQ(Sent(kProPktCfgFromMaster, 2).size(), 1U);
  // One byte below the shortest length that is accepted; the same answer with 1496 bytes is taken.
  Deliver(AnswerTo(2), 1495);
  EXPECT_EQ(STK_PRO_GetCfgRequestAckFlag(), 0U);
  Deliver(AnswerTo(2), 1496);
  EXPECT_EQ(STK_PRO_GetCfgRequestAckFlag(), 1U);
}

TEST_F(ConfigExchange, EachRuleCatchesItsOwnCase) {
  BeJoiner();
  // One past the last rule, so that in a row without a conflict no rule matches and all counters
  // must stay 0.
  constexpr u32 kNone = pro::kCfgRuleSlots;
  // In the second row the bits above the panel port are set, and the port still counts as port A
  // on the same stack port, without a conflict.
  const struct {
    u32 Rule;
    void (*Prepare)(STK_CFG_MEMBER_CFG_S&);
  } cases[] = {
      {kNone, [](STK_CFG_MEMBER_CFG_S&) {}},
      {kNone, [](STK_CFG_MEMBER_CFG_S& member) { Bind(member, 1, 0x20000 | kPortA); }},
      {pro::kRuleShutdown, [](STK_CFG_MEMBER_CFG_S& member) { Bind(member, 1, kPortA).Shutdown = 1; }},
      {pro::kRuleOtherStackPort, [](STK_CFG_MEMBER_CFG_S& member) { Bind(member, 2, kPortA); }},
      {pro::kRuleOnlyPhysicalPort,
       [](STK_CFG_MEMBER_CFG_S& member) { member.Cfg.MemPort[member.Cfg.TotalNum++] = kPortA; }},
      {pro::kRulePortType, [](STK_CFG_MEMBER_CFG_S& member) { Bind(member, 1, 0x509); }},
      {pro::kRuleOtherCfg, [](STK_CFG_MEMBER_CFG_S& member) { Bind(member, 1, kPortA).OtherCfg = 1; }},
  };
  for (const auto& row : cases) {
    Answer answer = AnswerTo(2);
    row.Prepare(answer.Member);
    STK_PRO_CONFLICT_NAMES_S names{};
    u32 counters[pro::kCfgRuleSlots] = {};
    u32 lengths[pro::kCfgRuleSlots] = {};
    EXPECT_EQ(STK_PRO_MemPortCfgCheck(kPortA, 0, &answer.Ctrl, &names, counters, lengths), row.Rule != kNone);
    for (u32 rule = 0; rule < pro::kCfgRuleSlots; ++rule) {
      EXPECT_EQ(counters[rule], rule == row.Rule) << "rule " << rule << " in case " << row.Rule;
      EXPECT_STREQ(names.Names[rule], rule == row.Rule ? "100GE2/0/1, " : "");
    }
  }
}

TEST_F(ConfigExchange, OneGoodPortIsEnoughToJoin) {
  BeJoiner();
  Answer answer = AnswerTo(2);
  // Port A is shut but port B is free, so the member may join, and the reboot flag shows that the
  // configuration was accepted.
  Bind(answer.Member, 1, kPortA).Shutdown = 1;
  Deliver(answer);
  EXPECT_EQ(STK_GetCfgConflictFlag(), 0U);
  EXPECT_EQ(STK_GetResoureRebootFlag(), 1U);

  // Now both ports are shut, which would be a conflict if the first answer had not already closed
  // the exchange.
  Bind(answer.Member, 1, kPortB).Shutdown = 1;
  Deliver(answer);
  EXPECT_EQ(STK_GetCfgConflictFlag(), 0U) << "a second answer is ignored";
}

TEST_F(ConfigExchange, JoinerWithAllPortsShutLeavesAndTellsTheMaster) {
  BeJoiner();
  Answer answer = AnswerTo(2);
  // Here the ports are shut through the list of the answer, not through the attributes that Bind
  // fills; the list alone is enough for the conflict.
  answer.List.Port[0] = {kPortA, 1, {}};
  answer.List.Port[1] = {kPortB, 1, {}};
  Deliver(answer);
  EXPECT_EQ(STK_GetCfgConflictFlag(), 1U);
  EXPECT_EQ(Local().SysErrordown, pro::kErrorDownCfgConflict);
  EXPECT_TRUE(pro::IsMaster());
  EXPECT_TRUE(Logged("CONFLICT"));
  EXPECT_EQ(Sent(kProPktLogicPortCfgConflict).size(), 1U);

  const auto notices = Sent<STK_PRO_CFG_PKT_S>(kProPktCfgConflict);
  ASSERT_EQ(notices.size(), 1U);
  EXPECT_EQ(test::DumpedResendMemoryModes(kModulePro), std::vector<u32>{pub::kResendNoValue});
  auto ack = From<STK_PRO_CFG_PKT_S>(1, kProPktCfgConflictAck, MacOf(2));
  // The notice stays in the resend queue until an acknowledgement with its key arrives, so the key
  // has to be copied from the notice that was sent.
  ack.Ctrl.MsgKey = notices[0].Ctrl.MsgKey;
  Deliver(ack);
  EXPECT_EQ(g_astResendMsgQue[kModulePro].MessageCount, 0U);
}

// The answer can come just after the joiner's stack ports went down: with no port to judge it by, nothing
// conflicts. A stack port that is up with none of its saved member ports up still gives no port to join by.
TEST_F(ConfigExchange, AnswerAfterTheJoinersStackPortsWentDownIsNoConflict) {
  BeJoiner();
  around_.MemberPortsUp = false;
  around_.PortUp[0] = around_.PortUp[1] = false;
  Deliver(AnswerTo(2));
  EXPECT_EQ(STK_PRO_GetCfgRequestAckFlag(), 1U);
  EXPECT_EQ(STK_GetCfgConflictFlag(), 0U);
  EXPECT_FALSE(pro::IsMaster());
  EXPECT_FALSE(Logged("CONFLICT"));
  EXPECT_TRUE(Sent(kProPktCfgConflict).empty());

  around_.PortUp[0] = true;
  const Answer answer = AnswerTo(2);
  EXPECT_EQ(STK_PRO_StackCfgCheck(&answer.Ctrl), kFailed);
  EXPECT_EQ(Local().SysErrordown, pro::kErrorDownCfgConflict);
}

TEST_F(ConfigExchange, MasterAcknowledgesAConflictOnThePortOfArrival) {
  BeMaster();
  auto notice = FromJoiner(kProPktCfgConflict);
  notice.Ctrl.MsgKey = 42;
  Deliver(notice);
  const auto acks = Sent(kProPktCfgConflictAck, 1);
  ASSERT_EQ(acks.size(), 1U);
  EXPECT_EQ(acks[0].Ctrl.MsgKey, 42U);
  EXPECT_TRUE(Sent(kProPktCfgConflictAck, 2).empty());
}

TEST_F(ConfigExchange, TooManyPortsOrANeighboursNoticeIsAConflict) {
  BeJoiner();
  Answer answer = AnswerTo(2);
  // Fourteen bound ports pass and the fifteenth fails. Called directly, the check only returns its
  // verdict, and for too many ports it sets no error-down reason.
  for (u32 i = 0; i < 14; ++i) Bind(answer.Member, 1, 0x310 + i);
  EXPECT_EQ(STK_PRO_StackCfgCheck(&answer.Ctrl), kOk);
  Bind(answer.Member, 1, 0x330);
  EXPECT_EQ(STK_PRO_StackCfgCheck(&answer.Ctrl), kFailed);
  EXPECT_EQ(Local().SysErrordown, 0U);

  // A fresh answer takes the port count out of play, so the failure comes from the neighbour's
  // notice alone.
  answer = AnswerTo(2);
  Deliver(From<STK_PRO_LOGIC_PORT_CONFLICT_PKT_S>(3, kProPktLogicPortCfgConflict));
  EXPECT_EQ(STK_PRO_StackCfgCheck(&answer.Ctrl), kFailed);
}

TEST_F(ConfigExchange, ListOfConflictingPortsStopsWhenFull) {
  BeJoiner();
  for (u32 i = 0; i < 64; ++i) EXPECT_EQ(STK_PRO_RecordConflictPort(0x501 + i, 1), kOk);
  EXPECT_EQ(STK_PRO_GetCfgConflictPortInfo()->Count, pro::kMaxConflictPorts);
}

TEST_F(ConfigExchange, SipPortsConflictOnlyWhenAllThatAreUpAreShut) {
  BeJoiner();
  Local().LocalSlot = 9;
  Answer answer = AnswerTo(2);
  Bind(answer.Member, 1, 0x02090000).Shutdown = 1;
  Bind(answer.Member, 1, 0x03090001).Shutdown = 1;
  EXPECT_EQ(STK_PRO_CheckSipCfg(&answer.Ctrl), kOk);
  // This port differs from the one before it only in the top byte, yet shutting that one did not
  // cover it. Until it is shut as well, one port that is up remains to join by.
  Bind(answer.Member, 1, 0x02090001).Shutdown = 1;
  EXPECT_EQ(STK_PRO_CheckSipCfg(&answer.Ctrl), kFailed);
  EXPECT_EQ(Local().SysErrordown, pro::kErrorDownCfgConflict);
}

TEST_F(ConfigExchange, EachStackPortOfATwoChipBoxKeepsToItsOwnChip) {
  Join(2, 2, 1, 0, kDeviceZI3955DO);
  std::vector<STK_PANEL_PORT> on_chip[2];
  for (const u32 number : Numbers(1, 12)) {
    const STK_PANEL_PORT port = 0x100 + number;
    // Ports without a chip port are skipped; the others are sorted by chip, in rising order.
    if (const adp::ChipPort chip = adp::ChipPortOf(port)) on_chip[chip.Unit].push_back(port);
  }
  const struct {
    u32 StackPort;
    u32 Chip;
    u32 Broken;
  } cases[] = {{1, 0, 0}, {1, 1, 1}, {2, 0, 1}, {2, 1, 0}};
  for (const auto& row : cases) {
    Answer answer = AnswerTo(2);
    // Takes the second port of the chip because the first one of chip 0 is the port under check.
    // Stack port 1 belongs to chip 0 and stack port 2 to chip 1, so only the crossed pairs count
    // as broken.
    Bind(answer.Member, row.StackPort, on_chip[row.Chip].at(1));
    u32 broken = 0;
    STK_PRO_DualChipDevPortCheck(&answer.Ctrl, on_chip[0].at(0), 0, &broken);
    EXPECT_EQ(broken, row.Broken) << "stack port " << row.StackPort << " on chip " << row.Chip;
  }
}

TEST_F(ConfigExchange, CopperModeMustAgreeOnceManagementHasAnswered) {
  BeJoiner();
  constexpr STK_PANEL_PORT kPort = 0x501;
  Answer answer = AnswerTo(2);
  STK_PRO_PORT_ATTR_S& entry = Bind(answer.Member, 1, kPort);
  // The check returns kOk when it finds a difference, so true means that the modes disagree. The
  // answer is captured by reference, and later changes to it or to `entry` are seen.
  const auto differs = [&answer] {
    u32 count = 0;
    return STK_PRO_TrancWorkModeCheck(&answer.Ctrl, kPort, 0, &count) == kOk;
  };
  entry.WorkMode = cfg::kWorkModeCopper;
  EXPECT_FALSE(differs());
  answer.FromManagement = 1;
  EXPECT_TRUE(differs());
  entry.WorkMode = 0;
  EXPECT_FALSE(differs());
}

TEST_F(ConfigExchange, AWaitingJoinerAsksAgainWhenTheWaitIsOver) {
  BeJoiner();
  Info().CfgRequestAck = 1;
  STK_PRO_SetCfgClashWaitFlag(1);
  // Clearing the lost count before each step keeps the joiner from counting its master lost, since
  // no hellos arrive during the long wait.
  const auto run_beside_master = [this](u32 steps) {
    for (u32 step = 0; step < steps; ++step) {
      Info().SpduLostCount = 0;
      RunSteps(1);
    }
  };
  // The wait covers 120 steps without a request, although the flag says answered; step 121 ends it
  // and the joiner asks again.
  run_beside_master(120);
  EXPECT_TRUE(Sent(kProPktCfgRequest).empty());
  run_beside_master(1);
  EXPECT_FALSE(Sent(kProPktCfgRequest).empty());

  STK_PRO_SetCfgClashWaitFlag(0);
  STK_PRO_SetCfgClashWaitFlag(1);
  EXPECT_EQ(STK_PRO_GetCfgClashWaitFlag(), 0U) << "there is no second wait";
}

}  // namespace

}  // namespace swarm
