#pragma once

// The host process: what the library has handed it, and the calls that it makes back.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/host.h"
#include "standin/journal.h"

namespace standin {

struct Message {
  uint32_t Process;
  uint32_t SubInterface;       // platform::kToManagement or platform::kToForwardingEngine
  std::vector<uint8_t> Bytes;  // with the 8-byte head
};
inline Journal<Message>& Messages() { return Journal<Message>::Instance(); }

// A stamp as the host read it from the library's records.
struct StartupStamp {
  uint32_t Category;
  uint32_t Id;
  std::string Text;
  uint32_t Flags;      // the second argument
  uint32_t FirstWord;  // of the stamp record
  uint32_t Seconds;    // the time in the stamp record
  uint32_t Nanoseconds;
  platform::StampOrigin Origin;
};
inline Journal<StartupStamp>& Stamps() { return Journal<StartupStamp>::Instance(); }

// KERN_RebootOS returns unless the listener ends the process.
struct Reboot {
  uint32_t Cause;
  platform::RebootTime Time;
};
inline Journal<Reboot>& Reboots() { return Journal<Reboot>::Instance(); }

// What was given to system(). Nothing is run.
struct ShellCommand {
  std::string Text;
};
inline Journal<ShellCommand>& ShellCommands() { return Journal<ShellCommand>::Instance(); }

struct HostState {
  // Registered by the library; the host, or a test, calls them.
  platform::BoardStateHandler BoardStateHandler = nullptr;
  platform::BackupReadyHandler BackupReadyHandler = nullptr;
  platform::PreExitHook PreExitHook = nullptr;

  uint32_t MasterChassis = 0;
  uint32_t MasterSlot = 0;
  uint32_t BootTryDecreases = 0;
  uint32_t MemoryHandles = 0;
  int32_t Allocations = 0;      // not yet freed
  int32_t RunningMonitors = 0;  // heartbeat monitors set and not stopped
  uint32_t LastMonitorLimit = 0;
  uint32_t LastMonitorPolicy = 0;
  uint32_t LastAffinityModule = 0;
  uint32_t LastSchedulePolicy = 0;
  uint32_t LastSchedulePriority = 0;
  std::vector<std::string> MonitoredThreads;
  std::vector<uint32_t> CoreLoads = {0, 0, 0, 0};  // in ten-thousandths
};

HostState Host();
void SetCoreLoads(std::vector<uint32_t> loads);

// Where the host's allocator gets its memory. It can be replaced before the library is started.
struct Heap {
  void* (*Allocate)(size_t size);
  void (*Free)(void* memory);
};
void UseHeap(Heap replacement);

// Has every journal of the stand-in keep its events or only pass them to its listener.
void KeepJournals(bool keep);
void ClearJournals();

}  // namespace standin
