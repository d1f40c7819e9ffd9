#include "vstk/parent/link/detect/master_alive.h"

#include "base/log.h"
#include "lcm/local_info.h"
#include "vstk/common/packets/master_alive.h"
#include "vstk/parent/link/packets.h"

namespace swarm {

STK_ERRCODE VSTK_PRLCM_RecvCheckMasterAliveReq(void* packet, u32 length) {
  const auto* request = log::CheckedView<VSTK_CHECK_MASTER_ALIVE_PKT_S>(packet, length, "RecvCheckMasterAliveReq");
  if (request == nullptr) return kLcmNullArgument;
  const u32 fabric_port = request->Ctrl.RecvStackPort;
  log::Debug(
      "[KEY]        : Parent receive master check alive request packet. RecvLogicPort: %u, PktType: %d, SendIndex: %u, DestMAC: 0x%02x:%02x:%02x:%02x:%02x:%02x, SrcMAC: 0x%02x:%02x:%02x:%02x:%02x:%02x.\r\n\r\n\r\n",
      fabric_port, request->PktType, request->SendIndex, request->DestMAC, request->SrcMAC)
      .Key(log::kTwoEnds);
  if (!vstk::IsFabricPort(fabric_port)) {
    log::Debug("[ERR][LCM]   : Invalid logport in check master alive request packet. RecvLogPort: %u.\r\n",
               fabric_port);
    return kFailed;
  }
  const STK_LCM_LOCAL_INFO_S* stack = STK_LCM_GetLCMLocalInfo();
  if (stack == nullptr) return kFailed;
  if (request->PktType != kVstkPktMasterAliveReq) {
    log::Debug("[ERR][LCM]   : PRLCM:Wrong check master alive request packet type. PktType: %d.\r\n\r\n",
               request->PktType);
    return kFailed;
  }
  if (request->DestMAC != stack->SysMac) {
    log::Debug(
        "[ERR][LCM]   : PRLCM:Wrong check master alive request packet dest MAC. DestMAC: 0x%02x:%02x:%02x:%02x:%02x:%02x.\r\n\r\n",
        request->DestMAC);
    return kFailed;
  }
  VSTK_PRLCM_SendCheckMasterAliveAck(fabric_port, &request->SrcMAC);
  return kOk;
}

STK_ERRCODE VSTK_PRLCM_SendCheckMasterAliveAck(u32 fabric_port, const Mac* leaf_mac) {
  if (leaf_mac == nullptr) return kNullArgument;
  const STK_LCM_LOCAL_INFO_S* stack = STK_LCM_GetLCMLocalInfo();
  if (stack == nullptr) return kFailed;
  log::DebugAndKey(
      "[INFO][LCM]  : Send check master alive ack packet to remote. SendLogicPort: %u, DestRMMAC: 0x%02x:%02x:%02x:%02x:%02x:%02x.\r\n\r\n",
      fabric_port, *leaf_mac);
  const auto answer = parent::NewLinkPacket<VSTK_CHECK_MASTER_ALIVE_PKT_S>(kVstkPktMasterAliveAck);
  if (!answer) return kLcmNoMemory;
  answer->Ctrl.SrcMac = stack->SysMac;
  answer->PktType = kVstkPktMasterAliveAck;
  answer->DestMAC = *leaf_mac;
  answer->SrcMAC = stack->SysMac;
  if (const STK_ERRCODE result = parent::SendOnFabricPort(*answer, fabric_port); result != kOk) {
    log::Debug(
        "[ERR][LCM]   : Send check master alive packet failed. Ret: 0x%x, SendLogicport: 0x%x, DestRMMAC: 0x%02x:%02x:%02x:%02x:%02x:%02x.\r\n\r\n",
        result, fabric_port, *leaf_mac);
  }
  return kOk;
}

}  // namespace swarm
