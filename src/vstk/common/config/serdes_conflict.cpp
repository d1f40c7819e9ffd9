#include "vstk/common/config/serdes_conflict.h"

#include <algorithm>

#include "adp/port/port_cores.h"
#include "base/log.h"
#include "base/ranges.h"
#include "cfg/image.h"
#include "cfg/ports/port_arrays.h"
#include "pub/arrays.h"
#include "pub/board/limits.h"
#include "pub/stack/nvram_layout.h"
#include "vstk/common/config/changes.h"
#include "vstk/common/config/fabric_config.h"
#include "vstk/common/config/records.h"

namespace swarm {
namespace {

Entries<const STK_PANEL_PORT> UpToFirstZero(const STK_PANEL_PORT* ports, u32 limit) {
  u32 count = 0;
  while (count < limit && ports[count] != 0) ++count;
  return {ports, count};
}

STK_ERRCODE LeaveStackMode(STK_PANEL_PORT port) {
  const STK_PORT_CFG_CHG_S change{
      .PortChg = vstk::kToServiceMode, .PanelPort = port, .StackID = g_stParAdpLocal.StackId};
  return VSTK_ADP_UpdateVstkGlobalCfgVar(&change);
}

STK_ERRCODE DeleteIfStored(STK_PANEL_PORT port, const STK_NVRAM_CFG_S& image) {
  u32 stored[cfg::kMaxMemberPorts];
  std::copy_n(image.MemPort, cfg::kMaxMemberPorts, stored);
  if (STK_FindPortFromArray(port, stored, FirstOf(stored, image.TotalNum).count, 0) != 1) return kOk;
  const STK_ERRCODE rc = STK_DeletePortFromNvram(port);
  if (rc != kOk) {
    log::Debug("[ERR]        : Failed to delete port from Nvram, PanelPort: %x!\r\n\r\n", port);
    log::Failure(log::kAdp, rc, "Delete port from Nvram failed, PanelPort: %x.", port);
  }
  return rc;
}

}  // namespace

STK_ERRCODE VSTK_ADP_CheckWapCore() {
  if (STK_IsWorpcoreDevice() != 1) return kFailed;
  const VSTK_SPINE_CFG_S* spine = vstk::SpineOf(g_stParAdpLocal.StackId);
  if (spine == nullptr) return kOk;
  STK_PANEL_PORT ports[cfg::kMaxStackModePorts] = {};
  STK_PANEL_PORT conflicting[cfg::kMaxStackModePorts] = {};
  if (const u32 count = spine->PhyPortNum; count <= vstk::kMaxStackModePorts)
    std::copy_n(spine->StackModePort, count, ports);

  if (const STK_ERRCODE rc = STK_GetArr4WapcoreDel(ports, conflicting); rc != kOk) {
    log::Debug("[ERR]        : Failed to get wait for delete port!\r\n\r\n");
    log::Failure(log::kAdp, rc, "Get Arr4WapCoreDel of vstack failed.");
    return rc;
  }
  const STK_ERRCODE rc = VSTK_ADP_DeletePortByWapCore(conflicting);
  if (rc != kOk) {
    log::Debug("[ERR]        : Failed to delete wapcore conflict port!\r\n\r\n");
    log::Failure(log::kAdp, rc, "Delete Arr4WapCoreDel of vstack failed.");
  }
  return rc;
}

STK_ERRCODE VSTK_ADP_DeletePortByWapCore(const STK_PANEL_PORT* ports) {
  if (vstk::SpineOf(g_stParAdpLocal.StackId) == nullptr) return kFailed;
  const STK_NVRAM_CFG_S* image = STK_GetNvramCfg();
  if (image == nullptr) {
    VSTK_ADP_DeleteVstkPort(ports);
    return kOk;
  }
  STK_ERRCODE result = kOk;
  for (STK_PANEL_PORT port : UpToFirstZero(ports, cfg::kMaxMemberPorts)) {
    if (DeleteIfStored(port, *image) != kOk) result = kFailed;
    if (LeaveStackMode(port) != kOk) {
      log::Debug("[ERR]        : Failed delete port from vstack port, PanelPort: %x\r\n", port);
      result = kFailed;
    }
  }
  return result;
}

STK_ERRCODE VSTK_ADP_DeleteVstkPort(const STK_PANEL_PORT* ports) {
  STK_ERRCODE result = kOk;
  for (STK_PANEL_PORT port : UpToFirstZero(ports, vstk::kMaxStackModePorts)) {
    if (LeaveStackMode(port) == kOk) continue;
    log::Debug("[ERR]        : Failed delete port(%x) from vstack port global var\r\n", port);
    result = kFailed;
  }
  return result;
}

}  // namespace swarm
