#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "base/text.h"
#include "cfg/image.h"
#include "lcm/notifications.h"
#include "pro/election/degrade.h"
#include "pro/election/standby.h"
#include "pro/mng/remote_reset.h"
#include "pub/board/reboot.h"
#include "pub/fabric/packets/leaf_upgrade.h"
#include "upg/state.h"
#include "upg/stored/boot_files.h"
#include "upg/stored/persistence.h"
#include "vstk/common/chip/route_trunk.h"
#include "vstk/common/modid/arrangement.h"
#include "vstk/common/packets/assign.h"
#include "vstk/common/packets/reboot_notice.h"
#include "vstk/common/packets/split.h"
#include "vstk/leaf/collecting_leaf.h"
#include "vstk/leaf/lcm/mng/replies.h"
#include "vstk/leaf/pro/dumps.h"
#include "vstk/leaf/pro/fabric_package.h"
#include "vstk/leaf/pro/heartbeat.h"
#include "vstk/leaf/pro/link_notices.h"
#include "vstk/leaf/pro/master_change.h"
#include "vstk/leaf/pro/membership.h"
#include "vstk/leaf/pro/messages.h"
#include "vstk/leaf/pro/reset_orders.h"
#include "vstk/leaf/pro/split.h"
#include "vstk/leaf/pro/upgrade_group.h"

namespace swarm::leaf {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

template <typename Fields>
STK_ERRCODE Post(STK_ERRCODE (*handler)(void*, u32), const Fields& body) {
  TypedMessage<Fields> message{{}, body};
  return handler(&message, kMessageLength<Fields>);
}

TEST(LeafMasterChange, ADegradeSwapsTheParentsOnce) {
  StartCollecting();
  Deliver(
      VSTK_RMPRO_RecvMasterDegradeProc,
      STK_PRO_MASTER_DEGRADE_PKT_S{.StackId = 1, .SeqNo = 1, .MasterMac = ParentMac(1), .StandbyMac = ParentMac(2)});
  Deliver(
      VSTK_RMPRO_RecvMasterDegradeProc,
      STK_PRO_MASTER_DEGRADE_PKT_S{.StackId = 2, .SeqNo = 1, .MasterMac = ParentMac(2), .StandbyMac = ParentMac(1)});
  EXPECT_EQ(System().ActiveMasterStackId, 2U);
  EXPECT_EQ(System().StandbyMasterStackId, 1U);
  EXPECT_EQ(g_stRMLCMLocal.SysMasterMAC, ParentMac(2));
}

// A leaf that took its master from an SPDU has no standby recorded yet. Its own master's degrade, addressed to the
// standby that takes over, still moves it there; any other degrade leaves its master alone, as does one that names
// another standby than the one the leaf knows.
TEST(LeafMasterChange, WithoutARecordedStandbyFollowsOnlyItsMastersDegrade) {
  const struct {
    u8 Sender;
    u8 Standby;
    u8 Addressee;
    u32 AddresseeId;
    u32 NewMaster;
    Mac Recorded = Mac::Broadcast();
  } cases[] = {
      {1, 2, 2, 2, 2},                // its master hands over
      {1, 2, 2, 2, 2, Mac{}},         // the same, with the standby recorded as zeros
      {3, 2, 2, 2, 1},                // another stack's master
      {1, 2, 3, 3, 1},                // addressed to a member other than the one named to take over
      {1, 2, 2, 0, 1},                // addressed to no member
      {1, 2, 2, 2, 1, ParentMac(3)},  // the leaf knows another standby
  };
  StartCollecting();
  u32 sequence = 0;
  for (const auto& c : cases) {
    System().ActiveMasterStackId = 1;
    System().ActiveMasterMac = ParentMac(1);
    System().StandbyMasterStackId = 0;
    System().StandbyMasterMac = c.Recorded;
    STK_PRO_MASTER_DEGRADE_PKT_S degrade{
        .StackId = c.Sender, .SeqNo = ++sequence, .MasterMac = ParentMac(c.Sender), .StandbyMac = ParentMac(c.Standby)};
    degrade.Ctrl.DestMac = ParentMac(c.Addressee);
    degrade.Ctrl.DestMember = c.AddresseeId;
    Deliver(VSTK_RMPRO_RecvMasterDegradeProc, degrade);
    EXPECT_EQ(System().ActiveMasterStackId, c.NewMaster) << &c - cases;
    EXPECT_EQ(System().ActiveMasterMac, ParentMac(static_cast<u8>(c.NewMaster))) << &c - cases;
    EXPECT_EQ(g_stRMLCMLocal.SysMasterMAC, ParentMac(static_cast<u8>(c.NewMaster))) << &c - cases;
    if (c.NewMaster == 2) {
      EXPECT_EQ(System().StandbyMasterStackId, 1U);
      EXPECT_EQ(System().StandbyMasterMac, ParentMac(1));
    }
  }
}

// The old master may have assigned a leaf that does not run yet before its syncs reached the standby: such a leaf
// announces itself to the new master. A running leaf, or one whose degrade names another standby, keeps its assignment.
TEST(LeafMasterChange, OnlyALeafThatDoesNotRunYetAnnouncesItselfToTheNewMaster) {
  StartCollecting();
  const struct {
    u32 State;
    u8 Master;
    u8 Standby;
    u32 NewMaster;
    u32 Announcements;
  } cases[] = {
      {STK_STATE_RUNNING, 1, 2, 2, 0},
      {STK_STATE_COLLECTING, 2, 1, 1, 1},
      {STK_STATE_COLLECTING, 1, 3, 1, 1},
  };
  u32 sequence = 0;
  for (const auto& c : cases) {
    Self().State = c.State;
    Self().Assigned = 1;
    Deliver(VSTK_RMPRO_RecvMasterDegradeProc, STK_PRO_MASTER_DEGRADE_PKT_S{.StackId = c.Master,
                                                                           .SeqNo = ++sequence,
                                                                           .MasterMac = ParentMac(c.Master),
                                                                           .StandbyMac = ParentMac(c.Standby)});
    EXPECT_EQ(System().ActiveMasterStackId, c.NewMaster) << &c - cases;
    EXPECT_EQ(Self().Assigned, &c == &cases[1] ? 0U : 1U) << &c - cases;
    EXPECT_EQ(test::TimesLogged("Clear And Send LCInfo"), c.Announcements) << &c - cases;
  }
}

// A parent that has started again numbers its degrades from 0, below those that the leaf took before. The leaf takes
// one of its master's that hands over to the standby that it counts whatever its number; one that another parent
// sends, or that names another standby, keeps to the number.
TEST(LeafMasterChange, TakesItsMastersDegradeToItsStandbyNumberedBelowItsOwn) {
  const struct {
    const char* What;
    u8 Sender;
    u8 Standby;
    u32 NewMaster;
  } cases[] = {
      {"its master, to its standby", 1, 2, 2},
      {"another parent", 3, 2, 1},
      {"its master, to another standby", 1, 3, 1},
  };
  for (const auto& c : cases) {
    StartCollecting();
    STK_PRO_GetLocalProInfo()->MasterDegradePktSeq = 3;
    Deliver(VSTK_RMPRO_RecvMasterDegradeProc,
            STK_PRO_MASTER_DEGRADE_PKT_S{
                .StackId = c.Sender, .SeqNo = 1, .MasterMac = ParentMac(c.Sender), .StandbyMac = ParentMac(c.Standby)});
    EXPECT_EQ(System().ActiveMasterStackId, c.NewMaster) << c.What;
    if (c.NewMaster == 2) {
      EXPECT_EQ(g_stRMLCMLocal.SysMasterMAC, ParentMac(2)) << c.What;
    }
    EXPECT_EQ(STK_PRO_GetLocalProInfo()->MasterDegradePktSeq, 3U) << c.What << ": it only grows";
  }
}

// The leaf took the hand-over from parent 1 to parent 2 numbered 4, from which both number on: a degrade of parent 2
// numbered no higher is from before it. Parent 1 then starts again, and takes the stack over as parent 2's standby on
// a split, which the leaf follows: what it knew of the numbering is gone, and parent 1's degrade to parent 2, back as
// its standby, moves the leaf whatever its number.
TEST(LeafMasterChange, TakesNoDegradeFromBeforeTheHandOverItTookUntilItTakesItsMasterOtherwise) {
  StartCollecting();
  const auto degrade = [](u8 sender, u8 standby, u32 seq) {
    return STK_PRO_MASTER_DEGRADE_PKT_S{
        .StackId = sender, .SeqNo = seq, .MasterMac = ParentMac(sender), .StandbyMac = ParentMac(standby)};
  };
  Deliver(VSTK_RMPRO_RecvMasterDegradeProc, degrade(1, 2, 4));
  ASSERT_EQ(System().ActiveMasterStackId, 2U);
  for (const u32 seq : {2, 4}) {
    Deliver(VSTK_RMPRO_RecvMasterDegradeProc, degrade(2, 1, seq));
    EXPECT_EQ(System().ActiveMasterStackId, 2U) << seq;
  }
  AddUpMember(1, Uplink(1), 1);
  Deliver(VSTK_RMPRO_RecvSplitNotifyPkt,
          VSTK_PRPRO_SPLIT_NOTIFY_PKT_S{
              .Ctrl = {.RecvStackPort = 1}, .PktType = vstk::NOTIFY_CHANGE_MASTER, .NewMasterStackId = 1});
  ASSERT_EQ(System().ActiveMasterStackId, 1U);
  System().StandbyMasterStackId = 2;
  System().StandbyMasterMac = ParentMac(2);
  Deliver(VSTK_RMPRO_RecvMasterDegradeProc, degrade(1, 2, 1));
  EXPECT_EQ(System().ActiveMasterStackId, 2U);
}

TEST(LeafSplit, FollowsAReachableStandbyAndAnswersThreeTimes) {
  StartCollecting();
  AddUpMember(2, Uplink(2), 2);
  Self().Assigned = 1;
  VSTK_PRPRO_SPLIT_NOTIFY_PKT_S notify{
      .Ctrl = {.RecvStackPort = 2}, .PktType = vstk::NOTIFY_CHANGE_MASTER, .NewMasterStackId = 3};
  Deliver(VSTK_RMPRO_RecvSplitNotifyPkt, notify);
  EXPECT_EQ(test::TimesLogged("send split notify ACK"), 0U);

  notify.NewMasterStackId = 2;
  Deliver(VSTK_RMPRO_RecvSplitNotifyPkt, notify);
  EXPECT_EQ(System().ActiveMasterMac, ParentMac(2));
  EXPECT_EQ(System().PreActiveMasterStackId, 1U);
  EXPECT_EQ(Self().Assigned, 0U);
  EXPECT_EQ(test::TimesLogged("CurrMasterSTKID: 2, CurrStandbySTKID: 0."), 3U);
  EXPECT_TRUE(test::Logged("SendPktType: 4, SendLogicPortID: 1,"));
}

TEST(LeafSplit, KeepsAStandbyThatItStillReaches) {
  StartCollecting();
  AddUpMember(2, Uplink(2), 2);
  const VSTK_PRPRO_SPLIT_NOTIFY_PKT_S notify{
      .Ctrl = {.RecvStackPort = 1}, .PktType = vstk::NOTIFY_LOST_STANDBY, .SrcMac = ParentMac(1)};
  Deliver(VSTK_RMPRO_RecvSplitNotifyPkt, notify);
  EXPECT_EQ(System().StandbyMasterStackId, 2U);
  ParentOf(2) = {};
  Deliver(VSTK_RMPRO_RecvSplitNotifyPkt, notify);
  EXPECT_EQ(System().StandbyMasterStackId, 0U);
}

TEST(LeafLostParents, ResetsWithTheLastWhateverTheCountClaims) {
  StartCollecting();
  Post(VSTK_RMPRO_NbrLostDelAlone, lcm::AloneList{0xFFFFFFFF, {2}});
  EXPECT_THAT(TakeResets(), IsEmpty());
  Post(VSTK_RMPRO_NbrLostDelAlone, lcm::AloneList{1, {1}});
  EXPECT_THAT(TakeResets(), ElementsAre(kRebootLostMasterAndStandby));
  EXPECT_EQ(System().PreActiveMasterStackId, 1U);
}

TEST(LeafRouteUpdate, AnOverlongListMovesNothing) {
  StartCollecting(kParentBox, kDeviceZI3955DO);
  STK_SetRemStackID(kTestSlot);
  const u32 own_mod = 10;
  VSTK_PRO_RecordModIdbySlot(kTestSlot, 1, &own_mod);
  Self().Assigned = 1;
  Self().State = STK_STATE_RUNNING;
  VSTK_RMLCM_ROUTE_UPDATE_S update{
      .Kind = kRoutesOfChip, .InOrOutFlag = vstk::kToInnerTrunk, .ModList = {5}, .ModNum = 70};
  EXPECT_EQ(Post(VSTK_RMPRO_UpdateRouteTable, update), kOk);
  EXPECT_EQ(standin::Calls("FE_XGS_STK_AddRouteTrunk"), 0U);
  update.ModNum = 1;
  Post(VSTK_RMPRO_UpdateRouteTable, update);
  EXPECT_GT(standin::Calls("FE_XGS_STK_AddRouteTrunk"), 0U);
}

TEST(LeafUpgrade, TakesOnlyOrdersForItsOwnSlot) {
  StartCollecting();
  VSTK_RMPRO_SetUpgGroupInfo(kInUpgradeGroup, 2, 0);
  Post(VSTK_RMPRO_RcvUpgOnline, UpgradeOnlineCommand{kLeafOnline});
  EXPECT_EQ(Deliver(VSTK_RMPRO_RcvUpgOnlineAck, VSTK_PRO_LEAF_ONLINE_PKT_S{.Slot = 102, .AckFlag = 1}), kFailed);
  EXPECT_EQ(Deliver(VSTK_RMPRO_RcvClearUpgState, VSTK_PRO_LEAF_CLEAR_UPG_PKT_S{.Slot = 102}), kFailed);
  EXPECT_EQ(Deliver(VSTK_RMPRO_RcvClearUpgState, VSTK_PRO_LEAF_CLEAR_UPG_PKT_S{.AckFlag = 1, .Slot = kTestSlot}),
            kFailed);
  EXPECT_EQ(g_stVstkUpgradeInfo.OnlineAck, 1U);

  Deliver(VSTK_RMPRO_RcvUpgOperPort,
          VSTK_PRO_LEAF_OPER_PORT_PKT_S{.OperType = upg::kPortOperClosePanel, .Slot = kTestSlot});
  EXPECT_EQ(g_stVstkUpgradeInfo.ClosePort, upg::kPortOperClosePanel);
  Deliver(VSTK_RMPRO_RcvClearUpgState, VSTK_PRO_LEAF_CLEAR_UPG_PKT_S{.Slot = kTestSlot});
  EXPECT_EQ(test::BytesOf(g_stVstkUpgradeInfo), test::BytesOf(VSTK_UPGRADE_INFO_S{}));
}

// A leaf that comes to follow another master in an upgrade, as the old standby side's master that takes it over from
// the old master, reports itself online to it again once the management process has reported it online; before, or
// outside an upgrade, it reports nothing.
TEST(LeafUpgrade, ReportsItselfOnlineAgainToAMasterThatItComesToFollow) {
  StartCollecting();
  const auto reports_again = [](bool reported_online, u32 state) {
    VSTK_RMPRO_SetUpgGroupInfo(0, 0, 0);
    VSTK_RMPRO_SetUpgGroupInfo(kInUpgradeGroup, 2, 0);
    if (reported_online) {
      Post(VSTK_RMPRO_RcvUpgOnline, UpgradeOnlineCommand{kLeafOnline});
      Deliver(VSTK_RMPRO_RcvUpgOnlineAck, VSTK_PRO_LEAF_ONLINE_PKT_S{.Slot = kTestSlot, .AckFlag = 1});
    }
    if (state != kInUpgradeGroup) VSTK_RMPRO_SetUpgGroupInfo(state, 0, 0);
    EXPECT_EQ(g_stVstkUpgradeInfo.OnlineAck, 0U);
    VSTK_RMPRO_ReportOnlineToNewMaster();
    return g_stVstkUpgradeInfo.OnlineAck == 1;
  };
  EXPECT_TRUE(reports_again(true, kInUpgradeGroup));
  EXPECT_FALSE(reports_again(false, kInUpgradeGroup));
  EXPECT_FALSE(reports_again(true, 0));
  Deliver(VSTK_RMPRO_RcvClearUpgState, VSTK_PRO_LEAF_CLEAR_UPG_PKT_S{.Slot = kTestSlot});
  VSTK_RMPRO_SetUpgGroupInfo(kInUpgradeGroup, 2, 0);
  VSTK_RMPRO_ReportOnlineToNewMaster();
  EXPECT_EQ(g_stVstkUpgradeInfo.OnlineAck, 0U);
  VSTK_RMPRO_SetUpgGroupInfo(0, 0, 0);
}

// A heartbeat of `master` with the piece of `name` that begins at `at`.
VSTK_PRPRO_LC_HEARTBEAT_PKT_S PieceOf(std::string_view name, u32 at, u32 master = 1) {
  VSTK_PRPRO_LC_HEARTBEAT_PKT_S beat{.PktType = vstk::kHeartbeatToLeaves,
                                     .BootFileLength = static_cast<u16>(name.size()),
                                     .BootFilePieceAt = static_cast<u16>(at),
                                     .MasterMac = ParentMac(master),
                                     .BootFileCrc = STK_CalculateCrc32(name.data(), static_cast<u32>(name.size())),
                                     .StandbyMac = ParentMac(master == 1 ? 2 : 1),
                                     .StandbyStackId = master == 1 ? 2U : 1U,
                                     .Tag = vstk::kHeartbeatBitmapTag};
  vstk::MarkPresent(beat.PresentBitmap, kTestSlot);
  if (at < name.size()) {
    std::memcpy(beat.BootFilePiece, name.data() + at,
                std::min<std::size_t>(vstk::kBootFilePieceSize, name.size() - at));
  }
  return beat;
}

// Every piece of `name`, from its master.
void NameInHeartbeats(std::string_view name, u32 master = 1) {
  for (u32 at = 0; at < name.size(); at += vstk::kBootFilePieceSize) {
    Deliver(VSTK_RMPRO_RecvLCHeartBeatACKPkt, PieceOf(name, at, master));
  }
}

// A running leaf on new.pkg of version V2 that kept no package from before, under a master of version V1; the host
// says that the boot before ran `ran_before`. It boots `booted`.
void BootWithoutPackageFromBefore(const char* ran_before, std::string_view booted = "new.pkg") {
  StartCollecting();
  Self().State = STK_STATE_RUNNING;
  standin::SetEnv(upg::kKeyLastBootFile, std::string(booted));
  standin::SetEnv(upg::kKeyNextBootFile, "new.pkg");
  standin::SetEnv(upg::kKeyLastPackageVersion, ran_before);
  CopyText(pro::LocalRecord()->Version, "V2");
  CopyText(System().Version, "V1");
  upg::KeepBootedPackage();
}

void AssignIn(u8 upgrade_state) {
  VSTK_PRPRO_LC_ASSIGN_PKT_S assign{
      .AssignType = vstk::kLcAssignMaster, .Slot = kTestSlot, .ModNum = 1, .ModId = {10}, .MAC = Self().MAC};
  assign.UpgState = upgrade_state;
  Deliver(VSTK_RMPRO_RecvAssignProc, assign);
}

// A leaf that kept no package from before, as on its first boot of this release, and ran its master's version before
// this boot, takes the file that its master names a piece in each heartbeat for that package once the whole name has
// come after an assignment by a fabric that upgrades nothing, and boots it again. A piece of another name starts the
// name afresh. A leaf that is assigned in an upgrade, or boots that file already, stays.
TEST(LeafPackage, ALeafThatKeptNoPackageFromBeforeBootsTheFileThatItsMasterRuns) {
  constexpr std::string_view kBase = "the-base-package-of-the-fabric.pkg";  // two pieces
  constexpr std::string_view kOther = "another-package-of-the-fabric.pkg";
  constexpr std::string_view kThird = "a-third-package-of-the-fabric.pkg";
  constexpr std::string_view kFourth = "the-fourth-package-of-the-fabric.pkg";

  BootWithoutPackageFromBefore("V1");
  AssignIn(0);
  Deliver(VSTK_RMPRO_RecvLCHeartBeatACKPkt, PieceOf(kBase, 0));
  Deliver(VSTK_RMPRO_RecvLCHeartBeatACKPkt, PieceOf(kOther, vstk::kBootFilePieceSize));
  Deliver(VSTK_RMPRO_RecvLCHeartBeatACKPkt, PieceOf(kBase, vstk::kBootFilePieceSize));
  EXPECT_THAT(TakeResets(), IsEmpty());
  Deliver(VSTK_RMPRO_RecvLCHeartBeatACKPkt, PieceOf(kBase, 0));
  EXPECT_THAT(TakeResets(), ElementsAre(kRebootStandbyUpgradeFailed));
  EXPECT_EQ(standin::SavedEnv(upg::kKeyNextBootFile), kBase);

  // The name completes while the fabric upgrades: the leaf waits for an assignment outside the upgrade.
  BootWithoutPackageFromBefore("V1");
  AssignIn(1);
  NameInHeartbeats(kOther);
  EXPECT_THAT(TakeResets(), IsEmpty());
  EXPECT_EQ(standin::SavedEnv(upg::kKeyNextBootFile), "new.pkg");
  AssignIn(0);
  NameInHeartbeats(kOther);
  EXPECT_THAT(TakeResets(), ElementsAre(kRebootStandbyUpgradeFailed));
  EXPECT_EQ(standin::SavedEnv(upg::kKeyNextBootFile), kOther);

  // A name heard before the leaf was taken in again may be of the master's boot before: the leaf hears it afresh.
  BootWithoutPackageFromBefore("V1");
  CopyText(System().Version, "V2");
  AssignIn(0);
  NameInHeartbeats(kOther);
  CopyText(System().Version, "V1");
  AssignIn(0);
  EXPECT_THAT(TakeResets(), IsEmpty());
  EXPECT_EQ(standin::SavedEnv(upg::kKeyNextBootFile), "new.pkg");
  NameInHeartbeats(kBase);
  EXPECT_THAT(TakeResets(), ElementsAre(kRebootStandbyUpgradeFailed));
  EXPECT_EQ(standin::SavedEnv(upg::kKeyNextBootFile), kBase);

  // A leaf that did not run its master's version before, as one switched on or cut off while the fabric upgraded to
  // it, boots the master's file too, as the package that the upgrade gave the fabric, once; a master of a release
  // before names no file, and a leaf that runs its master's version stays.
  for (const char* ran_before : {"V2", "V3"}) {
    BootWithoutPackageFromBefore(ran_before);
    AssignIn(0);
    Deliver(VSTK_RMPRO_RecvLCHeartBeatACKPkt, PieceOf("", 0));
    EXPECT_THAT(TakeResets(), IsEmpty());
    NameInHeartbeats(kThird);
    EXPECT_THAT(TakeResets(), ElementsAre(kRebootStandbyUpgradeFailed));
    EXPECT_EQ(standin::SavedEnv(upg::kKeyNextBootFile), kThird);
    NameInHeartbeats(kThird);
    EXPECT_THAT(TakeResets(), IsEmpty());
  }
  BootWithoutPackageFromBefore("V2");
  CopyText(pro::LocalRecord()->Version, "V1");
  AssignIn(0);
  NameInHeartbeats(kThird);
  EXPECT_THAT(TakeResets(), IsEmpty());
  EXPECT_EQ(standin::SavedEnv(upg::kKeyNextBootFile), "new.pkg");

  // A leaf that already boots the file that its master names runs another version from it: it has no other to go to.
  BootWithoutPackageFromBefore("V1", kFourth);
  AssignIn(0);
  NameInHeartbeats(kFourth);
  EXPECT_THAT(TakeResets(), IsEmpty());
}

// The master's order to clear a leaf's upgrade state comes as the fabric's upgrade ends, is rolled back or is refused,
// after the management process had set the new package as the leaf's next boot file. A leaf whose master runs its
// package points its next boot file back at the file that it boots, so that a later restart keeps it there, and
// resets for nothing. Under a master of another package, where the leaf follows the fabric in its own way, or on an
// order of another parent, as of the master of the other half while an upgrade runs, it keeps the file.
TEST(LeafPackage, ItsMastersClearOrderLeavesALeafBootingThePackageThatItsFabricRuns) {
  const struct {
    u32 Sender;
    const char* MasterVersion;
    const char* Next;
  } cases[] = {
      {1, "V1", "old.pkg"},
      {2, "V1", "new.pkg"},
      {1, "V2", "new.pkg"},
  };
  for (const auto& [sender, master_version, next] : cases) {
    SCOPED_TRACE(testing::Message() << "from parent " << sender << " whose master runs " << master_version);
    StartCollecting();
    Self().State = STK_STATE_RUNNING;
    standin::SetEnv(upg::kKeyLastBootFile, "old.pkg");
    standin::SetEnv(upg::kKeyNextBootFile, "new.pkg");
    CopyText(pro::LocalRecord()->Version, "V1");
    CopyText(System().Version, master_version);
    upg::KeepBootedPackage();
    VSTK_PRO_LEAF_CLEAR_UPG_PKT_S order{.Slot = kTestSlot};
    order.Ctrl.SrcMac = ParentMac(sender);
    EXPECT_EQ(Deliver(VSTK_RMPRO_RcvClearUpgState, order), kOk);
    EXPECT_EQ(standin::SavedEnv(upg::kKeyNextBootFile), next);
    EXPECT_THAT(TakeResets(), IsEmpty());
  }
}

// The name counts only when every piece came from the leaf's master and the CRC-32 holds: pieces of two masters, as
// across a hand-over between the parents, make no name of their own; a master of a release before names none; a name
// longer than the leaf keeps is dropped, as is one whose CRC-32 fails.
TEST(LeafPackage, TheMastersBootFileIsWholeOnlyFromItsOwnPieces) {
  constexpr std::string_view kName = "the-package-that-the-master-boots.pkg";  // two pieces
  const std::string too_long(256, 'x');
  enum Step : u8 { kFirstOf1, kSecondOf1, kFirstOf2, kSecondOf2, kHandOver, kZeros, kTooLong, kBadCrc };
  const struct {
    std::vector<Step> Steps;
    std::string_view Whole;
  } cases[] = {
      {{kFirstOf1, kSecondOf1}, kName},
      {{kSecondOf1, kFirstOf1}, kName},
      {{kFirstOf1, kHandOver, kSecondOf2}, ""},
      {{kFirstOf1, kHandOver, kSecondOf2, kFirstOf2}, kName},
      {{kFirstOf1, kSecondOf1, kHandOver}, ""},
      {{kZeros}, ""},
      {{kTooLong}, ""},
      {{kBadCrc, kSecondOf1}, ""},
      {{kBadCrc, kSecondOf1, kFirstOf1, kSecondOf1}, kName},
  };
  for (const auto& c : cases) {
    StartCollecting();
    Self().State = STK_STATE_RUNNING;
    // The last case's name must not be found whole at the start of this one.
    Deliver(VSTK_RMPRO_RecvLCHeartBeatACKPkt, PieceOf(std::string(30, 'r'), 0));
    for (const Step step : c.Steps) {
      auto beat = PieceOf(kName, step == kSecondOf1 || step == kSecondOf2 ? vstk::kBootFilePieceSize : 0,
                          step == kFirstOf2 || step == kSecondOf2 ? 2 : 1);
      if (step == kHandOver) {
        System().ActiveMasterMac = ParentMac(2);
        System().StandbyMasterMac = ParentMac(1);
        continue;
      }
      if (step == kZeros) beat = PieceOf("", 0);
      if (step == kTooLong) {
        for (u32 at = 0; at < too_long.size(); at += vstk::kBootFilePieceSize) {
          Deliver(VSTK_RMPRO_RecvLCHeartBeatACKPkt, PieceOf(too_long, at));
        }
        continue;
      }
      if (step == kBadCrc) beat.BootFilePiece[3] ^= 1;
      Deliver(VSTK_RMPRO_RecvLCHeartBeatACKPkt, beat);
    }
    EXPECT_EQ(MastersBootFile(), c.Whole) << "case " << (&c - cases);
  }
}

TEST(LeafResetOrders, OnlyThoseMeantForThisLeafReset) {
  StartCollecting();
  for (u32 group : Numbers(0, 7)) {
    Deliver(VSTK_RMPRO_RecvRebootProc,
            VSTK_PRO_NOTIFY_REBOOT_PKT_S{.DestGroup = group, .RebootCause = 0x80000020 + group});
  }
  EXPECT_THAT(TakeResets(), ElementsAre(0x80000021, 0x80000025, 0x80000026));

  for (const Mac& addressee : {ParentMac(9), Self().MAC}) {
    for (u8 result = 0; result <= 3; ++result) {
      Deliver(VSTK_RMPRO_RecvSplitRsltAck,
              VSTK_PRPRO_SPLIT_CHECK_RSLT_PKT_S{.Ctrl = {.DestMac = addressee}, .Result = result});
    }
  }
  EXPECT_THAT(TakeResets(), ElementsAre(0x80000034, 0x80000039));

  for (u32 state : {STK_STATE_COLLECTING, STK_STATE_RUNNING}) {
    Self().State = state;
    for (u32 target : {1U, kTestSlot, kTestSlot + 1}) {
      Deliver(VSTK_RMPRO_RcvAttribteChangeProc,
              STK_PRO_RESET_ATTR_PKT_S{
                  .Order = {.Target = target, .Attribute = pro::kAttributeReset, .Cause = 0x80000020 + state}});
    }
  }
  EXPECT_THAT(TakeResets(), ElementsAre(0x80000023));
}

// The link manager takes the standby with the protocol, so that the leaf's detect requests name it at once: a master
// lost before the parents' requests have named it would otherwise leave them naming the lost master alone, which the
// standby, taking over, refuses. A link manager that already follows another master keeps what it knows.
TEST(LeafMasterChange, OnlyALegalDesignationOfItsOwnMasterNamesTheStandby) {
  StartCollecting();
  g_stRMLCMLocal.SysMasterMAC = System().ActiveMasterMac;
  g_stRMLCMLocal.StandByMAC = System().StandbyMasterMac;
  // Parent 4 is the master of another stack, such as the other half of a split one, whose parents pass its
  // designations on as well.
  const struct {
    u32 Kind;
    u32 StackId;
    u8 Sender;
    u8 Standby;
    u8 LinkMaster;
    u8 LinkStandby;
  } cases[] = {{pro::kDesignateAck, 3, 1, 2, 1, 2}, {pro::kDesignate, 0, 1, 2, 1, 2}, {pro::kDesignate, 5, 4, 2, 1, 2},
               {pro::kDesignate, 3, 1, 3, 1, 3},    {pro::kDesignate, 5, 4, 3, 1, 3}, {pro::kDesignate, 2, 1, 2, 5, 3}};
  for (const auto& c : cases) {
    g_stRMLCMLocal.SysMasterMAC = ParentMac(c.LinkMaster);
    Deliver(VSTK_RMPRO_RecvStandbyDesignateProc,
            STK_PRO_STANDBY_DESIGNATE_PKT_S{.Ctrl = {.SrcMac = ParentMac(c.Sender)},
                                            .IsAck = c.Kind,
                                            .StackId = c.StackId,
                                            .Mac = ParentMac(c.StackId)});
    EXPECT_EQ(System().StandbyMasterMac, ParentMac(c.Standby)) << &c - cases;
    EXPECT_EQ(g_stRMLCMLocal.StandByMAC, ParentMac(c.LinkStandby)) << &c - cases;
  }
  EXPECT_TRUE(test::Logged("Receive standby designation from other stack system, do not record it."));
}

TEST(LeafProtocolDumps, OnlyKnownNumbersAreAnswered) {
  StartCollecting();
  VSTK_RMPRO_SetUpgGroupInfo(kInUpgradeGroup, 2, 0);
  for (u32 number : Numbers(0, 5)) {
    Post(VSTK_RMPRO_RcvMngDiagnoseInfo, ProDumpQuery{.Module = kProDumpModule, .Number = number, .Context = kContext});
  }
  const auto replies = test::MngMessages(kLeafReportDump);
  ASSERT_EQ(replies.size(), 3U);
  EXPECT_THAT(test::As<DumpReply>(replies[0], sizeof(STK_TLV_HEAD_S)).Text, ::testing::HasSubstr("\n 101        2 "));
  EXPECT_THAT(test::As<DumpReply>(replies[2], sizeof(STK_TLV_HEAD_S)).Text,
              ::testing::HasSubstr("\n      2        1 "));
}

}  // namespace
}  // namespace swarm::leaf
