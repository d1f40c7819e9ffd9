#include "lcm/report/dumps.h"

#include "adp/board/box_answers.h"
#include "adp/dump.h"
#include "adp/frame/statistics.h"
#include "base/log.h"
#include "base/ranges.h"
#include "base/stack_limits.h"
#include "lcm/local_info.h"
#include "lcm/member_port.h"
#include "lcm/port/pending_config.h"
#include "lcm/queues.h"
#include "lcm/report/counter_rows.h"
#include "lcm/report/events.h"
#include "lcm/stack_port.h"
#include "lcm/statistics.h"
#include "lcm/statistics_record.h"
#include "lcm/topology/chassis_sync.h"
#include "lcm/topology/routes.h"
#include "lcm/topology/table.h"
#include "lcm/topology/unit.h"
#include "pro/election/state_machine.h"
#include "pro/thread.h"
#include "pub/resend.h"
#include "pub/stack/neighbour_table.h"
#include "vstk/common/config/dump.h"
#include "vstk/common/front/link_front.h"

namespace swarm {

lcm::DiagnosticDump g_pfSTK_LCM_Dialog_Request[lcm::kDumpTableSize] = {
    nullptr,
    STK_LCM_GetAdpPortTable,
    STK_LCM_DiagLogDumpPktStatAndPortState,
    STK_LCM_DiagLogDumpNbrAndTopoInfo,
    STK_LCM_DiagLogDumpStackportInfo,
    STK_LCM_DiagLogDumpLSWAndVlanBitmapInfo,
    STK_LCM_DiagLogDumpLocalThreadInfo,
    STK_LCM_DiagLogDumpLocalInfo,
    STK_LCM_DiagLogDumpPrTopoInfo,
    VSTK_LCM_DiagLogDumpFabricInfo,
    STK_LCM_DiagLogDumpPrAdpInfo,
    VSTK_LCM_DiagLogDumpAllPortLink,
    STK_LCM_GetAdpResendMsgQueInfo,
    STK_LCM_GetAdpPktStat,
};

namespace {

void Stars(const lcm::Lines& out) {
  out("********************************************************************************\r\n");
}
void Dashes(const lcm::Lines& out) {
  out("--------------------------------------------------------------------------------\r\n");
}

lcm::Lines Begin(char* text, log::Format<> title) {
  const lcm::Lines out(text);
  Stars(out);
  out(title);
  Stars(out);
  return out;
}

void WriteNeighbours(const lcm::Lines& out, log::Format<> heading, const STK_LCM_NBR_INFO_S& table) {
  Dashes(out);
  out(heading);
  Dashes(out);
  out(" Chip/Stackport        ExistFlag StackID               MAC Chip/Stackport\r\n");
  for (u32 i = 0; i < kStackPortCount; ++i) {
    out(" %12u/%u        %9d %7u %02x:%02x:%02x:%02x:%02x:%02x %12u/%u\r\n", lcm::kLocalNet, i + 1, table.ExistFlag[i],
        table.NbrStackId[i], table.NbrMac[i], table.NetPort[i].NbrChip, table.NetPort[i].NbrStackport);
  }
  out("--------------------------------------------------------------------------------\r\n\r\n");
}

void WriteRoutes(const lcm::Lines& out, const STK_LCM_TOPO_TABLE_S& table) {
  constexpr const char* kTypeNames[] = {"unknown", "link", "circle"};
  out("Total Device Num: %u\r\n", STK_PRO_GetStkMemberNum());
  out("TopoType        : %s\r\n", kTypeNames[table.TopoType % CountOf(kTypeNames)]);
  out("---------------------------\r\n");
  out("Dest Slot  -  Out Stackport\r\n");
  out("                  STACK/SDK\r\n");
  out("---------------------------\r\n");
  const lcm::ChipRoutes routes = lcm::ReadChipRoutes();
  for (u32 member : MemberIds()) out("%9u %15u/%u\r\n", member, table.OutStackport[member], routes.To(member));
}

void WriteStackPorts(const lcm::Lines& out, const STK_LCM_LOCAL_INFO_S& local) {
  out("A. Stack port information:\r\n");
  out("Net, Logicport LinkState ProState STPBlockState SrcModBlockState SrcModBlockSrcSlot NbrInfoAckFlag PortEventNum\r\n");
  for (auto [number, port] : lcm::StackPorts(local)) {
    out("%11u, %u %9d %8d %13d %16d %18u %14d %12u\r\n", lcm::kLocalNet, number, port.LinkState, port.ProState,
        port.STPBlockState, port.SrcModBlockState, port.SrcModBlockSrcSlot, port.NbrInfoAckFlag, port.PortEventNum);
  }
  out("Net, Logicport  MemberPortNum PhyUpMemberPortNum ProUpMemberPortNum RecvHelloPort HelloOverTimeCnt HelloSndCnt HelloRecvCnt\r\n");
  for (auto [number, port] : lcm::StackPorts(local)) {
    out("%11u, %u  %13u %18u %18u    %#10x %16u %11u %12u\r\n", lcm::kLocalNet, number, port.MemberPortNum,
        port.PhyUpMemberPortNum, port.ProUpMemberPortNum, port.RecvHelloPort, port.HelloOverTimeCnt, port.HelloSndCnt,
        port.HelloRecvCnt);
  }
}

void WriteMember(const lcm::Lines& out, const STK_LCM_MEMPORT_S& port) {
  out("%#9x  %9u %8u %10u %8u %17u  \r\n"
      "           %12u %13u %15u %02x:%02x:%02x:%02x:%02x:%02x\r\n"
      "           %11u %#8x %10u %11u %11u %13u\r\n"
      "           %15u %15u %11u %13u %10u \r\n"
      "           %19u %14u %11u %15u %9u %8u %10u\r\n",
      port.PanelPort, port.LinkState, port.ProState, port.DownReason, port.CheckRet, port.DetectOverTimeCnt.load(),
      port.DetectSndCnt, port.DetectRecvCnt, port.PeerStackportID, port.PeerMAC, port.PeerStackID, port.PeerPort,
      port.AlarmCount, port.IsReportPhy, port.IsDiffLogic, port.IsStkLinkLoop, port.IsFabMemPortPro,
      port.IsMleafSwitches, port.IsMFabPorts, port.IsFabLinkLoop, port.IsMSystems, port.IsFirstIsolatedPort,
      port.IsIsolatedPort, port.IsStackPort, port.FabLinkErrAlarm, port.DownAlarm, port.NegState, port.DifDevType);
}

void WriteMemberPorts(const lcm::Lines& out, const STK_LCM_LOCAL_INFO_S& local) {
  out("B. Memberport information:\r\n");
  for (auto [number, port] : lcm::StackPorts(local)) {
    out("Stackport %u, %u\r\n", lcm::kLocalNet, number - 1);
    out("Panelport  LinkState ProState DownReason CheckRet DetectOverTimeCnt \r\n");
    out("           DetectSndCnt DetectRecvCnt PeerStackportID PeerMAC \r\n");
    out("           PeerStackID PeerPort AlarmCount IsReportPhy IsDiffLogic IsStkLinkLoop\r\n");
    out("           IsFabMemPortPro IsMleafSwitches IsMFabPorts IsFabLinkLoop IsMSystems \r\n");
    out("           IsFirstIsolatedPort IsIsolatedPort IsStackPort FabLinkErrAlarm DownAlarm NegState DifDevType\r\n");
    for (const STK_LCM_MEMPORT_S& member : lcm::Members(port, lcm::kMaxMemberPorts)) WriteMember(out, member);
  }
}

void WritePendingChanges(const lcm::Lines& out) {
  out("C. Existed port configuration:\r\n");
  out("Net, PanelPort HaveConfig LogicPort ProtChgMode Ifname\r\n");
  for (u32 index = 0; index < lcm::kPendingConfigCount; ++index) {
    const lcm::PendingConfig& entry = g_astAllPortCfg[index];
    if (entry.PanelPort == 0) continue;
    out("%11u, %u  %9d %8d %13d %s\r\n", index, entry.PanelPort, entry.HaveConfig, entry.LogicPort, entry.ProtChgMode,
        entry.Ifname);
  }
}

}  // namespace

STK_ERRCODE STK_LCM_GetAdpPortTable(char* text) {
  if (text == nullptr) return kLcmNullArgument;
  const STK_ERRCODE rc = STK_GetAdpGlobalVar(text);
  if (rc != kOk) log::Debug("[ERR][LCM]   : Failed to get adp port table\r\n");
  return rc;
}

STK_ERRCODE STK_LCM_DiagLogDumpPktStatAndPortState(char* text) {
  const STK_LCM_STATISTIC_S* statistics = STK_LCM_GetStatistic();
  if (text == nullptr || statistics == nullptr || STK_LCM_GetLCMLocalInfo() == nullptr) return kLcmNullArgument;
  char now[lcm::kTimeTextSize];
  if (!lcm::StampTime(now, "%Y/%m/%d %H:%M:%S")) return kFailed;

  const lcm::Lines out =
      Begin(text, "******** Stack Packet Statistics Information of Logic Channel Management *******\r\n");
  out("Record Time: %s\r\n\r\n", now);
  u32 detects = 0;
  u32 hellos = 0;
  STK_LCM_GetHeartbeatMsgNumberLeftInQueue(&detects, &hellos);
  out("LCM Detect/Hello MsgQueue's remaining packet number: %u/%u\r\n", detects, hellos);
  out("PRO SPDU MsgQueue's remaining packet number        : %u\r\n\r\n", STK_PRO_GetHeartbeatMsgNumberLeftInQueue());
  out("PRO HeartBeat MsgQueue's remaining packet number        : %u\r\n\r\n",
      STK_PRO_GetInnerHeartbeatMsgNumberLeftInQueue());

  out("Stack Packet Statistic:\r\n");
  out("                           Total      Successful      Failed\r\n");
  out("                      ---------------------------------------\r\n");
  for (const auto write_rows : {lcm::WriteSentControlRows, lcm::WriteSentTotalRows, lcm::WriteSentChipRows}) {
    write_rows(out, *statistics);
    out("\r\n");
  }
  lcm::WriteReceivedRows(out, *statistics, lcm::kCpuQueueCount);
  out("\r\n\r\n");
  return kOk;
}

STK_ERRCODE STK_LCM_DiagLogDumpNbrAndTopoInfo(char* text) {
  if (text == nullptr) return kLcmNullArgument;
  const lcm::Lines out =
      Begin(text, "*********** Neighbor and Topo Information of Logic Channel Management **********\r\n");
  out("A. Local neighbor information:\r\n");
  if (const STK_LCM_LOCAL_INFO_S* local = STK_LCM_GetLCMLocalInfo()) {
    WriteNeighbours(out, "   Local Port                        Neighbor Info\r\n", local->NbrInfo);
  }

  out("B. Local topo information:\r\n");
  for (const lcm::TopoNode& unit : lcm::Units(STK_LCM_GetTopoUnitInfo())) {
    out("[Topo Unit]  Stack ID: %2u, MAC:%02x:%02x:%02x:%02x:%02x:%02x\r\n", unit.StackId, unit.Mac);
    WriteNeighbours(out, "  Current Port                       Neighbor Info\r\n", unit.NbrInfo);
  }

  out("C. Slot port table:\r\n");
  if (const STK_LCM_TOPO_TABLE_S* table = STK_LCM_GetRouteTableInfo()) WriteRoutes(out, *table);
  out("\r\n");
  return kOk;
}

STK_ERRCODE STK_LCM_DiagLogDumpStackportInfo(char* text) {
  const STK_LCM_LOCAL_INFO_S* local = STK_LCM_GetLCMLocalInfo();
  if (text == nullptr || local == nullptr) return kLcmNullArgument;

  const lcm::Lines out =
      Begin(text, "************** Stack Port Information of Logic Channel Management **************\r\n");
  Dashes(out);
  WriteStackPorts(out, *local);
  Dashes(out);
  WriteMemberPorts(out, *local);
  Dashes(out);
  WritePendingChanges(out);
  Dashes(out);
  return kOk;
}

STK_ERRCODE STK_LCM_DiagLogDumpLSWAndVlanBitmapInfo(char* text) {
  if (text == nullptr) return kLcmNullArgument;
  STK_DiagLogDumpLSWAndVlanBitmapInfo(text);
  return kOk;
}

STK_ERRCODE STK_LCM_DiagLogDumpLocalThreadInfo(char* text) {
  const STK_LCM_THREAD_INFO_S* thread = STK_LCM_GetLocalThreadInfo();
  if (text == nullptr || thread == nullptr) return kLcmNullArgument;

  const lcm::Lines out =
      Begin(text, "************************* LCM Local Thread Information *************************\r\n");
  Dashes(out);
  out("ThreadId                    : %u  \r\n"
      "TimerQueId                  : %u  \r\n"
      "MsgQueId                    : %u  \r\n"
      "PacketQueId                 : %u  \r\n"
      "DetectMsgQueId              : %u  \r\n"
      "HelloMsgQueId               : %u  \r\n",
      thread->ThreadId, thread->TimerQueId, thread->MsgQueId, thread->PacketQueId, thread->DetectMsgQueId,
      thread->HelloMsgQueId);
  Dashes(out);
  return kOk;
}

STK_ERRCODE STK_LCM_DiagLogDumpLocalInfo(char* text) {
  const STK_LCM_LOCAL_INFO_S* local = STK_LCM_GetLCMLocalInfo();
  if (text == nullptr || local == nullptr) return kLcmNullArgument;

  const lcm::Lines out =
      Begin(text, "***************************** LCM Local Information ****************************\r\n");
  Dashes(out);
  out("DomainId                : %u  \r\n"
      "StackId                 : %u  \r\n"
      "Enable                  : %u  \r\n"
      "Priority                : %u  \r\n"
      "SysMac                  : %02x:%02x:%02x:%02x:%02x:%02x  \r\n"
      "DevType                 : %u  \r\n"
      "Role                    : %u  \r\n"
      "SlotId                  : %u  \r\n"
      "PeerSlotId              : %u  \r\n"
      "MPUType                 : %u  \r\n"
      "TopoSyncSendId          : %u  \r\n"
      "RecvTopoInfoAck         : %u  \r\n"
      "TopoInfoSerialNumber    : %u  \r\n"
      "RingPhase               : %u  \r\n",
      local->DomainId, local->StackId, local->Enable, local->Priority, local->SysMac, local->DevType, local->Role,
      local->SlotId, local->PeerSlotId, local->MPUType, local->TopoSyncSendId, local->RecvTopoInfoAck,
      STK_LCM_GetTopoInfoSeriNum(), local->RingPhase);
  Dashes(out);
  return kOk;
}

STK_ERRCODE STK_LCM_DiagLogDumpPrTopoInfo(char* text) {
  return text != nullptr ? VSTK_LCM_DiagLogDumpPrTopoInfo(text) : kLcmNullArgument;
}

STK_ERRCODE STK_LCM_DiagLogDumpPrAdpInfo(char* text) {
  return text != nullptr ? VSTK_ADP_GetDiagDumpCfg(text) : kLcmNullArgument;
}

STK_ERRCODE STK_LCM_GetAdpResendMsgQueInfo(char* text) {
  if (text == nullptr) return kLcmNullArgument;
  const STK_ERRCODE rc = STK_GetAdpResendMsgQueInfo(text);
  if (rc != kOk) log::Debug("[ERR][LCM]   : Failed to get resend message queue information of ADP.\r\n");
  return rc;
}

STK_ERRCODE STK_LCM_GetAdpPktStat(char* text) {
  if (text == nullptr) return kLcmNullArgument;
  const STK_ERRCODE rc = STK_GetAdpPktStat(text);
  if (rc != kOk) log::Debug("[ERR][LCM]   : Failed to get packet statistics of ADP.\r\n");
  return rc;
}

}  // namespace swarm
