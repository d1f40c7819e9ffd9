#include "base/dump_printer.h"
#include "base/log.h"
#include "base/ranges.h"
#include "pub/board/stack_role.h"
#include "pub/os/mutex.h"
#include "pub/resend.h"

namespace swarm {
namespace {

using Printer = log::DumpPrinter;

void PrintList(Printer print, u32 module) {
  const STK_RESEND_MSG_QUE_S& list = g_astResendMsgQue[module];
  print("ModuleCount: %u\r\n", module);
  print(
      "--------------------------------------------------------------------------------\r\nMessageCount FreeCount MessageIndex WriteFlag\r\n%12u %9u %12u %9u \r\n\r\n",
      list.MessageCount, list.FreeCount, list.MessageIndex, list.WriteFlag);
  print(
      "MessageKey ModuleId MessageType ResendTimes ResendStep \r\nStepTimes InitResendTimes MessageQueryKey MemoryProc MessageLen\r\n");
  for (const STK_RESEND_MSG_NODE_S& node : Linked(list.Head, &STK_RESEND_MSG_NODE_S::Next, list.MessageCount)) {
    print("%10u %8u %11u %11u %10u \r\n%9u %15u %15u %10u %10u \r\n", node.MessageKey, node.ModuleId, node.MessageType,
          node.ResendTimes, node.ResendStep, node.StepTimes, node.InitResendTimes, node.MessageQueryKey,
          node.MemoryProc, node.MessageLen);
    print("\r\n");
  }
  print("%s\r\n", log::kDashes);
}

void PrintAll(Printer print) {
  const pub::ScopedLock lock(g_stResendMsg_mutex);
  print(log::kStars);
  print("****************** Stack ADP Resend Message Queue Information ******************\r\n");
  print(log::kStars);
  for (u32 module = 0; module < kModuleCount; ++module) PrintList(print, module);

  print(log::kDashes);
  print("ModuleCount   IsSetRoleModule\r\n");
  print(log::kDashes);
  for (u32 module = 0; module < kModuleCount; ++module) print("%11u   %15u\r\n", module, g_abSetRoleModule[module]);
  print(log::kDashes);
}

}  // namespace

STK_ERRCODE STK_GetAdpResendMsgQueInfo(char* buffer) {
  if (buffer == nullptr) return kNullArgument;
  PrintAll(Printer(buffer));
  return kOk;
}

void STK_GetAdpResendMsgQueInfoLog() { PrintAll(Printer()); }

}  // namespace swarm
