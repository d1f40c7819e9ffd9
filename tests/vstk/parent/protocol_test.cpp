/*
 * Checks how a parent keeps its list of leaves and shares it with the other parent, a chassis's
 * second board and the leaves themselves. A case starts as master or standby, adds leaves, then
 * hands packets to the receive handlers or calls the periodic checks by hand, so time is counted
 * in calls. The results are read from the list, its serial number, the log and the frames caught
 * in sent. Serial, split state and hand-over marks are global, so the order of the calls is part
 * of what a case checks.
 */
#include <algorithm>
#include <string>
#include <string_view>

#include "base/log.h"
#include "pro/member/lost.h"
#include "pro/packet_types.h"
#include "pub/board/reboot.h"
#include "pub/board/stack_role.h"
#include "pub/crc32.h"
#include "pub/fabric/packets/leaf_upgrade.h"
#include "pub/stack/alone_list.h"
#include "upg/stored/persistence.h"
#include "vstk/common/adaptation/leaf_messages.h"
#include "vstk/common/modid/arrangement.h"
#include "vstk/common/packets/assign.h"
#include "vstk/common/packets/heartbeat.h"
#include "vstk/common/packets/lc_info.h"
#include "vstk/common/packets/reboot_notice.h"
#include "vstk/parent/parent_fixture.h"
#include "vstk/parent/protocol/admission.h"
#include "vstk/parent/protocol/board_sync.h"
#include "vstk/parent/protocol/dispatch.h"
#include "vstk/parent/protocol/heartbeat.h"
#include "vstk/parent/protocol/lc_list.h"
#include "vstk/parent/protocol/lc_sync.h"
#include "vstk/parent/protocol/leaf_upgrade.h"
#include "vstk/parent/protocol/notices.h"
#include "vstk/parent/protocol/present_state.h"
#include "vstk/parent/protocol/relay.h"
#include "vstk/parent/protocol/split_check.h"
#include "vstk/parent/protocol/sync_state.h"
#include "vstk/parent/protocol/task.h"
#include "vstk/parent/protocol/unit_deletion.h"

namespace swarm {
namespace {

using ::testing::ElementsAre;
using ParentProtocol = test::ParentTest;

// The packet goes to member 1, which is this parent only after a start as master.
STK_ERRCODE Announce(u32 slot, const Mac& mac) {
  VSTK_RM_LC_INFO_PKT_S info{.Slot = slot, .MAC = mac};
  info.Ctrl.DestMac = test::ParentMac(1);
  return VSTK_PRPRO_RecvLCInfoProc(&info.Ctrl, kFullLength<decltype(info)>);
}

u32 Serial() { return pro::QueryOrZero(VSTK_PRPRO_GetLocalLCInfoSyncSeriNum); }

TEST_F(ParentProtocol, DispatchFiltersByPortStateAndRenumbersForAChassis) {
  Start();
  // Static, because a lambda has to do without captures to become a plain function pointer for the
  // handler table.
  static u32 handled;
  g_pfVSTKPrProRecvProc[21] = [](void* ctrl, u32) {
    return handled = static_cast<STK_CTRL_WORD_S*>(ctrl)->RecvStackPort, kOk;
  };
  g_pfVSTKPrProRecvProc[24] = [](void*, u32) { return handled = 24, kOk; };
  g_pfVSTKPrProRecvProc[31] = [](void*, u32) { return handled = 31, kOk; };
  // In mode 2 a packet from stack port 4 reaches handler 21 with the port renumbered to 6. With
  // the port down, type 21 is dropped but still gives kOk, while type 31 gets through. In mode 1
  // type 21 goes to handler 24 even with the port down. Types 5 and 61 reach no handler and fail.
  const struct {
    u8 Mode;
    u32 Type, PortUp, Handled, Result;
  } cases[] = {{2, 21, 1, 6, kOk},  {2, 21, 0, 0, kOk},    {2, 31, 0, 31, kOk},
               {1, 21, 0, 24, kOk}, {2, 5, 1, 0, kFailed}, {2, 61, 1, 0, kFailed}};
  for (const auto& c : cases) {
    BarePacket packet{};
    packet.Head.Type = c.Type;
    packet.Ctrl.RecvStackPort = 4;
    packet.Ctrl.RecvPortState = c.PortUp;
    enable_mode = c.Mode;
    handled = 0;
    EXPECT_EQ(VSTK_PRPRO_RecvPktProc(&packet.Head.Type, kFullLength<BarePacket>), c.Result) << c.Type;
    EXPECT_EQ(handled, c.Handled) << c.Type;
  }
}

// The record is read before each packet, so the old MAC has to outlast five of them. That the
// sixth replaced it shows afterwards: leaf 7 moves to slot 102 and takes 101 off the list, which
// would stay if it still held the old leaf.
TEST_F(ParentProtocol, ASlotChangesLeafAtTheSixthPacketAndALeafHoldsOneSlot) {
  Start();
  AddLeaf(101);
  for (u32 packet = 1; packet <= 6; ++packet) {
    EXPECT_EQ(VSTK_PRPRO_GetLCInfoPoint(101)->MAC, test::LeafMac(101));
    EXPECT_EQ(Announce(101, test::LeafMac(7)), kOk);
  }
  EXPECT_EQ(Announce(102, test::LeafMac(7)), kOk);
  EXPECT_THAT(Slots(), ElementsAre(102));
  EXPECT_EQ(Serial(), 1U);
}

TEST_F(ParentProtocol, ALeafOutsideTheTopologyAgesOut) {
  Start();
  test::OpenManagementChannel();
  // With its check cleared this leaf outlasts all 120 calls, while 102, left as it was added, goes
  // at the last one.
  AddLeaf(101).LCInfoCheck = 0;
  AddLeaf(102);
  for (u32 second = 1; second < 120; ++second) VSTK_PRPRO_CheckLCInfoAvailable();
  EXPECT_THAT(Slots(), ElementsAre(101, 102));
  VSTK_PRPRO_CheckLCInfoAvailable();
  // Adding a leaf after the removal shows that the list is still linked and counted correctly.
  AddLeaf(103);
  EXPECT_THAT(Slots(), ElementsAre(101, 103));
}

TEST_F(ParentProtocol, AWalkerSurvivesTheRemovalOfItsRecord) {
  Start();
  // The plus turns the lambda into a plain function pointer; without it the list would have no
  // common element type.
  for (const auto remove :
       {+[] { return VSTK_PRPRO_DelLCInfo(101); }, VSTK_PRPRO_ClearLCInfo, VSTK_PRPRO_OfflineAndClearAllLC}) {
    // The first way of removal leaves 102 behind, so each round starts by emptying the list.
    VSTK_PRPRO_ClearLCInfo();
    // Stands for a walk that has reached 101 when the record is removed. The record and its link
    // to 102 must stay as they were, even where 102 is removed along with it.
    VSTK_PRPRO_LC_INFO_S* held = &AddLeaf(101);
    AddLeaf(102);
    ASSERT_EQ(remove(), kOk);
    EXPECT_EQ(VSTK_PRPRO_GetLCInfoPoint(101), nullptr);
    std::vector<u32> walked;
    for (const auto& leaf : vstk::LcRecords(held)) walked.push_back(leaf.Slot);
    EXPECT_THAT(walked, ElementsAre(101, 102));
  }
}

TEST_F(ParentProtocol, ASyncMustHoldTheRecordsThatItCounts) {
  Start(STK_ROLE_STANDBY);
  AddLeaf(101);
  AddLeaf(102).IsLeafSingleLink = 1;
  struct {
    VSTK_PRPRO_LC_INFO_SYNC_PKT_S Sync;
    VSTK_PRPRO_LC_INFO_S Record;
  } packet{{}, {.Slot = 102}};
  packet.Sync.Ctrl.SerialNumber = 8;
  constexpr u32 kLength = kFullLength<decltype(packet)>;
  // Two records counted but one sent, a record one byte short, and a count whose product with the
  // record size does not fit 32 bits. None of them may change the list or the serial, or be
  // acknowledged.
  for (const auto& [count, length] : {std::pair{2U, kLength}, {1U, kLength - 1}, {0x20000000U, kLength}}) {
    packet.Sync.Count = count;
    EXPECT_EQ(VSTK_PRPRO_RecvSynLCInfo(&packet.Sync.Ctrl, length), kFailed);
  }
  EXPECT_THAT(Slots(), ElementsAre(101, 102));
  EXPECT_EQ(Serial(), 0U);
  EXPECT_TRUE(sent.empty());

  packet.Sync.Count = 1;
  EXPECT_EQ(VSTK_PRPRO_RecvSynLCInfo(&packet.Sync.Ctrl, kLength), kOk);
  ASSERT_THAT(Slots(), ElementsAre(102));
  // The record in the packet does not set this flag; the 1 is this parent's own and has to survive
  // the new list.
  EXPECT_EQ(VSTK_PRPRO_GetLCInfoHead()->IsLeafSingleLink, 1U);
  ASSERT_EQ(sent.size(), 2U);
  EXPECT_EQ(test::As<BarePacket>(sent[0]).Ctrl.SerialNumber, 8U);
}

// The master's list of one leaf with the serial given; true when it was taken and acknowledged.
bool TakeList(std::vector<test::Bytes>& sent, u32 serial, u32 slot) {
  struct {
    VSTK_PRPRO_LC_INFO_SYNC_PKT_S Sync;
    VSTK_PRPRO_LC_INFO_S Record;
  } packet{{.Count = 1}, {.Slot = slot}};
  packet.Sync.Ctrl.SerialNumber = serial;
  // Emptied first, so that frames of an earlier call do not pass for an acknowledgement of this
  // one.
  sent.clear();
  EXPECT_EQ(VSTK_PRPRO_RecvSynLCInfo(&packet.Sync.Ctrl, kFullLength<decltype(packet)>), kOk);
  // The handler returns kOk for a list that it refuses too, so the acknowledgement is what tells
  // the two apart.
  return !sent.empty();
}

// A parent numbered lists of its own as master, which the other parent missed; once master again, the other parent
// numbers on from behind.
TEST_F(ParentProtocol, AfterAHandOverAParentTakesTheNewMastersFirstListNewerThanTheLastItTook) {
  Start(STK_ROLE_STANDBY);
  const u32 own_id = STK_PRO_GetLocalStackID();

  // Two numbers matter from here on: the serial of the last list taken, 7, and the current serial,
  // which the parent's own lists raise to 8. Without a hand-over a list has to be newer than the
  // 8; the first one after a hand-over has to be newer than the 7.
  EXPECT_TRUE(TakeList(sent, 7, 101));
  ASSERT_EQ(VSTK_PRPRO_SetLCInfoSyncSeriNum(own_id, 8), kOk);  // its own lists as master
  EXPECT_FALSE(TakeList(sent, 8, 102));                        // no hand-over yet: checked as ever
  STK_SetRoleChgInfo(1);
  // Empties the list but must not forget the last serial taken, or the late copy with 7 would get
  // in below.
  VSTK_PRPRO_ClearLCInfo();

  EXPECT_FALSE(TakeList(sent, 7, 103));  // a copy held back since the last list it took
  EXPECT_THAT(Slots(), ElementsAre());
  EXPECT_TRUE(TakeList(sent, 8, 101));
  EXPECT_THAT(Slots(), ElementsAre(101));
  EXPECT_EQ(Serial(), 8U);
  EXPECT_EQ(test::As<BarePacket>(sent[0]).Ctrl.SerialNumber, 8U);
  EXPECT_FALSE(TakeList(sent, 8, 102));  // taken once since the hand-over: later lists are checked again
  EXPECT_TRUE(TakeList(sent, 9, 102));
  EXPECT_THAT(Slots(), ElementsAre(102));

  // Two hand-overs in a row, the lists of the master between them missed: still newer than the last one taken.
  ASSERT_EQ(VSTK_PRPRO_SetLCInfoSyncSeriNum(own_id, 12), kOk);
  STK_SetRoleChgInfo(1);
  STK_SetRoleChgInfo(1);
  // The last list taken had 9 and the parent's own serial stands at 12: 9 is refused as a copy, 10
  // is taken although it is below 12.
  EXPECT_FALSE(TakeList(sent, 9, 103));
  EXPECT_TRUE(TakeList(sent, 10, 101));
  EXPECT_THAT(Slots(), ElementsAre(101));
}

// The other parent restarted while this one was master and missed its lists; this one then handed over to it.
TEST_F(ParentProtocol, AParentThatDeletedTheOtherParentTakesItsFirstListAfterAHandOverWhateverTheLastItTook) {
  Start(STK_ROLE_STANDBY);
  EXPECT_TRUE(TakeList(sent, 7, 101));
  ASSERT_EQ(VSTK_PRPRO_SetLCInfoSyncSeriNum(STK_PRO_GetLocalStackID(), 9), kOk);
  STK_SetRoleChgInfo(1);
  // The hand-over alone does not let a 2 in, as the last list taken had 7.
  EXPECT_FALSE(TakeList(sent, 2, 102));

  // Deleting member 1 drops the serial remembered from its lists, so its low numbers count as new.
  // That holds for one list: the second 2 is refused as a copy.
  const lcm::AloneList lost{.AloneNum = 1, .StackId = {1}};
  STK_PRO_DelAloneFromSwitchInfo(&lost);
  EXPECT_TRUE(TakeList(sent, 2, 102));
  EXPECT_THAT(Slots(), ElementsAre(102));
  EXPECT_FALSE(TakeList(sent, 2, 103));
  EXPECT_EQ(Serial(), 2U);
}

// Losing member 3 gives 1, clears the flag and starts no split. Losing member 1, the master, along
// with unit 101 gives 0 and puts this parent in the split state.
TEST_F(ParentProtocol, AStandbySplitsOnlyForItsMaster) {
  Start(STK_ROLE_STANDBY);
  VSTK_ADP_SetAloneRemoteFlag(1);
  const lcm::AloneList third = {1, {3}};
  EXPECT_EQ(VSTK_PRPRO_DeleteUnitCheck(&third), 1U);
  EXPECT_EQ(VSTK_ADP_GetAloneRemoteFlag(), 0U);
  EXPECT_EQ(VSTK_PRPRO_CheckIfInSplitState(), 0U);

  // The first check cleared the flag, so it has to be set again for the second.
  VSTK_ADP_SetAloneRemoteFlag(1);
  const lcm::AloneList master = {2, {101, 1}};
  EXPECT_EQ(VSTK_PRPRO_DeleteUnitCheck(&master), 0U);
  EXPECT_EQ(VSTK_PRPRO_CheckIfInSplitState(), 1U);
  EXPECT_EQ(g_stDelRemoteInfo.Count, 1U);
}

TEST_F(ParentProtocol, ASplitThatNoLeafAnswersEndsAfterTwentyRepeats) {
  Start();
  AddLeaf(101);
  const lcm::AloneList standby = {1, {2}};
  ASSERT_EQ(VSTK_PRPRO_DeleteUnitCheck(&standby), 0U);
  // The 21 ticks bring the notices to 21 in all and end the split without an answer from the leaf;
  // by then the lost standby's record is out of use.
  for (u32 tick = 0; tick < 21; ++tick) VSTK_PRPRO_SplitNotifyACKCheck();
  EXPECT_EQ(test::TimesLogged("Send LTF split notify packet. PktType: 3"), 21U);
  EXPECT_EQ(VSTK_PRPRO_CheckIfInSplitState(), 0U);
  EXPECT_FALSE(pro::IsInUse(STK_PRO_GetSwitchInfo()[2]));
}

// Sixty checks pass without a complaint and the next one is due to report both leaves. The request
// from 101 starts its count anew. The one from 102 names the other parent as master, so it is
// refused and 102 is still reported.
TEST_F(ParentProtocol, AHeartbeatRequestRestartsThePresentCheck) {
  Start();
  AddLeaf(101);
  AddLeaf(102);
  for (u32 check = 0; check < 60; ++check) VSTK_PRPRO_TimeCheckLCPresent();
  EXPECT_FALSE(test::Logged("Long time not recv"));
  VSTK_PRPRO_LC_HEARTBEAT_PKT_S request{
      .PktType = vstk::kHeartbeatRequest, .MasterMac = test::ParentMac(1), .LeafSlot = 101};
  EXPECT_EQ(VSTK_PRPRO_RecvLCHeartBeatPkt(&request.Ctrl, sizeof(request)), kOk);
  request.LeafSlot = 102;
  request.MasterMac = test::ParentMac(2);
  EXPECT_EQ(VSTK_PRPRO_RecvLCHeartBeatPkt(&request.Ctrl, sizeof(request)), kFailed);
  VSTK_PRPRO_TimeCheckLCPresent();
  EXPECT_FALSE(test::Logged("LCSlotID :101"));
  EXPECT_TRUE(test::Logged("LCSlotID :102"));
}

// The master names the file that it boots in its heartbeats, a piece in each, from the start again after the last.
TEST_F(ParentProtocol, TheHeartbeatsNameTheBootFileAPieceAtATime) {
  Start();
  AddLeaf(101);
  // The 29 characters take two pieces, so the third heartbeat is back at place 0.
  constexpr std::string_view kFile = "the-package-of-the-fabric.pkg";
  standin::SetEnv(upg::kKeyLastBootFile, std::string(kFile));
  std::string gathered(kFile.size(), '\0');
  std::vector<u32> places;
  for (int beat = 0; beat < 3; ++beat) {
    sent.clear();
    VSTK_PRPRO_SendLCHeartBeatAckPkt2ALL();
    ASSERT_FALSE(sent.empty());
    const auto heartbeat = test::As<VSTK_PRPRO_LC_HEARTBEAT_PKT_S>(sent[0]);
    EXPECT_EQ(heartbeat.BootFileLength, kFile.size());
    // Length and checksum cover the whole name, not the piece beside them, so the joined pieces
    // can be checked against any heartbeat.
    EXPECT_EQ(heartbeat.BootFileCrc, STK_CalculateCrc32(kFile.data(), kFile.size()));
    const u32 at = heartbeat.BootFilePieceAt;
    places.push_back(at);
    ASSERT_LT(at, kFile.size());
    // The last piece does not fill its field. Both lengths are cut to what is left of the name, so
    // the string keeps its size and takes nothing from behind the name.
    gathered.replace(at, std::min<std::size_t>(vstk::kBootFilePieceSize, kFile.size() - at), heartbeat.BootFilePiece,
                     std::min<std::size_t>(vstk::kBootFilePieceSize, kFile.size() - at));
  }
  EXPECT_THAT(places, ElementsAre(0, vstk::kBootFilePieceSize, 0));
  EXPECT_EQ(gathered, kFile);
}

// With one leaf type there is nothing to ask, and a frame goes out at once. Leaf 102 is of another
// type, so the question goes to the management process instead: it names slot 102 and lists 101 as
// the leaf that it clashes with, with a 0 after it.
TEST_F(ParentProtocol, OnlyClashingLeafTypesAreCheckedWithTheManagementProcess) {
  Start();
  test::OpenManagementChannel();
  AddLeaf(101);
  VSTK_PRPRO_SendSplitCfgCheckToMng(101);
  EXPECT_EQ(sent.size(), 1U);
  AddLeaf(102, kDeviceZE3910DO);
  VSTK_PRPRO_SendSplitCfgCheckToMng(102);
  const auto questions = test::MngMessages(221);
  ASSERT_EQ(questions.size(), 1U);
  const auto question = test::As<VSTK_PRPRO_SPLIT_CHECK_MSG_S>(questions[0]);
  EXPECT_THAT((std::vector<u32>{question.Leaves[0], question.Leaves[1], question.Slot}), ElementsAre(101, 0, 102));
}

// One process plays both boards in turn.
TEST_F(ParentProtocol, TheActiveBoardCopiesARecordUntilTheStandbyBoardHasIt) {
  Start();
  enable_mode = VSTK_ENABLE_MODE_LEAF;
  // Hands the last frame to the board that it was meant for. board_master decides which board the
  // handler acts as, so it is set before the call; sent is emptied before it too, so that what it
  // holds afterwards is the reply.
  const auto deliver_last = [this](bool to_active_board) {
    auto packet = test::As<VSTK_PRPRO_BOARD_SYNC_PKT_S>(sent.at(sent.size() - 1));
    EXPECT_EQ(packet.Ctrl.DestSlot, kPeerBoardSlot);
    sent.clear();
    board_master = to_active_board;
    EXPECT_EQ(VSTK_PRPRO_RecvPktProc(&packet.Head.Type, kFullLength<decltype(packet)>), kOk);
  };
  // Marked as already copied, so the standby board's request has to undo that before the check
  // below sends the record.
  AddLeaf(101).PeerSynAcked = 1;
  board_master = false;
  VSTK_PRPRO_SendSynLCInfoRequesttoPeer();
  deliver_last(true);
  deliver_last(false);
  EXPECT_EQ(VSTK_PRPRO_GetStandbyReqLcInfo(), 1U);

  board_master = true;
  VSTK_PRPRO_CheckLCInfoSyntoPeerAvailable();
  // The one list now stands for that of the standby board, which lacks the leaf; the frame already
  // sent still carries it.
  VSTK_PRPRO_ClearLCInfo();
  deliver_last(false);
  EXPECT_THAT(Slots(), ElementsAre(101));
  deliver_last(true);
  // The acknowledgement has reached the active board, so this check finds nothing left to copy.
  VSTK_PRPRO_CheckLCInfoSyntoPeerAvailable();
  EXPECT_TRUE(sent.empty());
}

// A leaf may answer an assignment that the master before this one made just before it handed over. Only an answer
// with the module IDs that this master arranged for the slot counts; for any other it assigns the leaf itself.
TEST_F(ParentProtocol, OnlyAnAnswerWithTheModuleIdsThatThisMasterArrangedAssignsTheLeaf) {
  Start();
  VSTK_PRPRO_LC_INFO_S& leaf = AddLeaf(101);
  // An answer that is ignored gives kOk as well, so the leaf's Assigned flag is what tells the
  // cases apart.
  const auto answer = [](u32 mod) {
    VSTK_PRPRO_LC_ASSIGN_PKT_S ack{};
    ack.AssignType = vstk::kLcAssignSlaveAck;
    ack.Slot = 101;
    ack.ModId[0] = mod;
    ack.MAC = test::LeafMac(101);
    return VSTK_PRPRO_RecvLCAssignAckProc(&ack.Ctrl, kFullLength<decltype(ack)>);
  };
  EXPECT_EQ(answer(2), kOk);
  EXPECT_EQ(leaf.Assigned, 0U) << "no module ID arranged for the slot";
  u32 mods[vstk::kMaxModsPerSlot] = {5};
  ASSERT_EQ(VSTK_PRO_RecordModIdbySlot(101, 1, mods), kOk);
  EXPECT_EQ(answer(2), kOk);
  EXPECT_EQ(leaf.Assigned, 0U) << "another module ID";
  EXPECT_EQ(answer(5), kOk);
  EXPECT_EQ(leaf.Assigned, 1U);
}

// The first check uses up the delay and builds nothing, the second builds the packet. The log
// shows that, since in this mode no frame goes out either time.
TEST_F(ParentProtocol, AChassisWaitsOutTheAssignDelayAndSendsNothing) {
  Start();
  enable_mode = VSTK_ENABLE_MODE_LEAF;
  AddLeaf(101).AssignDelay = 1;
  for (const u32 built : {0, 1}) {
    EXPECT_EQ(VSTK_PRPRO_CheckLCAssignAvailable(), kOk);
    EXPECT_EQ(test::TimesLogged("Send LC-Assign Packet info"), built);
  }
  EXPECT_TRUE(sent.empty());
}

TEST_F(ParentProtocol, TheStandbyPassesUpgradeOrdersDownAndLeafReportsAcross) {
  Start(STK_ROLE_STANDBY);
  // Serves four packet types, as each has Ctrl and Slot. It gives the way that the relayed frame
  // takes and checks that size and slot came through unchanged.
  const auto way = [this](auto packet, auto handler) {
    sent.clear();
    EXPECT_EQ(handler(&packet.Ctrl, kFullLength<decltype(packet)>), kOk);
    EXPECT_EQ(sent.at(0).size(), sizeof(packet));
    const auto relayed = test::As<decltype(packet)>(sent.at(0));
    EXPECT_EQ(relayed.Slot, 101U);
    return relayed.Ctrl.SendMode.Get();
  };
  // An order goes down to the leaf on the fabric port and its acknowledgement back over the stack
  // port. A leaf's online report runs the other way round: over the stack port first, with the
  // acknowledgement coming down.
  for (const u32 ack : {0, 1}) {
    const u32 order = ack == 0 ? STK_SEND_MODE_FABRIC_PORT : STK_SEND_MODE_STACK_PORT;
    const u32 report = ack == 1 ? STK_SEND_MODE_FABRIC_PORT : STK_SEND_MODE_STACK_PORT;
    EXPECT_EQ(way(VSTK_PRO_LEAF_OPER_PORT_PKT_S{.AckFlag = ack, .Slot = 101}, VSTK_PRPRO_RcvLeafOperPort), order);
    EXPECT_EQ(way(VSTK_PRO_LEAF_CLEAR_UPG_PKT_S{.AckFlag = ack, .Slot = 101}, VSTK_PRPRO_RcvLeafClearUpgState), order);
    EXPECT_EQ(way(VSTK_PRO_LEAF_UPG_INFO_PKT_S{.AckFlag = ack, .Slot = 101}, VSTK_PRPRO_RcvLeafNotifyUpgInfo), order);
    EXPECT_EQ(way(VSTK_PRO_LEAF_ONLINE_PKT_S{.Slot = 101, .AckFlag = ack}, VSTK_PRPRO_RcvLeafOnlineState), report);
  }
}

TEST_F(ParentProtocol, OnlyAKnownLeafHasItsOnlineStateAcknowledged) {
  Start();
  VSTK_PRO_LEAF_ONLINE_PKT_S report{.Slot = 101, .OnlineState = 1, .GroupID = 2};
  // The answer takes its destination from the leaf's record, so without one it fails. The single
  // frame counted below shows that this call sent nothing.
  EXPECT_EQ(VSTK_PRPRO_SendLeafOnlineAck(&report.Ctrl), kFailed);
  AddLeaf(101);
  EXPECT_EQ(VSTK_PRPRO_SendLeafOnlineAck(&report.Ctrl), kOk);
  ASSERT_EQ(sent.size(), 1U);
  const auto ack = test::As<decltype(report)>(sent[0]);
  EXPECT_EQ(ack.Ctrl.DestMac, test::LeafMac(101));
  EXPECT_EQ(ack.AckFlag, 1U);
  EXPECT_EQ(ack.GroupID, 2U);
}

TEST_F(ParentProtocol, OnlyALostCompetitionRebootsTheLeaves) {
  Start();
  // Any frame from a refused cause would show here, before the accepted one puts out 5 * 31 = 155
  // in a single call.
  EXPECT_EQ(VSTK_PRPRO_NotifyLocalRemoteToReboot(kRebootCompeteFailed + 1), kFailed);
  EXPECT_TRUE(sent.empty());
  EXPECT_EQ(VSTK_PRPRO_NotifyLocalRemoteToReboot(kRebootCompeteFailed), kOk);
  ASSERT_EQ(sent.size(), 5U * 31);
  EXPECT_EQ(test::As<VSTK_PRO_NOTIFY_REBOOT_PKT_S>(sent.back()).RebootCause, 0x80000021U);
}

TEST_F(ParentProtocol, ARelayedBodyMayBeShorterThanAControlBlock) {
  Start();
  // Four bytes in all: the relay may copy just these behind the packet head and must not expect a
  // control block in them.
  const be32 body = 7;
  EXPECT_EQ(VSTK_PRPRO_ForwardPacket2PeerFather(&body, kProPktInfo, sizeof(body)), kOk);
  EXPECT_EQ(sent.at(1).size(), sizeof(STK_PKT_HEAD_S) + sizeof(body));
  // Adding the head's size to this length wraps in 32 bits to a small number; the call has to
  // refuse it rather than make a buffer of that size.
  EXPECT_EQ(VSTK_PRPRO_ForwardPacket2PeerFather(&body, kProPktInfo, 0xFFFFFFFF), kProNoMemory);
}

TEST_F(ParentProtocol, TheDumpsAppendToOneText) {
  Start();
  AddLeaf(101);
  // The vector starts out zeroed, so the text is empty and the first dump begins at its start.
  std::vector<char> text(log::kDumpSize);
  size_t length = 0;
  for (const auto dump : {VSTK_PRPRO_DiagLogDumpRemoteInfo, VSTK_PRPRO_DiagLogDumpThreadInfo,
                          VSTK_PRPRO_DiagLogDumpSyncInfo, VSTK_PRPRO_DiagLogDumpLCPresentBitmap}) {
    // A dump without a buffer has to return without writing; the next call must still add to the
    // text.
    dump(nullptr);
    dump(text.data());
    EXPECT_GT(std::strlen(text.data()), length);
    length = std::strlen(text.data());
  }
  // The address ends in the slot: 101 is 0x65.
  EXPECT_THAT(text.data(), ::testing::ContainsRegex("Leaf num:1\r.* 101 +0 +[0-9]+  02:00:00:00:01:65 "));
}

}  // namespace
}  // namespace swarm
