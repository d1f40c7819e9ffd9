/*
 * Checks how module ids are handed to the slots of a stack, kept over a reboot, and made known to
 * other switches and to the forwarding engine. A case brings up one switch as master, slave or
 * leaf, drives its handlers or timer, and reads the result from the shared arrangement table, from
 * the packets in sent, or from the messages to the engine. Members' numbers are set up before
 * leaves are admitted, because leaves get what the members leave over. A change by the master
 * makes a sync due until it is acknowledged.
 */
#include "base/log.h"
#include "cfg/nvram/module_id_block.h"
#include "pro/packet_types.h"
#include "pro/thread.h"
#include "pro/timer.h"
#include "pub/fabric/run_state.h"
#include "pub/mng/channel.h"
#include "pub/resend.h"
#include "vstk/common/config/fabric_config.h"
#include "vstk/common/fabric_fixture.h"
#include "vstk/common/modid/dump.h"
#include "vstk/common/modid/feisw_messages.h"
#include "vstk/common/modid/feisw_notice.h"
#include "vstk/common/modid/leaf_allocation.h"
#include "vstk/common/modid/store.h"
#include "vstk/common/modid/sync.h"
#include "vstk/common/modid/sync_packet.h"

namespace swarm {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Pair;

using SyncPacket = VSTK_PRO_MOD_ARRANGE_SYNC_PKT_S;
using AckPacket = VSTK_PRO_MOD_ARRANGE_ACK_PKT_S;

constexpr u32 kOneModParent = kDeviceKM2450EI;
constexpr u32 kTwoModParent = kDeviceKM1750EI;
// An alias of the live global table, so a write here changes what the handlers read next.
constexpr VSTK_MOD_ARRANGE_S& table = g_ulModArrageAndSyn;

class ModuleIdTest : public test::FabricTest {
 protected:
  void Start(u32 device_type, u32 stack_id = 1) {
    Join({.DeviceType = device_type, .StackId = stack_id}, stack_id == 1 ? STK_ROLE_MASTER : STK_ROLE_SLAVE);
    ASSERT_EQ(VSTK_PRO_LocalModIdInit(), kOk);
  }

  // Returns an empty list when the request is refused, so IsEmpty in a case stands for a result
  // other than kOk. A granted list must also match what the table says the slot owns.
  static std::vector<u32> Assign(u32 slot, u32 count) {
    u32 mods[vstk::kMaxModsPerSlot] = {};
    if (VSTK_PRO_AddAndRequireModIdbySlot(slot, &count, mods) != kOk) return {};
    EXPECT_EQ(ModsOf(slot), std::vector(mods, mods + count));
    return {mods, mods + count};
  }

  std::vector<u32> Admit(u32 slot, u32 count, u32 device_type = kDeviceZA2410DO) {
    AddLeaf(slot, device_type);
    return Assign(slot, count);
  }

  static std::vector<u32> Claim(u32 stack_id, u32 count) {
    u32 mods[vstk::kMaxModsPerSlot] = {};
    if (VSTK_PRO_PrGetModIdbySlot(stack_id, &count, mods) != kOk) return {};
    return {mods, mods + count};
  }

  // The length is passed apart from the packet so that a case can state a short one. Ignored
  // acknowledgements return kOk too, so their effect has to be read elsewhere.
  static void Acknowledge(u32 slot, u32 serial, u32 send_mode = STK_SEND_MODE_STACK_PORT, u32 length = 184) {
    AckPacket ack{.Ctrl = {.SendMode = send_mode, .MsgKey = serial, .RecvStackPort = 1}, .AckSlot = slot};
    EXPECT_EQ(VSTK_PRO_RecvSynModArrayAckProc(&ack.Ctrl, length), kOk);
  }
};

TEST_F(ModuleIdTest, MembersHoldTheStartOfTheirBlock) {
  Start(kDeviceKM2460EI);
  EXPECT_THAT(ModsOf(1), ElementsAre(4, 5));
  EXPECT_THAT(ModsOf(2), ElementsAre(8, 9));
  EXPECT_THAT(ModsOf(5), IsEmpty());
  EXPECT_THAT(Claim(5, 2), ElementsAre(20, 21));

  // Freeing member 2 reports success yet leaves 8 and 9 in place, while the 20 and 21 claimed for
  // slot 5 do go.
  EXPECT_EQ(VSTK_PRO_FreeModIdbySlot(2), kOk);
  EXPECT_EQ(VSTK_PRO_FreeModIdbySlot(5), kOk);
  EXPECT_EQ(VSTK_PRO_FreeModIdbySlot(50), kFailed);
  EXPECT_THAT(ModsOf(2), ElementsAre(8, 9));
  EXPECT_THAT(ModsOf(5), IsEmpty());
}

TEST_F(ModuleIdTest, OtherMembersRecordWhatTheMasterAssigned) {
  Start(kDeviceKM2460EI, 2);
  EXPECT_THAT(Claim(5, 2), IsEmpty());
  // The count of 1000 far exceeds the four entries, yet the call succeeds and slot 5 lists just 20
  // and 21. The kNoModId entry does get its owner, but ModsOf leaves it out.
  const u32 assigned[] = {20, 21, vstk::kNoModId, 5000};
  EXPECT_EQ(VSTK_PRO_RecordModIdbySlot(5, 1000, assigned), kOk);
  EXPECT_THAT(ModsOf(5), ElementsAre(20, 21));
  EXPECT_EQ(table.ModOwner[vstk::kNoModId], 5U);
}

TEST_F(ModuleIdTest, HostileTableIsListedWithinBounds) {
  Start(kTwoModParent);
  for (u32 mod : Numbers(30, 50)) table.ModOwner[mod] = 1;
  table.ModOwner[60] = 0x7FFFFFFF;
  EXPECT_THAT(ModsOf(1), ElementsAre(4, 5, 30, 31));
  EXPECT_THAT(Claim(1, 2), ElementsAre(4, 5, 30, 31));
  VSTK_PRO_ShowModInfo();
  EXPECT_TRUE(test::Logged("Mod 60 is not arraged(0)."));
}

TEST_F(ModuleIdTest, LeavesGetTheLowestFreeIdOrAlignedPair) {
  Start(kOneModParent);
  // This parent occupies 4 but not 5. Leaf 101 takes 2, which breaks the pair 2 and 3; a pair
  // starts on an even number, so 102 gets 6 and 7. Later single requests fill the gaps 3 and 5.
  EXPECT_THAT(Admit(101, 1), ElementsAre(2));
  EXPECT_THAT(Admit(102, 2), ElementsAre(6, 7));
  EXPECT_THAT(Admit(103, 1), ElementsAre(3));
  EXPECT_THAT(Admit(104, 1), ElementsAre(5));
  EXPECT_THAT(Admit(105, 3), IsEmpty());
  EXPECT_THAT(Assign(106, 1), IsEmpty());
}

TEST_F(ModuleIdTest, LeafThatNeedsAnotherNumberKeepsWhatFits) {
  Start(kTwoModParent);
  ASSERT_THAT(Admit(101, 2), ElementsAre(2, 3));
  EXPECT_THAT(Assign(101, 1), ElementsAre(2));
  EXPECT_THAT(Assign(101, 2), ElementsAre(2, 3));
  EXPECT_THAT(Assign(101, 1), ElementsAre(2));
  // With 3 gone to leaf 102, leaf 101 cannot grow in place: it moves to 6 and 7 and gives up 2.
  ASSERT_THAT(Admit(102, 1), ElementsAre(3));
  EXPECT_THAT(Assign(101, 2), ElementsAre(6, 7));
  EXPECT_EQ(table.ModOwner[2], vstk::kModFree);
}

TEST_F(ModuleIdTest, FullTableReclaimsFromADepartedLeaf) {
  Start(kTwoModParent);
  u32 slot = 101;
  while (!Admit(slot, 2).empty()) ++slot;
  // Leaves 101 to 127 took 27 pairs, or 54 numbers. Leaf 128 is refused but has been added, so it
  // can ask again below.
  EXPECT_EQ(slot, 128U);
  EXPECT_TRUE(test::Logged("Failed to find any available MOD at the second time."));
  // A departed leaf's numbers are taken back when nothing else is free: 102's pair goes to 128,
  // then 10 from 103's pair to leaf 200.
  RemoveLeaf(102);
  EXPECT_THAT(Assign(slot, 2), ElementsAre(6, 7));
  RemoveLeaf(103);
  EXPECT_THAT(Admit(200, 1), ElementsAre(10));
  EXPECT_EQ(table.Arranged[103], 0U);

  // The list of present slots has a fixed size: leaf 127 was added but is not found, and the entry
  // just past the list stays 0.
  VSTK_PRO_SetGlobalPresentSlotID();
  EXPECT_TRUE(VSTK_PRO_CheckIfSlotIsPresent(126));
  EXPECT_FALSE(VSTK_PRO_CheckIfSlotIsPresent(127));
  EXPECT_EQ(table.PresentSlot(vstk::kPresentSlotCount), 0U);
}

TEST_F(ModuleIdTest, JoiningMemberEvictsALeafFromItsBlock) {
  Start(kTwoModParent);
  // Five leaves use up the pairs from 2 to 19 that members 1 to 4 leave free, so the sixth lands
  // on the start of member 5's block.
  for (u32 slot : Numbers(101, 106)) Admit(slot, 2);
  ASSERT_THAT(ModsOf(106), ElementsAre(20, 21));
  EXPECT_THAT(Claim(5, 2), ElementsAre(20, 21));
  EXPECT_THAT(ModsOf(106), IsEmpty());
}

TEST_F(ModuleIdTest, LeafGetsTheSameIdsAfterItsParentReboots) {
  Start(kTwoModParent);
  Admit(101, 2);
  ASSERT_THAT(Admit(120, 2), ElementsAre(6, 7));
  ASSERT_EQ(VSTK_PRO_WriteModToNVRAM(), kOk);

  table = {};
  *STK_ADP_GetModNvramInfo() = {};
  RemoveLeaf(101);
  RemoveLeaf(120);
  ASSERT_EQ(STK_ReadNvramModID(), kOk);
  ASSERT_EQ(VSTK_PRO_InitLocalModInfo(), kOk);
  EXPECT_EQ(table.UsableNum, 54U);
  EXPECT_EQ(table.ModOwner[4], vstk::kModFree);
  VSTK_PRO_LocalModIdInit();
  AddLeaf(120);
  EXPECT_THAT(ModsOf(120), IsEmpty()) << "not before it is checked";
  // Had nothing been remembered, leaf 120 would get the lowest free pair, 2 and 3, as leaf 101 has
  // not come back.
  EXPECT_THAT(Assign(120, 2), ElementsAre(6, 7));
}

TEST_F(ModuleIdTest, SyncIsDueUntilEverybodyHasAcknowledgedTheLatest) {
  Start(kTwoModParent);
  VSTK_ADP_SetEnableFlag(1);
  STK_PRO_GetSwitchInfo()[2].StackId = 2;
  VSTK_PRO_SendSynModArrageInfo(3);
  EXPECT_THAT(sent, IsEmpty()) << "no leaves";

  Admit(101, 2);
  VSTK_PRO_SendSynModArrageInfo(3);
  ASSERT_EQ(sent.size(), 33U);
  const auto to_leaf = test::As<SyncPacket>(sent.front());
  EXPECT_EQ(to_leaf.Head.Module, STK_PKT_MODULE_VSTK_PRO);
  EXPECT_EQ(test::As<SyncPacket>(sent.back()).Head.Module, STK_PKT_MODULE_PRO);
  EXPECT_EQ(to_leaf.ModOwner[3], 101U);
  // These entries of Arranged hold slot numbers: the two members, the leaf, then 0.
  EXPECT_THAT(std::vector<u32>(&to_leaf.Arranged[21], &to_leaf.Arranged[25]), ElementsAre(1, 2, 101, 0));

  const u32 serial = to_leaf.Ctrl.MsgKey;
  // Only this one counts. The next three carry the preceding serial, a slot out of range, and a
  // length one byte short, so member 2's answer is still outstanding.
  Acknowledge(101, serial);
  Acknowledge(2, serial - 1);
  Acknowledge(5000, serial);
  Acknowledge(2, serial, STK_SEND_MODE_STACK_PORT, 183);
  EXPECT_EQ(VSTK_PRO_GetModSynAckFlag(), 0U);
  Acknowledge(2, serial);
  EXPECT_EQ(VSTK_PRO_GetModSynAckFlag(), 1U);
  // Asking again for the two numbers that the leaf already has is enough to make a new sync due.
  Assign(101, 2);
  EXPECT_EQ(VSTK_PRO_GetModSynAckFlag(), 0U);
}

TEST_F(ModuleIdTest, MasterRepeatsTheArrangementEveryThreeSecondsUntilItIsAcknowledged) {
  Start(kTwoModParent);
  Admit(101, 2);
  // The ticks of 100 ms, counted from here, on which the arrangement went to the first fabric port.
  const auto ticks_with_a_sync = [&](u32 ticks) {
    std::vector<u32> found;
    for (u32 tick = 1; tick <= ticks; ++tick) {
      sent.clear();
      STK_PRO_TimerProcess(0);
      for (const test::Bytes& packet : sent) {
        const auto& sync = test::As<SyncPacket>(packet);
        // A sync goes out on many ports; counting one port's copy lists a tick once.
        if (packet.size() == sizeof(SyncPacket) && sync.Head.Module == STK_PKT_MODULE_VSTK_PRO &&
            sync.Head.Type == kProPktModArrangeSync && sync.Ctrl.OutPort == 1) {
          found.push_back(tick);
        }
      }
    }
    return found;
  };
  const std::vector<u32> unanswered = ticks_with_a_sync(120);
  ASSERT_EQ(unanswered.size(), 4U);
  for (u32 repeat : Numbers(1, 3)) EXPECT_EQ(unanswered[repeat] - unanswered[repeat - 1], 30U);

  Acknowledge(101, table.SynSerial);
  ASSERT_EQ(VSTK_PRO_GetModSynAckFlag(), 1U);
  EXPECT_THAT(ticks_with_a_sync(300), IsEmpty());
}

TEST_F(ModuleIdTest, SlaveTakesOnlyAWholeNewerTableAndRelaysIt) {
  Start(kTwoModParent, 2);
  SyncPacket sync{.Ctrl = {.MsgKey = 7, .SrcMac = {{2, 0, 0, 0, 0, 1}}}};
  sync.Arranged[101] = 1;
  sync.ModOwner[2] = 101;
  EXPECT_EQ(VSTK_PRO_RecvSynModArrageInfo(&sync.Ctrl, 1479), kOk);
  EXPECT_TRUE(test::Logged("The SynModArrageInfo packet's length is wrong. \r\n\r\n"));
  EXPECT_THAT(sent, IsEmpty());
  EXPECT_THAT(ModsOf(101), IsEmpty());

  EXPECT_EQ(VSTK_PRO_RecvSynModArrageInfo(&sync.Ctrl, 1480), kOk);
  EXPECT_THAT(ModsOf(101), ElementsAre(2));
  EXPECT_EQ(STK_ADP_GetModNvramInfo()->Entry[2].SlotId, 101);
  EXPECT_THAT(Routes(), Contains(Pair(STK_SEND_MODE_FABRIC_PORT, 24)));
  EXPECT_EQ(test::As<SyncPacket>(sent.front()).Ctrl.SrcMac, sync.Ctrl.SrcMac);

  // The serial is still 7, so the new entry is ignored, but the packet is acknowledged again.
  sync.ModOwner[3] = 101;
  VSTK_PRO_RecvSynModArrageInfo(&sync.Ctrl, 1480);
  EXPECT_THAT(ModsOf(101), ElementsAre(2));
  EXPECT_THAT(acknowledged, ElementsAre(7, 7));
}

TEST_F(ModuleIdTest, LeafTakesOnlyItsMastersTableAndOnlyWithItsOwnSlot) {
  Join({.DeviceType = kDeviceZA2410DO});
  STK_SetDevRunState(STK_RUNNING_STATE_TYPE_TOR_LEAF);
  AddLeaf(101);
  SyncPacket sync{.Ctrl = {.MsgKey = 7, .SrcMac = {{2, 0, 0, 0, 0, 1}}}};
  sync.ModOwner[2] = 101;
  // A table from a sender that is not the known master is dropped with kOk; one from the master
  // that lacks slot 101 in Arranged fails. Neither uses up serial 7, so the same packet can still
  // be taken afterwards.
  EXPECT_EQ(VSTK_PRO_RecvSynModArrageInfo(&sync.Ctrl, 1480), kOk);
  STK_PRO_GetStkSwitchGlobalInfo()->ActiveMasterMac = sync.Ctrl.SrcMac;
  EXPECT_EQ(VSTK_PRO_RecvSynModArrageInfo(&sync.Ctrl, 1480), kFailed);
  EXPECT_THAT(acknowledged, IsEmpty());

  sync.Arranged[101] = 1;
  EXPECT_EQ(VSTK_PRO_RecvSynModArrageInfo(&sync.Ctrl, 1480), kOk);
  EXPECT_THAT(ModsOf(101), ElementsAre(2));
  EXPECT_THAT(acknowledged, ElementsAre(7));
  EXPECT_THAT(sent, IsEmpty());
}

TEST_F(ModuleIdTest, SlaveRelaysAcknowledgementsAwayFromWhereTheyCame) {
  Start(kTwoModParent, 2);
  Acknowledge(3, 7);
  EXPECT_THAT(Routes(), ElementsAre(Pair(STK_SEND_MODE_STACK_PORT, 2)));
  sent.clear();
  Acknowledge(101, 7, STK_SEND_MODE_FABRIC_PORT);
  EXPECT_THAT(Routes(), ElementsAre(Pair(STK_SEND_MODE_STACK_PORT, 1), Pair(STK_SEND_MODE_STACK_PORT, 2)));
  EXPECT_EQ(sent.at(0).size(), 192U);
}

TEST_F(ModuleIdTest, ForwardingEngineIsToldTheWholeTableWhenItStarts) {
  Start(kTwoModParent);
  ASSERT_EQ(STK_PRO_InitMsgQue(), kOk);
  test::OpenManagementChannel();
  Admit(101, 2, kDeviceZE3910DO);
  Admit(102, 2, kDeviceZA2450VI);
  EXPECT_THAT(test::FeiswMessages(), IsEmpty());

  vstk::FeiswStartWork start{.Pid = 0x700};
  EXPECT_EQ(VSTK_PRO_RecvFeiswStartWork(&start, 20), kFailed);
  ASSERT_EQ(VSTK_PRO_RecvFeiswStartWork(&start, 40), kOk);
  ASSERT_EQ(test::FeiswMessages().size(), 1U);
  const auto notice = test::As<vstk::FeiswModInfo>(test::FeiswMessages()[0]);
  EXPECT_EQ(notice.Length, 0x8A0U);
  const auto place = [&](u32 mod) {
    return std::array<u32, 3>{notice.Entry[mod].Slot, notice.Entry[mod].Unit, notice.Entry[mod].ModIndex};
  };
  // Mod 0 has no owner and reads 255. Leaves 101 and 102 each hold a pair, but the second number
  // sits on unit 1 for one device type and on unit 0 with index 2 for the other.
  EXPECT_THAT(place(0), ElementsAre(255, 0, 1));
  EXPECT_THAT(place(3), ElementsAre(101, 1, 1));
  EXPECT_THAT(place(7), ElementsAre(102, 0, 2));
  EXPECT_THAT(place(5), ElementsAre(1, 0, 2));

  // The notice stays in the resend queue until an acknowledgement with the same index removes it.
  EXPECT_EQ(g_astResendMsgQue[kModuleVstkPro].MessageCount, 1U);
  vstk::FeiswModInfoAck ack{.Index = notice.Index};
  EXPECT_EQ(VSTK_PRO_RecvFeiswModInfoAck(&ack, 48), kOk);
  EXPECT_EQ(g_astResendMsgQue[kModuleVstkPro].MessageCount, 0U);

  VSTK_PRO_FreeModIdbySlot(101);
  ASSERT_EQ(test::FeiswMessages().size(), 3U);
  EXPECT_EQ(test::FeiswMessages()[2].size(), 72U);
}

TEST_F(ModuleIdTest, DumpListsSlotsFourALine) {
  Start(kTwoModParent);
  VSTK_ADP_SetEnableFlag(1);
  Admit(104, 1);
  std::string dump(log::kDumpSize, '\0');
  VSTK_PRO_DiagLogDumpGlobleModInfo(dump.data());
  // Rows break after slot 3 among the members and after 104 among the leaves. The last check reads
  // owners from mod 0 on: 255 twice, leaf 104 at 2, nobody at 3, member 1 at 4.
  EXPECT_THAT(dump, HasSubstr("(    3,   1,   0)  \r\n(    4,   1,   0)  \r\nInformation of leaf"));
  EXPECT_THAT(dump, HasSubstr("(  104,   1,   0)  \r\n(  105,"));
  EXPECT_THAT(dump, HasSubstr("\r\n   255    255    104      0      1 "));
}

}  // namespace
}  // namespace swarm
