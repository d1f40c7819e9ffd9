#pragma once

#include <dlfcn.h>

#include "standin/kernel/kernel.h"

// What the files of this folder share.
namespace standin::kernel {

// The C library's own version of a function that this process replaces.
#define STANDIN_LIBC(name)                                                                 \
  ([] {                                                                                    \
    static const auto real = reinterpret_cast<decltype(&::name)>(dlsym(RTLD_NEXT, #name)); \
    return real;                                                                           \
  }())

// Raises SIGALRM after `first`, then every `interval` unless that is zero. A `first` of zero disarms.
void SetAlarm(Time first, Time interval);

// How long this process has been simulated.
Time Uptime();

}  // namespace standin::kernel
