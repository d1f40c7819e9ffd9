/*
 * Follows a card as it becomes usable or unusable and brings its stack ports along. An event
 * passes from the callback through the link manager's queue to TakeCardEvent, which updates the
 * card table and then branches. For a usable card the configured ports on it are marked as
 * waiting, and STK_LCM_BatchInitPort later sets the marked ports up, a few per call. For an
 * unusable card, down messages are written for its ports that were up and, on one device type, its
 * recorded ports return to the service type.
 */
#include "lcm/port/cards.h"

#include "adp/port/member_ports.h"
#include "adp/port/port_state.h"
#include "adp/port/port_type.h"
#include "base/log.h"
#include "base/model.h"
#include "base/ranges.h"
#include "cfg/image.h"
#include "cfg/ports/port_options.h"
#include "lcm/local_info.h"
#include "lcm/member_port.h"
#include "lcm/port/card_table.h"
#include "lcm/port/down.h"
#include "lcm/port/saved_attributes.h"
#include "lcm/port/stored_lists.h"
#include "lcm/queues.h"
#include "lcm/stack_port.h"
#include "lcm/topology/protocol_records.h"
#include "lcm/topology/routes.h"
#include "platform/ports.h"
#include "pub/board/device_type.h"
#include "pub/board/limits.h"
#include "pub/board/port_facts.h"
#include "pub/mng/channel.h"
#include "pub/os/queue.h"
#include "pub/os/wake_pipe.h"
#include "pub/stack/link_packet_types.h"
#include "pub/stack/nvram_layout.h"

namespace swarm {
namespace {

constexpr u32 kPortsPerBatch = 3;

// The value starts at 0, so a read that writes nothing counts as not set, as does a value other
// than 1.
bool HasAttribute(STK_PANEL_PORT port, lcm::SavedAttribute attribute) {
  u8 value = 0;
  STK_LCM_GetStackPortAttr(port, attribute, &value);
  return value == 1;
}

// Only marks the port; STK_LCM_BatchInitPort makes the change. While MNG is not running the port
// is marked without a look at its online attribute. Once MNG runs, a port that is not online stays
// unmarked.
void QueueForStackType(STK_PANEL_PORT port) {
  if (STK_IsCardPortForStackPort(port) != kOk) {
    log::Debug(
        "[ERR][LCM]   : Failed to change port to HG port, the port on the card cannot change port to HG port. uiPanelPort:0x%x.\r\n",
        port);
  } else if (!pub::IsMngRunning()) {
    STK_LCM_SaveStackPortAttr(port, lcm::kAttrWaitSwitch, 1);
    log::Debug(
        "[INFO][LCM]  : Save the port to wait for switching to hg port when MNG has not worked.(port = 0x%x)\r\n",
        port);
  } else if (HasAttribute(port, lcm::kAttrOnLine)) {
    STK_LCM_SaveStackPortAttr(port, lcm::kAttrWaitSwitch, 1);
    log::Debug("[INFO][LCM]  : Save the port to wait for switching to hg port when MNG has worked.(port = 0x%x)\r\n",
               port);
  }
}

// False when the port turns out to be enabled already, which ends the batch.
bool SetUpWaitingPort(STK_PANEL_PORT port) {
  // Cleared before the work starts, so the next batch does not take the same port again.
  STK_LCM_SaveStackPortAttr(port, lcm::kAttrWaitSwitch, 0);
  STK_NotifyOneMemPortToSDK(port, kInitAsStack);
  if (STK_SetPortType(port, platform::kStackPort) != kOk) {
    log::Debug("[ERR][LCM]   : Batch init port type to HG port failed, the panelport is %x.\r\n", port);
  }

  u8 shut_down = 0;
  STK_CFG_GetPortAttri(port, kPortAttrShutdown, &shut_down);
  // A port configured as shut down keeps the stack type it has just been given but is neither
  // enabled nor lit. It gives true, so the batch goes on with the next port.
  if (shut_down == 1) return true;
  u32 state = adp::kEnableUnknown;
  // Both tests are needed: when the state cannot be read, the port is treated as not enabled and
  // goes through the enabling below.
  if (STK_GetPortEnableState(port, &state) == kOk && state == adp::kEnabled) {
    log::Debug("[INFO][LCM]  : Panelport has already been enable, no need to set it again. (PanelPort = 0x%x)\r\n",
               port);
    return false;
  }

  if (STK_SetPortEnable(port, adp::kEnabled) == kOk) {
    log::Debug("[INFO][LCM]  : Batch enable Panelport succeeded. (uiPanelPort = 0x%x)\r\n", port);
  } else {
    log::Debug("[ERR][LCM]   : Batch enable Panelport failed. (uiPanelPort = 0x%x)\r\n", port);
  }
  if (const STK_ERRCODE rc = STK_SetPortLightEnable(port, adp::kLightOn); rc == kOk) {
    log::Debug("[INFO][LCM]  : Batch lighten Panelport succeeded. (uiPanelPort = 0x%x)\r\n", port);
  } else {
    log::Debug("[ERR][LCM]   : Batch lighten Panelport failed. (uiPanelPort = 0x%x, ulRet = %x)\r\n", port, rc);
  }
  STK_ADP_SetNPPortInfo(port);
  return true;
}

}  // namespace

STK_ERRCODE STK_CardUsablePro(u32 unit, u32 card, u32 event) {
  if (STK_IsDeviceSupportCard() == 0) return kOk;
  const i32 queue = STK_LCM_GetMsgThreadQueueID();
  if (queue == pub::kNoQueue) return lcm::TakeCardEvent(unit, card, event);
  // Checked before posting, because after a successful post the caller has its kOk and can no
  // longer be told that the code was invalid. The direct path above relies on the same check in
  // TakeCardEvent.
  if (event != lcm::kCardUsable && event != lcm::kCardUnusable) {
    log::Debug("[ERR][LCM]   : Invalid card event.Card:%d, Event: %d\r\n", card, event);
    return kFailed;
  }
  if (const STK_ERRCODE rc = lcm::PostCallbackEvent(queue, kLcmMsgCardEvent, {unit, card, event}); rc != kOk) {
    log::FailureRecord(log::kLcm, rc, "The card event is lost to a full queue. CARD: %u, EVENT: %u.", card, event);
    return rc;
  }
  return kOk;
}

STK_ERRCODE lcm::TakeCardEvent(u32 unit, u32 card, u32 event) {
  // A failure to update the table is logged but does not stop the event's work below.
  if (STK_LCM_SetCardUsable(unit, card, event) != kOk) {
    log::Debug("[ERR][LCM]   : fail to set card %d state.STATE: %d\r\n", card, event);
  }

  switch (event) {
    case kCardUsable: {
      ProtocolRecords records;
      records.CardBitmapChanged();
      records.Post();
      STK_LCM_SaveToChangeStackPort(card);
      STK_LCM_RefreshRouteTable(unit, 0, kPortSplitEvent);
      return kOk;
    }
    case kCardUnusable:
      STK_LCM_CardDownPro(card);
      STK_LCM_RefreshStackPortType(card);
      return kOk;
    default:
      log::Debug("[ERR][LCM]   : Invalid card event.Card:%d, Event: %d\r\n", card, event);
      return kFailed;
  }
}

// The payload is read as a CallbackEvent after a null check alone, so its sender must have posted
// that type. Number carries the card, in the order {unit, card, event} that STK_CardUsablePro
// posts.
STK_ERRCODE lcm::RecvCardEvent(void* payload) {
  const auto* notice = static_cast<const CallbackEvent*>(payload);
  if (notice == nullptr) return kLcmNullArgument;
  return TakeCardEvent(notice->Unit, notice->Number, notice->Event);
}

STK_ERRCODE STK_LCM_SaveToChangeStackPort(u32 card) {
  STK_NVRAM_CFG_S* nvram = STK_GetNvramCfg();
  if (nvram == nullptr) return kFailed;

  // Has to come before TotalNum bounds the walk below; STK_LCM_ChipPortInit keeps the same order.
  lcm::LimitStackModePorts(*nvram);
  for (STK_PANEL_PORT port : FirstOf(g_auiStackModePort, nvram->TotalNum)) {
    // A free entry is skipped here and does not end the walk, so ports stored behind a gap are
    // found too.
    if (port != cfg::kFreePort && PanelPort(port).Card() == card) QueueForStackType(port);
  }
  return kOk;
}

STK_ERRCODE STK_LCM_BatchInitPort() {
  const lcm::SavedPorts* saved = STK_LCM_GetSaveStackPort();
  if (saved == nullptr) return kFailed;
  if (saved->WaitingNum == 0) return kOk;

  u32 taken = 0;
  for (const lcm::SavedPort& entry : saved->Port) {
    // Entries without a port or without the mark are passed over and do not use up the batch.
    if (entry.PanelPort == 0 || entry.PanelPort == kInvalidPort || entry.WaitSwitch == 0) continue;
    // The count rises before the test. The fourth waiting port makes it 4 > 3 and leaves the loop
    // before its setup, so its mark stays for the next call. A port found enabled ends the batch
    // as well, even when it is the first.
    if (++taken > kPortsPerBatch || !SetUpWaitingPort(entry.PanelPort)) break;
  }
  return kOk;
}

// Writes a message for each member port on the card whose link is recorded as up; members in
// another state get none. The records are not changed here, and number tells the receiver which
// stack port the member belongs to.
STK_ERRCODE STK_LCM_CardDownPro(u32 card) {
  const STK_LCM_LOCAL_INFO_S* local = STK_LCM_GetLCMLocalInfo();
  if (local == nullptr) return kFailed;

  for (auto [number, record] : lcm::StackPorts(*local)) {
    for (const STK_LCM_MEMPORT_S& member : lcm::Members(record)) {
      const STK_PANEL_PORT port = member.PanelPort;
      if (PanelPort(port).Card() != card || member.LinkState != lcm::kPortUp) continue;
      STK_LCM_WritePortDownFurtherProMsg(port, number);
      log::Debug(
          "[KEY]        : CPM write message to stack success when card is unavailable, Port is going down.(member-port=0x%x, logicport=%d)\r\n\r\n",
          port, number)
          .Key();
    }
  }
  return kOk;
}

// Acts on one device type and gives kOk without work on the others. The row belongs to the card
// table, so writing 0 to an entry removes the port from the record, whether or not its type could
// be reset.
STK_ERRCODE STK_LCM_RefreshStackPortType(u32 card) {
  if (STK_GetDeviceTypeVar() != kDeviceKM7261EI) return kOk;
  log::Debug("[INFO][LCM]  : Enter in refresh stack port type function. Card: %u\r\n", card);
  STK_PANEL_PORT* row = STK_LCM_GetPanelPortInCardPointer(card);
  if (row == nullptr) return kFailed;

  for (STK_PANEL_PORT& port : Entries<STK_PANEL_PORT>{row, lcm::kPortsPerCard}) {
    if (port == 0) break;
    const u32 own_card = PanelPort(port).Card();
    log::Debug("[INFO][LCM]  : Find stack port from local data. Card: %u, PanelPort: 0x%x, LocalCard: %u\r\n", card,
               port, own_card);
    if (own_card != card) continue;

    if (const STK_ERRCODE rc = STK_SetPortType(port, platform::kServicePort); rc == kOk) {
      log::Debug("[INFO][LCM]  : Reset stack port type success. Card: %u, PanelPort: 0x%x\r\n", card, port);
    } else {
      log::Debug("[ERR][LCM]   : Failed to reset stack port type. Ret: 0x%x, Card: %u, PanelPort: 0x%x\r\n", rc, card,
                 port);
    }
    port = 0;
  }
  return kOk;
}

}  // namespace swarm
