#include "lab/switch/library.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>

namespace lab {
namespace {

void* library = nullptr;

void* Required(void* found) {
  if (found != nullptr) return found;
  std::fprintf(stderr, "%s\n", dlerror());
  std::_Exit(EXIT_FAILURE);
}

}  // namespace

void LoadLibrary(const std::string& path) { library = Required(dlopen(path.c_str(), RTLD_NOW)); }

void* FindExport(const char* name) { return Required(dlsym(library, name)); }

}  // namespace lab
