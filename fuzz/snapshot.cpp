#include "fuzz/snapshot.h"

#include <dlfcn.h>
#include <link.h>

#include <cstdint>
#include <cstdlib>
#include <map>
#include <vector>

#include "standin/host.h"

namespace fuzz {
namespace {

struct Memory {
  std::map<void*, std::size_t> recent;      // blocks allocated since the snapshot
  std::map<void*, std::vector<char>> kept;  // with their contents at the snapshot; never really freed
  char* globals = nullptr;
  std::vector<char> saved_globals;
};

Memory& State() {
  static Memory& memory = *new Memory;
  return memory;
}

// The sanitizer's guard zones lie between the globals, so they are copied behind its back.
void CopyGlobals(char* to, const char* from, size_t size) {
  using Copy = void* (*)(void*, const void*, size_t);
  static const auto unchecked = reinterpret_cast<Copy>(dlsym(dlopen("libc.so.6", RTLD_NOW), "memcpy"));
  unchecked(to, from, size);
}

// The library's writable segment, less what the loader has made read-only.
int FindGlobals(dl_phdr_info* object, size_t /*size*/, void* library) {
  if (*static_cast<const std::string*>(library) != object->dlpi_name) return 0;
  uintptr_t begin = 0;
  uintptr_t end = 0;
  for (int i = 0; i < object->dlpi_phnum; ++i) {
    const auto& segment = object->dlpi_phdr[i];
    if (segment.p_type == PT_GNU_RELRO) begin = std::max<uintptr_t>(begin, segment.p_vaddr + segment.p_memsz);
    if (segment.p_type != PT_LOAD || (segment.p_flags & PF_W) == 0) continue;
    begin = std::max<uintptr_t>(begin, segment.p_vaddr);
    end = segment.p_vaddr + segment.p_memsz;
  }
  State().globals = reinterpret_cast<char*>(object->dlpi_addr + begin);  // NOLINT(performance-no-int-to-ptr)
  State().saved_globals.resize(end - begin);
  return 1;
}

void* Allocate(size_t size) {
  void* block = std::malloc(size);
  State().recent[block] = size;
  return block;
}

void Free(void* block) {
  if (State().kept.contains(block)) return;
  State().recent.erase(block);
  std::free(block);
}

}  // namespace

void WatchHeap() { standin::UseHeap({Allocate, Free}); }

void TakeSnapshot(const std::string& library) {
  Memory& memory = State();
  if (dl_iterate_phdr(FindGlobals, const_cast<std::string*>(&library)) == 0) std::abort();
  CopyGlobals(memory.saved_globals.data(), memory.globals, memory.saved_globals.size());
  for (const auto& [block, size] : memory.recent) {
    memory.kept[block].assign(static_cast<char*>(block), static_cast<char*>(block) + size);
  }
  memory.recent.clear();
}

void RestoreSnapshot() {
  Memory& memory = State();
  CopyGlobals(memory.globals, memory.saved_globals.data(), memory.saved_globals.size());
  for (const auto& [block, contents] : memory.kept)
    std::copy(contents.begin(), contents.end(), static_cast<char*>(block));
  for (const auto& [block, size] : memory.recent) std::free(block);
  memory.recent.clear();
}

}  // namespace fuzz
