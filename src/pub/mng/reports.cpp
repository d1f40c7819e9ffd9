/*
 * Turns changes of ports, members and configuration into messages for the management process. Each
 * function builds a zeroed pub::Report, fills in its big-endian fields where it has values and
 * sends it. Apart from the table of all member ports, the reports depend on the product type, the
 * switch mode or the management process ID, and one that does not apply returns kOk with nothing
 * sent. The single-port report and the table both take the far end of a link from PeerOf.
 */
#include "pub/mng/reports.h"

#include "base/log.h"
#include "base/model.h"
#include "cfg/image.h"
#include "cfg/ports/port_arrays.h"
#include "lcm/member_port.h"
#include "lcm/queries.h"
#include "lcm/report/stack_alarms.h"
#include "pub/board/attributes.h"
#include "pub/board/device_type.h"
#include "pub/debug_log.h"
#include "pub/fabric/run_state.h"
#include "pub/mng/channel.h"
#include "pub/mng/port_config_message.h"
#include "pub/stack/neighbour_table.h"
#include "vstk/common/front/link_front.h"

namespace swarm {
namespace {

struct Peer {
  be32 StackId;
  be32 PanelPort;
};

struct PortStateFields {
  be32 PanelPort;
  be32 ProState;
  be32 LogicPort;
  be32 StackId;
  be32 StateOnly;
  Peer FarEnd;
};
static_assert(sizeof(PortStateFields) == 28);

// One row of the full table, 24 bytes. StateFlag is filled only on a cell fabric and is zero
// otherwise.
struct MemberPortEntry {
  be32 PanelPort;
  be32 ProState;
  be32 LogicPort;
  be32 StateFlag;
  Peer FarEnd;
};

// Sent at its full size however few ports are configured; the rows after the last configured port
// stay zero.
struct AllMemberPortsFields {
  be32 StackId;
  be32 Reserved;
  be32 CountOnPort[kStackPortCount];
  MemberPortEntry Entries[cfg::kMaxStackModePorts];
};
static_assert(sizeof(AllMemberPortsFields) == 6112);

struct NeighbourLostFields {
  be32 Member;
  be32 Slot;
  be32 PeerSlot;
};

struct LineCardCountFields {
  u8 Reserved[136];
};

// All zeros while unknown.
Peer PeerOf(STK_PANEL_PORT port) {
  STK_PANEL_PORT peer_port = 0;
  u32 stack_id = 0;
  return STK_GetPeerInfoByPhyport(port, &peer_port, &stack_id) == kOk ? Peer{stack_id, peer_port} : Peer{};
}

// The caller sets *product beforehand, because the failure line prints it even when the query has
// not written it.
bool ReadProductType(u32* product) {
  if (STK_GetProductType(product) == kOk) return true;
  log::Debug("[ERR]        : Failed to get product type, TYPE: %d\r\n", *product);
  return false;
}

// Gives a code other than the kFailed of a failed send, so a caller can tell the two apart.
STK_ERRCODE NoMemoryForPortReport() {
  log::Debug("[ERR][LCM]   : Failed to malloc memory for report port information.\r\n");
  return kLcmCallFailed;
}

// Raises the alarm when a port comes up at a speed unlike the rest of its logic port, and clears
// it when a port goes down and the speeds agree. A port that comes up at the right speed clears
// nothing, and one that goes down while the speeds still differ leaves the alarm as it is.
void UpdateSpeedAlarm(u32 logic_port, STK_PANEL_PORT port, u32 pro_state) {
  if (pro_state == lcm::kPortUp && STK_LCM_IsPortSpeedSameInLogicPort(logic_port, port) != 1) {
    STK_LCM_ProcPortSpeedNotSameAlarm(logic_port, lcm::kSpeedAlarmRaise);
  } else if (pro_state == lcm::kPortDown && STK_LCM_IsPortSpeedSameInLogicPort(logic_port, port) == 1) {
    STK_LCM_ProcPortSpeedNotSameAlarm(logic_port, lcm::kSpeedAlarmResume);
  }
}

// All zeros for a fabric member port, which the fabric reports itself.
MemberPortEntry DescribeMemberPort(STK_PANEL_PORT port) {
  // The fabric is asked first, so a port that it owns never reaches the stack lookup and is not
  // counted on a stack port.
  u32 fabric_port = 0;
  if (u32 state = 0; VSTK_LCM_GetFabricMemPortAndState(port, &fabric_port, &state) == kOk) {
    log::Debug(
        "[INFO]       : The HG port belongs to Fabric-port and do not report it in the stack process. PanelPort: 0x%x, FabricPort: %u, PortProState: %u.\r\n",
        port, fabric_port, state);
    return {};
  }
  u8 logic_port = 0;
  u32 state = 0;
  u32 flag = 0;
  // The cell fabric lookup also yields the flag; the other one leaves it at 0.
  const STK_ERRCODE rc = Model().IsCellFabric()
                             ? STK_GetOnlyPortState(port, &logic_port, &state, &flag)
                             : STK_GetStackportByPhyport(port, lcm::kStateOfMemberPort, &logic_port, &state);
  // A port without a known state still gets a row with its number and its peer. Its logic port is
  // 0, so it counts for neither stack port.
  if (rc != kOk) return {port, 0, 0, 0, PeerOf(port)};
  return {port, state, logic_port, flag, PeerOf(port)};
}

}  // namespace

// Only a box product reports single ports; on others neither the message nor the speed alarm is
// touched.
STK_ERRCODE STK_LCM_ReportPortState(STK_PANEL_PORT port, u32 pro_state, u32 logic_port, u32 stack_id, u32 state_only) {
  u32 product = 0;
  if (!ReadProductType(&product)) return kFailed;
  if (product != pub::kProductBox) return kOk;

  const pub::Report<PortStateFields> report(kModuleLcm, pub::kMngPortState);
  if (!report) return NoMemoryForPortReport();
  *report = {port, pro_state, logic_port, stack_id, state_only, PeerOf(port)};
  // Comes before the send, so the alarm follows the port state even when the message cannot be
  // delivered.
  UpdateSpeedAlarm(logic_port, port, pro_state);
  if (report.Send() == kOk) return kOk;
  log::Debug("[ERR]        : Failed to report member information.\r\n");
  return kFailed;
}

STK_ERRCODE STK_LCMReportAllProUpPort() {
  const STK_NVRAM_CFG_S* config = STK_GetNvramCfg();
  if (config == nullptr) return kNullArgument;
  const pub::Report<AllMemberPortsFields> report(kModuleLcm, pub::kMngAllMemberPorts);
  if (!report) return kLcmCallFailed;

  report->StackId = config->StackID;
  // Extend devices keep their ports in a separate array, yet the number of ports to read still
  // comes from the configuration.
  const be32* ports = STK_IsPortExtendDevice() != 0 ? STK_GetLocalStackPortFor1750() : config->MemPort;
  for (u32 i = 0; i < config->TotalNum; ++i) {
    // Tested before the row is written. A configuration with more ports than the limit gives up
    // the whole report, and nothing is sent; exactly the limit is still accepted.
    if (i == cfg::kMaxMemberPorts) return kFailed;
    const MemberPortEntry& entry = report->Entries[i] = DescribeMemberPort(ports[i]);
    // Stack ports count from 1 and the array from 0, so stack port 1 adds to CountOnPort[0]. The
    // test must come first, since a row without a logic port would index before the array.
    if (IsStackPortId(entry.LogicPort)) ++report->CountOnPort[entry.LogicPort - 1];
  }
  return report.Send() == kOk ? kOk : kFailed;
}

// Acknowledges a port change by sending the request's own record back, and brings the list of
// ports to report into line with it.
STK_ERRCODE STK_SendPortCfgChgAck(const void* record) {
  if (record == nullptr) return kNullArgument;
  u32 mode = STK_RUNNING_STATE_TYPE_BUTT;
  if (STK_GetSwitchMode(&mode) != kOk) {
    log::Debug("[ERR]        : Failed to get switch mode, MODE: %u\r\n", mode);
    return kFailed;
  }
  // A leaf returns here, before the list of ports to report is changed.
  if (vstk::IsLeafMode(mode)) {
    log::Debug("[INFO][LCM]  : Remote mode, does not need ack to mng.\r\n");
    return kOk;
  }

  const auto& change = *static_cast<const STACKMNG_PORT_CFG_CHG_S*>(record);
  // Any mode but kModeXe adds the port. The list is updated before the message is built, so the
  // change stays even if the acknowledgement fails.
  if (change.ProtChgMode != lcm::kModeXe) {
    STK_AddPortToReport(change.PanelPort);
  } else {
    STK_DelPortToReport(change.PanelPort);
  }

  const pub::Report<STACKMNG_PORT_CFG_CHG_S> ack(kModuleLcm, pub::kMngPortConfigAck);
  if (!ack) {
    log::Debug("[ERR][LCM]   : Failed to malloc memory for ack port config change.\r\n");
    return kLcmCallFailed;
  }
  *ack = change;
  // The caller gets the send's own code here, not a plain kFailed.
  const STK_ERRCODE rc = ack.Send();
  if (rc == kOk) {
    log::Debug("[INFO]       : Send ack port cfg change Port (%#x, %s, %u).\r\n", change.PanelPort, change.Ifname,
               change.Echo);
  } else {
    log::Debug("[INFO]       : Send ack port cfg change return %#x.\r\n", rc);
  }
  return rc;
}

STK_ERRCODE STK_LCM_NotifyDadStatus() {
  u32 product = 0;
  if (!ReadProductType(&product)) return kFailed;
  if (product != pub::kProductBox) return kOk;

  const pub::Report<LineCardCountFields> report(kModuleLcm, pub::kMngLineCardCount);
  if (!report) return NoMemoryForPortReport();
  // The exact send code goes to the log only; the caller sees kFailed.
  if (const STK_ERRCODE rc = report.Send(); rc != kOk) {
    log::Debug("[ERR]        : Notify LC number to MNG(DAD) return %#x.\r\n", rc);
    return kFailed;
  }
  log::Debug("[INFO][LCM]  : Succeeded to notify LC number to MNG.\r\n");
  return kOk;
}

STK_ERRCODE STK_NotifyMngNbrLost(u32 member, u32 slot, u32 peer_slot) {
  // Without a management process the loss is only logged, not kept for a later send.
  if (STK_ADP_GetMngPid() == 0) {
    log::Debug("[INFO]       : STACKMNG not ready, need not to notify mng for neighbor lost.\r\n");
    return kOk;
  }
  const pub::Report<NeighbourLostFields> report(kModulePro, pub::kMngNeighbourLost);
  if (!report) {
    log::Debug("[ERR]        : Failed to malloc memory for notify neighbor lost.\r\n");
    return kProCallFailed;
  }
  *report = {member, slot, peer_slot};
  if (report.Send() == kOk) return kOk;
  log::Debug("[ERR]        : Failed to notify mng for neighbor lost.\r\n");
  return kFailed;
}

STK_ERRCODE STK_NotifyMngMemberJoin(u32 stack_id) {
  if (STK_ADP_GetMngPid() == 0) {
    log::Debug("[INFO]       : STACKMNG not ready, need not to notify mng for member joining. LogCnt:%u\r\n",
               STK_GetLogCnt());
    return kOk;
  }
  // The body is the bare stack ID, so the whole message is 12 bytes: 8 of head and 4 of body.
  const pub::Report<be32> report(kModulePro, pub::kMngMemberJoined);
  if (!report) {
    log::Debug("[ERR]        : Failed to malloc memory for notify mng for member joining.\r\n");
    return kProCallFailed;
  }
  *report = stack_id;
  if (report.Send() != kOk) {
    log::Debug("[ERR]        : Failed to notify mng for member joining.\r\n");
    return kFailed;
  }
  log::Debug("[INFO]       : Success to notify mng for member(%u) joining. LogCnt:%u\r\n", stack_id, STK_GetLogCnt());
  return kOk;
}

}  // namespace swarm
