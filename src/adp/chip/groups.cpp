#include "adp/chip/groups.h"

#include "adp/board/identity.h"
#include "adp/chip/chips.h"
#include "adp/chip/vlans.h"
#include "adp/port/chip_port.h"
#include "base/device_set.h"
#include "base/log.h"
#include "base/model.h"
#include "platform/chip_groups.h"
#include "pub/board/flags.h"

namespace swarm {
namespace {

struct GroupCount {
  u32 Groups;
  DeviceSet Models;
};

constexpr GroupCount kIpGroupCounts[] = {
    {512, {kDeviceKM5160EI}},
    {1024, {kDeviceZE3910DO}},
    {2000, {kDeviceRI3950RI, kDeviceDU3950DA, kDeviceDA2410ZO, kDeviceZA2410DO, kDeviceKM3910HI, kDeviceZI3955DO}},
    {4000, {kDeviceKM2450EI}},
    {8000,
     {kDeviceKM1750EI, kDeviceZA2450VI, kDeviceZU2451RI, kDeviceKM7260EI, kDeviceKM2455HI, kDeviceKM2460EI,
      kDeviceKM1755EI, kDeviceKM7250EI, kDeviceVB274HI, kDeviceKM2456HI, kDeviceKM7261EI, kDeviceVB283HI}},
    {16000, {kDeviceKM2465EI, kDeviceKM2457EI, kDeviceKM2465X, kDeviceKM2465SI}},
};

struct Layer2Group {
  u32 Id;
  u16 Vlan;
};

constexpr Layer2Group kStackGroup{adp::kStackGroup, adp::kStackVlan};
constexpr Layer2Group kStackTipcGroup{adp::kStackTipcGroup, adp::kDefaultVlan};

// kOk also when the group was as wanted already.
STK_ERRCODE SetMember(Layer2Group group, bool join, u32 unit, u32 port, u32 count = 1) {
  const u32 is_trunk = 0;
  const platform::Layer2GroupPorts ports{
      .GroupId = group.Id, .Count = count, .IsTrunk = &is_trunk, .Units = &unit, .Ports = &port, .VlanId = group.Vlan};
  const i32 rc = join ? FE_XGS_L2MC_AddOutPortByMCID(unit, &ports) : FE_XGS_L2MC_DelOutPortByMCID(unit, &ports);
  return (join ? adp::AddOk(rc) : adp::DeleteOk(rc)) ? kOk : rc;
}

// A model without IP groups is no failure: it gives kOk and a count of 0.
STK_ERRCODE CountOwnIpGroups(u32* groups) {
  u32 device_type = kDeviceUnknown;
  if (STK_GetSelfDeviceType(&device_type) != kOk) {
    log::Debug("[ERR]        : Failed to get device type\r\n\r\n");
    return kFailed;
  }
  if (STK_GetMCIDByType(device_type, groups) != kOk) log::Debug("[ERR]        : Failed to get MCID by type.\r\n\r\n");
  return kOk;
}

STK_ERRCODE JoinIpGroups(STK_PANEL_PORT port, u32 groups) {
  constexpr u32 kAdd = platform::kIpGroupAdd;
  u32 failures = 0;
  for (u32 group = 0; group < groups; ++group) {
    const STK_ERRCODE rc = STK_XGS_AddDelPhyPortInMCGroup(port, group, kAdd);
    if (rc == kOk) continue;
    log::Debug("[ERR]        : Failed to add port(0x%x) into multicast group %u, Ret:0x%x, OperType: %u\r\n", port,
               group, rc, kAdd);
    ++failures;
  }
  if (failures == 0) return kOk;
  log::Debug("[ERR]        : Add port(0x%x) into 1~%u multicast Group failed, FailCount: %u, OperType: %u\r\n", port,
             groups, failures, kAdd);
  log::Key(": Add port(0x%x) into 1~%u multicast Group failed, COUNT: %u, OperType: %u\r\n", port, groups, failures,
           kAdd);
  log::Notice(log::kAdp, "Failed to add port (0x%x) into 1~%u multicast group. COUNT: %u, OperType: %u.", port, groups,
              failures, kAdd);
  return kFailed;
}

}  // namespace

STK_ERRCODE STK_GetMCIDByType(u32 device_type, u32* groups) {
  if (groups == nullptr) return kAdpNullArgument;
  *groups = 0;
  for (const GroupCount& row : kIpGroupCounts) {
    if (!row.Models.Contains(device_type)) continue;
    *groups = row.Groups;
    return kOk;
  }
  log::Debug("[ERR]        : Unknown device type:%d, can not further process.\r\n", device_type);
  return kFailed;
}

STK_ERRCODE STK_CreateL2MCGroup(u32 group) {
  for (u32 unit : adp::Units()) {
    if (const i32 rc = FE_XGS_MC_CreateMc(unit, group, platform::kLayer2Group); !adp::AddOk(rc)) {
      log::Debug("[ERR][VADP]  : Failed to create multicast group %u, ERRCODE: 0x%x, UNIT: %u\r\n\r\n", group, rc,
                 unit);
      continue;
    }
    log::Debug("[INFO][VADP] : Create l2 multi group success, Unit: %u, MCGroup: %u.\r\n", unit, group);
    log::Startup("[STK_LOG_SWITCH_STARTUP]Create l2 multi group success. Unit:%u, MCGroup:%u\r\n", unit, group);
  }
  return kOk;
}

STK_ERRCODE STK_CpuPortJoinL2MCGroup(u32 group) {
  for (u32 unit : adp::Units()) {
    const u32 cpus = unit == 0 ? 1 : 0;  // the CPU hangs on the first chip
    if (const STK_ERRCODE rc = SetMember({group, adp::kStackVlan}, true, unit, platform::kCpuPort, cpus); rc != kOk) {
      log::Debug(
          "[ERR]        : Failed to add CPU port into multicast group. RetCode: 0x%x, Unit: %u, Port: %u, "
          "MCID: %u.\r\n\r\n",
          rc, unit, platform::kCpuPort, group);
    } else {
      log::Debug("[INFO]       : Succeeded to add CPU port into multicast group. Unit: %u, Port: %u, MCID: %u.\r\n",
                 unit, platform::kCpuPort, group);
    }
  }
  return kOk;
}

STK_ERRCODE STK_AddDelPortInL2MCGroup(STK_PANEL_PORT port, u32 operation) {
  const adp::ChipPort chip = adp::ChipPortOf(port);
  if (!chip) {
    log::Debug("[INFO]       : Failed to query unit and port.PanelPort: %x\r\n\r\n", port);
    return chip.Result;
  }
  const bool join = operation == adp::kJoinGroup;
  const STK_ERRCODE rc = SetMember(kStackGroup, join, chip.Unit, chip.Port);
  if (rc == kOk) return kOk;
  if (join) {
    log::Debug("[ERR]        : Fail to add port in multicast group. UNIT: %u, ERRCODE: %lx, PanelPort: %x\r\n\r\n",
               chip.Unit, rc, port);
    log::Failure(log::kAdp, rc, "Fail to add port in multicast group. UNIT: %u, PanelPort: %x", chip.Unit, port);
  } else {
    log::Debug("[ERR]        : Fail to delete port from multicast group.UNIT: %u, ERRCODE: %x, PanelPort: %x\r\n\r\n",
               chip.Unit, rc, port);
    log::Failure(log::kAdp, rc, "Fail to delete port from multicast group. UNIT: %u, PanelPort: %x", chip.Unit, port);
  }
  return rc;
}

STK_ERRCODE STK_CreateMulicastGroup() {
  if (g_enDeviceType == kDeviceKM5160EI) return kOk;
  constexpr u32 kUnit = 0;
  if (const i32 rc = FE_XGS_MC_CreateMc(kUnit, kStackTipcGroup.Id, platform::kLayer2Group); !adp::AddOk(rc)) {
    log::Debug(
        "[ERR]        : Failed to create multicast group. RetCode: 0x%x, Unit: %u, MCID: %u, MCType: %d.\r\n\r\n", rc,
        kUnit, kStackTipcGroup.Id, platform::kLayer2Group);
    return kFailed;
  }
  log::Debug("[INFO]       : Succeeded to create multicast group. Unit:%u, MCID: %u, MCType: %d.\r\n", kUnit,
             kStackTipcGroup.Id, platform::kLayer2Group)
      .Startup(log::kTwoEnds);

  if (const STK_ERRCODE rc = SetMember(kStackTipcGroup, true, kUnit, platform::kCpuPort); rc != kOk) {
    log::Debug(
        "[ERR]        : Failed to add CPU port into multicast group. RetCode: 0x%x, Unit: %u, Port: %u, MCID: %u, "
        "VlanID: %u.\r\n\r\n",
        rc, kUnit, platform::kCpuPort, kStackTipcGroup.Id, kStackTipcGroup.Vlan);
    return kFailed;
  }
  log::Debug(
      "[INFO]       : Succeeded to add CPU port into multicast group. Unit: %u, Port: %u, MCID: %u, VlanID: %u.\r\n",
      kUnit, platform::kCpuPort, kStackTipcGroup.Id, kStackTipcGroup.Vlan)
      .Startup(log::kTwoEnds);
  return kOk;
}

STK_ERRCODE STK_PortAddDelMCGroup(STK_PANEL_PORT port, u32 operation) {
  const adp::ChipPort chip = adp::ChipPortOf(port);
  if (!chip) return chip.Result;
  const bool join = operation == adp::kJoinGroup;
  const STK_ERRCODE rc = SetMember(kStackTipcGroup, join, chip.Unit, chip.Port);
  if (rc == kOk) return kOk;
  if (join) {
    log::Debug("[ERR]        : Failed to add port in multicast group. UNIT: %u, ERRCODE: %lx\r\n\r\n", chip.Unit, rc);
    log::Failure(log::kAdp, rc, "Failed to add port in multicast group. UNIT: %u.", chip.Unit);
  } else {
    log::Debug("[ERR]        : Failed to delete port from multicast group. UNIT: %u, ERRCODE: %lx\r\n\r\n", chip.Unit,
               rc);
    log::Failure(log::kAdp, rc, "Failed to delete port from multicast group. UNIT: %u.", chip.Unit);
  }
  return rc;
}

STK_ERRCODE STK_CreateAllMCGroup() {
  u32 groups = 0;
  if (const STK_ERRCODE rc = CountOwnIpGroups(&groups); rc != kOk || groups == 0) return rc;

  u32 failures = 0;
  for (u32 unit : adp::Units()) {
    for (u32 group = 0; group < groups; ++group) {
      const i32 rc = FE_XGS_MC_CreateMc(unit, group, platform::kIpGroup);
      if (adp::AddOk(rc)) continue;
      log::Debug("[ERR]        : Failed to create multicast group %u, ERRCODE: 0x%x, UNIT: %u\r\n\r\n", group, rc,
                 unit);
      ++failures;
    }
    log::Debug("[INFO]       : Succeed to create all MC group, unit:%u.\r\n", unit);
    log::Startup("[STK_LOG_SWITCH_STARTUP]Succeed to create all MC group, unit:%u\r\n\r\n", unit);
  }
  if (failures == 0) return kOk;
  log::Debug("[ERR]        : Create 1~%u multicast group failed, fail counter:%u\r\n\r\n", groups, failures);
  log::Key(": Create 1~%u multicast group failed, COUNT: %u\r\n\r\n", groups, failures);
  log::Notice(log::kAdp, "Failed to create 1~%u multicast group. COUNT: %u.", groups, failures);
  return kFailed;
}

STK_ERRCODE STK_XGS_AddDelPhyPortInMCGroup(STK_PANEL_PORT port, u32 group, u32 operation) {
  const adp::ChipPort chip = adp::ChipPortOf(port);
  if (!chip) {
    log::Debug("[ERR]        : Get unit and port(0x%x) failed, Ret:0x%x\r\n\r\n", port, chip.Result);
    return chip.Result;
  }
  const u32 unit = chip.Unit;
  const u32 chip_port = chip.Port;
  const platform::IpGroupPorts ports{
      .Count = 1, .Units = &unit, .Ports = &chip_port, .GroupId = group, .Operation = operation, .IsHiGig = 1};
  const i32 rc = FE_XGS_IPMC_ConfigPorts(unit, &ports);
  if (adp::AddOk(rc) || adp::DeleteOk(rc)) return kOk;
  log::Debug("[ERR]        : Failed to add port(0x%x,%u,%u) into multicast group %u, Ret:0x%x\r\n\r\n", port, unit,
             chip_port, group, rc);
  return rc;
}

STK_ERRCODE STK_XGS_DelPhyPortFromAllMCGroup(STK_PANEL_PORT port) {
  const adp::ChipPort chip = adp::ChipPortOf(port);
  if (!chip) {
    log::Debug("[ERR]        : Get unit and port(0x%x) failed when delete port from all mc group, Ret:0x%x\r\n", port,
               chip.Result);
    return chip.Result;
  }
  if (const STK_ERRCODE rc = FE_XGS_L3MC_DeleteHg(chip.Unit, chip.Port); rc != kOk) {
    log::Debug("[ERR]        : Failed to delete port(0x%x,%u,%u) from all multicast group, Ret:0x%x\r\n", port,
               chip.Unit, chip.Port, rc);
    return rc;
  }
  log::Debug("[INFO]       : Succeeded in deleting port(0x%x,%u,%u) from all multicast group\r\n", port, chip.Unit,
             chip.Port);
  return kOk;
}

STK_ERRCODE STK_AddDelPhyPortInAllMCGroup(STK_PANEL_PORT port, u32 operation) {
  if (operation == adp::kJoinGroup && STK_CheckFESWorkingFlagOfLCMIsYes() != 0) {
    log::Debug("[INFO]       : FES has already started to work, do not add group (0x%x, %d)\r\n", port, operation);
    return kOk;
  }
  u32 groups = 0;
  if (const STK_ERRCODE rc = CountOwnIpGroups(&groups); rc != kOk || groups == 0) return rc;

  if (operation != adp::kJoinGroup && operation != adp::kLeaveGroup) {
    log::Debug("[ERR]        : Unknown operation type:%d, can not further process\r\n\r\n", operation);
    return kOk;
  }
  STK_AddDelPortInL2MCGroup(port, operation);
  if (operation == adp::kJoinGroup) return JoinIpGroups(port, groups);
  STK_XGS_DelPhyPortFromAllMCGroup(port);
  return kOk;
}

}  // namespace swarm
