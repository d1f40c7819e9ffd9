#pragma once

#include <string>

// The very libswarm.so that would ship, loaded as a host loads it.
namespace lab {

// Both end the process when they fail.
void LoadLibrary(const std::string& path);
void* FindExport(const char* name);

}  // namespace lab

// An exported function of the library, or the address of a variable, with the type that its header gives it.
#define LIBRARY(name)                                                                           \
  ([] {                                                                                         \
    static const auto found = reinterpret_cast<decltype(&swarm::name)>(lab::FindExport(#name)); \
    return found;                                                                               \
  }())
