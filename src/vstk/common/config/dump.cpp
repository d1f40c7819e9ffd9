/*
 * Prints the fabric configuration and the local adaptation state as text. The two dump functions
 * run the same section helpers and differ in the printer they pass down, which writes either to
 * the caller's buffer or to the debug log. The log form leaves out the spine records, so its
 * section letters move up: local data is C in the buffer and B in the log.
 * VSTK_ADP_PrintAllCofigInfo is separate and lists the own fabric ports, refreshing their port
 * counts on the way.
 */
#include "vstk/common/config/dump.h"

#include "base/dump_printer.h"
#include "base/fabric_limits.h"
#include "base/log.h"
#include "base/panel_port.h"
#include "base/ranges.h"
#include "pub/board/limits.h"
#include "vstk/common/adaptation/port_type_change.h"
#include "vstk/common/config/fabric_config.h"
#include "vstk/common/config/records.h"

namespace swarm {
namespace {

constexpr u32 kPortsPerLine = 5;

using Printer = log::DumpPrinter;

void EndSection(Printer print) { print("%s\r\n", log::kDashes); }

void PrintGlobal(Printer print) {
  print.Title("********************** The VADP Configration Information ***********************");
  print("A. Global configration of fabric:\r\n");
  print.Header("EnableFlag    Resource");
  print("%10u    %8u\r\n", g_stVstkCfg.EnableFlag, g_stVstkCfg.SyncEnableFlag);
  EndSection(print);
}

void PrintSpine(Printer print, const VSTK_SPINE_CFG_S& spine) {
  print.Header("StackId         EnableFlag         PhyPortNum");
  print("%#10x      %#10x         %10u\r\n\r\n", spine.StackId, spine.EnableFlag, spine.PhyPortNum);
  print("Stack Mode Port:\r\n");
  u32 shown = 0;
  for (STK_PANEL_PORT port : spine.StackModePort) {
    print("%#x   ", port);
    // Breaks the line after the 5th, 10th and 15th port and so on; the slots are printed as they
    // stand, empty ones included.
    if (++shown % kPortsPerLine == 0) print("\r\n");
  }
  print("\r\n%s", log::kDashes);
  print("FabricPort PhyPortNum BindSlot BindDevType HashType NEGOFlag   DetectTimeOut\r\n");
  print.Rule();
  for (const VSTK_LOGIC_PORT_CFG_S& entry : spine.LogicPort) {
    // A fabric port that is not bound to a leaf slot gets no row, so the table can consist of its
    // heading alone.
    if (!vstk::IsLeafSlot(entry.BindSlot)) continue;
    print("%10u %10u %8u %11u %8u %10u %13u\r\n", entry.FabricPort, entry.PhyPortNum, entry.BindSlot, entry.BindDevType,
          entry.HashType, entry.NEGOFlag, entry.DetectTimeOut);
  }
}

void PrintLocalData(Printer print) {
  const VSTK_ADP_LOCAL_S& local = g_stParAdpLocal;
  print.Rule();
  print(" AdpThread MsgQueID StackId StackRole RunState \r\n");
  print("%10u %8u %7u %9u %8u\r\n", local.AdpThread, local.MsgQueID, local.StackId, local.StackRole, local.RunState);
  print("IsoType(0:BC, 1:L2MC, 2:IPMC) UsingAclSeq EntryId0 EntryId1\r\n");
  for (u32 type = 0; type < vstk::kIsolateTypeCount; ++type) {
    const vstk::IsolateAcl& acl = local.OldRuleBank[type];
    print("%27u %11u %8u %8u\r\n", type, acl.UsingAclSeq, acl.EntryId[0][0], acl.EntryId[1][0]);
  }
  print.Rule();
  print("Fabric configuration request flag:\r\n");
  for (u32 flag : local.CfgReqFlag) print("%2u  ", flag);
  print("\r\n%s\r\n", log::kDashes);
}

// The debug log gets the headings alone.
void PrintPortChanges(Printer print) {
  // The printed index follows the order of the list below: 0 is Applied and 1 is Recorded.
  u32 index = 0;
  for (const auto* changes : {&g_stAllPortChg.Applied, &g_stAllPortChg.Recorded}) {
    print("\r\nThreadIndex: %2u  (PanelPort, PortChangeMode, Ifname)\r\n", index++);
    u32 shown = 0;
    for (const vstk::PortChange& change : *changes) {
      // A PanelPort of 0 marks an unused slot. Skipped slots do not raise the counter below, so a
      // line holds five printed changes rather than five slots.
      if (print.IsLog() || change.PanelPort == 0) continue;
      print("(%#x, %2u, %s)  ", change.PanelPort, change.PortChgMode, change.IfName);
      if (++shown % kPortsPerLine == 0) print("\r\n");
    }
  }
  EndSection(print);
}

void LogFabricPort(u32 fabric_port, VSTK_LOGIC_PORT_CFG_S& entry) {
  log::Debug("[KEY]        : The logic port(%u) bind %u slot and have %u member ports.\r\n\r\n", fabric_port,
             entry.BindSlot, entry.PhyPortNum)
      .Key();
  // The message above shows the stored count; from here on the record carries the number of ports
  // really in its list. Printing therefore changes the record, which is why the entry is not
  // const.
  entry.PhyPortNum = entry.MemberCount();
  log::Debug("[INFO]       : Begin to print member port:\r\n");
  for (u32 i = 0; i < entry.MemberCount(); ++i)
    log::Debug("[INFO]       : %uth member port: %x\r\n", i, entry.MemberPort[i]);
}

}  // namespace

void VSTK_ADP_PrintAllCofigInfo() {
  if (g_stVstkCfg.EnableFlag != 1) {
    log::Key(": vstack disable\n\r\n");
    return;
  }
  const u32 stack_id = g_stParAdpLocal.StackId;
  // Checked before the ID is used to look up the record.
  if (!pub::IsLegalStackId(stack_id)) {
    log::Debug("[ERR]        : Invalid self stackID and cannot print bind slot, StackId: %u\r\n", stack_id);
    return;
  }
  VSTK_SPINE_CFG_S* spine = vstk::SpineOf(stack_id);
  if (spine == nullptr) {
    log::Key(": Have no vstack config\n\r\n");
    return;
  }
  for (u32 fabric_port : Numbers(1, vstk::kFabricPortCount)) {
    if (spine->LogicPort[fabric_port - 1].Exists()) LogFabricPort(fabric_port, spine->LogicPort[fabric_port - 1]);
  }
}

STK_ERRCODE VSTK_ADP_GetDiagDumpCfg(char* buffer) {
  if (buffer == nullptr) return kFailed;
  const Printer print(buffer);
  PrintGlobal(print);
  print("B. ADP configration of each spine: \r\n");
  vstk::ForEachSpine([&](u32, const VSTK_SPINE_CFG_S& spine) { PrintSpine(print, spine); });
  EndSection(print);
  print("C. ADP local data information of parent \r\n");
  PrintLocalData(print);
  print("D. All port configration:");
  PrintPortChanges(print);
  return kOk;
}

STK_ERRCODE VSTK_ADP_PrintDiagDumpToLog() {
  // A printer without a buffer writes to the debug log, and PrintPortChanges then leaves out the
  // single changes.
  const Printer print;
  PrintGlobal(print);
  EndSection(print);
  print("B. ADP local data information of parent \r\n");
  PrintLocalData(print);
  print("C. All port configration:");
  PrintPortChanges(print);
  return kOk;
}

}  // namespace swarm
