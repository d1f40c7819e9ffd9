/*
 * Keeps port role changes in one table until the link manager is ready to apply them.
 * STK_LCM_RecordMemPortCfgMsg takes a queued message, switches the port's defence at once and
 * stores the rest, in a slot that is either searched for or computed from the chip port, depending
 * on the device type. STK_LCM_ProcOneMemPortMsg later scans the same table, whichever way it was
 * filled, and applies the first change that is not deferred. HaveConfig marks an entry as waiting,
 * and a zeroed entry is free.
 */
#include "lcm/port/pending_config.h"

#include "adp/frame/defence.h"
#include "adp/port/chip_port.h"
#include "adp/port/port_type.h"
#include "base/device_set.h"
#include "base/log.h"
#include "base/model.h"
#include "base/packet.h"
#include "base/text.h"
#include "lcm/port/config_change.h"
#include "pub/board/device_type.h"
#include "pub/stack/link_packet_types.h"
#include "pub/stack/neighbour_table.h"

namespace swarm {

// Zeroed at start, as static storage is, so every entry begins free.
lcm::PendingConfig g_astAllPortCfg[lcm::kPendingConfigCount];

namespace {

// These find a port's entry by searching. The other models index the table by the chip port.
constexpr DeviceSet kSearchedTable{kDeviceKM7260EI, kDeviceKM2455HI, kDeviceKM2470EI, kDeviceKM2460EI,
                                   kDeviceKM7250EI, kDeviceKM2480EI, kDeviceVB274HI,  kDeviceKM2456HI,
                                   kDeviceKM2475EI, kDeviceKM2465EI, kDeviceKM2475HI, kDeviceKM7261EI,
                                   kDeviceKM2457EI, kDeviceVB283HI,  kDeviceKM2465X,  kDeviceKM2465SI};

// On the ZI3955DO the stack ports of the second chip are numbered on from those of the first.
constexpr u32 kSecondChipOffset = 12;
constexpr u32 kLastOffsetPort = 250;

// The queue's untyped message is read through this layout, so the head must stay first and the
// change directly behind it.
struct QueuedChange {
  STK_TLV_HEAD_S Head;
  STACKMNG_PORT_CFG_CHG_S Change;
};

// Replaces the whole entry, so nothing of an earlier change for the port survives. The values are
// given by position, the leading 1 being HaveConfig, and must follow the field order of
// PendingConfig.
void Store(const STACKMNG_PORT_CFG_CHG_S& change, lcm::PendingConfig& entry) {
  entry = {1, change.PanelPort, change.LogicPort, change.ProtChgMode};
  CopyText(entry.Ifname, TextOf(change.Ifname));
}

// A port yields the same index each time, which is how a later change lands on the pending one
// without a search.
STK_ERRCODE StoreByChipPort(const STACKMNG_PORT_CFG_CHG_S& change, u32 device_type) {
  const PanelPort port(change.PanelPort);
  u32 index = port.Number();
  if (device_type != kDeviceZE3910DO) {
    const adp::ChipPort chip = adp::ChipPortOf(port);
    if (!chip) {
      log::Debug("[ERR][LCM]   : Failed to get unit and port, PanelPort: %x\r\n\r\n", port);
      return kFailed;
    }
    index = chip.Port;
    // Port 5 of the second chip goes to entry 17. Port 250 would go to 262 and is refused below,
    // while ports above 250 keep their own number.
    if (device_type == kDeviceZI3955DO && chip.Port <= kLastOffsetPort && chip.Unit != 0) index += kSecondChipOffset;
  }
  if (index >= lcm::kPendingConfigCount) {
    log::Debug("[ERR][LCM]   : Invalid port, PanelPort: %x, port: %u\r\n\r\n", port, index);
    return kFailed;
  }
  Store(change, g_astAllPortCfg[index]);
  return kOk;
}

}  // namespace

STK_ERRCODE STK_LCM_RecordMemPortCfgMsg(void* queue_message) {
  const auto* message = static_cast<const QueuedChange*>(queue_message);
  if (message == nullptr) return kLcmNullArgument;
  if (message->Head.Type != kLcmMngPortCfgChg) {
    log::Debug("[ERR][LCM]   : It is not member port config message, MessageType: %u\r\n\r\n", message->Head.Type);
    return kFailed;
  }

  const STACKMNG_PORT_CFG_CHG_S& change = message->Change;
  // The defence follows the new mode on receipt, while the role change itself waits in the table.
  if (change.ProtChgMode != lcm::kModeXe) {
    STK_ADP_AddPanelPortDefensive(change.PanelPort, lcm::kLocalNet);
  } else {
    STK_ADP_DelPanelPortDefensive(change.PanelPort, lcm::kLocalNet);
  }
  const u32 device_type = STK_GetDeviceTypeVar();
  return kSearchedTable.Contains(device_type) ? STK_LCM_RecordMemPortCfgFor7260(&change)
                                              : StoreByChipPort(change, device_type);
}

// Two passes are needed. Suppose entry 0 has been drained and the port waits in entry 1: taking
// the first free entry at once would store the port twice, and the older change would then be
// applied after the newer.
STK_ERRCODE STK_LCM_RecordMemPortCfgFor7260(const STACKMNG_PORT_CFG_CHG_S* change) {
  if (change == nullptr) return kLcmNullArgument;
  for (lcm::PendingConfig& entry : g_astAllPortCfg) {
    if (entry.PanelPort != change->PanelPort) continue;
    Store(*change, entry);
    log::Debug("[INFO][LCM]  : Update port in all port cfg array. PanelPort: %x, LogicPort: %u, Mode: %u\r\n",
               entry.PanelPort, entry.LogicPort, entry.ProtChgMode);
    return kOk;
  }
  for (lcm::PendingConfig& entry : g_astAllPortCfg) {
    if (entry.HaveConfig != 0 || entry.PanelPort != 0) continue;
    Store(*change, entry);
    log::Debug("[INFO][LCM]  : Add port into all port cfg array. PanelPort: %x, LogicPort: %u, Mode: %u\r\n",
               entry.PanelPort, entry.LogicPort, entry.ProtChgMode);
    break;
  }
  return kOk;
}

// Goes by table position, not by order of arrival.
STK_ERRCODE STK_LCM_ProcOneMemPortMsg() {
  for (lcm::PendingConfig& entry : g_astAllPortCfg) {
    if (entry.HaveConfig != 1) continue;
    STACKMNG_PORT_CFG_CHG_S change{entry.ProtChgMode, entry.LogicPort, entry.PanelPort};
    CopyText(change.Ifname, TextOf(entry.Ifname));
    // A deferred change keeps its entry for a later call, and the scan moves on so that it does
    // not hold up other ports. Any other result, a failure included, uses the change up.
    if (STK_LCM_RcvMngPortCfgChg(&change, lcm::kPortConfigLength) == lcm::kChangeDeferred) continue;

    // Without this the next call would apply the change again. The step below works from the local
    // copy.
    entry = {};
    if (STK_NeedHg2XeTogether(STK_GetDeviceTypeVar(), change.PanelPort) == 1) STK_LCM_MemportBatchDisablePort(&change);
    break;
  }
  return kOk;
}

}  // namespace swarm
