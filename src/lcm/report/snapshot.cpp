#include "lcm/report/snapshot.h"

#include "adp/chip/blocks.h"
#include "adp/chip/counters.h"
#include "adp/chip/module_ids.h"
#include "adp/chip/port_settings.h"
#include "adp/port/port_state.h"
#include "base/device_set.h"
#include "base/log.h"
#include "base/model.h"
#include "base/ranges.h"
#include "base/stack_limits.h"
#include "cfg/startup/startup_check.h"
#include "lcm/local_info.h"
#include "lcm/member_port.h"
#include "lcm/queues.h"
#include "lcm/report/counter_rows.h"
#include "lcm/stack_port.h"
#include "lcm/statistics.h"
#include "lcm/statistics_record.h"
#include "lcm/topology/routes.h"
#include "lcm/topology/table.h"
#include "pro/election/state_machine.h"
#include "pro/records.h"
#include "pub/board/device_type.h"
#include "pub/board/port_facts.h"
#include "pub/stack/member_record.h"

namespace swarm {
namespace {

constexpr DeviceSet kOneCpuQueueFewer{kDeviceKM1750EI, kDeviceKM1755EI};
constexpr STK_PANEL_PORT kCpuPort = 0;
constexpr u32 kControlQueue = 7;  // of a member port
constexpr u32 kUnreadState = 2;
constexpr u32 kMaxListedModIds = 32;

// A 64-bit counter as it is printed. Sums are taken word by word.
struct Words {
  u32 High = 0;
  u32 Low = 0;

  void Add(u64 count) {
    High += static_cast<u32>(count >> 32);
    Low += static_cast<u32>(count);
  }
};

struct QueueCounts {
  Words Passed;
  Words Dropped;

  void Add(STK_PANEL_PORT port, u32 queue) {
    u64 passed = 0;
    u64 dropped = 0;
    STK_GetPortQosPktCnt(port, queue, &passed, &dropped);
    Passed.Add(passed);
    Dropped.Add(dropped);
  }
};

u32 CellsOf(STK_PANEL_PORT port) {
  u32 cells = 0;
  STK_GetOpPortTotalCountCell(port, &cells);
  return cells;
}

void WritePacketCounters(const lcm::Lines& out, const STK_LCM_STATISTIC_S& statistics, u32 cpu_queues) {
  out("D.------ Total Packet Statistic ------\r\n");
  out("                           Total      Successful      Failed\r\n");
  lcm::WriteSentControlRows(out, statistics);
  lcm::WriteSentTotalRows(out, statistics);
  lcm::WriteSentChipRows(out, statistics);
  lcm::WriteReceivedRows(out, statistics, cpu_queues);

  QueueCounts cpu;
  for (u32 queue = 0; queue < cpu_queues; ++queue) cpu.Add(kCpuPort, queue);
  out("   QOS-LSW->CPU-TOTAL:                   %lu, %lu\r\n", cpu.Passed.High, cpu.Passed.Low);
  out(" QOS-LSW->CPU-DISCARD:                   %lu, %lu\r\n", cpu.Dropped.High, cpu.Dropped.Low);
}

void WritePortCounters(const lcm::Lines& out, const STK_LCM_LOCAL_INFO_S& local,
                       log::Format<u32, u32, u32, u32, u32, u32> member_row) {
  for (auto [number, record] : lcm::StackPorts(local)) {
    out("stackport %u:\r\n", number);
    out(" memberport: (QOS-Total/QOS-Discard ; OP_PORT_TOTAL_COUNT_CELL.hg)\r\n");
    for (const STK_LCM_MEMPORT_S& member : lcm::Members(record)) {
      const STK_PANEL_PORT port = member.PanelPort;
      QueueCounts counts;
      counts.Add(port, kControlQueue);
      out(member_row, port, counts.Passed.High, counts.Passed.Low, counts.Dropped.High, counts.Dropped.Low,
          CellsOf(port));
    }
  }
}

void WriteChipBlocks(const lcm::Lines& out, STK_PANEL_PORT port) {
  u32 stp = kUnreadState;
  STK_GetPhyPortSTPBlockState(port, &stp);
  u32 state = kUnreadState;
  u32 mods[kMaxListedModIds] = {};
  u32 count = kMaxListedModIds;
  if (STK_GetPhyPortSrcmodBlockState(port, &state, mods, &count) != kOk) return;

  out("  %x: (%x ; %x) SrcModBlockNum: %u\r\n", port, stp, state, count);
  for (u32 mod : FirstOf(mods, count)) out("   BlockSrcSlot: %u\r\n", mod / adp::kMaxModIdsPerSlot);
}

}  // namespace

void STK_RecordPortAndRouteInfo(const STK_LCM_STATISTIC_S* statistics, u32 mode) {
  const STK_LCM_LOCAL_INFO_S* local = STK_LCM_GetLCMLocalInfo();
  if (statistics == nullptr || local == nullptr) return;
  const u32 dump = mode == lcm::kSnapshotFull ? log::kOtherStream : log::kDebugStream;
  const lcm::Lines out(dump);

  const STK_LCM_TOPO_TABLE_S* table = STK_LCM_GetRouteTableInfo();
  const u32 id = STK_PRO_GetLocalStackID();
  const u32 role = STK_PRO_GetBoardStkRole(pro::kLocalRecord);
  const u32 members = STK_PRO_GetStkMemberNum();
  if (table != nullptr) {
    out(" StackID: %2u  StackRole: %u  DeviceNum: %u  TopoType: %u (Link:1, Circle:2)\r\n", id, role, members,
        table->TopoType);
  } else {
    out(" StackID: %2u  StackRole: %u  DeviceNum: %u  TopoType: unknown\r\n", id, role, members);
  }

  STK_RecordUpOrDownMsg(local, dump);
  STK_RecordPortBlockState(local, dump);
  STK_RecordForwardTableMsg(table, dump);
  if (mode == lcm::kSnapshotFull) {
    STK_RecordMsgReceiveOrTransmitMsg(statistics, dump);
    STK_RecordPortMsgStatistics(local, dump);
  }
  out("--------------- finish logging port and packet info ---------------\r\n");
}

void STK_RecordUpOrDownMsg(const STK_LCM_LOCAL_INFO_S* local, u32 dump) {
  if (local == nullptr) return;
  const lcm::Lines out(dump);
  out("A.------ Port UpDown State <0:Down, 1:Up, 2:Unknown> ------\r\n");
  out("  (PhyState-STACK, Prostate-STACK ; PhyState-SDK)\r\n");
  for (auto [number, record] : lcm::StackPorts(*local)) {
    out("stackport %x: (%x, %x)\r\n", number, record.LinkState, record.ProState);
    out(" memberport:\r\n");
    for (const STK_LCM_MEMPORT_S& member : lcm::Members(record)) {
      u32 link = kUnreadState;
      if (STK_GetPortLinkState(member.PanelPort, &link) != kOk) link = kUnreadState;
      out("  %x: (%x, %x ; %x)\r\n", member.PanelPort, member.LinkState, member.ProState, link);
    }
  }
}

void STK_RecordPortBlockState(const STK_LCM_LOCAL_INFO_S* local, u32 dump) {
  if (local == nullptr) return;
  const lcm::Lines out(dump);
  out("B.------ Port Block State  ------\r\n");
  out("  (Stackport:2DirBlockState-STACK ; SrcModBlockState-STACK, BlockSrcMod-STACK\n"
      "            Memberport:2DirBlockState-SDK ; SrcModBlockState-SDK\n"
      "            <SRCMOD-enum/STACK-enum: 0:NotBlock, 1:Block, 2:Unknow>\n"
      "            <          SDK-STP-enum: 0:Disable, 1:Block, 2:Listen, 3:Learn, 4:Forward, 5:Count>)\r\n");
  for (auto [number, record] : lcm::StackPorts(*local)) {
    out("stackport %u: (%x ; %x, %x)\r\n", number, record.STPBlockState, record.SrcModBlockState,
        record.SrcModBlockSrcSlot);
    out(" memberport:\r\n");
    for (const STK_LCM_MEMPORT_S& member : lcm::Members(record)) WriteChipBlocks(out, member.PanelPort);
  }
}

void STK_RecordForwardTableMsg(const STK_LCM_TOPO_TABLE_S* table, u32 dump) {
  const lcm::Lines out(dump);
  out("C.------ Route Table Info ------\r\n");
  out("  [DstSlot, OutStackport]\r\n");
  if (table == nullptr) {
    out("Get pointer to route table failed.\r\n");
    return;
  }
  out("Stack:\r\n");
  for (u32 member : MemberIds()) out("  [%2u, %u]\r\n", member, table->OutStackport[member]);
  out("SDK:\r\n");
  const lcm::ChipRoutes routes = lcm::ReadChipRoutes();
  for (u32 member : MemberIds()) out("  [%2u, %u]\r\n", member, routes.To(member));
}

void STK_RecordMsgReceiveOrTransmitMsg(const STK_LCM_STATISTIC_S* statistics, u32 dump) {
  if (statistics == nullptr) return;
  const u32 cpu_queues = lcm::kCpuQueueCount - (kOneCpuQueueFewer.Contains(STK_GetDeviceTypeVar()) ? 1 : 0);
  WritePacketCounters(lcm::Lines(dump), *statistics, cpu_queues);
}

void STK_RecordPortMsgStatistics(const STK_LCM_LOCAL_INFO_S* local, u32 dump) {
  if (local == nullptr) return;
  const lcm::Lines out(dump);
  out("E.------ Port Packet Statistic ------\r\n");
  out("OP_PORT_TOTAL_COUNT_CELL.cpu: %u\r\n", CellsOf(kCpuPort));
  WritePortCounters(out, *local, "  %x (%lu, %lu/%lu, %lu ; %u)\r\n");
}

void STK_RecordPortPktStat() {
  const STK_LCM_LOCAL_INFO_S* local = STK_LCM_GetLCMLocalInfo();
  if (local == nullptr) return;
  log::Debug("[INFO]       : OP_PORT_TOTAL_COUNT_CELL.cpu: %u \r\n", CellsOf(kCpuPort));
  WritePortCounters(lcm::Lines(log::kDebugStream, log::kInfo.text), *local, "  %x (%lu, %lu/%lu, %lu ; %u) \r\n");
}

void STK_RecoredStatInfoLevelTwo(const STK_LCM_STATISTIC_S* statistics, u32 port, u32 packet_type) {
  if (statistics == nullptr) return;
  log::Debug(
      "[INFO]       : ------ Start logging port and packet info (Port:0x%x, PacketType:%u(1:Detect, 2:Hello)) ------\r\n",
      port, packet_type);
  u32 detects = 0;
  u32 hellos = 0;
  STK_LCM_GetHeartbeatMsgNumberLeftInQueue(&detects, &hellos);
  log::Debug("[INFO]       : LCM Detect/Hello MsgQueue's remaining packet number: %u/%u\r\n\r\n", detects, hellos);

  STK_RecordPortAndRouteInfo(STK_LCM_GetStatistic(), lcm::kSnapshotBrief);
  WritePacketCounters(lcm::Lines(log::kDebugStream, log::kInfo.text), *statistics, lcm::kCpuQueueCount);
  log::Debug("[INFO]       : E.------ Port Packet Statistic ------\r\n");
  STK_RecordPortPktStat();
  log::Debug("[INFO]       : --------------- finish logging port and packet info ---------------\r\n");
}

void STK_RecoredPortInfo(STK_PANEL_PORT port) {
  STK_PORT_SDK_INFO_S info{};
  if (STK_IfPortOfCardUsable(port) != 1) {
    log::Debug("[ERR][LCM]   : The card is not usable, can not record SDK port info. uiPanelPort:0x%x.\r\n", port);
  } else if (STK_NVRAM_PortCheck(port) != kOk) {
    log::Debug("[ERR][LCM]   : Wrong panelport. (panelport = %x)\r\n\r\n", port);
  } else if (const STK_ERRCODE rc = STK_GetPortInfoFromSDK(port, &info, sizeof(info)); rc != kOk) {
    log::Debug("[ERR][LCM]   : Failed to get port %#x info from SDK, Ret: %#x.\r\n", port, rc);
  } else {
    log::Debug(
        "[INFO][LCM]  : Port %#x info from SDK, EnableFlag: %x(Enable:1, Disable:0), LinkState: %x(Up:1, Down:0)LocalFault: %x, RemoteFault: %x.\r\n",
        port, info.EnableFlag, info.LinkState, info.LocalFault, info.RemoteFault);
  }
}

}  // namespace swarm
