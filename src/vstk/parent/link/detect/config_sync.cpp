#include "vstk/parent/link/detect/config_sync.h"

#include "base/log.h"
#include "vstk/common/packets/port_config.h"
#include "vstk/parent/link/packets.h"
#include "vstk/parent/link/ports.h"

namespace swarm {

using namespace parent;

namespace {

using ConfigSync = VSTK_PRLCM_LOGPORT_CFG_SYNC_PKT_S;

constexpr u32 kConfigRepeats = 100;

}  // namespace

STK_ERRCODE VSTK_PRLCM_LogPortCfgSync(u8 fabric_port) {
  if (!vstk::IsFabricPort(fabric_port)) {
    log::FailureRecord(log::kLcm, kFailed, "STACK port exceed before forward logic port config packet. StackPort: %u.",
                       fabric_port);
    log::Debug("[ERR][LCM]   : Wrong Stack portID when send config sync. (Stack portID = %u)\r\n\r\n", fabric_port);
    return kLcmBadParameter;
  }
  const VSTK_PRLCM_LOCAL_INFO_S* local = g_pstPRLCMLocalInfo;
  if (local == nullptr) return kFailed;
  const Owned<ConfigSync> sync = NewFlaggedPacket<ConfigSync>(kVstkPktLogPortCfg);
  if (!sync) return kLcmNoMemory;
  const VSTK_PRLCM_FABRIC_PORT_S& port = PortOf(*local, fabric_port);
  sync->Ctrl.SrcMac = local->MAC;
  sync->Body = {.Index = NewResendKey(),
                .PacketType = vstk::kPortConfigSync,
                .HashType = port.HashMode,
                .DetectTimeOut = port.DetectTimeout,
                .EnhashOffset = port.EnhashOffset,
                .EnhashMode = port.EnhashMode};

  if (const STK_ERRCODE result = SendOnFabricPort(*sync, fabric_port); result != kOk) {
    log::Debug("[ERR][LCM]   : Forward config sync packet failed. (Stack portid = %u)\r\n\r\n", fabric_port);
    log::FailureRecord(log::kLcm, result, "Forward config sync packet failed. STACK PORT: %u.", fabric_port);
    return kLcmSendFailed;
  }
  log::Debug("[INFO][LCM]  : Forward config sync packet succeeded. (Stack portid = %u)\r\n", fabric_port);
  KeepForResend(sync->Head, {.Key = sync->Body.Index, .Times = kConfigRepeats});
  return kOk;
}

STK_ERRCODE VSTK_PRLCM_RecvPortCfgAck(void* packet, u32 length) {
  const ConfigSync* ack = log::CheckedView<ConfigSync>(packet, length, "RecvPortCfgAck");
  if (ack == nullptr) return kLcmNullArgument;
  if (!vstk::IsFabricPort(ack->Ctrl.RecvStackPort)) {
    log::Debug("[ERR][LCM]   : Wrong Stack portID when recv config sync ack. (Stack portID = %u)\r\n\r\n",
               ack->Ctrl.RecvStackPort);
    return kLcmBadParameter;
  }
  if (ack->Body.PacketType != vstk::kPortConfigAck) {
    log::Debug("[ERR][LCM]   : Wrong packet direction. (PacketType = %u)\r\n\r\n", ack->Body.PacketType);
    return kLcmBadParameter;
  }
  StopResending(ack->Body.Index, kVstkPktLogPortCfg);
  return kOk;
}

}  // namespace swarm
