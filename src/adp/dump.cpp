#include "adp/dump.h"

#include "adp/board/system_mac.h"
#include "adp/dump_lines.h"
#include "base/model.h"
#include "cfg/ports/member_ports.h"
#include "cfg/ports/port_arrays.h"
#include "cfg/ports/split_ports.h"
#include "lcm/report/snapshot.h"
#include "lcm/statistics.h"
#include "pub/board/compatibility.h"
#include "pub/fabric/run_state.h"

namespace swarm {
namespace {

constexpr u32 kPortsPerLine = 8;
constexpr u32 kMembersPerLine = 5;

void EndLineAfter(char* dump, u32 written, u32 per_line) {
  if (written % per_line == 0) log::Append(dump, "\r\n");
}

void AppendPorts(char* dump, std::span<const be32> ports) {
  u32 written = 0;
  for (be32 port : ports) {
    log::Append(dump, "%8x  ", port);
    EndLineAfter(dump, ++written, kPortsPerLine);
  }
}

void AppendConfiguration(char* dump, STK_NVRAM_CFG_S& config) {
  adp::AppendDashes(dump);
  log::Append(dump,
              "Stack attribute configuration:\r\n"
              "Magic      DomainID Enable     StackID Priority StackMode  NVRAMVersion LinkType\r\n"
              "%#10x %8u %10u %7u %8u %#10x %12u %8u\r\n\r\n",
              config.Magic, config.DomainID, config.Enable, config.StackID, config.Priority, config.StackMode,
              config.NVRAMVersion, config.LinkType);
  log::Append(dump,
              "StkFastUpgradeFlag StkFastUpgradeVer StkFastUpgradeFile StkFastUpgradeLastFile\r\n"
              "%18u %17s %18s %23s\r\n",
              config.StkFastUpgradeFlag, config.StkFastUpgradeVer, config.StkFastUpgradeFile,
              config.StkFastUpgradeLastFile);

  adp::AppendDashes(dump);
  log::Append(dump, "All stack port(Magic: %x, TotalNum: %u):\r\n", config.MemPortMagic, config.TotalNum);
  AppendPorts(dump, cfg::MemberPortList(config));
  for (u32 number : StackPortIds()) {
    const STK_NVRAM_LOGIC_PORT_S& port = config.LogicPort(number);
    log::Append(dump, "\nMember ports in logic port %u panel port info (Magic: %x, TotalNum: %u)\n", number - 1,
                port.Magic, port.TotalNum);
    AppendPorts(dump, port.MemPort);
  }
  adp::AppendDashes(dump);
  log::Append(dump, "SplitPortNameFlag          : %u\n", STK_GetSplitPortNameFlag());
}

void AppendRunState(char* dump, const STK_DEV_RUN_STATE_S& state) {
  log::Append(dump,
              "\r\nDeviceStartMode            : %u\r\n"
              "DeviceRunMode              : %u\r\n"
              "NegotiateTime              : %u\r\n"
              "IsHaveStackConfiguration   : %u\r\n"
              "IsPoapPortFixed            : %u\r\n",
              state.DevStartMode, state.DevRunMode, state.NegoTime, state.DevCfgState, state.PoapPortFixed);
}

void AppendMemberTypes(char* dump) {
  log::Append(dump,
              "--------------------------------------------------------------------------------\r\n"
              "The type of device connected(StackID, DeviceType):\r\n");
  u32 written = 0;
  for (const STK_TOR_DEVICE_TYPE_S& member : g_astTorDeviceType) {
    log::Append(dump, "(%4u, %4u)  ", member.StackId, member.DeviceType);
    EndLineAfter(dump, ++written, kMembersPerLine);
  }
}

void AppendReportedPorts(char* dump) {
  log::Append(dump, "\r\n--------------------------------------------------------------------------------\r\n");
  log::Append(dump, "Report port configuration: (num is %d)\r\n", STK_GetReportStackPortNum());
  u32 written = 0;
  for (STK_PANEL_PORT port : g_auiReportStackPort) {
    log::Append(dump, "0x%08x ", port);
    EndLineAfter(dump, ++written, kPortsPerLine);
  }
}

}  // namespace

STK_ERRCODE STK_GetAdpGlobalVar(char* dump) {
  if (dump == nullptr) return kFailed;
  adp::AppendTitle(dump, "************************* Stack ADP Global Information *************************\r\n");
  adp::AppendDashes(dump);
  log::Append(dump,
              "SysMac                       SysMacSet            DeviceType\r\n"
              "%02x:%02x:%02x:%02x:%02x:%02x            %9d            %10d\r\n",
              g_stTorSysMacInfo.SysMac, g_stTorSysMacInfo.SysMacSet, g_enDeviceType);

  STK_NVRAM_CFG_S* config = STK_GetNvramCfg();
  if (config == nullptr) {
    log::Debug("[ERR]        : Stack synchronize nvram cfg is null.\r\n");
    return kFailed;
  }
  AppendConfiguration(dump, *config);

  const STK_DEV_RUN_STATE_S* state = STK_GetAdpDevRunState();
  if (state == nullptr) {
    log::Debug("[ERR]        : Device run state is null.\r\n");
    return kFailed;
  }
  AppendRunState(dump, *state);
  AppendMemberTypes(dump);
  AppendReportedPorts(dump);
  return kOk;
}

STK_ERRCODE STK_RecordPortAndRouteByOther() {
  STK_RecordPortAndRouteInfo(STK_LCM_GetStatistic(), lcm::kSnapshotFull);
  return kOk;
}

}  // namespace swarm
