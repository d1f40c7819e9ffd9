/*
 * Checks the upgrade of a chassis with two main boards: port orders to the slave board, the
 * exchange of board tables between chassis and boards, and the backup of the upgrade record. The
 * fixture gives the peer board a slot, and IsSecondBoard selects which of the two boards the code
 * runs as. Orders and tables are repeated until acknowledged, so the tests feed captured packets
 * back as answers and look at what is still pending.
 */
#include <utility>

#include "adp/board/box_answers.h"
#include "adp/board/identity.h"
#include "cfg/image.h"
#include "pub/resend.h"
#include "upg/chassis/board_orders.h"
#include "upg/chassis/board_table.h"
#include "upg/mng/commands.h"
#include "upg/ports.h"
#include "upg/stored/backup.h"
#include "upg/timer.h"
#include "upg/upgrade_fixture.h"

namespace swarm {

// Here the second main board is present whenever a test has given it a slot.
extern "C" STK_ERRCODE __wrap_STK_GetPeerBoardPresent(u32* present);
// Calls reach these functions through the linker's wrap option, which looks for the __wrap_
// prefix. The C linkage declared here carries over to the definitions below; without it the names
// would be mangled and not found.
extern "C" STK_ERRCODE __wrap_STK_GetSlotPresent(u32 slot, u32* present);

STK_ERRCODE __wrap_STK_GetPeerBoardPresent(u32* present) {
  // Absence is no error: the call still returns kOk and reports it through the output alone.
  u32 slot = 0;
  *present = STK_GetPeerBoardSlotID(&slot) == kOk;
  return kOk;
}

// The slot is ignored, so a question about any slot gets the peer board's answer.
STK_ERRCODE __wrap_STK_GetSlotPresent(u32, u32* present) { return __wrap_STK_GetPeerBoardPresent(present); }

namespace {

using Table = STK_UPG_ALL_BOARD_INFO_PKT_S;

class UpgradeChassis : public test::UpgradeTest {
 protected:
  void BeChassis(u32 own_id) {
    BeUpgrading(own_id, kChassis);
    around_.PeerBoardSlot = kPeerBoardSlot;
  }

  // An order counts as pending while the resend list holds a key for it under the peer board's
  // slot; one queued for another slot would not be seen.
  static bool IsPending(u32 order) {
    u32 key = 0;
    return STK_QueryResendKey(kPeerBoardSlot, kModulePro, order, &key) == kOk;
  }
};

TEST_F(UpgradeChassis, TheOldMasterPreloadsAndThenClosesBothBoards) {
  BeChassis(1);
  Deliver(From<BarePacket>(2, kProPktStandbyOver));
  EXPECT_EQ(test::MngMessages(17).size(), 1U);
  EXPECT_TRUE(Sent(kProPktOpenAllPort).empty());
  // Ports wait for the management process: the end of the standby's step only asks it to preload,
  // and its good result releases the orders.
  Command(pro::kMngUpgradePreloadResult, be32(kOk));
  EXPECT_EQ(Sent(kProPktOpenAllPort).size(), 1U);
  EXPECT_EQ(AllSent(kProPktSmbClosePort).at(0).Ctrl.DestSlot, kPeerBoardSlot);
  EXPECT_TRUE(IsPending(kProPktSmbClosePort));

  // The error reverses the order, so the close must leave the resend list; otherwise it would go
  // on being repeated against the open.
  STK_UPG_FsmTansfer(STK_UPG_EVENT_STANDBY_ERROR);
  EXPECT_FALSE(IsPending(kProPktSmbClosePort));
  // The captured order serves as its own acknowledgement. It still names the peer board's slot, so
  // it is refused until it is addressed to slot 1.
  BarePacket ack = AllSent(kProPktSmbOpenPort).at(0);
  STK_UPG_RecvSMBOpenPortACK(&ack.Ctrl, kFullLength<BarePacket>);
  EXPECT_TRUE(IsPending(kProPktSmbOpenPort)) << "it was for another slot";
  ack.Ctrl.DestSlot = 1;
  STK_UPG_RecvSMBOpenPortACK(&ack.Ctrl, kFullLength<BarePacket>);
  EXPECT_FALSE(IsPending(kProPktSmbOpenPort));
}

TEST_F(UpgradeChassis, TheSlaveBoardObeysAndAcknowledgesPortOrders) {
  BeChassis(2);
  around_.IsSecondBoard = true;
  // The key comes back in the acknowledgement, which is how the answer is matched to the order.
  BarePacket order{.Ctrl = {.DestSlot = 2, .MsgKey = 77}};
  STK_UPG_RecvSMBClosePort(&order.Ctrl, kFullLength<BarePacket>);
  EXPECT_EQ(standin::Driver().OpenPortType, upg::kPortsKeptShut);
  EXPECT_FALSE(standin::Driver().ManagementEthernetOpen[1]);
  EXPECT_EQ(AllSent(kProPktSmbClosePortAck).at(0).Ctrl.MsgKey, 77U);

  STK_UPG_RecvSMBOpenPort(&order.Ctrl, kFullLength<BarePacket>);
  EXPECT_EQ(standin::Driver().OpenPortType, upg::kPortsOpen);
  EXPECT_EQ(AllSent(kProPktSmbOpenPortAck).size(), 1U);
  EXPECT_EQ(STK_UPG_GetFastFlagFromNvram(), upg::kFlagNone);
}

TEST_F(UpgradeChassis, AnOpenOrderClearsTheStoredFlagEvenWithoutTheImage) {
  BeChassis(2);
  around_.IsSecondBoard = true;
  ASSERT_TRUE(upg::IsOldStandby());
  ASSERT_EQ(STK_UPG_SetUpgStateToNvram(upg::kFlagOldStandby), kOk);

  // The image is missing only during the call. No assertion that could leave the test stands
  // before it is put back, so the pointer cannot stay null for later code. The call fails, yet the
  // flag is cleared and the order acknowledged.
  STK_NVRAM_CFG_S* const image = std::exchange(g_pstStkLocalInfo, nullptr);
  u32 own_slot = 0;
  STK_GetSelfSlotID(&own_slot);
  BarePacket order{.Ctrl = {.DestSlot = own_slot, .MsgKey = 78}};
  const STK_ERRCODE rc = STK_UPG_RecvSMBOpenPort(&order.Ctrl, kFullLength<BarePacket>);
  g_pstStkLocalInfo = image;
  EXPECT_EQ(rc, kFailed);
  EXPECT_EQ(STK_UPG_GetFastFlagFromNvram(), upg::kFlagNone);
  EXPECT_EQ(AllSent(kProPktSmbOpenPortAck).size(), 1U);
}

TEST_F(UpgradeChassis, AnOwnBoardIsAnnouncedUntilTheOtherChassisShowsIt) {
  BeChassis(2);
  // Slot 31 sets the top bit, 1 << 31, in both masks. Slot 32 has no bit in a 32-bit mask and must
  // leave them unchanged.
  Command(pro::kMngBoardRegState, STK_UPG_BOARD_STATE_MSG_S{31, 2 << 24, 7, 1});
  Command(pro::kMngBoardOnlineState, STK_UPG_BOARD_STATE_MSG_S{32, 2 << 24, 7, 1});
  EXPECT_EQ(info_.Report.Chassis2OnLine, 0x80000000);
  EXPECT_EQ(info_.Report.Chassis2Reg, 0x80000000);
  const Table notify = Sent<Table>(kProPktAllBoardInfo).at(0);

  Table ack{.NotifyOrAck = upg::kBoardSyncAck, .PeerRole = notify.Role, .PeerDeviceType = kChassis};
  // The first answer does not show the board, so the timer sends a second notify. The next one
  // returns the announced table as Other, which ends the repeats, and the count stays at 2.
  for (u32 answer = 0; answer < 2; ++answer) {
    STK_UPG_RecvAllBoardInfo(&ack.Ctrl, kFullLength<Table>);
    STK_UPG_TimerProcess();
    EXPECT_EQ(Sent(kProPktAllBoardInfo).size(), 2U);
    ack.BoardState.Other = notify.BoardState.Own;
  }
}

TEST_F(UpgradeChassis, TheOtherChassisReachesTheSlaveBoardOneSlotANotify) {
  BeChassis(1);
  Table other{.NotifyOrAck = upg::kBoardSyncNotify, .Role = STK_ROLE_STANDBY, .DeviceType = kChassis};
  other.BoardState.Own.Online[3] = other.BoardState.Own.Online[5] = 1;
  // One byte short of a full table, the notify must change nothing. The whole one gives slots 3
  // and 5, 8 + 32 = 0x28.
  STK_UPG_RecvAllBoardInfo(&other.Ctrl, kFullLength<Table> - 1);
  EXPECT_EQ(info_.Report.Chassis2OnLine, 0U);
  STK_UPG_RecvAllBoardInfo(&other.Ctrl, kFullLength<Table>);
  EXPECT_EQ(info_.Report.Chassis2OnLine, 0x28U);
  EXPECT_EQ(Sent<Table>(kProPktAllBoardInfo).at(0).PeerRole, STK_ROLE_STANDBY);
  Table notify = AllSent<Table>(kProPktAllBoardInfoFromMaster).at(0);

  // One record plays both boards in turn.
  STK_UPG_BOARD_STATE_S idle_board{};
  // Each swap exchanges the board tables of master and slave, so the slave's progress survives
  // between rounds. The slave takes one slot a round: after the first acknowledgement one of the
  // two is still owed and the flag stays 1, after the second it drops to 0.
  for (u32 still_pending : {1, 0}) {
    std::swap(info_.BoardState, idle_board);
    around_.IsSecondBoard = true;
    STK_UPG_RecvAllBoardInfoFromMaster(&notify.Ctrl, kFullLength<Table>);
    Table ack = AllSent<Table>(kProPktAllBoardInfoFromMaster).back();
    std::swap(info_.BoardState, idle_board);
    around_.IsSecondBoard = false;
    STK_UPG_RecvAllBoardInfoFromMaster(&ack.Ctrl, kFullLength<Table>);
    EXPECT_EQ(info_.AllBoardToSlaveFlag, still_pending);
  }
}

TEST_F(UpgradeChassis, TheRecordIsBackedUpOnceTheSlaveBoardHasAsked) {
  using Backup = STK_UPG_BATCH_BACKUP_PKT_S;
  BeChassis(1);
  // Nothing may be sent in real time before the slave board has asked for a batch.
  EXPECT_EQ(STK_UPG_SendBackupInfo(upg::kBoardBackupRealTime), kFailed);
  around_.IsSecondBoard = true;
  ASSERT_EQ(STK_UPG_SendBatchBackupReq(), kOk);
  Backup request = AllSent<Backup>(kProPktUpgBoardBackup).at(0);
  EXPECT_EQ(request.Head.Length, 452U);

  around_.IsSecondBoard = false;
  STK_UPG_RecvBatchReqProc(&request.Ctrl, request.Head.Length);
  STK_UPG_FsmTansfer(STK_UPG_EVENT_STANDBY_OVER);
  const std::vector<Backup> sent = AllSent<Backup>(kProPktUpgBoardBackup);
  // The list keeps the request too, so index 0 is the request, 1 the batch that answers it and 2
  // the real-time backup that the state change sets off.
  ASSERT_EQ(sent.size(), 3U);
  EXPECT_EQ(sent[1].BackupKind, upg::kBoardBackupBatch);
  EXPECT_EQ(sent[2].SeqNum, 1U);
  EXPECT_EQ(sent[2].Base.UpgradeRole, upg::kRoleOldMaster);
  EXPECT_EQ(sent[2].Timers.StandbyTimerOut, 3600U);
  EXPECT_EQ(sent[2].Image.Count, 2U);
}

}  // namespace
}  // namespace swarm
