#include "upg/stored/persistence.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "base/fabric_limits.h"
#include "base/log.h"
#include "base/text.h"
#include "cfg/image.h"
#include "cfg/nvram/nvram_store.h"
#include "platform/safe_string.h"
#include "pro/packet_types.h"
#include "pro/records.h"
#include "pub/board/limits.h"
#include "pub/board/reboot.h"
#include "upg/exchange/exchange.h"
#include "upg/mng/notify.h"
#include "upg/ports.h"
#include "upg/product.h"
#include "upg/report/report.h"
#include "upg/report/report_file.h"
#include "upg/side/side.h"
#include "upg/state_machine.h"
#include "upg/stored/boot_files.h"
#include "upg/timer.h"

namespace swarm {
namespace {

using pub::Env;
using pub::EnvValue;

constexpr upg::Group kGroups[] = {upg::kGroup1, upg::kGroup2};

log::Text GroupKey(u32 group_id) { return log::Text("groupidstr%d", group_id); }
log::Text MacText(const Mac& mac) { return log::Text("%02x:%02x:%02x:%02x:%02x:%02x", mac); }

// The count of `macs`, then each one after ';' ("2;02:..;02:..").
log::Text MacListText(const Mac* macs, u32 count) {
  log::Text text("%u", count);
  for (u32 i = 0; i < count; ++i) text = log::Text("%s;%s", text.c_str(), MacText(macs[i]).c_str());
  return text;
}

// The MACs that a key holds as MacListText wrote them, at most `room`: their count, or none where the key is missing,
// empty or not so written.
std::optional<u32> ReadMacList(const char* key, Mac* macs, size_t room) {
  const EnvValue kept = pub::ReadEnv(Env::kMemory, key);
  if (!kept || kept.IsEmpty()) return std::nullopt;
  const char* at = kept.Text;
  // The count as the start writes it, in digits alone: a sign or a space before it is no key of ours, and "-0" would
  // read as an old master without neighbours, whose side opens at once.
  if (std::isdigit(static_cast<unsigned char>(*at)) == 0) return std::nullopt;
  char* after = nullptr;
  const unsigned long count = std::strtoul(at, &after, 10);
  if (count > room) return std::nullopt;
  at = after;
  for (u32 i = 0; i < count; ++i) {
    if (*at != ';') return std::nullopt;
    ++at;
    const size_t length = std::strcspn(at, ";");
    char mac[upg::kMacTextSize] = {};
    if (length >= sizeof(mac)) return std::nullopt;
    std::memcpy(mac, at, length);
    if (!upg::ParseMac(mac, macs[i])) return std::nullopt;
    at += length;
  }
  if (*at != '\0') return std::nullopt;
  return static_cast<u32>(count);
}

u32 ReadOwnGroup() {
  constexpr u32 kSize = 15;
  const EnvValue value = pub::ReadEnv(Env::kMemory, upg::kKeyGroupId, kSize);
  if (!value) log::Debug("[UPG]        : Get upgradegroupid failed, Ret:%#x\r\n", value.Result);
  return value.Number();
}

EnvValue ReadGroupText(u32 group_id) {
  return pub::ReadEnv(Env::kMemory, GroupKey(group_id).c_str(), upg::kGroupTextSize);
}

void LogNoGroupText(u32 group_id, const EnvValue& value) {
  log::Debug("[UPG]        : Get groupidstr%d failed, Ret:%#x\r\n", group_id, value.Result);
}

void LogNoBootFile(const EnvValue& value) {
  log::Debug("[UPG]        : Get last boot file from environment failed. (Ret=0x%x)\r\n", value.Result);
}

STK_ERRCODE WriteKeyAndLog(const char* key, const char* text) {
  if (const u32 rc = pub::WriteEnv(Env::kMemory, key, text); rc != kOk) {
    log::Debug("[UPG]        : Failed to set %s to env. Result is %#x\r\n", key, rc);
    return kFailed;
  }
  log::Debug("[UPG]        : Success to set %s to env. (Env = %s)\r\n", key, text);
  return kOk;
}

void RestoreGroup(u32 group_id) {
  const EnvValue members = ReadGroupText(group_id);
  if (members.IsEmpty()) return LogNoGroupText(group_id, members);
  // A text that fills its room may have been cut inside its last number, so the end of that one is never reached.
  const char* number = members.Text;
  for (const char& letter : FirstOf(members.Text, upg::kGroupTextSize - 1)) {
    if (letter != ';' && letter != '\0') continue;
    const u32 member = static_cast<u32>(DecimalOf(number));
    if (vstk::IsLeafSlot(member) || pub::IsLegalStackId(member)) STK_UPG_ReadGroupInfo(member, group_id);
    if (letter == '\0') return;
    number = &letter + 1;
  }
}

void RestoreRollbackTime() {
  constexpr u32 kSize = 20;
  const EnvValue value = pub::ReadEnv(Env::kMemory, upg::kKeyRollTime, kSize);
  g_stUpgradeInfo.ConfigTimerCnt = value.Number();
  if (g_stUpgradeInfo.ConfigTimerCnt != 0) return;
  log::Debug("[UPG]        : Get upgrade_roll_time failed, Ret:%#x\r\n", value.Result);
  g_stUpgradeInfo.ConfigTimerCnt = upg::kDefaultRollbackSeconds;
}

STK_ERRCODE RestorePeerMac(const char* key, Mac& stored) {
  const EnvValue value = upg::ReadKeyOrLog(key, upg::kMacTextSize);
  Mac mac{};
  if (!value || !upg::ParseMac(value.Text, mac)) return kFailed;
  if (!upg::IsSet(mac)) {
    log::Debug("[UPG]        : Read mac address is invalid. mac=%02x:%02x:%02x:%02x:%02x:%02x.\r\n", mac);
    return kFailed;
  }
  stored = mac;
  return kOk;
}

void Resume(upg::Role role, STK_UPG_STATE_E state, upg::OpenPortType ports = upg::kPortsKeptShut) {
  STK_UPG_ShutDownEthernetPort(ports);
  g_stUpgradeInfo.UpgradeState = 1;
  g_stUpgradeInfo.FsmState = static_cast<u8>(state);
  g_stUpgradeInfo.UpgradeRole = role;
}

// An old standby clears its flag when its side opens its ports, but keeps the keys of the upgrade until the upgrade
// ends or rolls back: one that went down in between booted the new package and has done its half, with its side.
// A roll-back points the planned package back at the base before it clears the flag and the keys, so one that went
// down in the middle of its roll-back finds the two alike, and is not resumed.
bool OpenedPortsWithItsSide(const EnvValue& planned) {
  if (pub::ReadEnv(Env::kMemory, upg::kKeyUpgrading).Number() != 1) return false;
  const EnvValue old_master = pub::ReadEnv(Env::kMemory, upg::kKeyOldMasterMac, upg::kMacTextSize);
  if (old_master.IsEmpty()) return false;
  const EnvValue base = pub::ReadEnv(Env::kMemory, upg::kKeyBasePackage);
  if (!base || base.IsEmpty() || planned.Is(base.Text)) return false;
  // Such a member wrote its report of the upgrade as its side opened, or as it joined the side. Keys that its report
  // does not bear out came from elsewhere, as with a board moved from another stack: they name no upgrade that this
  // member took part in.
  Mac mac{};
  STK_UPG_REPORT_S report{};
  if (upg::ParseMac(old_master.Text, mac) && upg::ReadStoredReport(report) &&
      report.UpgradeRslt == upg::kResultRunning && report.OldMasterMAC == mac &&
      TextOf(report.UpgradePackeage) == std::string_view(planned.Text)) {
    return true;
  }
  log::Debug(
      "[UPG]        : The upgrade state in env names an upgrade that this member's report does not hold, it takes no "
      "part and clears it.\r\n")
      .KeyEvent();
  for (const char* key : {upg::kKeyUpgrading, upg::kKeyOldMasterMac}) pub::WriteEnv(Env::kMemory, key, "");
  pub::SaveEnv(Env::kMemory);
  return false;
}

// An old standby whose side had opened its ports when it went down, and that has booted another package than the
// planned one: the side carries the traffic on the planned package, and this member took no part in anything else.
// It boots the planned package once more as the protocol starts, and resumes its part with the side from there; met
// by the side on the other package, it would have the whole side roll back, the old master too. Once only for a
// planned file: a member that comes back on another package again goes on as one that took no part.
bool boots_planned_again = false;

bool BootsPlannedAgain(const EnvValue& planned) {
  if (pub::ReadEnv(Env::kMemory, upg::kKeyPlannedBootedAgain).Is(planned.Text)) return false;
  return OpenedPortsWithItsSide(planned);
}

u32 LogFailure(log::Format<u32> line, u32 rc) {
  log::Debug(line, rc);
  return rc;
}

// Gives the store's own result.
u32 SavePlan(EnvValue& base, EnvValue& next) {
  base = pub::ReadEnv(Env::kPersistent, upg::kKeyLastBootFile);
  if (!base) return LogFailure("[UPG]        : Failed to get last boot file from env. Result is %#x\r\n", base.Result);
  if (const u32 rc = pub::WriteEnv(Env::kMemory, upg::kKeyBasePackage, base.Text); rc != kOk) {
    return LogFailure("[UPG]        : Failed to set last boot file to env. Result is %#x\r\n", rc);
  }
  log::Debug("[UPG]        : Last boot file is %s.\r\n", base.Text);
  next = pub::ReadEnv(Env::kPersistent, upg::kKeyNextBootFile);
  if (!next) return LogFailure("[UPG]        : Failed to get next boot file from env. Result is %#x\r\n", next.Result);
  if (const u32 rc = pub::WriteEnv(Env::kMemory, upg::kKeyUpgradePackage, next.Text); rc != kOk) {
    return LogFailure("[UPG]        : Failed to set next fast upgrade file to env.. Result is %#x\r\n", rc);
  }
  if (const u32 rc = pub::WriteEnvNumber(Env::kMemory, upg::kKeyRollTime, g_stUpgradeInfo.ConfigTimerCnt); rc != kOk) {
    return LogFailure("[UPG]        : Failed to set fast upgrade rolltime to env. Result is %#x\r\n", rc);
  }
  return kOk;
}

// The roll-back time of the record, when it has one.
bool SaveRollbackTime() {
  const u32 seconds = g_stUpgradeInfo.ConfigTimerCnt;
  return seconds == 0 || pub::WriteEnvNumber(Env::kMemory, upg::kKeyRollTime, seconds) == kOk;
}

// The old master takes no part in the side and restarts once the standby's side has taken over, which cuts any chain
// through it: a part of the side that forms without it cannot tell by its links whether any of its members neighboured
// it, through whom its election could still be joined through the old master, or its word could reach it. The stack's
// topology at the start tells, and is kept with the rest of the start; the old master keeps none. A member that fails
// to keep it goes by its links alone, and waits for the old master as long as any side may, and the upgrade goes on.
void SaveTopologyAtStart(const upg::RolesAtStart& roles) {
  const upg::TopologyAtStart topology =
      roles.OnMaster ? upg::TopologyAtStart{} : upg::ReadTopologyAtStart(roles.MasterMac);
  log::Text neighbours("");
  log::Text ways("");
  if (topology.KnowsOldMasterNeighbours) {
    log::Debug("[UPG]        : Neighbours of the old master at the start: %u, ways to them: %u.\r\n",
               topology.OldMasterNeighbourCount, topology.WayToOldMasterCount);
    neighbours = MacListText(topology.OldMasterNeighbours.data(), topology.OldMasterNeighbourCount);
  }
  if (topology.KnowsWaysToOldMaster) {
    ways = MacListText(topology.WaysToOldMaster.data(), topology.WayToOldMasterCount);
  }
  const auto save = [](const char* key, const log::Text& text) {
    if (const u32 rc = pub::WriteEnv(Env::kMemory, key, text.c_str()); rc != kOk) {
      log::Debug("[UPG]        : Failed to set %s to env. Result is %#x\r\n", key, rc);
    }
  };
  save(upg::kKeyOldMasterNeighbours, neighbours);
  save(upg::kKeyWaysToOldMaster, ways);
}

// A start in the first minutes of a stack, before its master has named a standby, names none. Its old standbys then
// cannot tell which part of them the side forms on where the old master splits them, as inside a chain: each part
// would lead a side of its own, and the worse would lose the merge once the old master joins the other. The old
// standby that the side's election would choose among all of them, by priority and then by the lower MAC, stands for
// the standby: the others wait for its part as for the standby's.
void SaveStandbyStandIn(const upg::RolesAtStart& roles) {
  const STK_PRO_SWITCH_INFO_S* best = nullptr;
  const auto consider = [&](const STK_PRO_SWITCH_INFO_S& member) {
    if (member.Mac == roles.MasterMac || !upg::IsSet(member.Mac)) return;
    if (best == nullptr || member.Priority.Get() > best->Priority.Get() ||
        (member.Priority == best->Priority && std::memcmp(member.Mac.bytes, best->Mac.bytes, Mac::kSize) < 0)) {
      best = &member;
    }
  };
  if (!upg::IsSet(roles.StandbyMac)) {
    if (const STK_PRO_SWITCH_INFO_S* local = pro::LocalRecord()) consider(*local);
    for (const STK_PRO_SWITCH_INFO_S& member : pro::Members()) consider(member);
  }
  const log::Text text = best != nullptr ? MacText(best->Mac) : log::Text("");
  if (const u32 rc = pub::WriteEnv(Env::kMemory, upg::kKeyStandbyStandIn, text.c_str()); rc != kOk) {
    log::Debug("[UPG]        : Failed to set %s to env. Result is %#x\r\n", upg::kKeyStandbyStandIn, rc);
  }
}

bool SavePeer(const upg::RolesAtStart& roles) {
  const auto save = [](const char* mac_key, const Mac& mac, u32 stack_id) {
    return pub::WriteEnv(Env::kMemory, mac_key, MacText(mac).c_str()) == kOk &&
           pub::WriteEnvNumber(Env::kMemory, upg::kKeyPeerMemberId, stack_id) == kOk;
  };
  if (roles.OnMaster) {
    log::Debug("[UPG]        : I am master and waiting.\r\n");
    SaveTopologyAtStart(roles);
    return save(upg::kKeyOldStandbyMac, roles.StandbyMac, roles.StandbyId);
  }
  log::Debug("[UPG]        : I am standby and running.\r\n");
  SaveTopologyAtStart(roles);
  SaveStandbyStandIn(roles);
  return save(upg::kKeyOldMasterMac, roles.MasterMac, roles.MasterId);
}

}  // namespace

namespace {

STK_ERRCODE ReadStoredUpgrade() {
  STK_UPG_BaseVersionCheck();
  // Some models come here twice in one boot, and by the second time the flag that showed a foreign package is gone.
  be32& result = g_stUpgradeInfo.Report.UpgradeRslt;
  const bool booted_foreign_package = result == upg::kResultInvalidSoftware;
  g_stUpgradeInfo = {};
  if (booted_foreign_package) result = upg::kResultInvalidSoftware;

  STK_NVRAM_CFG_S* image = STK_GetNvramCfg();
  if (image == nullptr) return kOk;
  const u32 flag = STK_UPG_GetFastFlagFromNvram();
  const EnvValue planned = pub::ReadEnv(Env::kMemory, upg::kKeyUpgradePackage);
  if (!planned) {
    LogNoBootFile(planned);
    return planned.Result;
  }
  const EnvValue booted = pub::ReadEnv(Env::kPersistent, upg::kKeyNextBootFile);
  if (!booted) {
    log::FailureRecord(log::kPro, booted.Result, "Failed to get last boot file from ENV.");
    return booted.Result;
  }
  if (!booted.Is(planned.Text)) {
    log::Debug("[UPG]        : Next boot file is not equal with last one. Nextbootfile:%s, Lastbootfile:%s\r\n",
               booted.Text, planned.Text);
    if (flag != upg::kFlagNone) result = upg::kResultInvalidSoftware;
    upg::ClearNvramFlag();
    // The flag that made the first reading of this boot find a foreign package is gone by a second, its result not.
    boots_planned_again = flag == upg::kFlagNone && result != upg::kResultInvalidSoftware && BootsPlannedAgain(planned);
    return kOk;
  }

  if (flag == upg::kFlagOldStandby) {
    Resume(upg::kRoleOldStandby, STK_UPG_STATE_STANDBY);
    log::Debug("[UPG]        : I am old standby in upgrading state.\r\n");
  } else if (flag == upg::kFlagOldMaster) {
    Resume(upg::kRoleOldMaster, STK_UPG_STATE_MASTER_GROUP);
    log::Debug("[UPG]        : I am old master in upgrading state.\r\n");
  } else if (flag == upg::kFlagNone && OpenedPortsWithItsSide(planned)) {
    Resume(upg::kRoleOldStandby, STK_UPG_STATE_MASTER_GROUP, upg::kPortsOpen);
    log::Debug("[UPG]        : I am old standby in upgrading state, and my side has opened its ports.\r\n");
  }
  image->StkFastUpgradeFlag = flag;
  return kOk;
}

}  // namespace

// The side's table takes the state that the record resumes at once: the link thread holds back from the old master by
// its column before the protocol's thread runs.
STK_ERRCODE STK_UPG_InitUpgInfo() {
  const STK_ERRCODE rc = ReadStoredUpgrade();
  upg::ResumeSide();
  return rc;
}

STK_ERRCODE STK_UPG_BaseVersionCheck() {
  const EnvValue version = pub::ReadEnv(Env::kMemory, upg::kKeyLastPackageVersion);
  if (!version) {
    LogNoBootFile(version);
    return kFailed;
  }
  if (!upg::IsBeforeBaseRelease(version.Text)) return kOk;
  log::Debug("[UPG]        : The base version is too low, need to clear some env value.\r\n");
  for (const char* key :
       {upg::kKeyPeerMemberId, upg::kKeyRollTime, upg::kKeyStartTime, upg::kKeyGroupId, "groupidstr1", "groupidstr2"}) {
    if (pub::ReadEnv(Env::kMemory, key)) pub::WriteEnv(Env::kMemory, key, "");
  }
  pub::SaveEnv(Env::kMemory);
  return kOk;
}

STK_ERRCODE STK_UPG_ReadUpgradeInfo() {
  if (boots_planned_again) {
    boots_planned_again = false;
    const EnvValue planned = pub::ReadEnv(Env::kMemory, upg::kKeyUpgradePackage);
    // The start has cleared the key of a member that does not upgrade: the boot that follows resumes from it.
    const bool kept = planned && pub::WriteEnv(Env::kMemory, upg::kKeyPlannedBootedAgain, planned.Text) == kOk &&
                      pub::WriteEnv(Env::kMemory, upg::kKeyUpgrading, "1") == kOk &&
                      pub::SaveEnv(Env::kMemory) == kOk &&
                      pub::WriteEnv(Env::kPersistent, upg::kKeyNextBootFile, planned.Text) == kOk &&
                      pub::SaveEnv(Env::kPersistent) == kOk;
    if (kept) {
      log::Debug(
          "[UPG]        : This old standby's side has opened its ports on %s, and it booted another package: it boots "
          "%s again.\r\n",
          planned.Text, planned.Text)
          .KeyEvent();
      STK_MemberReset(kRebootUpgradeStandby);
      g_stUpgradeInfo.UpgradeReboot = 1;
      return kOk;
    }
    log::Debug("[UPG]        : Failed to set the planned package as the next boot file.\r\n");
  }
  upg::KeepBootedPackage();
  RestoreRollbackTime();
  g_stUpgradeInfo.MyGroupID = ReadOwnGroup();
  for (u32 group : kGroups) RestoreGroup(group);
  if (!upg::IsUpgrading()) {
    STK_UPG_ReadReportFromLog();
    return kOk;
  }

  STK_UPG_ReadPeerInfo();
  upg::RecallOldStandbysAtStart();
  // The rebuilt report replaces the file, which alone tells whether the old master's own half had begun.
  if (upg::IsOldMaster()) upg::NoteStateBeforeRestart(upg::ReadReportedState());
  if (upg::RestartedInStandbyHalf()) {
    log::Debug("[UPG]        : The old master restarted in state %u, before its old standbys were over.\r\n",
               upg::StateBeforeRestart());
  }
  STK_UPG_ReportInfoInit();
  if (upg::IsOldStandbyIn(STK_UPG_STATE_MASTER_GROUP)) {
    STK_UPG_StartOrStopTimer(upg::kMasterGroupTimer, upg::kStartTimer);
    // A fabric's management process restores the old master and its leaves as they join; what it was asked before
    // this start is gone with it, and it is asked again once it runs.
    if (const upg::Product product; product && product.IsFabricBox()) {
      upg::RaiseSideEvent(upg::SideEvent::kMasterGroupToCheck);
    }
  } else if (upg::IsOldStandby()) {
    STK_UPG_StartOrStopTimer(upg::kStandbyTimer, upg::kStartTimer);
  } else {
    STK_UPG_StartOrStopTimer(upg::kMasterGroupTimer, upg::kStartTimer);
    STK_UPG_SendMasterStartUpg();
  }
  return kOk;
}

STK_ERRCODE STK_UPG_ReadPeerInfo() {
  constexpr u32 kIdTextSize = 10;
  if (const EnvValue peer = pub::ReadEnv(Env::kMemory, upg::kKeyPeerMemberId, kIdTextSize)) {
    log::Debug("[UPG]        : Get peer stackid from env success, acStackIDStr:%s\r\n", peer.Text);
    if (pub::IsLegalStackId(peer.Number())) g_stUpgradeInfo.PeerMemberID = peer.Number();
  }
  if (upg::IsOldStandby()) return RestorePeerMac(upg::kKeyOldMasterMac, g_stUpgradeInfo.OldMasterMac);
  if (upg::IsOldMaster()) return RestorePeerMac(upg::kKeyOldStandbyMac, g_stUpgradeInfo.OldStandbyMac);
  return kOk;
}

STK_ERRCODE STK_UPG_SaveStartupFile() {
  log::Debug("[UPG]        : Begin to save environment value for fast upgrade!\r\n\r\n");
  upg::RolesAtStart roles{};
  if (!upg::ReadRolesAtStart(roles)) return kFailed;
  EnvValue base{};
  EnvValue next{};
  if (const u32 rc = SavePlan(base, next); rc != kOk) return rc;
  if (!SavePeer(roles)) return kFailed;
  for (const auto step : {STK_UPG_SetGroupIDEnv, STK_UPG_StartUpgReport}) {
    if (step() != kOk) log::Debug("[UPG]        : Failed to set group info to env.\r\n");
  }
  CopyText(g_stUpgradeInfo.Report.BasePacket, base.Text);
  CopyText(g_stUpgradeInfo.Report.UpgradePackeage, next.Text);
  if (pub::SaveEnv(Env::kMemory) != kOk) return kFailed;
  // Without the flag the member would come back from its reboot knowing nothing of the upgrade.
  if (STK_UPG_SetUpgStateToNvram(roles.OnMaster ? upg::kFlagOldMaster : upg::kFlagOldStandby) != kOk) return kFailed;
  log::Debug("[UPG]        : End to save environment value for fast upgrade.\r\n");
  STK_UPG_ClearResendMsg(kProPktRollBack);
  return kOk;
}

Mac upg::RecallStandbyStandIn() {
  Mac mac{};
  const EnvValue value = pub::ReadEnv(Env::kMemory, kKeyStandbyStandIn, kMacTextSize);
  if (!value || value.IsEmpty() || !ParseMac(value.Text, mac)) return Mac{};
  return mac;
}

upg::TopologyAtStart upg::RecallTopologyAtStart() {
  TopologyAtStart topology{};
  std::array<Mac, kOldMasterNeighboursKept> neighbours{};
  const std::optional<u32> neighbour_count = ReadMacList(kKeyOldMasterNeighbours, neighbours.data(), neighbours.size());
  if (!neighbour_count) return topology;
  topology.OldMasterNeighbours = neighbours;
  topology.OldMasterNeighbourCount = *neighbour_count;
  topology.KnowsOldMasterNeighbours = true;
  std::array<Mac, kStackPortCount> ways{};
  if (const std::optional<u32> way_count = ReadMacList(kKeyWaysToOldMaster, ways.data(), ways.size())) {
    topology.WaysToOldMaster = ways;
    topology.WayToOldMasterCount = *way_count;
    topology.KnowsWaysToOldMaster = true;
  }
  return topology;
}

bool upg::SaveJoinedUpgrade(u32 state) {
  const STK_UPG_INFO_S& info = g_stUpgradeInfo;
  char package[sizeof(info.Report.UpgradePackeage) + 1];
  CopyText(package, TextOf(info.Report.UpgradePackeage));
  const bool saved = pub::WriteEnv(Env::kMemory, upg::kKeyUpgradePackage, package) == kOk &&
                     pub::WriteEnv(Env::kMemory, upg::kKeyOldMasterMac, MacText(info.OldMasterMac).c_str()) == kOk &&
                     pub::WriteEnv(Env::kMemory, upg::kKeyOldMasterNeighbours, "") == kOk &&
                     pub::WriteEnv(Env::kMemory, upg::kKeyWaysToOldMaster, "") == kOk &&
                     pub::WriteEnv(Env::kMemory, upg::kKeyStandbyStandIn, "") == kOk &&
                     pub::WriteEnvNumber(Env::kMemory, upg::kKeyPeerMemberId, info.PeerMemberID) == kOk &&
                     SaveRollbackTime() && pub::WriteEnv(Env::kMemory, upg::kKeyUpgrading, "1") == kOk &&
                     pub::SaveEnv(Env::kMemory) == kOk;
  if (!saved) {
    log::Debug("[UPG]        : Failed to save the upgrade that this member joins to env.\r\n");
    return false;
  }
  // A side that has opened its ports is resumed from the keys alone, as its own old standbys are.
  if (state == STK_UPG_STATE_MASTER_GROUP) return true;
  return STK_UPG_SetUpgStateToNvram(upg::kFlagOldStandby) == kOk;
}

STK_ERRCODE STK_UPG_SetUpgEnvVal() {
  const u32 stored = pub::ReadEnv(Env::kMemory, upg::kKeyUpgrading).Number();
  if (upg::IsUpgrading() && stored != 1) {
    if (pub::WriteEnv(Env::kMemory, upg::kKeyUpgrading, "1") != kOk) return kFailed;
    log::Debug("[UPG]        : Set upg flag to env.\r\n");
  } else if (!upg::IsUpgrading() && stored != 0) {
    if (pub::WriteEnv(Env::kMemory, upg::kKeyUpgrading, "") != kOk) return kFailed;
    log::Debug("[UPG]        : Set none upg flag to env.\r\n");
  }
  pub::SaveEnv(Env::kMemory);
  return kOk;
}

STK_ERRCODE STK_UPG_GetUpgradeStr(u32 group_id, char* text) {
  if (text == nullptr) return kAdpNullArgument;
  if (!upg::IsGroup(group_id)) return kFailed;
  text[0] = '\0';
  u32 used = 0;
  for (const auto& node : upg::GroupNodes()) {
    if (node.GroupID != group_id || used >= upg::kGroupTextSize) continue;
    const char* separator = used == 0 ? "" : ";";
    used += log::FormatTo(text + used, upg::kGroupTextSize - used, "%s%d", separator, node.StackID);
  }
  return kOk;
}

STK_ERRCODE STK_UPG_SetGroupMacEnv(u32 member_id, const Mac* mac, u32 clear) {
  if (mac == nullptr) return kAdpNullArgument;
  const log::Text key = upg::MemberMacKey(member_id);
  const log::Text text = clear == upg::kClearMac ? log::Text("") : MacText(*mac);
  if (upg::ReadKeyOrLog(key.c_str(), upg::kMacTextSize).Is(text.c_str())) return kOk;
  return WriteKeyAndLog(key.c_str(), text.c_str());
}

STK_ERRCODE STK_UPG_SetGroupIDEnv() {
  if (const u32 own_group = g_stUpgradeInfo.MyGroupID; ReadOwnGroup() != own_group) {
    if (WriteKeyAndLog(upg::kKeyGroupId, log::Text("%d", own_group).c_str()) != kOk) return kFailed;
  }
  for (u32 group : kGroups) {
    const EnvValue stored = ReadGroupText(group);
    if (!stored) LogNoGroupText(group, stored);
    char members[upg::kGroupTextSize] = {};
    STK_UPG_GetUpgradeStr(group, members);
    if (!stored.Is(members)) WriteKeyAndLog(GroupKey(group).c_str(), members);
  }
  for (const auto& node : upg::GroupNodes()) upg::StoreMemberMac(node.StackID, node.Mac, upg::kKeepMac);
  return kOk;
}

STK_ERRCODE STK_UPG_SetUpgStateToNvram(u32 flag) {
  if (cfg::WriteRow(cfg::kRowFastUpgradeFlag, flag) != kOk) {
    log::Debug("[UPG]        : Set upgrade flag to NVRAM failed. State is %d.\r\n", flag);
    return kFailed;
  }
  log::Debug("[UPG]        : Write upgrade flag from NVRAM Success! State is %d.\r\n", flag);
  return kOk;
}

u32 STK_UPG_GetFastFlagFromNvram() {
  u32 flag = upg::kFlagNone;
  if (cfg::ReadRow(cfg::kRowFastUpgradeFlag, &flag) != kOk) {
    log::Debug("[UPG]        : Read upgrade flag from NVRAM failed.\r\n");
    return upg::kFlagNone;
  }
  log::Debug("[UPG]        : Read upgrade flag from NVRAM success. State is %d.\r\n", flag);
  return flag;
}

namespace upg {

bool ClearNvramFlag() {
  STK_NVRAM_CFG_S* image = STK_GetNvramCfg();
  if (image == nullptr) return false;
  STK_UPG_SetUpgStateToNvram(kFlagNone);
  image->StkFastUpgradeFlag = kFlagNone;
  return true;
}

log::Text MemberMacKey(u32 member_id) { return log::Text("upgaddr%d", member_id); }

void StoreMemberMac(u32 member_id, const Mac& mac, MacKeyAction action) {
  if (STK_UPG_SetGroupMacEnv(member_id, &mac, action) == kOk) return;
  log::Debug("[UPG]        : Failed to set group MAC info to env, MemberID is %d.\r\n", member_id);
}

pub::EnvValue ReadKeyOrLog(const char* key, u32 size) {
  const EnvValue value = pub::ReadEnv(Env::kMemory, key, size);
  if (!value) log::Debug("[UPG]        : Get %s from env failed, Ret:%#x\r\n", key, value.Result);
  return value;
}

bool IsBeforeBaseRelease(const char* version) {
  constexpr char kBaseRelease[] = "REL-4.3.0-b0071";
  constexpr std::size_t kTagOffset = 11;
  constexpr std::size_t kTagSize = 6;  // "FXP" and three digits
  std::string_view rest = version;
  const std::string_view release = rest.substr(0, kTagOffset);
  rest.remove_prefix(release.size());
  if (rest.starts_with("FXP")) rest.remove_prefix(std::min(kTagSize, rest.size()));
  return OSK_StrNCmp(log::Text("%s%s", release, rest).c_str(), kBaseRelease, sizeof(kBaseRelease)) < 0;
}

bool ParseMac(const char* text, Mac& mac) {
  u32 part[Mac::kSize] = {};
  const int found = std::sscanf(text, "%x:%x:%x:%x:%x:%x", &part[0], &part[1], &part[2], &part[3], &part[4], &part[5]);
  if (found != static_cast<int>(Mac::kSize)) return false;
  for (u32 i = 0; i < Mac::kSize; ++i) mac[i] = static_cast<u8>(part[i]);
  return true;
}

}  // namespace upg
}  // namespace swarm
