#include "vstk/leaf/lcm/mng/dumps.h"

#include "adp/dump_lines.h"
#include "base/log.h"
#include "vstk/leaf/lcm/port/handed_downs.h"
#include "vstk/leaf/lcm/queues.h"
#include "vstk/leaf/lcm/walks.h"

namespace swarm {

namespace {

using adp::AppendDashes;
using log::Append;

void OpenSection(char* text, const char* heading) {
  AppendDashes(text);
  Append(text, "%s", heading);
}

void CloseSection(char* text) {
  Append(text, "--------------------------------------------------------------------------------\r\n\r\n");
}

void AppendBasics(char* text, const leaf::LocalInfo& local) {
  OpenSection(text, "A. Remote Basic Information\r\n");
  Append(text, "Domain    StackId    Priority    MAC               DeviceType    Role\r\n");
  Append(text, "%6u    %7u    %8u    %02x%02x-%02x%02x-%02x%02x    %10u    %4u\r\n", local.DomainId, local.StackId,
         local.Priority, local.Mac, local.DeviceType, local.Role);
  CloseSection(text);
}

void AppendNeighbours(char* text, const leaf::LocalInfo& local) {
  OpenSection(text, "B. Neighbours Information\r\n");
  Append(text, "RMSlot    Exist    PRStack     LogicPort    State    MAC\r\n");
  for (u32 number : leaf::LogicPortIds()) {
    const u32 i = number - 1;
    Append(text, "%6u    %5u    %7u     %9u    %5u    %02x%02x-%02x%02x-%02x%02x\r\n", local.RMSlot, local.NbrExist[i],
           local.NbrPRStack[i], local.NbrLogicPort[i], local.NbrState[i], local.NbrMac[i]);
  }
  CloseSection(text);
}

// This section and the next count the logic ports from 0.
void AppendLogicPorts(char* text, leaf::LocalInfo& local) {
  OpenSection(text, "C. Logic Port Information\r\n");
  Append(text,
         "LogicPort  ProState    LinkState    BlockState     STPBlockState\r\n"
         "BlockSrcSlotid    MemberNum(ProUp, PhyUp)    CarryProPort   PortEventNum\r\n");
  for (auto [number, port] : leaf::LogicPorts(local)) {
    Append(text, "%9u  %8u    %9u    %10u     %13u\r\n%14u    %9u(%5u, %5u)    %#12x    %10u\r\n", number - 1,
           port.ProState, port.LinkState, port.BlockState, port.STPBlockState, port.BlockSrcSlotid, port.MemberNum,
           port.ProUpMemberNum, port.PhyUpMemberNum, port.CarryProPort, port.PortEventNum);
  }
  CloseSection(text);
}

void AppendMembers(char* text, leaf::LocalInfo& local) {
  OpenSection(text, "D. Member Port Information\r\n");
  Append(text,
         "FabricPort PanelPort  LinkState PreLinkState ProState DownReason PortWaitTime\r\n"
         "DetectTimerCount DetectSendCount DetectRecvCount StartCount PortEventCount\r\n"
         "AckTimerOut ReportState PortCheckRlt\r\n");
  for (auto [number, member] : leaf::AllMembers(local)) {
    Append(text, "%10u %#10x %9u %12u %8u %10u %8u\r\n%16u %15u %15u %10u %14u\r\n%11u %11u %12u\r\n\r\n", number - 1,
           member.PanelPort, member.LinkState, leaf::PreLinkStateOf(member), member.ProState, member.DownReason,
           member.PortWaitTime, member.DetectTimerCount, member.DetectSendCount, member.DetectRecvCount,
           member.StartCount, member.PortEventCount, member.AckTimerOut, member.ReportState, member.PortCheckRlt);
  }
  CloseSection(text);
}

void AppendPacketIndexes(char* text, const VSTK_RMLCM_LOCAL_S& view) {
  constexpr u32 kPerLine = 6;
  OpenSection(text, "Packet index:\r\n");
  u32 written = 0;
  for (u32 index : view.PacketIndex) {
    Append(text, "%8u  ", index);
    if (++written % kPerLine == 0) Append(text, "\r\n");
  }
}

void AppendSystem(char* text, const VSTK_RMLCM_LOCAL_S& view) {
  OpenSection(text, "FloodState RunState FloodBlock LostParTime ParentDomainID LocatedSlotID \r\n");
  Append(text, "%10u %8u %10u %11u %14u %13u \r\n", view.FloodState, view.RunState, view.FloodBlock, view.LostParTime,
         view.ParentDomainID, view.LocatedSlotID);
  Append(text, "\r\n");
  Append(text, "MasterState MasterPriority StandByMAC     SysMasterMAC  \r\n");
  Append(text, "%11u %14u %02x%02x-%02x%02x-%02x%02x %02x%02x-%02x%02x-%02x%02x\r\n", view.MasterState,
         view.MasterPriority, view.StandByMAC, view.SysMasterMAC);
  Append(text, "\r\n");
  Append(text, "CheckMasterAliveSendCnt CheckMasterAliveRecvCnt NewSysMasterMAC\r\n");
  Append(text, "%23u %23u %02x%02x-%02x%02x-%02x%02x\r\n", view.CheckMasterAliveSendCnt, view.CheckMasterAliveRecvCnt,
         view.NewSysMasterMAC);
}

void AppendParents(char* text) {
  OpenSection(text, "Parent information:");
  for (u32 number : leaf::LogicPortIds()) {
    const VSTK_RMLCM_PARENT_S& parent = leaf::ParentOf(number);
    Append(text, "\r\nParent index %d:\r\n", number);
    Append(text, "ValidFlag StackID StackRole StackPriority RunState HashType DetectTime\r\n");
    Append(text, "%9u %7u %9u %13u %8u %8u %10u\r\n", parent.ValidFlag, parent.StackID, parent.StackRole,
           parent.StackPriority, parent.RunState, parent.HashType, parent.DetectTime);
    Append(text, "\r\n");
    Append(text, "ParentDeviceMAC      MasterMAC\r\n");
    Append(text, "%02x%02x-%02x%02x-%02x%02x       %02x%02x-%02x%02x-%02x%02x\r\n", parent.ParentDeviceMAC,
           parent.MasterMAC);
  }
}

void AppendUnits(char* text, const VSTK_RMLCM_LOCAL_S& view) {
  OpenSection(text, "Unit information:\r\n");
  Append(text, "UnitCount: %u\r\n", view.UnitCount);
  Append(text, "UnitState: \r\n");
  for (u32 state : view.UnitState) Append(text, "%4u, ", state);
  Append(text, "\r\n--------------------------------------------------------------------------------\r\n");
}

}  // namespace

void (*g_pfStkRmlcmDialogRequest[leaf::kLcmDumpSlots])(char* text) = {
    nullptr, VSTK_RMLCM_DiagLogResHandleInfo, VSTK_RMLCM_DiagLogFabricInfo, VSTK_RMLCM_DiagLogPacketLocalInfo};

void VSTK_RMLCM_DiagLogResHandleInfo(char* text) {
  if (text == nullptr) return;
  VSTK_RMLCM_RES_INFO_S queues{};
  VSTK_RMLCM_GetLCMResInfo(&queues);
  adp::AppendTitle(text, "*********************** Leaf Thread ResHandle Information ***********************\r\n");
  OpenSection(text, "TimerQueID    StackPktQueID    MsgQueID     PreMsgQueID\r\n");
  AppendDashes(text);
  Append(text, "%10u    %13u    %8u     %11u\r\n", queues.TimerQueId, queues.PktQueId, queues.MsgQueId,
         queues.PreMsgQueId);
  AppendDashes(text);
}

void VSTK_RMLCM_DiagLogFabricInfo(char* text) {
  leaf::LocalInfo* local = VSTK_RMLCM_GetLCMLocalInfo();
  if (text == nullptr || local == nullptr) return;
  adp::AppendTitle(text, "**************************** Leaf Local Information ****************************\r\n");
  AppendBasics(text, *local);
  AppendNeighbours(text, *local);
  AppendLogicPorts(text, *local);
  AppendMembers(text, *local);
}

void VSTK_RMLCM_DiagLogPacketLocalInfo(char* text) {
  if (text == nullptr) return;
  adp::AppendTitle(text, "************************* Leaf Packet Local Information ************************\r\n");
  AppendPacketIndexes(text, g_stRMLCMLocal);
  AppendSystem(text, g_stRMLCMLocal);
  AppendParents(text);
  AppendUnits(text, g_stRMLCMLocal);
}

}  // namespace swarm
