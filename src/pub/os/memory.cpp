#include "base/memory.h"
#include "base/shared_count.h"
#include "base/text.h"
#include "platform/host.h"
#include "pub/os/threads.h"

namespace swarm {
namespace {

constexpr u32 kMaxAllocation = 100000;

// The modules before these are named when their thread is created, and count nothing until then.
constexpr u32 kFirstThreadlessModule = kModuleMsgQueue;

bool IsCounted(u32 module) { return module < kModuleCount && g_astThreadInfo[module].Name[0] != '\0'; }

void NameThreadlessModule(u32 module) {
  if (module < kFirstThreadlessModule || module >= kModuleCount || IsCounted(module)) return;
  g_astThreadInfo[module].Module = module;
  CopyText(g_astThreadInfo[module].Name, g_aszModuleName[module]);
}

}  // namespace

// A module allocates and frees from whichever thread calls it.
void CountAllocation(u32 module) {
  NameThreadlessModule(module);
  if (IsCounted(module)) CountShared(g_astThreadInfo[module].MallocCount);
}

void CountRelease(u32 module) {
  if (IsCounted(module)) CountShared(g_astThreadInfo[module].FreeCount);
}

void* STK_Malloc(u32 module, u32 size) {
  if (module >= kModuleCount) return nullptr;
  NameThreadlessModule(module);
  if (size == 0 || size > kMaxAllocation) return nullptr;

  const u8 partition = g_aucKernMemPt[platform::kStackPartitionIndex];
  void* memory = KERN_Malloc_F(g_astThreadInfo[module].MemoryHandle, partition, size, __FILE_NAME__, __LINE__);
  if (memory != nullptr) CountAllocation(module);
  return memory;
}

STK_ERRCODE STK_Free(u32 module, void** memory) {
  if (memory == nullptr || *memory == nullptr) return kNullArgument;
  KERN_Free_F(*memory, __FILE_NAME__, __LINE__);
  *memory = nullptr;
  CountRelease(module);
  return kOk;
}

}  // namespace swarm
