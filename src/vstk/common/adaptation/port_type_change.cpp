#include "vstk/common/adaptation/port_type_change.h"

#include "adp/chip/blocks.h"
#include "adp/chip/port_settings.h"
#include "adp/port/chip_port.h"
#include "adp/port/manager.h"
#include "base/log.h"
#include "base/model.h"
#include "base/text.h"
#include "cfg/image.h"
#include "cfg/ports/interface_name.h"
#include "platform/ports.h"
#include "pub/board/device_type.h"
#include "pub/board/limits.h"
#include "pub/fabric/ability_role.h"
#include "vstk/common/chip/port_block.h"

namespace swarm {

vstk::PortChangeTables g_stAllPortChg;

namespace {

using adp::ChipPort;
using vstk::PortChange;

// True when the port manager has changed the type.
bool SetType(const PortChange& change, ChipPort at) {
  const STK_PANEL_PORT port = change.PanelPort;
  const u32 mode = change.PortChgMode;
  if (!at) {
    log::Debug("[ERR]        : Get unit and port according to panel port %x failed, PortType: %u\r\n\r\n", port, mode);
    return false;
  }
  if (u32 type = 0; STK_CPM_GetPortType(port, &type) == kOk && type == mode) {
    log::Debug(
        "[ERR]        : Port is hg port or xe port already in adp thread, PanelPort: 0x%x, Type: %u, Unit:%u, Port:%#x\r\n\r\n",
        port, type, at.Unit, at.Port);
    return false;
  }
  if (const STK_ERRCODE rc = STK_CPM_SetPortType(port, mode); rc != kOk) {
    log::Debug("[ERR]        : Failed to change port type, Ret: %x, Unit: %u, Port: %u, Type: %u\r\n\r\n", rc, at.Unit,
               at.Port, mode);
    log::Failure(log::kAdp, rc, "Set port type failed. UNIT: %u, PORT: %u, TYPE: %u.", at.Unit, at.Port, mode);
    return false;
  }
  STK_SetPortMacAndLbid(at.Unit, at.Port, mode);
  return true;
}

void FinishChange(const PortChange& change, ChipPort at) {
  VSTK_ADP_PortTypeChgProc(change.PanelPort, change.PortChgMode);
  log::Debug("[INFO]       : Success to change port type, Port: %x, Type: %u, Unit: %u, Port:%#x\r\n\r\n",
             change.PanelPort, change.PortChgMode, at.Unit, at.Port);
  if (const vstk::PortChangeCallback callback = g_stAllPortChg.Callback) {
    vstk::PortChangeNotice notice{.PortChgMode = change.PortChgMode, .PanelPort = change.PanelPort};
    CopyField(notice.IfName, TextOf(change.IfName));
    callback(&notice);
  }
}

void PrepareServicePort(STK_PANEL_PORT port) {
  STK_SetPhyPortSTPBlock(port, vstk::kBlock);
  for (u32 mod = STK_ADP_GetMinModNo(); mod < STK_GetMaxModNum(); ++mod) {
    if (const STK_ERRCODE rc = VSTK_ADP_SetPhyPortBlock(port, mod, vstk::kUnblock); rc != kOk) {
      log::Debug(
          "[ERR]        : Failed to set unitport source mod-block forward . (unitport = %x, source mod-block = %u)\r\n\r\n",
          port, mod);
      log::Failure(log::kAdp, rc, "Set source mod block failed NVRAM before HG->XE. UNITPORT: %#x, SOURCEMOD: %u.",
                   port, mod);
    }
  }
  log::Debug("[INFO]       : !!!!!!!ADP set panel-port two-direction-block block succeeded. (Panel-port = %x)\r\n\r\n",
             port);
  if (const STK_ERRCODE rc = STK_SetPanelportMACLearningMode(port, adp::kLearnAndForward); rc != kOk) {
    log::Debug(
        "[ERR]        : Failed to set port's MAC learning mode as forward and auto learning. (ret = 0x%x, port = 0x%x)\r\n\r\n",
        rc, port);
    log::Failure(log::kAdp, rc, "Set port's MAC learning mode as forward and auto learning failed. PANELPORT: %#x.",
                 port);
  }
}

}  // namespace

void VSTK_ADP_RegisterPortChgProc(vstk::PortChangeCallback callback) { g_stAllPortChg.Callback = callback; }

STK_ERRCODE VSTK_ADP_RecordMemPortCfgMsg(STK_PANEL_PORT port, u32 unit, u32 chip_port, u32 mode) {
  log::Debug(
      "[INFO][VADP] : Record a port info to all port cfg, PanelPort: %x, Unit: %u, Port: %u, PortChgMode: %u.\r\n",
      port, unit, chip_port, mode);
  // Its two chips repeat each other's port numbers.
  if (STK_GetDeviceTypeVar() == kDeviceZE3910DO) chip_port = PanelPort(port).Number();
  if (chip_port >= vstk::kChangeTableSize) {
    log::Debug("[ERR]        : Invalid port, PanelPort: %x, Unit: %u, port: %u\r\n\r\n", port, unit, chip_port);
    return kFailed;
  }
  PortChange change{port, mode};
  STK_GetShowNameFromPanelPort(port, change.IfName, STK_GetAdpStackID());
  g_stAllPortChg.Recorded[chip_port] = change;
  return kOk;
}

STK_ERRCODE VSTK_ADP_GetMemPortCfgMsg(STK_PANEL_PORT port, u32* mode) {
  if (!vstk::IsTorParent()) return kFailed;
  const ChipPort at = adp::ChipPortOf(port);
  if (!at) {
    log::Debug("[ERR]        : Failed to get unit and port, PanelPort: %x\r\n\r\n", port);
    return kFailed;
  }
  if (at.Port >= vstk::kChangeTableSize) {
    log::Debug("[ERR]        : Invalid port, PanelPort: %x, port: %u\r\n\r\n", port, at.Port);
    return kFailed;
  }
  const PortChange& applied = g_stAllPortChg.Applied[at.Port];
  *mode = applied.PanelPort == 0 || applied.PanelPort == kInvalidPort ? u32{vstk::kChgNone} : applied.PortChgMode;
  return kOk;
}

STK_ERRCODE STK_GetUnitPortFinalType(STK_PANEL_PORT port, u32* type) {
  if (!vstk::IsTorParent()) return kOk;
  u32 mode = vstk::kChgNone;
  if (const STK_ERRCODE rc = VSTK_ADP_GetMemPortCfgMsg(port, &mode); rc != kOk) return rc;
  if (mode > vstk::kChgNone) {
    log::Debug("[ERR]        : invalid port(%x) change mode(%u)\r\n", port, mode);
    return kFailed;
  }
  if (*type > platform::kStackPort) {
    log::Debug("[ERR]        : invalid port(%x) type(%u)\r\n", port, *type);
    return kFailed;
  }
  // A change mode has the number of the type that it leads to.
  if (mode == vstk::kChgNone || mode == *type) return kOk;
  log::Debug("[INFO]       : port(%x) type change from %u into %u, ProtChgMode: %u\r\n", port, *type, mode, mode);
  *type = mode;
  return kOk;
}

STK_ERRCODE VSTK_ADP_ProcOneMemPortChg() {
  for (u32 chip_port = 0; chip_port < vstk::kChangeTableSize; ++chip_port) {
    PortChange& applied = g_stAllPortChg.Applied[chip_port];
    const PortChange& recorded = g_stAllPortChg.Recorded[chip_port];
    if (recorded.PanelPort == applied.PanelPort && recorded.PortChgMode == applied.PortChgMode) continue;

    const PortChange change = recorded;
    log::Debug(
        "[INFO]       : The port info in ADP and LCM as list: ADP->port:%#x, ChgMod:%u, LCM->port:%#x, ChgMod:%u, ifname: %s\r\n",
        applied.PanelPort, applied.PortChgMode, change.PanelPort, change.PortChgMode, change.IfName);
    const ChipPort at = adp::ChipPortOf(change.PanelPort);
    const bool changed = SetType(change, at);
    applied = change;
    if (changed) {
      FinishChange(change, at);
      break;
    }
  }
  return kOk;
}

STK_ERRCODE VSTK_ADP_PortTypeChgProc(STK_PANEL_PORT port, u32 type) {
  if (type != platform::kStackPort) {
    PrepareServicePort(port);
  } else if (STK_SetPhyPortTwoDirBlock(port) != kOk) {
    log::Debug("[ERR]        : Failed to set panel-port two-direction-block. (Panel-port = %x)\r\n\r\n", port);
    return kFailed;
  }
  return kOk;
}

}  // namespace swarm
