#include "vstk/leaf/pro/heartbeat.h"

#include <cstring>

#include "base/log.h"
#include "pro/records.h"
#include "pub/fabric/packets/lc_record.h"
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

// For a heartbeat whose bitmap names this leaf. False when it is not from the leaf's master.
bool TakeBitmapHeartbeat(const VSTK_PRPRO_LC_HEARTBEAT_PKT_S& beat) {
  std::memcpy(g_aucRMLCPresentBitmap, beat.PresentBitmap, sizeof(g_aucRMLCPresentBitmap));
  STK_PRO_GLOBAL_INFO_S* system = STK_PRO_GetStkSwitchGlobalInfo();
  if (system == nullptr) return false;
  if (beat.MasterMac != system->ActiveMasterMac) {
    log::Debug(
        "[ERR][PRO]   : Master MAC in the LC heart beat ACK packet is wrong and can not clear the time over count. LocalMasterMAC: 0x%02x:%02x:%02x:%02x:%02x:%02x, PktMasterMAC: 0x%02x:%02x:%02x:%02x:%02x:%02x.\r\n",
        system->ActiveMasterMac, beat.MasterMac);
    return false;
  }
  FollowStandby(*system, beat);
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
