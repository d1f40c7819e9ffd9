#include "vstk/parent/link/mng/dumps.h"

#include "base/log.h"
#include "vstk/parent/dump_writer.h"
#include "vstk/parent/link/ports.h"
#include "vstk/parent/link/queues.h"
#include "vstk/parent/link/start.h"
#include "vstk/parent/link/table/records.h"
#include "vstk/parent/send.h"
#include "vstk/parent/topology/queries.h"
#include "vstk/parent/topology/text_log.h"

namespace swarm {

using namespace parent;

namespace {

void DumpBasics(char* buffer, const VSTK_PRLCM_LOCAL_INFO_S& local) {
  const DumpWriter write{buffer};
  write("A. Basic Information:\r\n");
  write(
      "StackId DomainId Priority MAC            StackRole RunState \r\n"
      "%7u %8u %8u %02x%02x-%02x%02x-%02x%02x %9u %8u \r\n\r\nSingleHomedAlarmEnable VSTKEnable \r\n%22u %10u\r\n",
      local.StackId, local.DomainId, local.Priority, local.MAC, local.StackRole, local.RunState, g_uiValarmEnable,
      g_uiVSTKEnable);
  write.Rule();

  const VSTK_PRLCM_RES_INFO_S& queues = g_stPRLCMResInfo;
  write("\r\nB. Resource Information:\r\n");
  write("TimerQueID PktQueID MsgQueID DetectPktQueID\r\n");
  write("%10d %8d %8d %14d\r\n", queues.TimerQueID, queues.PktQueID, queues.MsgQueID, queues.DetectPktQueID);
  write.Rule();

  const VSTK_PRLCM_TIME_LOCAL_INFO_S& seen = g_stPRLCMTimeLocalInfo;
  write("\r\nC. Time Local Information:\r\n");
  write("StackMngRun ReportPort FeStartWork RunState StackRole\r\n");
  write("%11d %10d %11d %8u %9u\r\n", seen.StackMngRun, seen.ReportPort, seen.FeStartWork, seen.RunState,
        seen.StackRole);
  write.Rule();
}

}  // namespace

void VSTK_PRLCM_DiagLogDumpFabricInfo(char* buffer) {
  const VSTK_PRLCM_LOCAL_INFO_S* local = VSTK_PRLCM_GetLCMLocalInfo();
  if (buffer == nullptr || local == nullptr) return;

  const DumpWriter write{buffer};
  write.Title("************* Local Information of Parent Logic Channel Management *************\r\n");
  DumpBasics(buffer, *local);

  write("\r\nD. Neighbor Information(Only Remote):\r\n");
  VSTK_PRLCM_DiagLogDumpNbrInfo(buffer, local);
  write.Rule();
  write("\r\nE. Fabric Port Information:\r\n");
  VSTK_PRLCM_DiagLogDumpFabricPortInfo(buffer, local);
  write.Rule();
  write("\r\nF. Member Port Information:\r\n");
  VSTK_PRLCM_DiagLogDumpMemberPortInfo(buffer, local);
  write.Rule();
}

STK_ERRCODE VSTK_PRLCM_DiagLogDumpFabricPortInfo(char* buffer, const VSTK_PRLCM_LOCAL_INFO_S* local) {
  if (buffer == nullptr || local == nullptr) return kOk;
  log::Append(buffer,
              "Fabric Port    ProState   FloodIsolate    MemberNum(Pro up, Phy up)\r\n"
              "Bind Slot    Hash Mode    Detect Timeout    PortEventNum    Negotiation Flag\r\n"
              "BlockSrcSlotID    PortBlockState    FabPortProAlarmFlag\r\n");
  for (const VSTK_PRLCM_FABRIC_PORT_S& port : local->FabricPort) {
    if (port.id > vstk::kFabricPortCount) continue;
    log::Append(
        buffer,
        "%11u    %8u    %12u            %2u(%2u, %2u)             \r\n%9u    %9u    %14u    %12u    %15u\r\n%14u    %14u    %19u\r\n",
        port.id, port.ProState, port.FloodIsolate, port.MemberNum, port.ProUpNum, port.PhyUpNum, port.BindSlot,
        port.HashMode, port.DetectTimeout, port.PortEventNum, port.NegotiationFlag, port.BlockSrcSlotID,
        port.PortBlockState, port.FabPortProAlarmFlag);
    log::Append(buffer, "\r\n");
  }
  return kOk;
}

STK_ERRCODE VSTK_PRLCM_DiagLogDumpNbrInfo(char* buffer, const VSTK_PRLCM_LOCAL_INFO_S* local) {
  if (buffer == nullptr || local == nullptr) return kOk;
  log::Append(buffer, "       MAC           State     Fabric port\r\n");
  const VSTK_PRLCM_REMOTE_NBR_S& leaves = local->Neighbours;
  for (const u32 number : FabricPortIds()) {
    if (leaves.NbrFlag[number - 1] != 1) continue;
    log::Append(buffer, "%02x%02x-%02x%02x-%02x%02x    %5u  %11u\r\n", leaves.PeerMAC[number - 1],
                leaves.PeerRunState[vstk::LogicPortOf(number) - 1], leaves.PeerUnitPort[number - 1].PeerLogicPort);
  }
  return kOk;
}

STK_ERRCODE VSTK_PRLCM_DiagLogDumpMemberPortInfo(char* buffer, const VSTK_PRLCM_LOCAL_INFO_S* local) {
  if (buffer == nullptr || local == nullptr) return kOk;
  log::Append(buffer,
              "  Panelport LinkState PreLinkState ProState PortDownReason DetectAckRecvCnt\r\n"
              "DetectOverTimeCnt DetectSndCnt DetectRecvCnt PeerStackportID  PortCheckRlt\r\nPeerMAC\r\n");
  for (const VSTK_PRLCM_FABRIC_PORT_S& port : local->FabricPort) {
    if (port.id > vstk::kFabricPortCount) continue;
    log::Append(buffer, "Fabric Port %u\r\n", port.id);
    for (const STK_LCM_MEMPORT_S& member : Members(port)) {
      log::Append(buffer,
                  " 0x%08x %9d %12d %8d %14d %17u \r\n%12u %12u %13u %15u %12u  \r\n%02x:%02x:%02x:%02x:%02x:%02x \r\n",
                  member.PanelPort, member.LinkState, parent::PreLinkStateOf(member), member.ProState,
                  member.DownReason, member.DetectAckRecvCnt, member.DetectOverTimeCnt.load(), member.DetectSndCnt,
                  member.DetectRecvCnt, member.PeerStackportID, member.CheckRet, member.PeerMAC);
    }
    log::Append(buffer, "\r\n");
  }
  return kOk;
}

STK_ERRCODE VSTK_PRLCM_DiagLogDumpAllPortLink(char* buffer) {
  if (buffer == nullptr) return kOk;
  const DumpWriter write{buffer};
  write.Stars();
  write("************************* The All Port Link Information ************************\r\n");
  write.Stars();

  write("A. Logic-Port information: \r\n");
  write.Rule();
  write("FabricPortID  UpPortCnt  PeerMAC            PeerSlot  PeerDevType  \r\n");
  write.Rule();
  for (const u32 number : FabricPortIds()) {
    const VSTK_PRLCM_PORT_LINK_S& links = LinksOf(number);
    write("%12u  %9u  %02x-%02x-%02x-%02x-%02x-%02x  %8u  %11u\r\n", number, links.UpPortCnt, links.PeerMAC,
          links.PeerSlot, links.PeerDevType);
  }
  write("--------------------------------------------------------------------------------\r\n\r\n");

  write("B. MemPort information: \r\n\r\n");
  write.Rule();
  write("FabricPortID PanelPort   DownReason  PeerMAC            PortState  LogPort  \r\n");
  write.Rule();
  for (const u32 number : FabricPortIds()) {
    for (const auto& entry : LinksOf(number).Member) {
      if (entry.PanelPort == 0) continue;
      write("%u %#x %10u  %02x-%02x-%02x-%02x-%02x-%02x  %9u  %7u\r\n", number, entry.PanelPort, entry.DownReason,
            entry.PeerMAC, entry.PortState, entry.LogPort);
    }
  }
  write.Rule();
  return kOk;
}

STK_ERRCODE VSTK_PRLCM_DiagLogDumpPrTopoInfo(char* buffer) {
  if (buffer == nullptr || VSTK_PRTOPO_PUB_GetTotalInfoByString(buffer, kMaxDumpLength) != kOk) return kFailed;
  log::Append(buffer, "\r\n");
  return kOk;
}

}  // namespace swarm
