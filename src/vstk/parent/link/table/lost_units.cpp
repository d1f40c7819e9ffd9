#include "vstk/parent/link/table/lost_units.h"

#include "base/log.h"
#include "lcm/local_info.h"
#include "pub/stack/alone_list.h"
#include "vstk/parent/link/conditions.h"
#include "vstk/parent/link/detect/neighbour_report.h"
#include "vstk/parent/link/port/down.h"
#include "vstk/parent/link/table/packets.h"
#include "vstk/parent/link/table/sync.h"
#include "vstk/parent/send.h"

namespace swarm {

using namespace parent;

namespace {

void RemoveLinksOf(u32 unit) {
  for (const u32 fabric_port : FabricPortIds()) {
    VSTK_PRLCM_PORT_LINK_S& links = LinksOf(fabric_port);
    if (links.UpPortCnt == 0) continue;
    if (links.PeerSlot == unit) {
      log::Debug("[INFO][LCM]  : Lost nbr(%u) of the logport(%u)\r\n", unit, fabric_port);
      VSTK_PRLCM_RemoteLostProc(fabric_port, &links);
    } else {
      VSTK_PRLCM_OhterParLostProc(unit, fabric_port, &links);
    }
  }
}

}  // namespace

STK_ERRCODE VSTK_PRLCM_UpdateLinkForNbrLost(const lcm::AloneList* lost) {
  STK_LCM_LOCAL_INFO_S* stack = STK_LCM_GetLCMLocalInfo();
  if (lost == nullptr || stack == nullptr) return kFailed;
  log::Debug("[INFO][LCM]  : The number of lost nbr is %u\r\n", lost->AloneNum);
  for (const u32 unit : FirstOf(lost->StackId, lost->AloneNum)) {
    if (unit == STK_GetAdpStackID() || unit > UINT8_MAX) continue;
    RemoveLinksOf(unit);
    ForgetTakenLosses();
  }
  if (VSTK_PRLCM_NeedSyncLinkForNbrLost(lost) == 1) {
    stack->NbrLostSyncFlag = 1;
    const VSTK_PRLCM_PORT_LINK_INFO_S no_change{};
    VSTK_PRLCM_MasterPortStateChg(&no_change);
  }
  return kOk;
}

STK_ERRCODE VSTK_PRLCM_RemoteLostProc(u32 fabric_port, VSTK_PRLCM_PORT_LINK_S* links) {
  if (links->UpPortCnt != 0) {
    for (const auto& entry : links->Member) {
      if (entry.IsFree()) continue;
      if (entry.PortState != lcm::kPortUp) {
        log::Debug("[INFO][LCM]  : The port is not up when remote lost, PanelPort: %x\r\n", entry.PanelPort);
      }
      log::Debug("[INFO][LCM]  : The port(%x) change into down\r\n", entry.PanelPort);
      VSTK_PRLCM_PanelPortDownProc(fabric_port, entry.PanelPort);
    }
  }
  *links = {};
  return kOk;
}

STK_ERRCODE VSTK_PRLCM_OhterParLostProc(u32 stack_id, u32 fabric_port, VSTK_PRLCM_PORT_LINK_S* links) {
  if (links->UpPortCnt == 0) {
    *links = {};
    return kOk;
  }
  for (auto& entry : links->Member) {
    if (entry.IsFree() || PanelPort(entry.PanelPort).Slot() != stack_id) continue;
    if (entry.PortState != lcm::kPortUp) {
      log::Debug("[INFO][LCM]  : The port is not up, PanelPort: %x\r\n", entry.PanelPort);
    } else if (links->UpPortCnt == 0) {
      log::Debug("[INFO][LCM]  : Invalid up port count\r\n");
    } else {
      --links->UpPortCnt;
    }
    log::Debug("[INFO][LCM]  : Nbr lost and delete its port(%x)\r\n", entry.PanelPort);
    VSTK_PRLCM_PanelPortDownProc(fabric_port, entry.PanelPort);
    entry = {};
  }
  return kOk;
}

u32 VSTK_PRLCM_NeedSyncLinkForNbrLost(const lcm::AloneList* lost) {
  if (IsActiveMaster()) return 1;
  if (STK_PRO_IsStandbyMaster() != 1) return 0;
  for (const u32 unit : FirstOf(lost->StackId, lost->AloneNum)) {
    if (unit == STK_PRO_GetMasterStackId()) return 1;
  }
  return 0;
}

}  // namespace swarm
