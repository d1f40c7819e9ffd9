#include "adp/port/port_cores.h"

#include <algorithm>

#include "base/log.h"
#include "base/ranges.h"
#include "cfg/conflict.h"
#include "cfg/image.h"
#include "cfg/nvram/stored_port_list.h"
#include "cfg/ports/member_port_table.h"
#include "pub/mng/trouble.h"

namespace swarm {
namespace {

using adp::kCorePorts;
using adp::kMaxCoreGroups;

constexpr u32 k40GePortsPerCore = 2;
constexpr u32 kSubPortsOf40Ge = 2;

STK_MEMPORT_INFO_S Sibling(STK_MEMPORT_INFO_S port, u32 number, u32 sub_port) {
  port.OriPortID = number;
  port.SplitPortID = sub_port;
  return port;
}

// The core of a 40GE port with its partner whole or split. Gives the number of records.
u32 Fill40GeGroup(const STK_MEMPORT_INFO_S& port, bool partner_split, STK_MEMPORT_INFO_S* group) {
  const u32 first = adp::FirstOfCore(port.OriPortID, k40GePortsPerCore);
  u32 size = 0;
  for (u32 number : {first, first + 1}) {
    const bool split = number == port.OriPortID ? port.SplitPortID != 0 : partner_split;
    for (u32 sub_port : split ? Numbers(1, kSubPortsOf40Ge) : Numbers(0, 0)) {
      group[size++] = Sibling(port, number, sub_port);
    }
  }
  return size;
}

bool IsConfigured(const STK_MEMPORT_INFO_S* group, u32 size) {
  return std::all_of(group, group + size, [](const STK_MEMPORT_INFO_S& port) { return STK_IfPortContain(&port) == 1; });
}

STK_ERRCODE CheckInterface(const STK_MEMPORT_INFO_S& port) {
  log::Debug("[INFO]       : Check port from member port area for wapcore check! 0x%x\r\n", port.PanelPort);
  STK_MEMPORT_INFO_S groups[kMaxCoreGroups * kCorePorts] = {};
  u32 sizes[kMaxCoreGroups] = {};
  u32 group_count = 0;
  if (STK_GetAllPortOfWapcore(&port, groups, &group_count, sizes) != kOk) return kFailed;
  for (std::size_t i = 0; i < group_count; ++i) {
    if (IsConfigured(&groups[i * kCorePorts], sizes[i])) return kOk;
  }
  STK_PortWapCoreConflit(&port, group_count, sizes, groups);
  return kOk;
}

// False without memory for the record.
bool TellOperator(const STK_MEMPORT_INFO_S& port, u32 group_count, const u32* sizes, const STK_MEMPORT_INFO_S* groups) {
  cfg::PortName names[kMaxCoreGroups][kCorePorts];
  for (u32 group = 0; group < std::min(group_count, kMaxCoreGroups); ++group) {
    for (u32 i = 0; i < std::min(sizes[group], kCorePorts); ++i) {
      STK_ADP_GetIfnameFromMemberPortInfo(&groups[group * kCorePorts + i], names[group][i].Text);
    }
  }
  cfg::PortName own;
  if (STK_ADP_GetIfnameFromMemberPortInfo(&port, own.Text) != kOk || group_count == 0) return true;

  const cfg::PortName* first = names[0];
  const cfg::PortName* second = names[1];
  if (group_count == 1) return adp::ReportIncompleteCore(own, first);
  const pub::Trouble trouble{own.Text, pub::kTroublePortInvalidInConfig};
  if (port.SplitPortID == 0) {
    return pub::WriteTrouble(kModuleAdp, trouble,
                             "The interface %s is invalid or conflicted in the configuration file.The interfaces (%s, "
                             "%s) or the interfaces (%s, %s, %s) should be converted to stack mode together.\r\n",
                             own.Text, first[0].Text, first[1].Text, second[0].Text, second[1].Text, second[2].Text);
  }
  return pub::WriteTrouble(kModuleAdp, trouble,
                           "The interface %s is invalid or conflicted in the configuration file.The interfaces (%s, "
                           "%s, %s) or the interfaces (%s, %s, %s, %s) should be converted to stack mode together.\r\n",
                           own.Text, first[0].Text, first[1].Text, first[2].Text, second[0].Text, second[1].Text,
                           second[2].Text, second[3].Text);
}

}  // namespace

STK_ERRCODE STK_PortWapcoreCheckFor7260() {
  const STK_TOR_PORT_IFNAME_S* names = STK_ADP_GetTorPortIfnameVar();
  if (names == nullptr) return kAdpNullArgument;
  for (const STK_MEMPORT_INFO_S& port : names->MemPort) {
    if (port.ExistPort != 1) break;
    if (port.PortType == kIf100Ge && port.SplitPortID == 0) continue;  // has its core to itself
    if (CheckInterface(port) != kOk) return kFailed;
  }
  return kOk;
}

STK_ERRCODE STK_PortWapcoreCheckFor7261() { return STK_PortWapcoreCheckFor7260(); }

STK_ERRCODE STK_GetAllPortOfWapcore(const STK_MEMPORT_INFO_S* port, STK_MEMPORT_INFO_S* groups, u32* group_count,
                                    u32* sizes) {
  if (group_count == nullptr) return kAdpNullArgument;
  switch (port->PortType) {
    case kIf40Ge:
      return STK_GetPortOfWapcore40GE(port, groups, group_count, sizes) == kOk ? kOk : kFailed;
    case kIf10Ge:
    case kIf25Ge:
      sizes[0] = kCorePorts;
      for (u32 i = 0; i < kCorePorts; ++i) {
        groups[i] = Sibling(*port, adp::FirstOfCore(port->OriPortID, kCorePorts) + i, port->SplitPortID);
      }
      break;
    case kIf100Ge:
      sizes[0] = port->SplitPortID == 0 ? 1 : kCorePorts;
      for (u32 i = 0; i < sizes[0]; ++i) {
        const u32 sub_port = port->SplitPortID == 0 ? 0 : adp::FirstOfCore(port->SplitPortID, kCorePorts) + i;
        groups[i] = Sibling(*port, port->OriPortID, sub_port);
      }
      break;
    default:
      return kOk;
  }
  *group_count = 1;
  return kOk;
}

STK_ERRCODE STK_GetPortOfWapcore40GE(const STK_MEMPORT_INFO_S* port, STK_MEMPORT_INFO_S* groups, u32* group_count,
                                     u32* sizes) {
  if (group_count == nullptr) return kAdpNullArgument;
  *group_count = kMaxCoreGroups;
  sizes[0] = Fill40GeGroup(*port, false, groups);
  sizes[1] = Fill40GeGroup(*port, true, groups + kCorePorts);
  return kOk;
}

STK_ERRCODE STK_PortWapCoreConflit(const STK_MEMPORT_INFO_S* port, u32 group_count, const u32* sizes,
                                   const STK_MEMPORT_INFO_S* groups) {
  STK_SetCfgConflictFlag();
  STK_SetCfgConflictPrintFlag();
  if (STK_GetNvramCfg() == nullptr) return kFailed;
  if (!TellOperator(*port, group_count, sizes, groups)) return kAdpNullArgument;

  const STK_PANEL_PORT panel_port = port->PanelPort;
  if (std::find(std::begin(g_auiStackModePort), std::end(g_auiStackModePort), panel_port) ==
      std::end(g_auiStackModePort)) {
    log::Debug("[ERR]        : Panel port [%#x] does not exist in member port area.\r\n\r\n", panel_port);
    return kFailed;
  }
  STK_DelPortFromLocalADP(panel_port, g_auiStackModePort);
  log::Debug("[INFO]       : Delete panel port [%#x] from member port area for wapcore check!\r\n", panel_port);
  adp::ForgetMemberPort(panel_port);
  return kOk;
}

u32 STK_IfPortContain(const STK_MEMPORT_INFO_S* port) {
  const STK_TOR_PORT_IFNAME_S* names = STK_ADP_GetTorPortIfnameVar();
  if (names == nullptr) return kAdpNullArgument;
  return std::any_of(std::begin(names->MemPort), std::end(names->MemPort), [port](const STK_MEMPORT_INFO_S& entry) {
    return entry.ExistPort == 1 && cfg::HaveSameName(entry, *port);
  });
}

}  // namespace swarm
