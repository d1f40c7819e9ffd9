#include "upg/stored/boot_files.h"

#include <optional>

#include "adp/frame/out_port.h"
#include "base/log.h"
#include "base/text.h"
#include "lcm/topology/table.h"
#include "pro/election/compare.h"
#include "pro/election/degrade.h"
#include "pro/election/standby.h"
#include "pro/member/query.h"
#include "pro/records.h"
#include "pub/board/reboot.h"
#include "pub/os/environment.h"
#include "upg/checks.h"
#include "upg/product.h"
#include "upg/report/report.h"
#include "upg/report/report_file.h"
#include "upg/report/report_time.h"
#include "upg/side/ask.h"
#include "upg/side/side.h"
#include "upg/state.h"
#include "upg/stored/backup.h"
#include "upg/stored/persistence.h"

namespace swarm {
namespace {

using pub::Env;
using pub::EnvValue;

constexpr char kKeyBootedFile[] = "upgrade_booted_file";
constexpr char kKeyBootedVersion[] = "upgrade_booted_version";
constexpr char kKeyFileBefore[] = "upgrade_file_before";
constexpr char kKeyVersionBefore[] = "upgrade_version_before";
// The file that this member boots once it has run it outside an upgrade under a master of its package, or as master
// with a member of its package: its stack runs that package with it.
constexpr char kKeyFileOfStack[] = "upgrade_file_of_stack";

// Whether a boot before this one kept its package.
bool knew_last_boot = false;

// What this member sends its master about the upgrade that set its package: an ask for the master's report, on the
// master's package or on another one, or its own report of an upgrade that ended well. It goes every kMasterAskSeconds
// for kMasterReportSeconds while it holds, as the master's report may change meanwhile, as by a member's word, and ends
// early once this member has followed or taken the report. A master's silence through that time is a loss on the way,
// as of packets lost for a while, and tells nothing: the word goes on every kMasterReportSeconds while it holds, until
// a report of the master comes (TakeMastersReport). A master of the release before takes the word for nothing.
enum class WordToMaster : u8 { kNone, kAskForReport, kAskForEnd, kEndedWell, kEndedWellOnOwnPackage };
WordToMaster word_to_master = WordToMaster::kNone;
u32 seconds_of_word = 0;       // since it started
bool master_reported = false;  // since it started

void EndWord() { word_to_master = WordToMaster::kNone; }

// A master on the package from before an upgrade that a member ended well, which it ran itself before its last change
// of package, boots that package again once its standby can take the stack over: the seconds left until then, counted
// from the standby's backup.
constexpr u32 kSecondsAfterStandbyBackup = 10;
bool follows_members_package = false;
u32 seconds_before_following = 0;

std::string_view OwnVersion() {
  const STK_PRO_SWITCH_INFO_S* local = pro::LocalRecord();
  if (local == nullptr) return {};
  const std::string_view version = TextOf(local->Version);
  // A version that could not be read is marked by a byte that is no letter.
  return version.size() == 1 && version[0] < ' ' ? std::string_view{} : version;
}

// The member that sent a packet, found by its MAC, where its member record names another package than this one runs.
struct SenderOnOtherPackage {
  u32 member = pro::kNoValue;
  std::string_view version;  // the sender's, held in its member record
};
std::optional<SenderOnOtherPackage> FindSenderOnOtherPackage(const Mac& sender) {
  const pro::Records records;
  const u32 member = STK_PRO_GetStackIdByMac(&sender);
  const std::string_view own = OwnVersion();
  if (!records || !pub::IsLegalStackId(member) || own.empty()) return std::nullopt;
  const std::string_view version = TextOf(records.members[member].Version);
  if (version.empty() || version == own) return std::nullopt;
  return SenderOnOtherPackage{member, version};
}

bool Write(const char* key, std::string_view text) {
  char value[EnvValue::kSize];
  CopyText(value, text);
  return pub::WriteEnv(Env::kMemory, key, value) == kOk;
}

// The version of a master that takes no part in an upgrade and runs another package than this member, which takes
// none either; empty when that is not so.
std::string_view VersionOfMasterOnOtherPackage() {
  const STK_PRO_GLOBAL_INFO_S* global = STK_PRO_GetStkSwitchGlobalInfo();
  const std::string_view own = OwnVersion();
  if (!upg::OnMasterBoard() || upg::IsUpgrading() || global == nullptr || own.empty()) return {};
  const std::string_view master = TextOf(global->Version);
  return master == own ? std::string_view{} : master;
}

// A master that takes no part in an upgrade and runs this member's package, which takes none either.
bool MasterRunsOwnPackage() {
  const STK_PRO_GLOBAL_INFO_S* global = STK_PRO_GetStkSwitchGlobalInfo();
  const std::string_view own = OwnVersion();
  if (!upg::OnMasterBoard() || upg::IsUpgrading() || pro::IsMaster() || global == nullptr || own.empty()) return false;
  return TextOf(global->Version) == own;
}

bool HasEnded(const STK_UPG_REPORT_S& report) {
  return report.UpgradeRslt != upg::kResultNone && report.UpgradeRslt != upg::kResultRunning;
}

// Its own report ended well the upgrade to the file that it boots now.
bool EndedWellOnBootedPackage() {
  const STK_UPG_REPORT_S& own = g_stUpgradeInfo.Report;
  const EnvValue booted = pub::ReadEnv(Env::kPersistent, upg::kKeyLastBootFile);
  return own.UpgradeRslt == upg::kResultSuccess && booted && !booted.IsEmpty() &&
         TextOf(own.UpgradePackeage) == std::string_view(booted.Text);
}

// Its own report ended the upgrade to the file that it boots now with the master group's failure, which keeps the
// upgrade's package.
bool FailedMasterGroupOnBootedPackage() {
  const STK_UPG_REPORT_S& own = g_stUpgradeInfo.Report;
  const EnvValue booted = pub::ReadEnv(Env::kPersistent, upg::kKeyLastBootFile);
  return own.UpgradeRslt == upg::kResultMasterTimeout && upg::IsSet(own.OldMasterMAC) && booted && !booted.IsEmpty() &&
         TextOf(own.UpgradePackeage) == std::string_view(booted.Text);
}

// Its own report names the upgrade to the file that it boots now and ended it well.
bool EndedWellNamedOnBootedPackage() {
  return EndedWellOnBootedPackage() && upg::IsSet(g_stUpgradeInfo.Report.OldMasterMAC);
}

// A master whose report so failed sends it to every member on its package that it leads, every kMasterAskSeconds for
// kMasterReportSeconds from its end and from each member that it takes in since; once it has taken a good end of that
// upgrade in its place, it sends that one for as long, to the members that took its failure meanwhile.
u32 seconds_telling_members = 0;

void SendEndToMembers() {
  const pro::Records records;
  const std::string_view own = OwnVersion();
  if (!records || !upg::OnMasterBoard() || upg::IsUpgrading() || !pro::IsMaster() || own.empty() ||
      !(FailedMasterGroupOnBootedPackage() || EndedWellNamedOnBootedPackage())) {
    seconds_telling_members = 0;
    return;
  }
  for (const STK_PRO_SWITCH_INFO_S& member : pro::Members()) {
    if (member.StackId == records.local->StackId || TextOf(member.Version) != own) continue;
    log::Debug("[UPG]        : Send the master's end of the upgrade (result %u) to member %u.\r\n",
               static_cast<u32>(g_stUpgradeInfo.Report.UpgradeRslt), member.StackId);
    upg::SendOwnReportTo(member.StackId, member.Mac);
  }
}

bool WordHolds(WordToMaster word) {
  switch (word) {
    case WordToMaster::kAskForReport:
      return MasterRunsOwnPackage();
    case WordToMaster::kAskForEnd:
      return !pro::IsMaster() && !VersionOfMasterOnOtherPackage().empty() && !EndedWellOnBootedPackage();
    case WordToMaster::kEndedWell:
      return !pro::IsMaster() && !VersionOfMasterOnOtherPackage().empty() && EndedWellOnBootedPackage();
    case WordToMaster::kEndedWellOnOwnPackage:
      return MasterRunsOwnPackage() && EndedWellOnBootedPackage();
    case WordToMaster::kNone:
      break;
  }
  return false;
}

void SendWord(WordToMaster word) {
  if (word == WordToMaster::kAskForReport || word == WordToMaster::kAskForEnd) upg::AskMasterForEndedReport();
  if (word == WordToMaster::kEndedWell || word == WordToMaster::kEndedWellOnOwnPackage) upg::SendEndedReportToMaster();
}

void StartWord(WordToMaster word) {
  word_to_master = word;
  seconds_of_word = 0;
  master_reported = false;
  SendWord(word);
}

// Starts the word, saying why, unless it would not hold.
void StartWordThatHolds(WordToMaster word, log::Format<> why) {
  if (!WordHolds(word)) return;
  log::Debug(why);
  StartWord(word);
}

// The report names the upgrade from the package that this member ran before its last change of package to the file
// that it boots now.
bool IsOfBootedPackage(const STK_UPG_REPORT_S& report) {
  const EnvValue booted = pub::ReadEnv(Env::kPersistent, upg::kKeyLastBootFile);
  const EnvValue before = pub::ReadEnv(Env::kMemory, kKeyFileBefore);
  if (!knew_last_boot || !booted || !before || before.IsEmpty()) return false;
  return TextOf(report.UpgradePackeage) == std::string_view(booted.Text) &&
         upg::BootedPlannedPackageFrom(TextOf(report.BasePacket), TextOf(report.UpgradePackeage));
}

bool SetNextBootFile(const char* file) {
  if (pub::WriteEnv(Env::kPersistent, upg::kKeyNextBootFile, file) == kOk && pub::SaveEnv(Env::kPersistent) == kOk) {
    return true;
  }
  log::Debug("[UPG]        : Failed to set next boot file to env.\r\n");
  return false;
}

// A member that follows a package resets once no member of its stack, whatever package it runs, reaches the master
// only through it: one on the package that it leaves asks the master, over this one, where the stack's package is,
// and any of them, cut off by this reset, would lose its master and standby at once and reset a second time. The next
// boot file is set before the hold, so that whatever resets this member in the meantime boots the package that it
// follows. It holds for at most kMasterReportSeconds, the time that a member sends its word to the master every
// kMasterAskSeconds, from the last change of whom it holds for: one that never follows, as a member of an older
// release, does not keep it.
bool holds_follow_reset = false;
u32 held_for = 0;  // the bits of the members that it holds for
u32 seconds_held = 0;

// The members, on whatever package, that reach the member `reference` only through this one: in a chain, those that
// it reaches by another stack port than that one.
u32 MembersCutOffFrom(u32 reference) {
  const pro::Records records;
  u32 topology = lcm::kTopoUnknown;
  if (!records || STK_LCM_GetTopoType(&topology) != kOk || topology != lcm::kTopoLink) return 0;
  u8 toward_reference = 0;
  if (!pub::IsLegalStackId(reference) || reference == records.local->StackId ||
      STK_GetStackportByDestSlot(reference, &toward_reference) != kOk) {
    return 0;
  }
  u32 members = 0;
  for (u32 id : MemberIds()) {
    const STK_PRO_SWITCH_INFO_S& member = records.members[id];
    u8 port = 0;
    if (id == reference || id == records.local->StackId || member.StackId != id ||
        STK_GetStackportByDestSlot(id, &port) != kOk || port == toward_reference) {
      continue;
    }
    members |= pro::MemberBit(id);
  }
  return members;
}

u32 MembersCutOffByOwnReset() {
  const STK_PRO_GLOBAL_INFO_S* global = STK_PRO_GetStkSwitchGlobalInfo();
  return global == nullptr ? 0 : MembersCutOffFrom(global->ActiveMasterStackId);
}

void ResetNow() {
  holds_follow_reset = false;
  STK_MemberReset(kRebootStandbyUpgradeFailed);
  g_stUpgradeInfo.UpgradeReboot = 1;
}

// The running member, other than this one, that runs that package and that the election would rank first; 0 when
// there is none.
u32 BestMemberOn(const pro::Records& records, std::string_view version) {
  u32 best = 0;
  for (u32 id : MemberIds()) {
    const STK_PRO_SWITCH_INFO_S& member = records.members[id];
    if (id == records.local->StackId || member.StackId != id || member.State != STK_STATE_RUNNING || version.empty() ||
        TextOf(member.Version) != version) {
      continue;
    }
    if (best == 0 || STK_PRO_PriorityCompare(id, best) == pro::kFirstWins) best = id;
  }
  return best;
}

// A master that resets to follow the package of that version hands the stack over first where members reach its
// standby only through it. A standby on another package leaves it too: handed the stack, it would find members cut
// off from this one by its reset and hand the stack back, and this one, master again, would reset at once. So the
// master first names a member on that package its standby, and hands the stack over to that one once it holds the
// backup. Whether it has named one now.
bool NamesStandbyOnPackage(const pro::Records& records, u32 standby, std::string_view version) {
  if (TextOf(records.members[standby].Version) == version) return false;
  const u32 staying = BestMemberOn(records, version);
  if (staying == 0 || !pro::DesignateStandby(staying)) return false;
  log::Debug(
      "[UPG]        : Its standby runs another package than the one that it follows: it names member %u its standby "
      "first.\r\n",
      staying)
      .KeyEvent();
  return true;
}

// The package of the master that a member follows, as its hold begins.
char stack_version[pro::kVersionSize + 1];

void ResetIntoNextBootFile() {
  if (holds_follow_reset) return;
  held_for = upg::IsUpgrading() ? 0 : MembersCutOffByOwnReset();
  if (held_for == 0) {
    ResetNow();
    return;
  }
  const STK_PRO_GLOBAL_INFO_S* global = STK_PRO_GetStkSwitchGlobalInfo();
  CopyText(stack_version, global == nullptr ? std::string_view{} : TextOf(global->Version));
  log::Debug(
      "[UPG]        : Members of the stack reach the master only through it (0x%x): it resets once they have "
      "followed.\r\n",
      held_for)
      .KeyEvent();
  holds_follow_reset = true;
  seconds_held = upg::kMasterReportSeconds;
}

// A member keeps no package from before when it changes its package by taking part in an upgrade: one that has come to
// the package that it boots without taking part, as by another try of an upgrade set while it was away, did not come
// to it by an upgrade to that package that its report file names. That report was written before, of a try that ended
// otherwise for this member, as by a roll-back, and stands for nothing that it runs: it is forgotten, as a member that
// follows its master lets go of the report that it leaves behind, and the member takes its master's report of the
// upgrade that set its package in its place, or shows none.
void ForgetReportOfUpgradeTo(const EnvValue& booted) {
  STK_UPG_REPORT_S stored{};
  if (!upg::ReadStoredReport(stored) || TextOf(stored.UpgradePackeage) != std::string_view(booted.Text)) return;
  log::Debug(
      "[UPG]        : The upgrade report names an upgrade to %s, which this member boots without taking part: it is forgotten.\r\n",
      booted.Text);
  upg::RemoveStoredReport();
}

void BootAgain(const char* file) {
  if (SetNextBootFile(file)) ResetIntoNextBootFile();
}

// A member that follows the end of an upgrade that it took no part in comes to that package as the members that took
// part did, and keeps the report that took it there: the boot that follows is that of the file kept now, with no
// package from before to go back to, and the report names the upgrade to the file that it boots.
void BootFollowedEnd(const char* file, const char* version) {
  const bool kept = Write(kKeyBootedFile, file) && Write(kKeyBootedVersion, version) && Write(kKeyFileBefore, "") &&
                    Write(kKeyVersionBefore, "") && pub::SaveEnv(Env::kMemory) == kOk;
  if (!kept) log::Debug("[UPG]        : Failed to keep the package that this member boots in env.\r\n");
  BootAgain(file);
}

// Whether this member's own report ended an upgrade between the two files, in either direction.
bool EndedUpgradeBetween(std::string_view one, std::string_view other) {
  const STK_UPG_REPORT_S& own = g_stUpgradeInfo.Report;
  const std::string_view base = TextOf(own.BasePacket);
  const std::string_view planned = TextOf(own.UpgradePackeage);
  return HasEnded(own) && !one.empty() && !other.empty() &&
         ((base == one && planned == other) || (base == other && planned == one));
}

// A member that took part in an upgrade to the package that it boots, which ended there not well for it, as for the
// side's master that missed the old master's roll-back and ran out of its roll-back time, goes back to the upgrade's
// base under a master of another package: the master rolled back, or never left the base, and the stack ends on it.
constexpr u32 kFileSize = sizeof(STK_UPG_REPORT_S::BasePacket) + 1;

// The base of that upgrade, when its own report says so; empty otherwise.
void BaseOfFailedUpgrade(char (&base)[kFileSize]) {
  base[0] = '\0';
  const STK_UPG_REPORT_S& own = g_stUpgradeInfo.Report;
  const EnvValue booted = pub::ReadEnv(Env::kPersistent, upg::kKeyLastBootFile);
  if (!HasEnded(own) || own.UpgradeRslt == upg::kResultSuccess || !booted || booted.IsEmpty() ||
      TextOf(own.UpgradePackeage) != std::string_view(booted.Text)) {
    return;
  }
  CopyText(base, TextOf(own.BasePacket));
  if (booted.Is(base)) base[0] = '\0';
}

// A member whose own upgrade ended with the master group's failure, which keeps the upgrade's package, and that boots
// the upgrade's base in its place because its stack runs that base, has had its upgrade rolled back with the stack:
// its report says so from now on, as that of a side's member does that learns of its old master's roll-back
// (LearnRollBackOfOldMaster). Kept, the failure would say for good that this member runs the package that it leaves,
// wherever no backup of its master's report reaches it. The rest of the report still names the upgrade, by which its
// master's report of it is known as the same one.
void NoteRollBackOfFailedUpgrade() {
  STK_UPG_REPORT_S& own = g_stUpgradeInfo.Report;
  if (own.UpgradeRslt != upg::kResultMasterTimeout) return;
  log::Debug(
      "[UPG]        : This member's upgrade ended with the master group's failure, and it leaves the upgrade's "
      "package for its base: the upgrade was rolled back.\r\n")
      .KeyEvent();
  own.UpgradeRslt = upg::kResultStandbyTimeout;
  STK_UPG_WriteReportToLog();
}

void GoBackFromFailedUpgrade() {
  char base[kFileSize];
  BaseOfFailedUpgrade(base);
  if (base[0] == '\0') return;
  log::Debug(
      "[UPG]        : This member's upgrade to the package that it boots ended with result %u, and the master runs "
      "another package: it boots %s, the upgrade's base.\r\n",
      static_cast<u32>(g_stUpgradeInfo.Report.UpgradeRslt), base)
      .KeyEvent();
  if (!SetNextBootFile(base)) return;
  NoteRollBackOfFailedUpgrade();
  ResetIntoNextBootFile();
}

// This boot resumes an upgrade that has the member boot that file, as an old master's or an old standby's own reboot
// does.
bool ResumesUpgradeTo(const EnvValue& booted) {
  if (!upg::IsUpgrading()) return false;
  const EnvValue planned = pub::ReadEnv(Env::kMemory, upg::kKeyUpgradePackage);
  return planned && planned.Is(booted.Text);
}

// The file and the version that a master follows its members to (FollowsMembersPackage).
char followed_file[kFileSize];
char followed_version[kFileSize];

// Whether the upgrade that `one` reports started before the one that `other` reports, by their start times.
bool StartedBefore(const STK_UPG_REPORT_S& one, const STK_UPG_REPORT_S& other) {
  u32 one_start = 0;
  u32 other_start = 0;
  return upg::SecondsOf(one.StartTime, one_start) && upg::SecondsOf(other.StartTime, other_start) &&
         one_start < other_start;
}

// Whether the ended `report`, which ends on another file than the one that this member boots, names where the stack
// ends rather than this member's own report: the newest upgrade that has ended sets the package of the stack. Its own
// report names no ended upgrade, as when it took part in none; or it is of an earlier upgrade; or of the same one,
// which left this member elsewhere, as by a roll-back alone, cut off from the members that ended it well.
bool EndsNewerThanOwnReport(const STK_UPG_REPORT_S& report) {
  const STK_UPG_REPORT_S& own = g_stUpgradeInfo.Report;
  if (!HasEnded(report)) return false;
  if (!HasEnded(own) || upg::IsOfSameUpgrade(own, report)) return true;
  return StartedBefore(own, report);
}

// The report names an upgrade from the file that this switch boots to another one.
bool LeadsFromBootedFile(const STK_UPG_REPORT_S& report, const EnvValue& booted) {
  const std::string_view planned = TextOf(report.UpgradePackeage);
  return booted && !planned.empty() && TextOf(report.BasePacket) == std::string_view(booted.Text) &&
         planned != std::string_view(booted.Text);
}

// The stack runs the file that this member boots with it, outside an upgrade (kKeyFileOfStack).
void KeepFileOfStack() {
  const EnvValue booted = pub::ReadEnv(Env::kPersistent, upg::kKeyLastBootFile);
  const EnvValue of_stack = pub::ReadEnv(Env::kMemory, kKeyFileOfStack);
  if (booted && !booted.IsEmpty() && !of_stack.Is(booted.Text) &&
      !(Write(kKeyFileOfStack, booted.Text) && pub::SaveEnv(Env::kMemory) == kOk)) {
    log::Debug("[UPG]        : Failed to keep the package that this member boots in env.\r\n");
  }
}

// The file that the ended upgrade of the master's report left its master on, where this member boots one of the two
// files that it names and the master runs another package: the upgrade's planned file when this member boots its base;
// its base when this member boots the planned file and the master's part did not end well, as by a roll-back, but for
// a member whose own report ended that upgrade well there, which its master follows instead (FollowsMembersPackage).
// Empty otherwise.
void FileWhereMastersReportEnds(const STK_UPG_REPORT_S& report, char (&file)[kFileSize]) {
  file[0] = '\0';
  const EnvValue booted = pub::ReadEnv(Env::kPersistent, upg::kKeyLastBootFile);
  if (!booted || booted.IsEmpty()) return;
  const std::string_view base = TextOf(report.BasePacket);
  const std::string_view planned = TextOf(report.UpgradePackeage);
  if (LeadsFromBootedFile(report, booted)) {
    CopyText(file, planned);
  } else if (!base.empty() && base != std::string_view(booted.Text) && planned == std::string_view(booted.Text) &&
             report.UpgradeRslt != upg::kResultSuccess && !EndedWellOnBootedPackage()) {
    CopyText(file, base);
  }
}

}  // namespace

void upg::KeepBootedPackage() {
  knew_last_boot = false;
  const EnvValue booted = pub::ReadEnv(Env::kPersistent, kKeyLastBootFile);
  const std::string_view version = OwnVersion();
  if (!booted || booted.IsEmpty() || version.empty()) return;
  const EnvValue kept_file = pub::ReadEnv(Env::kMemory, kKeyBootedFile);
  const EnvValue kept_version = pub::ReadEnv(Env::kMemory, kKeyBootedVersion);
  knew_last_boot = kept_file && !kept_file.IsEmpty();
  if (knew_last_boot && kept_file.Is(booted.Text) && std::string_view(kept_version.Text) == version) return;
  bool saved = true;
  if (knew_last_boot && ResumesUpgradeTo(booted)) {
    // It changed its package by taking part in that upgrade, whose own rules take it back if need be: a master that
    // it meets once the upgrade has ended, on the package from before, has missed the upgrade, and no member follows it
    // back.
    log::Debug("[UPG]        : This member boots %s, %s before, in the upgrade that it takes part in.\r\n", booted.Text,
               kept_file.Text);
    saved = Write(kKeyFileBefore, "") && Write(kKeyVersionBefore, "");
  } else if (knew_last_boot) {
    log::Debug("[UPG]        : This member boots %s, %s before.\r\n", booted.Text, kept_file.Text);
    saved = Write(kKeyFileBefore, kept_file.Text) && Write(kKeyVersionBefore, kept_version.Text);
    ForgetReportOfUpgradeTo(booted);
  }
  saved = saved && Write(kKeyBootedFile, booted.Text) && Write(kKeyBootedVersion, version) &&
          pub::SaveEnv(Env::kMemory) == kOk;
  if (!saved) log::Debug("[UPG]        : Failed to keep the package that this member boots in env.\r\n");
}

bool upg::BootedPlannedPackageFrom(std::string_view base, std::string_view planned) {
  // Without a package kept from before, the host's word of the version that ran before is all there is.
  if (!knew_last_boot) {
    const EnvValue ran_before = pub::ReadEnv(Env::kMemory, kKeyLastPackageVersion);
    return !ran_before || ran_before.IsEmpty() || std::string_view(ran_before.Text) != OwnVersion();
  }
  const EnvValue booted = pub::ReadEnv(Env::kPersistent, kKeyLastBootFile);
  const EnvValue before = pub::ReadEnv(Env::kMemory, kKeyFileBefore);
  return booted && before && !before.IsEmpty() && std::string_view(booted.Text) == planned &&
         std::string_view(before.Text) == base;
}

bool upg::RanBeforeLastChange(std::string_view version) {
  const EnvValue before = pub::ReadEnv(Env::kMemory, kKeyVersionBefore);
  return !version.empty() && before && std::string_view(before.Text) == version;
}

void upg::NoteMemberOnOwnPackage(bool member_upgrades, std::string_view version, u32 stack_id) {
  const std::string_view own = OwnVersion();
  if (member_upgrades || !OnMasterBoard() || IsUpgrading() || !pro::IsMaster() || own.empty() || version != own) return;
  KeepFileOfStack();
  if (!FailedMasterGroupOnBootedPackage()) return;
  if (const pro::Records records; records && pub::IsLegalStackId(stack_id)) {
    EndWholeWithOldStandbyOnPackage(records.members[stack_id].Mac);
  }
  if (FailedMasterGroupOnBootedPackage()) {
    log::Debug(
        "[UPG]        : This master's upgrade ended with the master group's failure on the package of member %u, it "
        "tells its members.\r\n",
        stack_id);
  }
  TellMembersOfEnd();
}

void upg::AskForMastersEndOfFailedUpgrade() {
  if (!MasterRunsOwnPackage() || !FailedMasterGroupOnBootedPackage()) return;
  log::Debug(
      "[UPG]        : This member's upgrade ended with the master group's failure on its package, which its master "
      "runs: it asks the master for its report.\r\n");
  StartWord(WordToMaster::kAskForReport);
}

void upg::TellMembersOfEnd() {
  seconds_telling_members = kMasterReportSeconds;
  SendEndToMembers();
}

void upg::TendTellingMembers() {
  if (seconds_telling_members == 0) return;
  if (--seconds_telling_members % kMasterAskSeconds == 0) SendEndToMembers();
}

bool upg::EndsFailedUpgradeWell(const STK_UPG_REPORT_S& report, std::string_view sender_version) {
  const std::string_view own = OwnVersion();
  if (!OnMasterBoard() || IsUpgrading() || own.empty() || sender_version != own ||
      report.UpgradeRslt != kResultSuccess || !FailedMasterGroupOnBootedPackage() ||
      !IsOfSameUpgrade(g_stUpgradeInfo.Report, report)) {
    return false;
  }
  EndWord();
  log::Debug(
      "[UPG]        : This member ended the upgrade with the master group's failure on the package that it boots, "
      "where it ended well for the rest of the stack: it takes that end.\r\n")
      .KeyEvent();
  return true;
}

bool upg::TellsMasterOfGoodEnd(const STK_UPG_REPORT_S& master) {
  if (!MasterRunsOwnPackage() || !EndedWellOnBootedPackage() || master.UpgradeRslt != kResultMasterTimeout ||
      !IsOfSameUpgrade(g_stUpgradeInfo.Report, master)) {
    return false;
  }
  log::Debug(
      "[UPG]        : The master ended this member's upgrade with the master group's failure on the package that both "
      "run, where this member ended it well: it keeps its report and sends it to the master.\r\n")
      .KeyEvent();
  StartWord(WordToMaster::kEndedWellOnOwnPackage);
  return true;
}

void upg::FollowMastersPackage() {
  if (MasterRunsOwnPackage()) {
    KeepFileOfStack();
    return;
  }
  const std::string_view master = VersionOfMasterOnOtherPackage();
  const EnvValue file_before = pub::ReadEnv(Env::kMemory, kKeyFileBefore);
  const EnvValue version_before = pub::ReadEnv(Env::kMemory, kKeyVersionBefore);
  if (master.empty()) return;
  if (file_before.IsEmpty() || std::string_view(version_before.Text) != master) {
    GoBackFromFailedUpgrade();
    return;
  }
  log::Debug(
      "[UPG]        : The master runs %s, which this member ran before its last change of package: it boots %s "
      "again.\r\n",
      version_before.Text, file_before.Text)
      .KeyEvent();
  if (!SetNextBootFile(file_before.Text)) return;
  // Its own report of the upgrade between the two packages said how it came to run the one that it leaves, as a
  // roll-back does: on the package that it follows, the master's report of that upgrade stands for it, which it asks
  // for once the master assigns it there.
  const EnvValue booted = pub::ReadEnv(Env::kPersistent, kKeyLastBootFile);
  if (booted && EndedUpgradeBetween(booted.Text, file_before.Text)) {
    log::Debug(
        "[UPG]        : This member leaves the package that its own upgrade report ended on, and clears it.\r\n");
    STK_UPG_ClearLocalReportInfo();
    STK_UPG_WriteReportToLog();
  }
  ResetIntoNextBootFile();
}

namespace {

// A member that kept no package from before its last change, as on its first boot of this release, and whose boot
// before this one ran the master's version: the file that the master boots is the package that this member ran before,
// and is kept as such for FollowMastersPackage to boot again. Whether it was kept.
bool KeepMastersFileAsBefore(std::string_view file, std::string_view master, const char* ran_before) {
  if (!pub::ReadEnv(Env::kMemory, kKeyFileBefore).IsEmpty()) return false;
  char file_text[kFileSize];
  CopyText(file_text, file);
  log::Debug(
      "[UPG]        : This member kept no package from before; it ran %s before this boot, which the master runs from "
      "%s: that is the package from before.\r\n",
      ran_before, file_text);
  if (!(Write(kKeyFileBefore, file_text) && Write(kKeyVersionBefore, master) && pub::SaveEnv(Env::kMemory) == kOk)) {
    log::Debug("[UPG]        : Failed to keep the package that this member ran before in env.\r\n");
    return false;
  }
  return true;
}

}  // namespace

void upg::FollowMastersFile(std::string_view file) {
  const std::string_view master = VersionOfMasterOnOtherPackage();
  const EnvValue booted = pub::ReadEnv(Env::kPersistent, kKeyLastBootFile);
  if (master.empty() || file.empty() || file.size() >= kFileSize || !booted || std::string_view(booted.Text) == file) {
    return;
  }
  // The boot before this one ran the master's version: the master's file is the package that this member ran before,
  // which it goes back to as it would to one that it kept.
  const EnvValue ran_before = pub::ReadEnv(Env::kMemory, kKeyLastPackageVersion);
  if (ran_before && std::string_view(ran_before.Text) == master) {
    if (KeepMastersFileAsBefore(file, master, ran_before.Text)) FollowMastersPackage();
    return;
  }
  char file_text[kFileSize];
  char version[kFileSize];
  CopyText(file_text, file);
  CopyText(version, master);
  log::Debug(
      "[UPG]        : The master runs %s from %s and takes no part in an upgrade, this member runs another package "
      "and did not run the master's before this boot: it boots %s.\r\n",
      version, file_text, file_text)
      .KeyEvent();
  BootFollowedEnd(file_text, version);
}

void upg::KeepStacksPackageNext() {
  // A leaf runs as the master of its own stack; its fabric's master is a parent.
  const STK_PRO_GLOBAL_INFO_S* global = STK_PRO_GetStkSwitchGlobalInfo();
  const std::string_view own = OwnVersion();
  if (!OnMasterBoard() || IsUpgrading() || global == nullptr || own.empty() || TextOf(global->Version) != own) return;
  const EnvValue booted = pub::ReadEnv(Env::kPersistent, kKeyLastBootFile);
  const EnvValue next = pub::ReadEnv(Env::kPersistent, kKeyNextBootFile);
  if (!booted || booted.IsEmpty() || !next || next.Is(booted.Text)) return;
  log::Debug(
      "[UPG]        : The fabric's master runs this leaf's package and upgrades nothing: its next boot file goes back "
      "from %s to %s.\r\n",
      next.Text, booted.Text)
      .KeyEvent();
  SetNextBootFile(booted.Text);
}

void upg::FollowOldMastersRollBack(u32 roll_type) {
  // A master group that failed keeps the package that its side runs, and this member boots.
  if (upg::IsUpgrading() || !upg::OnMasterBoard() || roll_type == kResultMasterTimeout) return;
  const EnvValue booted = pub::ReadEnv(Env::kPersistent, kKeyLastBootFile);
  const EnvValue file_before = pub::ReadEnv(Env::kMemory, kKeyFileBefore);
  if (!knew_last_boot || !booted || booted.IsEmpty() || !file_before || file_before.IsEmpty() ||
      file_before.Is(booted.Text)) {
    return;
  }
  // The package from before stays kept across boots as long as the package does not change again. A member whose stack
  // has run the file that it boots with it, outside an upgrade, booted it before this upgrade: this roll-back is not
  // that of the upgrade that set it.
  if (pub::ReadEnv(Env::kMemory, kKeyFileOfStack).Is(booted.Text)) return;
  // An upgrade that this member ended to or from the package that it boots, as by a roll-back of its own, took it
  // there by its own rules.
  const STK_UPG_REPORT_S& own = g_stUpgradeInfo.Report;
  const std::string_view file(booted.Text);
  if (HasEnded(own) && (TextOf(own.UpgradePackeage) == file || TextOf(own.BasePacket) == file)) return;
  log::Debug(
      "[UPG]        : The old master rolls back the upgrade that set %s, which this member boots without taking part: "
      "it boots %s again.\r\n",
      booted.Text, file_before.Text)
      .KeyEvent();
  ForgetReportOfUpgradeTo(booted);
  // It goes where the upgrade ended, as the members that took part do, and keeps no package from before: the boot that
  // follows is that of the file kept now, and a roll-back sent again finds nothing to go back from.
  const EnvValue version_before = pub::ReadEnv(Env::kMemory, kKeyVersionBefore);
  const bool kept = Write(kKeyBootedFile, file_before.Text) && Write(kKeyBootedVersion, version_before.Text) &&
                    Write(kKeyFileBefore, "") && Write(kKeyVersionBefore, "") && pub::SaveEnv(Env::kMemory) == kOk;
  if (!kept) log::Debug("[UPG]        : Failed to keep the package that this member boots in env.\r\n");
  BootAgain(file_before.Text);
}

void upg::BootWinnersPackageAfterLostMerge(u32 winner_state, std::string_view winner) {
  const std::string_view own = OwnVersion();
  if (!OnMasterBoard() || IsUpgrading() || winner_state != STK_STATE_RUNNING || own.empty() || winner.empty() ||
      winner == own) {
    return;
  }
  const EnvValue file_before = pub::ReadEnv(Env::kMemory, kKeyFileBefore);
  const EnvValue version_before = pub::ReadEnv(Env::kMemory, kKeyVersionBefore);
  char file[kFileSize];
  const bool ran_before = file_before && !file_before.IsEmpty() && std::string_view(version_before.Text) == winner;
  if (ran_before) {
    CopyText(file, file_before.Text);
  } else {
    BaseOfFailedUpgrade(file);
  }
  if (file[0] == '\0') return;
  char version[kFileSize];
  CopyText(version, winner);
  log::Debug(
      "[UPG]        : The stack that this member lost the merge to runs %s, which its master will have it boot: it "
      "restarts into %s.\r\n",
      version, file)
      .KeyEvent();
  if (!SetNextBootFile(file)) return;
  if (!ran_before) {
    NoteRollBackOfFailedUpgrade();
    return;
  }
  const EnvValue booted = pub::ReadEnv(Env::kPersistent, kKeyLastBootFile);
  if (booted && EndedUpgradeBetween(booted.Text, file)) {
    log::Debug(
        "[UPG]        : This member leaves the package that its own upgrade report ended on, and clears it.\r\n");
    STK_UPG_ClearLocalReportInfo();
    STK_UPG_WriteReportToLog();
  }
}

void upg::AskForReportOfBootedPackage() {
  const STK_UPG_REPORT_S& own = g_stUpgradeInfo.Report;
  const EnvValue booted = pub::ReadEnv(Env::kPersistent, kKeyLastBootFile);
  const EnvValue before = pub::ReadEnv(Env::kMemory, kKeyFileBefore);
  if (!MasterRunsOwnPackage() || !knew_last_boot || !booted || !before || before.IsEmpty()) return;
  // An upgrade that this member ended to or from the package that it boots, as by a roll-back, gave it a result of its
  // own.
  const std::string_view file(booted.Text);
  if (HasEnded(own) && (TextOf(own.UpgradePackeage) == file || TextOf(own.BasePacket) == file)) return;
  log::Debug(
      "[UPG]        : This member booted its package without taking part in the upgrade, it asks the master for "
      "its report.\r\n");
  StartWord(WordToMaster::kAskForReport);
}

void upg::AskForMastersEnd() {
  StartWordThatHolds(
      WordToMaster::kAskForEnd,
      "[UPG]        : The master runs another package than this member, it asks the master for its report.\r\n");
}

void upg::TellMasterOfEndedUpgrade() {
  StartWordThatHolds(
      WordToMaster::kEndedWell,
      "[UPG]        : This member ended the upgrade to its package well, and its master runs another: it sends the "
      "master its report.\r\n");
}

void upg::TellMasterOfNoPartOfEndedUpgrade() {
  StartWordThatHolds(
      WordToMaster::kEndedWellOnOwnPackage,
      "[UPG]        : This member ended the upgrade to its package well, and its master runs that package without "
      "taking part: it sends the master its report.\r\n");
}

void upg::TendWordToMaster() {
  if (word_to_master == WordToMaster::kNone) return;
  if (!WordHolds(word_to_master)) {
    word_to_master = WordToMaster::kNone;
    return;
  }
  if (++seconds_of_word <= kMasterReportSeconds) {
    if (seconds_of_word % kMasterAskSeconds == 0) SendWord(word_to_master);
    return;
  }
  if (master_reported) {
    EndWord();
    return;
  }
  if (seconds_of_word % kMasterReportSeconds == 0) {
    log::Debug(
        "[UPG]        : No report of the master has come since this member's word, it sends the word again.\r\n");
    SendWord(word_to_master);
  }
}

void upg::TakeMastersReport() { master_reported = true; }

bool upg::FollowsMembersPackage(const STK_UPG_REPORT_S& report, const Mac& sender) {
  if (follows_members_package || !OnMasterBoard() || IsUpgrading() || !pro::IsMaster() ||
      report.UpgradeRslt != kResultSuccess || !EndsNewerThanOwnReport(report)) {
    return false;
  }
  const EnvValue booted = pub::ReadEnv(Env::kPersistent, kKeyLastBootFile);
  const std::string_view planned = TextOf(report.UpgradePackeage);
  if (!LeadsFromBootedFile(report, booted)) return false;
  // The member that says so runs another package than this master.
  const std::optional<SenderOnOtherPackage> member = FindSenderOnOtherPackage(sender);
  if (!member) return false;
  CopyText(followed_file, planned);
  CopyText(followed_version, member->version);
  log::Debug(
      "[UPG]        : Member %u ended the upgrade from %s, which this master boots, to %s well: it takes the "
      "member's report and boots that package once its standby can take over.\r\n",
      member->member, booted.Text, followed_file)
      .KeyEvent();
  follows_members_package = true;
  seconds_before_following = kSecondsAfterStandbyBackup;
  return true;
}

void upg::TendFollowReset() {
  if (!holds_follow_reset) return;
  // An upgrade that has started since takes this member where it goes by its own rules.
  if (IsUpgrading()) {
    holds_follow_reset = false;
    return;
  }
  // Its master lost, it has taken the stack over while it holds. Members that reach its standby only through it would
  // lose master and standby at once as it resets: it hands the stack over first, as a master that follows its members
  // does, and holds on for those cut off from the new master, for as long as it would have held. As that master, it
  // does not reset before its standby can take over: while the stack has no standby yet, or the standby does not hold
  // the backup, as when its designation is lost on the way and sent again, the time of its hold does not run.
  if (pro::IsMaster()) {
    const pro::Records records;
    const u32 standby = records ? records.global->StandbyMasterStackId : 0;
    const bool has_standby = records && pub::IsLegalStackId(standby) && standby != records.local->StackId;
    if (records && !has_standby && records.global->StackSwitchNum > 1) return;
    if (has_standby && MembersCutOffFrom(standby) != 0) {
      const bool backed_up = g_stUpgradeInfo.BatchGroupOver == 1;
      if (!backed_up || --seconds_held > 0) {
        if (!NamesStandbyOnPackage(records, standby, stack_version) && backed_up && pro::HandOverToStandby()) {
          log::Debug("[UPG]        : Members reach the standby only through it: it hands the stack over first.\r\n");
        }
        return;
      }
    }
  }
  const u32 cut_off = MembersCutOffByOwnReset();
  if (cut_off != held_for) {
    held_for = cut_off;
    seconds_held = kMasterReportSeconds;
  }
  if (cut_off != 0 && --seconds_held > 0) return;
  if (cut_off == 0) {
    log::Debug(
        "[UPG]        : No member of the stack is left behind it: it resets into the package that it follows.\r\n");
  } else {
    log::Debug(
        "[UPG]        : Members of the stack still reach the master only through it (0x%x), but have had the time to "
        "follow: it resets into the package that it follows.\r\n",
        cut_off)
        .KeyEvent();
  }
  ResetNow();
}

void upg::TendFollowMembersPackage() {
  if (!follows_members_package) return;
  const pro::Records records;
  if (!records || !pro::IsMaster() || IsUpgrading()) {
    follows_members_package = false;
    return;
  }
  // Reset before its standby holds the stack's backup, it would leave its members without a master to follow.
  const u32 standby = records.global->StandbyMasterStackId;
  if (!pub::IsLegalStackId(standby) || standby == records.local->StackId || g_stUpgradeInfo.BatchGroupOver != 1) {
    seconds_before_following = kSecondsAfterStandbyBackup;
    return;
  }
  if (--seconds_before_following > 0) return;
  if (MembersCutOffFrom(standby) != 0 && NamesStandbyOnPackage(records, standby, followed_version)) {
    seconds_before_following = kSecondsAfterStandbyBackup;
    return;
  }
  follows_members_package = false;
  log::Debug("[UPG]        : Its standby can take the stack over: this master boots %s.\r\n", followed_file).KeyEvent();
  // Members that reach the standby only through it would lose their master and standby at once as it resets: it hands
  // the stack over first, so that they meet the new master through it, those on its package follow that master's
  // package, and it holds its reset for them as a member that follows does.
  if (MembersCutOffFrom(standby) != 0 && pro::HandOverToStandby()) {
    log::Debug("[UPG]        : Members reach the standby only through it: it hands the stack over first.\r\n");
  }
  BootFollowedEnd(followed_file, followed_version);
}

bool upg::FollowsMastersEnd(const STK_UPG_REPORT_S& report) {
  const std::string_view master = VersionOfMasterOnOtherPackage();
  if (master.empty() || pro::IsMaster() || !EndsNewerThanOwnReport(report)) {
    return false;
  }
  char file[kFileSize];
  FileWhereMastersReportEnds(report, file);
  if (file[0] == '\0') return false;
  // The master runs another package than this member, which boots one of the two files of the upgrade: the master's
  // part of that upgrade ended on the other one, well or, as for a side that ran out of its roll-back time, kept
  // there, or by a roll-back.
  const EnvValue booted = pub::ReadEnv(Env::kPersistent, kKeyLastBootFile);
  char base[kFileSize];
  char planned[kFileSize];
  char version[kFileSize];
  CopyText(base, TextOf(report.BasePacket));
  CopyText(planned, TextOf(report.UpgradePackeage));
  CopyText(version, master);
  EndWord();
  log::Debug(
      "[UPG]        : The master's report ends the upgrade from %s to %s with result %u, this member boots %s, and "
      "the master runs %s: this member takes the report and boots %s.\r\n",
      base, planned, static_cast<u32>(report.UpgradeRslt), booted.Text, version, file)
      .KeyEvent();
  return true;
}

void upg::BootMastersEnd(const STK_UPG_REPORT_S& report) {
  char file[kFileSize];
  char version[kFileSize];
  FileWhereMastersReportEnds(report, file);
  CopyText(version, VersionOfMasterOnOtherPackage());
  if (file[0] != '\0') BootFollowedEnd(file, version);
}

bool upg::TakesMembersReportOfBootedPackage(const STK_UPG_REPORT_S& report, const Mac& sender) {
  const STK_UPG_REPORT_S& own = g_stUpgradeInfo.Report;
  if (!OnMasterBoard() || IsUpgrading() || !pro::IsMaster() || report.UpgradeRslt != kResultSuccess ||
      !IsOfBootedPackage(report) || (HasEnded(own) && IsOfSameUpgrade(own, report))) {
    return false;
  }
  const pro::Records records;
  const u32 member = STK_PRO_GetStackIdByMac(&sender);
  const std::string_view version = OwnVersion();
  if (!records || !pub::IsLegalStackId(member) || version.empty() ||
      TextOf(records.members[member].Version) != version) {
    return false;
  }
  log::Debug(
      "[UPG]        : Member %u ended the upgrade to the package that this master booted without taking part well: "
      "this master takes the member's report.\r\n",
      member)
      .KeyEvent();
  return true;
}

bool upg::AnswersMemberOfEarlierUpgrade(const STK_UPG_REPORT_S& report, const Mac& sender) {
  const STK_UPG_REPORT_S& own = g_stUpgradeInfo.Report;
  const EnvValue booted = pub::ReadEnv(Env::kPersistent, kKeyLastBootFile);
  if (!OnMasterBoard() || IsUpgrading() || !pro::IsMaster() || report.UpgradeRslt != kResultSuccess ||
      own.UpgradeRslt != kResultSuccess || IsOfSameUpgrade(own, report) || !StartedBefore(report, own) ||
      TextOf(own.BasePacket) != TextOf(report.UpgradePackeage) || !booted ||
      std::string_view(booted.Text) != TextOf(own.UpgradePackeage)) {
    return false;
  }
  const std::optional<SenderOnOtherPackage> member = FindSenderOnOtherPackage(sender);
  if (!member) return false;
  log::Debug(
      "[UPG]        : Member %u ended an upgrade to the package that this master's upgrade left well, before this "
      "master's: this master answers with its report.\r\n",
      member->member)
      .KeyEvent();
  return true;
}

bool upg::TakesReportOfBootedPackage(const STK_UPG_REPORT_S& report) {
  const STK_UPG_REPORT_S& own = g_stUpgradeInfo.Report;
  if (!MasterRunsOwnPackage() || !HasEnded(report) || !IsOfBootedPackage(report)) return false;
  // Its own report of that upgrade says how its part ended.
  if (HasEnded(own) && IsOfSameUpgrade(own, report)) return false;
  EndWord();
  log::Debug(
      "[UPG]        : The master's report ends the upgrade to the package that this member booted without taking "
      "part, with result %u: this member takes it.\r\n",
      static_cast<u32>(report.UpgradeRslt))
      .KeyEvent();
  return true;
}

void upg::KeepRunningUpgradesFile() {
  const EnvValue planned = pub::ReadEnv(Env::kMemory, kKeyUpgradePackage);
  if (!planned || planned.IsEmpty()) {
    log::Debug(
        "[UPG]        : The start is refused, as an upgrade runs whose planned package this member does not know: the "
        "next boot file stays as it is.\r\n");
    return;
  }
  const EnvValue next = pub::ReadEnv(Env::kPersistent, kKeyNextBootFile);
  if (next && next.Is(planned.Text)) {
    log::Debug("[UPG]        : The start is refused, as the upgrade to %s runs.\r\n", planned.Text);
    return;
  }
  log::Debug(
      "[UPG]        : The start is refused, as the upgrade to %s runs: the next boot file is set back to it from "
      "%s.\r\n",
      planned.Text, next ? next.Text : "")
      .KeyEvent();
  SetNextBootFile(planned.Text);
}

}  // namespace swarm
