#pragma once

#include "base/codes.h"
#include "base/format.h"
#include "base/mac.h"
#include "pub/os/environment.h"
#include "upg/side/side.h"

namespace swarm {

// Before the protocol thread exists: resumes an upgrade that a reboot interrupted.
STK_API STK_ERRCODE STK_UPG_InitUpgInfo();
// Drops the keys that a release older than the base release left.
STK_API STK_ERRCODE STK_UPG_BaseVersionCheck();
// When the protocol thread starts: restores groups, peer and report, and restarts the timer.
STK_API STK_ERRCODE STK_UPG_ReadUpgradeInfo();
STK_API STK_ERRCODE STK_UPG_ReadPeerInfo();
// At the start of an upgrade: saves what must survive the reboots.
STK_API STK_ERRCODE STK_UPG_SaveStartupFile();
// Brings the key "FastUpgrade" in line with the record.
STK_API STK_ERRCODE STK_UPG_SetUpgEnvVal();

// The group's members as "1;101;102", in upg::kGroupTextSize bytes.
STK_API STK_ERRCODE STK_UPG_GetUpgradeStr(u32 group_id, char* text);
// These two leave the saving of the environment to the caller.
STK_API STK_ERRCODE STK_UPG_SetGroupMacEnv(u32 member_id, const Mac* mac, u32 clear);
STK_API STK_ERRCODE STK_UPG_SetGroupIDEnv();

// The flag is an upg::NvramFlag.
STK_API STK_ERRCODE STK_UPG_SetUpgStateToNvram(u32 flag);
STK_API u32 STK_UPG_GetFastFlagFromNvram();

namespace upg {

enum NvramFlag : u32 { kFlagNone = 0, kFlagOldStandby = 1, kFlagOldMaster = 2 };

enum MacKeyAction : u32 { kKeepMac = 0, kClearMac = 1 };

inline constexpr u32 kGroupTextSize = 120;
inline constexpr u32 kMacTextSize = 20;

inline constexpr char kKeyUpgrading[] = "FastUpgrade";
inline constexpr char kKeyGroupId[] = "upgradegroupid";
inline constexpr char kKeyPeerMemberId[] = "upgrade_peer_memberid";
inline constexpr char kKeyOldMasterMac[] = "oldmaster_mac_address";
inline constexpr char kKeyOldStandbyMac[] = "oldstandby_mac_address";
inline constexpr char kKeyRollTime[] = "upgrade_roll_time";
inline constexpr char kKeyStartTime[] = "upgrade_start_time";
inline constexpr char kKeyBootTryCount[] = "upg_boot_try_count";
inline constexpr char kKeyBasePackage[] = "last_fastupgradefile";
inline constexpr char kKeyUpgradePackage[] = "next_fastupgradefile";
inline constexpr char kKeyLastBootFile[] = "last_bootfile";
inline constexpr char kKeyNextBootFile[] = "next_bootfile";
inline constexpr char kKeyLastPackageVersion[] = "last_bootile_pkgver";
// The state of the old standby side, as a number (upg::SideState).
inline constexpr char kKeySideState[] = "upgrade_side_state";
// The planned file that an old standby of a side that had opened its ports booted once more, having booted another.
inline constexpr char kKeyPlannedBootedAgain[] = "upgrade_planned_booted_again";
// What an old standby's start read of the stack's topology (upg::TopologyAtStart): the number of members that
// neighboured the old master, then each one's MAC after ';' ("2;02:..;02:.."); empty where the start knew none.
inline constexpr char kKeyOldMasterNeighbours[] = "upgrade_old_master_neighbours";
// The members beside this old standby through which a way led toward the old master, in the same form.
inline constexpr char kKeyWaysToOldMaster[] = "upgrade_ways_to_old_master";
// Where the start named no standby: the old standby that the side's election would choose among those of the start,
// by priority and then MAC, which stands for the standby; empty where the start named one.
inline constexpr char kKeyStandbyStandIn[] = "upgrade_standby_stand_in";

// In NVRAM and in its image. False, with nothing written, when there is no image.
bool ClearNvramFlag();

// A member that joins its side's upgrade without having taken part saves what the side's old standbys saved at its
// start, so that a restart resumes it in the side's state (an upg state) instead of ending its report cut short.
// False, and logged, when a write fails.
bool SaveJoinedUpgrade(u32 state);

// The topology that the start of this upgrade kept, as the boot recalls it.
TopologyAtStart RecallTopologyAtStart();
// The old standby that stands for the standby of a start that named none, as the start kept it; unset where none.
Mac RecallStandbyStandIn();

log::Text MemberMacKey(u32 member_id);
// These two log a failure. The key is one of the memory environment.
void StoreMemberMac(u32 member_id, const Mac& mac, MacKeyAction action);
pub::EnvValue ReadKeyOrLog(const char* key, u32 size);

// Whether a package version, less its service-pack tag, sorts before the first release with this upgrade.
bool IsBeforeBaseRelease(const char* version);

// Reads "xx:xx:xx:xx:xx:xx".
bool ParseMac(const char* text, Mac& mac);
inline bool IsSet(const Mac& mac) { return !mac.IsZero() && !mac.IsBroadcast(); }

}  // namespace upg

}  // namespace swarm
