#include "vstk/leaf/pro/heartbeat.h"

#include <cstring>

#include "base/log.h"
#include "pro/records.h"
#include "pub/fabric/packets/lc_record.h"
#include "vstk/leaf/lcm/detect/parent_view.h"
#include "vstk/leaf/lcm/local_state.h"
#include "vstk/leaf/pro/fabric_package.h"
#include "vstk/leaf/pro/records.h"

namespace swarm {

u8 g_aucRMLCPresentBitmap[vstk::kPresentBitmapSize];

namespace {

constexpr u32 kStandbyDoubts = 5;      // heartbeats that may name another standby before it is believed
constexpr u32 kMissingQuietTime = 50;  // seconds

u32 beats_with_other_standby;

void FollowStandby(STK_PRO_GLOBAL_INFO_S& system, const VSTK_PRPRO_LC_HEARTBEAT_PKT_S& beat) {
  if (beat.StandbyMac == system.StandbyMasterMac) {
    beats_with_other_standby = 0;
    return;
  }
  log::Debug(
      "[INFO][PRO]  : Stanby Change: OldStandbyMAC: 0x%02x:%02x:%02x:%02x:%02x:%02x, NewStandbyMAC: 0x%02x:%02x:%02x:%02x:%02x:%02x.\r\n",
      system.StandbyMasterMac, beat.StandbyMac);
  if (++beats_with_other_standby <= kStandbyDoubts) return;
  beats_with_other_standby = 0;
  system.StandbyMasterMac = beat.StandbyMac;
  system.StandbyMasterStackId = beat.StandbyStackId;
}

// A heartbeat that names this leaf and marks its master as the standby of the sender: the two parents have changed
// roles in a hand-over whose degrade missed the leaf, as when it knew no standby yet. The leaf follows the new master
// as the degrade would have had it do, rather than refuse its heartbeats until it resets.
bool FollowMissedHandOver(STK_PRO_GLOBAL_INFO_S& system, const VSTK_PRPRO_LC_HEARTBEAT_PKT_S& beat) {
  if (!leaf::IsKnownMac(system.ActiveMasterMac) || beat.StandbyMac != system.ActiveMasterMac ||
      !leaf::IsKnownMac(beat.MasterMac) || !vstk::IsParentSlot(beat.MasterStackId)) {
    return false;
  }
  log::Debug(
      "[INFO][PRO]  : LC missed the master degrade; the heartbeat names its master standby, follow the new master. "
      "NewMasterMAC: 0x%02x:%02x:%02x:%02x:%02x:%02x, NewMasterSTKID: %u.\r\n",
      beat.MasterMac, beat.MasterStackId)
      .Key();
  system.PreActiveMasterStackId = system.ActiveMasterStackId;
  system.ActiveMasterMac = beat.MasterMac;
  system.ActiveMasterStackId = beat.MasterStackId;
  system.StandbyMasterMac = beat.StandbyMac;
  system.StandbyMasterStackId = beat.StandbyStackId;
  beats_with_other_standby = 0;
  STK_RMLCM_MacModify(&system.ActiveMasterMac, &system.StandbyMasterMac);
  return true;
}

// For a heartbeat whose bitmap names this leaf. False when it is not from the leaf's master.
bool TakeBitmapHeartbeat(const VSTK_PRPRO_LC_HEARTBEAT_PKT_S& beat) {
  std::memcpy(g_aucRMLCPresentBitmap, beat.PresentBitmap, sizeof(g_aucRMLCPresentBitmap));
  STK_PRO_GLOBAL_INFO_S* system = STK_PRO_GetStkSwitchGlobalInfo();
  if (system == nullptr) return false;
  if (beat.MasterMac != system->ActiveMasterMac && !FollowMissedHandOver(*system, beat)) {
    log::Debug(
        "[ERR][PRO]   : Master MAC in the LC heart beat ACK packet is wrong and can not clear the time over count. LocalMasterMAC: 0x%02x:%02x:%02x:%02x:%02x:%02x, PktMasterMAC: 0x%02x:%02x:%02x:%02x:%02x:%02x.\r\n",
        system->ActiveMasterMac, beat.MasterMac);
    return false;
  }
  FollowStandby(*system, beat);
  leaf::TakeBootFilePiece(beat);
  return true;
}

void LogMissing(u32 seconds, const u8* bits) {
  log::Debug("[INFO][PRO]  : Heart beat lost count is %d, LC Present Bitmap is: \r\n", seconds);
  log::Debug("[INFO][PRO]  : %x  %x  %x  %x  %x  %x  %x  %x  %x  %x  %x  %x  %x  %x  %x  %x  %x  %x  %x  %x.\r\n",
             bits[0], bits[1], bits[2], bits[3], bits[4], bits[5], bits[6], bits[7], bits[8], bits[9], bits[10],
             bits[11], bits[12], bits[13], bits[14], bits[15], bits[16], bits[17], bits[18], bits[19]);
}

}  // namespace

STK_ERRCODE VSTK_RMPRO_RecvLCHeartBeatACKPkt(void* packet, u32 length) {
  if (packet == nullptr) return kProNullArgument;
  const VSTK_PRPRO_LC_INFO_S* self = VSTK_RMPRO_GetSwitchInfo();
  if (self == nullptr) return kFailed;
  if (self->State < STK_STATE_RUNNING) return kOk;
  const auto* beat = log::CheckedView<VSTK_PRPRO_LC_HEARTBEAT_PKT_S>(packet, length, "RecvLCHeartBeatACKPkt");
  STK_PRO_PRO_INFO_S* info = STK_PRO_GetLocalProInfo();
  if (beat->PktType != vstk::kHeartbeatToLeaves || info == nullptr) return kFailed;

  if (beat->Tag >= vstk::kHeartbeatBitmapTag && beat->LeafSlot != self->Slot) {
    if (!vstk::IsMarkedPresent(beat->PresentBitmap, self->Slot)) {
      if (info->HeartbeatCount > kMissingQuietTime) LogMissing(info->HeartbeatCount, beat->PresentBitmap);
      return kOk;
    }
    if (!TakeBitmapHeartbeat(*beat)) return kFailed;
  }
  info->HeartbeatCount = 0;
  return kOk;
}

}  // namespace swarm
