#include "adp/chip/failover.h"

#include <algorithm>

#include "adp/chip/chips.h"
#include "adp/chip/trunks.h"
#include "adp/port/chip_port.h"
#include "base/log.h"
#include "lcm/local_info.h"
#include "platform/chip_trunks.h"
#include "pub/board/trunks.h"
#include "pub/debug_log.h"
#include "pub/fabric/run_state.h"
#include "vstk/common/config/fabric_config.h"
#include "vstk/leaf/lcm/records.h"
#include "vstk/parent/link/records.h"

namespace swarm {
namespace {

using platform::kMaxFailoverPorts;

constexpr u32 kNoHashType = 0xFFFFFFFF;

struct Trunk {
  u32 Id = adp::kNoTrunk;
  u32 HashType = kNoHashType;
  u32 UpCount = 0;
  STK_PANEL_PORT Up[kMaxFailoverPorts] = {};
};

STK_ERRCODE Describe(STK_PANEL_PORT port, u32 logic_port, Trunk& trunk) {
  if (!adp::IsLogicPort(logic_port)) {
    log::Debug("[ERR]        : Fail to get port list from logic %u.\r\n", logic_port);
    return kBadParameter;
  }
  trunk.Id = adp::TrunkOf(logic_port);
  if (IsStackPortId(logic_port)) {
    STK_GetHashTypeByPort(logic_port, &trunk.HashType);
  } else {
    VSTK_ADP_GetHashTypeByPort(logic_port, &trunk.HashType);
  }
  return STK_GetUpPortInLogicPort(port, logic_port, &trunk.UpCount, trunk.Up);
}

// The stack's and the leaf's member records agree in these fields and their values.
template <typename Members>
Entries<STK_PANEL_PORT> GatherUpPorts(const Members& members, STK_PANEL_PORT* ports) {
  std::fill_n(ports, kMaxFailoverPorts, 0);
  u32 count = 0;
  for (const auto& member : members) {
    if (count == kMaxFailoverPorts) break;
    if (member.ProState == lcm::kPortUp && member.ReportState == lcm::kReportedUp) ports[count++] = member.PanelPort;
  }
  return {ports, count};
}

STK_ERRCODE FindMembers(u32 logic_port, STK_LCM_MEMPORT_S** head) {
  if (IsStackPortId(logic_port)) {
    const STK_LCM_LOCAL_INFO_S* local = STK_LCM_GetLCMLocalInfo();
    if (local == nullptr) return kNoRecord;
    *head = local->Port(logic_port).MemberHead;
  } else if (vstk::IsFabricLogicPort(logic_port)) {
    const VSTK_PRLCM_LOCAL_INFO_S* local = VSTK_PRLCM_GetLCMLocalInfo();
    if (local == nullptr) return kNoRecord;
    *head = local->FabricPort[vstk::FabricPortOf(logic_port) - 1].MemberHead;
  }
  return kOk;
}

}  // namespace

STK_ERRCODE STK_TrunkFailoverAddPort(STK_PANEL_PORT port, u32 logic_port) {
  const adp::ChipPort chip = adp::ChipPortOf(port);
  if (!chip) return chip.Result;
  Trunk trunk;
  if (const STK_ERRCODE rc = Describe(port, logic_port, trunk); rc != kOk) return rc;
  log::Debug(
      "[INFO]       : Begin to enable hg failover for port %#x(%u, %u) in logic port %u, backup port num %u.\r\n", port,
      chip.Unit, chip.Port, logic_port, trunk.UpCount);
  if (trunk.UpCount == 0) {
    log::Debug("[INFO]       : The port num is %u, cannot enable failover.\r\n", trunk.UpCount);
    return kFailed;
  }

  // A port that is up already is listed; a second entry would put it into its own failover set.
  const auto is_joining = [port](STK_PANEL_PORT up) { return adp::SameOnBoard(up, port); };
  if (std::none_of(trunk.Up, trunk.Up + trunk.UpCount, is_joining)) {
    if (const STK_ERRCODE rc = STK_AddPortToPortList(port, &trunk.UpCount, trunk.Up); rc != kOk) return rc;
  }
  const STK_ERRCODE rc = STK_RefreshBackupPortByPortList(trunk.Id, trunk.HashType, trunk.UpCount, trunk.Up);
  log::Debug(
      "[INFO]       : Refresh all port hg failover when add trunk return %#x, TrunkID: %u, HashType: %u, "
      "PortNum %u.\r\n",
      rc, trunk.Id, trunk.HashType, trunk.UpCount);
  return kOk;
}

STK_ERRCODE STK_TrunkFailoverDelPort(STK_PANEL_PORT port, u32 logic_port) {
  Trunk trunk;
  if (const STK_ERRCODE rc = Describe(port, logic_port, trunk); rc != kOk) return rc;
  log::Debug("[INFO]       : Begin to disable hg failover for port %#x in logic port %u, PortNum %u.\r\n", port,
             logic_port, trunk.UpCount);
  STK_XGS_SetFailover(port, trunk.Id, trunk.HashType, 0, 0, nullptr);

  STK_DelPortFromPortList(port, &trunk.UpCount, trunk.Up);
  const STK_ERRCODE rc = STK_RefreshBackupPortByPortList(trunk.Id, trunk.HashType, trunk.UpCount, trunk.Up);
  log::Debug(
      "[INFO]       : Refresh other port hg failover when del trunk return %#x, TrunkID: %u, HashType: %u, "
      "PortNum %u.\r\n",
      rc, trunk.Id, trunk.HashType, trunk.UpCount);
  return kOk;
}

STK_ERRCODE STK_RefreshBackupPortByPortList(u32 trunk, u32 hash_type, u32 count, const STK_PANEL_PORT* ports) {
  if (ports == nullptr) return kNullArgument;
  const Entries<const STK_PANEL_PORT> listed{ports, std::min(count, kMaxFailoverPorts)};
  for (STK_PANEL_PORT port : listed) {
    STK_PANEL_PORT others[kMaxFailoverPorts] = {};
    std::copy(listed.begin(), listed.end(), others);
    u32 other_count = count;
    if (STK_DelPortFromPortList(port, &other_count, others) != kOk) continue;

    if (other_count == 0) {
      const STK_ERRCODE rc = STK_XGS_SetFailover(port, trunk, hash_type, 0, 0, nullptr);
      log::Debug(
          "[INFO]       : Disable port in trunk failover set when have one port, Ret: %#x, Port: 0x%x, TrunkID: %u\r\n",
          rc, port, trunk);
    } else {
      log::Debug("[INFO]       : Begin to add port %#x hg failover, port num %u.\r\n", port, other_count);
      STK_XGS_SetFailover(port, trunk, hash_type, 1, other_count, others);
    }
  }
  return kOk;
}

STK_ERRCODE STK_XGS_SetFailover(STK_PANEL_PORT port, u32 trunk, u32 hash_type, u32 enable, u32 count,
                                const STK_PANEL_PORT* backups) {
  const adp::ChipPort chip = adp::ChipPortOf(port);
  if (!chip) return chip.Result;

  const bool on = enable == 1;
  const u32 backup_count = on ? std::min(count, kMaxFailoverPorts) : 0;
  u32 chip_ports[kMaxFailoverPorts] = {};
  for (u32 i = 0; i < backup_count; ++i) {
    const adp::ChipPort backup = adp::ChipPortOf(backups[i]);
    if (!backup) return backup.Result;
    chip_ports[i] = backup.Port;
  }

  const i32 rc = FE_XGS_STACK_HgTrunkFailoverSet(chip.Unit, chip.Port, trunk, hash_type, on, backup_count,
                                                 on ? chip_ports : nullptr);
  if (!adp::AddOk(rc)) {
    log::Debug(
        "[ERR]        : Failed to add port in trunk failover set, Ret: %#x, Unit: %u, Port: %u, TrunkID: %u, "
        "enableflag: %u. LogCnt :%d.\r\n",
        rc, chip.Unit, chip.Port, trunk, enable, STK_GetLogCnt());
    return kFailed;
  }
  log::Debug(
      "[INFO]       : Succeed in add port in trunk failover set, Ret: %#x, Unit: %u, Port: %u, TrunkID: %u, "
      "enableflag: %u. LogCnt :%d.\r\n",
      rc, chip.Unit, chip.Port, trunk, enable, STK_GetLogCnt());
  return kOk;
}

STK_ERRCODE STK_GetUpPortInLogicPort(STK_PANEL_PORT port, u32 logic_port, u32* count, STK_PANEL_PORT* ports) {
  if (count == nullptr || ports == nullptr) return kNullArgument;
  u32 mode = 0;
  STK_GetSwitchMode(&mode);
  log::Debug(
      "[INFO]       : Begin to get up port when port %#x up or down, LogicPort: %u, SwitchMode: %u, SWITCH: %u, "
      "REMOTE: %u.\r\n",
      port, logic_port, mode, STK_RUNNING_STATE_TYPE_SWITCH, STK_RUNNING_STATE_TYPE_LEAF);
  if (mode == STK_RUNNING_STATE_TYPE_LEAF) return STK_GetRemoteUpPortInLogicPort(port, logic_port, count, ports);
  if (mode != STK_RUNNING_STATE_TYPE_SWITCH) return kFailed;

  STK_LCM_MEMPORT_S* head = nullptr;
  if (const STK_ERRCODE rc = FindMembers(logic_port, &head); rc != kOk) return rc;
  const auto up_ports = GatherUpPorts(lcm::MembersFrom(head), ports);
  for (STK_PANEL_PORT up : up_ports) log::Debug("[INFO]       : Get up port %#x when add switch mode trunk.\r\n", up);
  *count = up_ports.count;
  log::Debug("[INFO]       : All port up num is %u when add switch mode trunk.\r\n", *count);
  return kOk;
}

STK_ERRCODE STK_GetRemoteUpPortInLogicPort(STK_PANEL_PORT, u32 logic_port, u32* count, STK_PANEL_PORT* ports) {
  if (count == nullptr || ports == nullptr) return kNullArgument;
  if (!Numbers(1, vstk::kLeafLogicPortCount).Contains(logic_port)) return kBadParameter;
  const VSTK_RMLCM_LOCAL_INFO_S* local = VSTK_RMLCM_GetLCMLocalInfo();
  if (local == nullptr) return kNoRecord;

  leaf::Member* head = local->LogicPort[logic_port - 1].MemberHead;
  const auto up_ports = GatherUpPorts(Linked(head, &leaf::Member::Next, leaf::kMaxMemberPorts), ports);
  for (STK_PANEL_PORT up : up_ports) log::Debug("[INFO]       : Get up port %#x when add remote mode trunk.\r\n", up);
  *count = up_ports.count;
  log::Debug("[INFO]       : All port up num is %u when add remote mode trunk.\r\n", *count);
  return kOk;
}

STK_ERRCODE STK_AddPortToPortList(STK_PANEL_PORT port, u32* count, STK_PANEL_PORT* ports) {
  if (count == nullptr || ports == nullptr) return kNullArgument;
  if (*count >= kMaxFailoverPorts) {
    log::Debug("[ERR]        : Port num %u is invalid when add port %#x to port list.\r\n", *count, port);
    return kBadParameter;
  }
  ports[(*count)++] = port;
  log::Debug("[INFO]       : Add port %#x to port list, new port num %u.\r\n", port, *count);
  return kOk;
}

STK_ERRCODE STK_DelPortFromPortList(STK_PANEL_PORT port, u32* count, STK_PANEL_PORT* ports) {
  if (count == nullptr || ports == nullptr) return kNullArgument;
  if (*count == 0 || *count > kMaxFailoverPorts) {
    log::Debug("[ERR]        : Port num %u is invalid when del port %#x form port list.\r\n", *count, port);
    return kBadParameter;
  }
  STK_PANEL_PORT* end = ports + *count;
  STK_PANEL_PORT* found = std::find(ports, end, port);
  if (found == end) {
    log::Debug("[ERR]        : Cannot find port %#x form port list.\r\n", port);
    return kFailed;
  }
  *std::copy(found + 1, end, found) = 0;
  --*count;
  log::Debug("[INFO]       : Del port %#x form port list, Index: %u, DelIndex: %u.\r\n", port, found - ports, *count);
  return kOk;
}

}  // namespace swarm
