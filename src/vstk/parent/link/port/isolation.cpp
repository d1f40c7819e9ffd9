/*
 * Keeps flooded traffic from leaving by the member ports of isolated fabric ports. One entry sets
 * the block between the source ports and each serving member of a single fabric port. The other
 * rebuilds the broadcast ACL from the state of all fabric ports, and the first ends by calling it.
 * Both work from the shared local record and the chip's list of all ports.
 */
#include "vstk/parent/link/port/isolation.h"

#include <algorithm>

#include "adp/chip/isolation.h"
#include "base/log.h"
#include "platform/chip_acl.h"
#include "platform/safe_string.h"
#include "vstk/common/chip/isolate_acl.h"
#include "vstk/common/chip/port_block.h"
#include "vstk/common/chip/port_list.h"
#include "vstk/common/config/records.h"
#include "vstk/parent/link/mng/port_reports.h"
#include "vstk/parent/link/ports.h"

namespace swarm {

using namespace parent;

namespace {

using FloodSources = STK_PANEL_PORT[vstk::kMaxEgressPorts];

// SetBroadcastIsolate fills its array without a bounds test. This check ties the array's size to
// the largest number of members, so raising either limit has to keep it true.
static_assert(vstk::kFabricPortCount * vstk::kMaxFabricMemberPorts <= adp::kIsolationPorts);

void IsolateFrom(const FloodSources& sources, STK_PANEL_PORT member, u32 isolate) {
  for (const STK_PANEL_PORT source : sources) {
    // Unused slots hold 0 or kInvalidPort and name no port. A pair that fails is logged and the
    // remaining sources are still handled.
    if (source == 0 || source == kInvalidPort) continue;
    if (const STK_ERRCODE result = VSTK_ADP_PhyPortFloodIsolate(source, member, isolate, 0); result != kOk) {
      log::Debug(
          "[ERR][LCM]   : PRLCM failed to set port flood block. InPanelPort: 0x%x, ExPanelPort: 0x%x, BlockFlag: %d, Ret: 0x%x.\r\n\r\n",
          source, member, isolate, result);
    }
  }
}

void ClearAclEntries(u32 type) {
  const u32 sequence = VSTK_ADP_GetIsolateUsingAclSeq(type);
  u32 pipes = 0;
  FE_XGS_ACL_GetPipeNum(0, &pipes);
  // The sequence selects the entries to clear; one outside the range selects none, so there is
  // nothing to do.
  if (sequence >= vstk::kIsolateSequenceCount) return;
  for (u32 pipe = 0; pipe < std::min(pipes, vstk::kMaxAclPipes); ++pipe) {
    const u32 entry = VSTK_ADP_GetIsolateAclEntryId(type, sequence, pipe);
    log::Debug("[INFO][LCM]  : Cancel isolate and clear acl entry. EntryId:%lu, uiPipe:%u\r\n", entry, pipe);
    STK_XGS_UpdateAclEntry(0, entry, 0, nullptr, pipe);
    // The sequence was read into a local before the loop, so resetting the stored one here does
    // not disturb the remaining pipes.
    VSTK_ADP_SetIsolateUsingAclSeq(type, vstk::kNoAclSequence);
  }
}

}  // namespace

STK_ERRCODE VSTK_PRLCM_SetLogPortFloodIsolate(u32 logic_port, u32 isolate) {
  if (!vstk::IsFabricLogicPort(logic_port)) {
    log::Debug("[ERR]        : Invalid egress logic port, port: %u\r\n\r\n", logic_port);
    return kFailed;
  }
  FloodSources sources = {};
  // The sorting below works on a local copy, so it cannot alter the shared port table.
  if (const i32 result = memcpy_s(sources, sizeof(sources), VSTK_ADP_GetAllPortInfo(), sizeof(sources)); result != 0) {
    log::Debug("[ERR]        : Failed to copy all port, ret: %u\r\n\r\n", result);
    return kFailed;
  }
  STK_PANEL_PORT members[vstk::kMaxFabricMemberPorts] = {};
  if (u32 count = 0; VSTK_ADP_GetInPortAndExPort(static_cast<u8>(logic_port), sources, members, &count) != kOk) {
    log::Debug("[ERR]        : Failed to sort all ingress port and egress port!\r\n");
    return kFailed;
  }
  const VSTK_PRLCM_LOCAL_INFO_S* local = g_pstPRLCMLocalInfo;
  if (local == nullptr) return kFailed;
  const VSTK_PRLCM_FABRIC_PORT_S& port = PortOf(*local, vstk::FabricPortOf(logic_port));
  // A fabric port that is not up is noted in the log, and the members are still walked.
  if (!IsUp(port))
    log::Debug("[INFO]       : ProState of logic port is not up! LogPort: %u, IsolateState: %d\r\n", logic_port,
               isolate);

  for (const STK_LCM_MEMPORT_S& member : Members(port)) {
    if (!IsInService(member)) continue;
    log::DebugAndKey(
        "[INFO]       : PRLCM set member port's flood state. Memberport: 0x%x, Logicport: %u, BlockState: %d.\r\n\r\n",
        member.PanelPort, logic_port, isolate);
    IsolateFrom(sources, member.PanelPort, isolate);
    if (VSTK_PRLCM_ReportPortState(member.PanelPort, lcm::kPortUp, local->StackId, port.BindSlot, member.PeerPort,
                                   isolate) == kOk) {
      log::Debug("[INFO][LCM]  : Success to report port %x ulProState block state is %d !\r\n", member.PanelPort,
                 isolate);
    }
    VSTK_ADP_SetInternalPortIsolateState(member.PanelPort, isolate);
  }
  // Takes its input from FloodIsolate in the records, which this method does not write, so the ACL
  // follows the value found there and not the isolate argument.
  VSTK_PRLCM_SetBroadcastIsolate();
  return kOk;
}

// Starts from an empty list each time, so a port that went down or is no longer isolated drops out
// without being removed by name.
STK_ERRCODE VSTK_PRLCM_SetBroadcastIsolate() {
  const VSTK_PRLCM_LOCAL_INFO_S* local = g_pstPRLCMLocalInfo;
  if (local == nullptr) return parent::kNoLocalRecord;
  STK_PANEL_PORT isolated[adp::kIsolationPorts] = {};
  u32 count = 0;
  for (const VSTK_PRLCM_FABRIC_PORT_S& port : local->FabricPort) {
    // With one isolated fabric port that has two members up, and another with three members but no
    // isolation, the list holds two ports.
    if (port.FloodIsolate == 0 || !IsUp(port)) continue;
    for (const STK_LCM_MEMPORT_S& member : Members(port)) {
      if (IsUp(member)) isolated[count++] = member.PanelPort;
    }
  }
  // No port left to isolate means that the entries of each type are cleared instead of an empty
  // list being written.
  if (count == 0) {
    for (u32 type = 0; type < vstk::kIsolateTypeCount; ++type) ClearAclEntries(type);
  } else if (const STK_ERRCODE result = VSTK_ADP_AddIsolateAclEntry(VSTK_ADP_GetAllPortInfo(), isolated);
             result != kOk) {
    log::Debug("[ERR][LCM]   : Add isolate acl entry faild. Ret:%#x \r\n", result);
  }
  return kOk;
}

}  // namespace swarm
