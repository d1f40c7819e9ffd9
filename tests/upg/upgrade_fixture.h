#pragma once

#include "base/model.h"
#include "base/text.h"
#include "pro/protocol_fixture.h"
#include "upg/report/report.h"
#include "upg/state_machine.h"
#include "upg/stored/boot_files.h"
#include "upg/stored/persistence.h"
#include "vstk/common/config/fabric_config.h"
#include "vstk/parent/protocol/lc_list.h"

namespace swarm::test {

// The report of an upgrade from `base` to `planned`, with its result.
inline STK_UPG_REPORT_S ReportOfUpgrade(u32 result, const char* base, const char* planned) {
  STK_UPG_REPORT_S report{};
  report.UpgradeRslt = result;
  CopyText(report.BasePacket, base);
  CopyText(report.UpgradePackeage, planned);
  return report;
}

// The report of the upgrade from old.pkg to new.pkg that old master 5 started, as its side knows it in a state.
inline STK_UPG_REPORT_S SideReportOf(u32 result, u32 state) {
  STK_UPG_REPORT_S report = ReportOfUpgrade(result, "old.pkg", "new.pkg");
  report.ReportFsmState = state;
  report.OldMasterID = 5;
  report.OldMasterMAC = MacOf(5);
  return report;
}

// One of two members: 1 is the master and 2 the standby.
class UpgradeTest : public ProtocolTest {
 protected:
  static constexpr u32 kBox = kDeviceKM2460EI;
  static constexpr u32 kParent = kDeviceKM1750EI;
  static constexpr u32 kChassis = kDeviceKM41708;
  static constexpr u32 kPeerBoardSlot = 7;

  ~UpgradeTest() override { g_stVstkRmSwitchInfoHead = nullptr; }

  void Be(u32 own_id, u32 device_type = kBox) {
    Join(own_id, 2, 1, 2, device_type);
    standin::SetEnv(upg::kKeyLastBootFile, "old.pkg");
    standin::SetEnv(upg::kKeyNextBootFile, "new.pkg");
    info_.ConfigTimerCnt = upg::kDefaultRollbackSeconds;
  }

  // This member boots `file`, of the package `version`, and keeps what it boots as at every start.
  void Boot(const char* file, const char* version) {
    standin::SetEnv(upg::kKeyLastBootFile, file);
    CopyText(Local().Version, version);
    upg::KeepBootedPackage();
  }

  // For the next case of a test: no package kept from a boot before.
  static void ForgetBootedPackages() {
    for (const char* key : {"upgrade_booted_file", "upgrade_file_before", "upgrade_file_of_stack"})
      standin::SetEnv(key, "");
  }

  void BeUpgrading(u32 own_id, u32 device_type = kBox) {
    Be(own_id, device_type);
    ASSERT_EQ(STK_UPG_FsmTansfer(STK_UPG_EVENT_START), kOk);
    info_.PeerMemberID = own_id == 1 ? 2 : 1;
    around_.Packets.clear();
    Forget();
  }

  // Gives a kParent one assigned leaf.
  VSTK_PRPRO_LC_INFO_S& AttachLeaf(u32 slot) {
    leaf_.Slot = slot;
    leaf_.MAC = MacOf(slot);
    leaf_.Assigned = 1;
    leaves_ = {1, &leaf_, &leaf_};
    g_stVstkRmSwitchInfoHead = &leaves_;
    g_stVstkCfg.EnableFlag = 1;
    return leaf_;
  }

  static void PutInGroup(u32 member, u32 group) {
    const Mac mac = MacOf(member);
    ASSERT_EQ(STK_UPG_SetUpgGroupInfo(member, group, &mac), kOk);
  }

  template <typename Body>
  static STK_ERRCODE Command(u32 type, const Body& body) {
    return Tell(kProSourceManagement, type, body);
  }

  // Whichever way they left.
  template <typename Packet = BarePacket>
  std::vector<Packet> AllSent(u32 type) const {
    std::vector<Packet> packets;
    for (const auto* list : {&around_.Packets, &around_.FabricPackets}) {
      for (const Surroundings::Sent& sent : *list) {
        if (sent.Type == type) packets.push_back(As<Packet>(sent.Packet));
      }
    }
    return packets;
  }

  STK_UPG_INFO_S& info_ = g_stUpgradeInfo;

 private:
  vstk::LcNode leaf_{};
  VSTK_PRPRO_LC_INFO_HEAD_S leaves_{};
};

}  // namespace swarm::test
