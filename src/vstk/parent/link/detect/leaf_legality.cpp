#include "vstk/parent/link/detect/leaf_legality.h"

#include "base/log.h"
#include "base/model.h"
#include "pub/board/device_type.h"
#include "pub/fabric/board_model.h"
#include "vstk/common/packets/detect.h"
#include "vstk/parent/link/detect/verdicts.h"
#include "vstk/parent/link/port/saved_shutdown.h"
#include "vstk/parent/link/ports.h"
#include "vstk/parent/link/table/records.h"

namespace swarm {

using namespace parent;

const TypePair g_aulLTFDevTypeCheckTbl[kTypePairCount] = {
    {kDeviceKM2450EI, kDeviceZE3910DO}, {kDeviceKM2450EI, kDeviceDA2410ZO}, {kDeviceDA2410ZO, kDeviceZE3910DO},
    {kDeviceDA2410ZO, kDeviceRI3950RI}, {kDeviceKM1750EI, kDeviceRI3950RI}, {kDeviceKM1750EI, kDeviceZI3955DO},
    {kDeviceKM1750EI, kDeviceZA2410DO}, {kDeviceKM1750EI, kDeviceDA2410ZO}, {kDeviceKM1750EI, kDeviceZA2450VI},
    {kDeviceKM1750EI, kDeviceZU2451RI}, {kDeviceZA2450VI, kDeviceZE3910DO}, {kDeviceZA2450VI, kDeviceZA2410DO},
    {kDeviceZA2450VI, kDeviceDA2410ZO}, {kDeviceZU2451RI, kDeviceZI3955DO}, {kDeviceZU2451RI, kDeviceZA2410DO},
    {kDeviceKM2455HI, kDeviceZA2410DO}, {kDeviceKM2455HI, kDeviceZI3955DO}, {kDeviceKM1755EI, kDeviceRI3950RI},
    {kDeviceKM1755EI, kDeviceZI3955DO}, {kDeviceKM1755EI, kDeviceZA2410DO}, {kDeviceKM1755EI, kDeviceDA2410ZO},
    {kDeviceKM1755EI, kDeviceZA2450VI}, {kDeviceKM1755EI, kDeviceZU2451RI}, {kDeviceKM2456HI, kDeviceZA2410DO},
    {kDeviceKM2456HI, kDeviceZI3955DO},
};

namespace {

bool IsSavedAsShutDown(u32 slot, STK_PANEL_PORT port) {
  for (const auto& entry : g_astGlobalVStackPort[slot - vstk::kFirstLeafSlot].Port) {
    if (lcm::IsSamePort(entry.PanelPort, port)) return entry.Shutdown == 1;
  }
  return false;
}

bool Excludes(const VSTK_PRLCM_PORT_LINK_S& linked, u32 new_board) {
  if (!Model(linked.PeerDevType).IsValid()) return false;
  if (linked.PeerDevType == kDeviceZE3910DO && VSTK_ADP_IsDeviceMutexWith3910(new_board) == 1) return true;
  return VSTK_ADP_IsDeviceMutexWith3910(linked.PeerBoardType) == 1 && VSTK_ADP_IsBoard3910(new_board) == 1;
}

}  // namespace

u32 VSTK_PRLCM_IsDeviceTypeCheckLegal(u32 peer_type) {
  const u32 own_type = STK_GetDeviceTypeVar();
  for (const TypePair& pair : g_aulLTFDevTypeCheckTbl) {
    if (pair.Local == own_type && pair.Peer == peer_type) return 1;
  }
  return 0;
}

STK_ERRCODE VSTK_PRLCM_PortConfigCheck(const VSTK_DETECT_BODY_S* body, STK_LCM_MEMPORT_S* member) {
  if (body == nullptr || member == nullptr) return kLcmNullArgument;
  if (!vstk::IsLeafSlot(body->StackId)) return kOk;

  const STK_PANEL_PORT leaf_port = body->PanelPort;
  if (IsSavedAsShutDown(body->StackId, leaf_port)) {
    member->CheckRet = kCheckLeafPortShutdown;
    member->DownReason = kVerdictInvalid;
    log::Debug("[INFO]       : The leaf vstack port has shutdown. Port:%#x\r\n", leaf_port);
    return kPortShutDown;
  }
  if (body->CheckResult == 1) {
    if (member->PortCfgCheckFlag == 0) {
      member->PortCfgCheckFlag = 1;
      log::Debug("[INFO]       : The leaf vstack port has other configure. Save PortCfg check result. Port:%#x\r\n",
                 leaf_port);
    }
    member->CheckRet = kCheckLeafPortConfigured;
    member->DownReason = kVerdictInvalid;
    return kPortConfiguredOtherwise;
  }
  if (member->PortCfgCheckFlag == 1) {
    member->PortCfgCheckFlag = 0;
    member->DownReason = kVerdictNone;
    log::Debug(
        "[INFO]       : The leaf vstack port change other configure to stack port. Clear PortCfg check result. Port:%#x\r\n",
        leaf_port);
  }
  return kOk;
}

STK_ERRCODE VSTK_PRLCM_SetMixedLeafConfig(u32 enable) {
  VSTK_PRLCM_LOCAL_INFO_S* local = VSTK_PRLCM_GetLCMLocalInfo();
  if (local == nullptr) return kFailed;
  local->MixedLeafEnable = static_cast<u8>(enable);
  log::Debug("[INFO][LCM]  : Prlcm set mixed leaf config enable status to %u.(Enable: 1)\r\n", enable);
  return kOk;
}

u32 VSTK_PRLCM_IsMixedLeafCheckLegal(u32 board_id) {
  const VSTK_PRLCM_LOCAL_INFO_S* local = VSTK_PRLCM_GetLCMLocalInfo();
  if (local == nullptr) return kFailed;
  if (local->MixedLeafEnable == 1) return 1;
  for (const VSTK_PRLCM_PORT_LINK_S& linked : g_stAllPortLink.Link) {
    if (Excludes(linked, board_id)) return 0;
  }
  return 1;
}

}  // namespace swarm
