/*
 * Takes a parent's settings for one logic port, acknowledges them, and programs the chip with
 * those that changed. The parent record of the logic port is the yardstick: a hash setting reaches
 * the chip only if it differs from the record, so the two must be changed together. The
 * acknowledgement leaves before anything is applied and therefore confirms receipt, not success.
 */
#include "vstk/leaf/lcm/detect/config_sync.h"

#include "adp/chip/chips.h"
#include "adp/chip/trunks.h"
#include "adp/frame/send.h"
#include "base/log.h"
#include "vstk/common/packets/port_config.h"
#include "vstk/leaf/lcm/forward/sub_trunk.h"
#include "vstk/leaf/lcm/link_packet.h"
#include "vstk/leaf/lcm/local_state.h"
#include "vstk/leaf/lcm/member_search.h"
#include "vstk/leaf/lcm/records.h"
#include "vstk/leaf/lcm/walks.h"

namespace swarm {
namespace {

using SyncPacket = VSTK_PRLCM_LOGPORT_CFG_SYNC_PKT_S;

// The trunk and its sub-trunks are set together, so that both spread traffic by the same hash
// type.
void SetHash(u8 logic_port, u8 unit, u32 hash_type) {
  STK_SetTrunkHashMode(logic_port, unit, hash_type);
  VSTK_RMLCM_SetSubTrunkHash(logic_port, unit, hash_type);
}

void Apply(const SyncPacket& sync, u8 logic_port) {
  const SyncPacket::Settings& wanted = sync.Body;
  VSTK_RMLCM_PARENT_S& parent = leaf::ParentOf(logic_port);
  // Plain bookkeeping with no chip access, so it is stored without a comparison.
  parent.DetectTime = wanted.DetectTimeOut;

  if (wanted.HashType != parent.HashType) {
    const u8 unit = leaf::UnitOf(sync.Ctrl.RecvPanelPort);
    SetHash(logic_port, unit, wanted.HashType);
    // With the full number of chip units the other one is set as well: a packet received on unit 0
    // also sets unit 1, and the reverse.
    if (STK_GetChipCount() == vstk::kMaxChipUnits) SetHash(logic_port, unit == 0 ? 1 : 0, wanted.HashType);
    parent.HashType = wanted.HashType;
  }
  if (wanted.EnhashMode != parent.EnhashMode) {
    parent.EnhashMode = wanted.EnhashMode;
    // The packet carries the mode plus one: 3 programs mode 2. A 0 leaves the chip untouched but
    // is still recorded, so a later 3 counts as a change and is programmed again. The offset below
    // works the same way.
    if (wanted.EnhashMode != 0) STK_ADP_SetEnhHashMode(wanted.EnhashMode - 1U);
  }
  if (wanted.EnhashOffset != parent.EnhashOffset) {
    parent.EnhashOffset = wanted.EnhashOffset;
    if (wanted.EnhashOffset != 0) STK_ADP_SetEnhHashOffset(wanted.EnhashOffset - 1U);
  }
}

}  // namespace

STK_ERRCODE VSTK_RMLCM_RecvLogCfgSync(void* packet, u32 length) {
  const auto* sync = log::CheckedView<SyncPacket>(packet, length, "RecvLogCfgSync");
  if (sync == nullptr) return kLcmNullArgument;
  log::Debug(
      "[INFO][LCM]  : Receive config sync packet, the packet is received from the port. (Stack port = %u, memberport = %x)\r\n",
      sync->Ctrl.RecvStackPort, sync->Ctrl.RecvPanelPort);
  const auto logic_port = static_cast<u8>(sync->Ctrl.RecvStackPort);
  if (!leaf::IsLogicPortId(logic_port)) return kFailed;

  // Sent before the packet type is examined, and its result is not looked at: a failed
  // acknowledgement does not keep the settings from being applied.
  VSTK_RMLCM_SendLogCfgAck(sync);
  const SyncPacket::Settings& body = sync->Body;
  log::Debug(
      "[INFO][LCM]  : New logic port config, HashType: %u, PacketType: %u, DetectTimeOut: %u.EnhashOffset: %u, EnhashMode: %u\r\n",
      body.HashType, body.PacketType, body.DetectTimeOut, body.EnhashOffset, body.EnhashMode);
  if (body.PacketType != vstk::kPortConfigSync) {
    log::Debug("[ERR][LCM]   : Invalid packet type\r\n");
    return kFailed;
  }
  Apply(*sync, logic_port);
  log::Debug("[INFO][LCM]  : Finish config sync packet.\r\n");
  return kOk;
}

STK_ERRCODE VSTK_RMLCM_SendLogCfgAck(const SyncPacket* sync) {
  const leaf::LocalInfo* local = VSTK_RMLCM_GetLCMLocalInfo();
  if (local == nullptr || sync == nullptr) return kFailed;
  auto ack = leaf::NewLinkPacket<SyncPacket>(kVstkPktLogPortCfg);
  if (!ack) return kLcmNoMemory;

  ack->Ctrl.OutPanelPort = sync->Ctrl.RecvPanelPort;
  ack->Ctrl.SrcMac = local->Mac;
  // The parent gets its own settings back, with only the packet type changed, through the panel
  // port they came in on.
  ack->Body = sync->Body;
  ack->Body.PacketType = vstk::kPortConfigAck;
  if (STK_SendPacket(ack.get(), ack.size()) == kOk) return kOk;
  log::Debug("[ERR][LCM]   : Failed to send config ack, SndPhyPort: %x, HashType: %u, DetectTimeOut: %u\r\n\r\n",
             ack->Ctrl.OutPanelPort, ack->Body.HashType, ack->Body.DetectTimeOut);
  return kFailed;
}

}  // namespace swarm
