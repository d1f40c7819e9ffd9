/*
 * Plays the host's side of the calls that the library makes: it records what each call hands over
 * and answers, mostly with 0 for success. Single facts and registered handlers go into one locked
 * HostState, which Host() copies out; events such as messages, stamps and reboots go into
 * journals, which may also pass them to a listener. Handlers are only stored here, so whoever
 * reads them from Host() has to call them. Memory takes two separate paths: KERN_Malloc_F and
 * KERN_Free_F use the replaceable heap and are counted, while message buffers come from malloc and
 * end in KERN_SEND_MSG.
 */
#include "standin/host.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <numeric>
#include <tuple>

#include "platform/messages.h"
#include "platform/task.h"
#include "standin/board.h"
#include "standin/chip.h"
#include "standin/driver_records.h"
#include "standin/locked.h"
#include "standin/logs.h"
#include "standin/ports.h"
#include "standin/refusal.h"

namespace {

using State = standin::Locked<standin::HostState>;

constexpr uint32_t kFailed = 1;

std::atomic<int32_t> allocations = 0;  // apart from the state, to keep its lock off the packet path
standin::Heap heap = {std::malloc, std::free};
// Handles count from 1, because KERN_StopHeartToMon takes 0 for a monitor that is not running.
std::atomic<uint32_t> last_monitor = 0;

// The host's stamp record, as the host knows it: it reads the record whole and keeps the time at its own offset.
constexpr size_t kStampBytes = 0x58;
// The time is two words, seconds at 0x4C and nanoseconds at 0x50; the ID at 0x54 is the last word
// before the record ends at 0x58.
constexpr size_t kStampTimeAt = 0x4C;
constexpr size_t kStampIdAt = 0x54;

uint32_t WordOf(const void* record, size_t offset) {
  uint32_t word = 0;
  std::memcpy(&word, static_cast<const uint8_t*>(record) + offset, sizeof word);
  return word;
}

}  // namespace

namespace standin {
namespace {

template <typename Visit>
void ForEachJournal(Visit visit) {
  // std::tie holds references, so the visitor reaches the journals themselves. A journal left out
  // of this list is neither silenced by KeepJournals nor emptied by ClearJournals.
  std::apply([&](auto&... journals) { (visit(journals), ...); },
             std::tie(Dump(), Records(), Console(), Messages(), Stamps(), Reboots(), ShellCommands(), AttributeWrites(),
                      TransmitterChanges(), SentFrames(), AclCalls(), GroupPortsCalls()));
}

}  // namespace

HostState Host() {
  HostState state = *State();
  // The count lives in the atomic, so the copy's own field has to be filled in here.
  state.Allocations = allocations;
  return state;
}

void SetCoreLoads(std::vector<uint32_t> loads) { State()->CoreLoads = std::move(loads); }

// The swap takes no lock, and a block goes back to whichever heap is set when it is freed, so this
// must come before the first KERN_Malloc_F.
void UseHeap(Heap replacement) { heap = replacement; }

void KeepJournals(bool keep) {
  ForEachJournal([keep](auto& journal) { journal.Keep(keep); });
}

void ClearJournals() {
  ForEachJournal([](auto& journal) { journal.Clear(); });
}

}  // namespace standin

uint8_t g_aucKernMemPt[8] = {0, 1, 2, 3, 4, 5, 6, 7};

// The component goes into the upper 16 bits and the module into the lower: component 2 with module
// 5 gives 0x20005.
uint32_t KERN_HandleInitialize(uint32_t component, uint32_t module, uint32_t* handle) {
  STANDIN_ENTER();
  *handle = component << 16 | module;
  ++State()->MemoryHandles;
  return 0;
}

void* KERN_Malloc_F(uint32_t /*handle*/, uint8_t /*partition*/, uint32_t size, const char* /*file*/,
                    uint32_t /*line*/) {
  STANDIN_ENTER_OR_RETURN(nullptr);
  void* memory = heap.Allocate(size);
  // A failed allocation is not counted, since no KERN_Free_F will follow to balance it.
  if (memory != nullptr) ++allocations;
  return memory;
}

uint32_t KERN_Free_F(void* memory, const char* /*file*/, uint32_t /*line*/) {
  STANDIN_ENTER();
  if (memory == nullptr) return kFailed;
  heap.Free(memory);
  --allocations;
  return 0;
}

uint32_t KERN_SetHeartMon(uint32_t* handle, uint32_t /*period*/, uint32_t /*warning_limit*/, uint32_t fatal_limit) {
  STANDIN_ENTER();
  *handle = ++last_monitor;
  State state;
  ++state->RunningMonitors;
  state->LastMonitorLimit = fatal_limit;
  return 0;
}

uint32_t KERN_SetHeartMonExceptionPolicy(uint32_t handle, uint32_t policy) {
  STANDIN_ENTER();
  if (handle == 0) return kFailed;
  State()->LastMonitorPolicy = policy;
  return 0;
}

uint32_t KERN_StopHeartToMon(uint32_t* handle) {
  STANDIN_ENTER();
  // Zeroing the caller's handle makes a second stop through it fail, so RunningMonitors is not
  // lowered twice.
  if (std::exchange(*handle, 0) == 0) return kFailed;
  --State()->RunningMonitors;
  return 0;
}

uint32_t KERN_StartupStampGetTime(platform::Stamp* stamp) {
  STANDIN_ENTER();
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  const uint32_t time[2] = {static_cast<uint32_t>(now.tv_sec), static_cast<uint32_t>(now.tv_nsec)};
  // Only these 8 bytes change; the ID behind them and the words before them stay as the library
  // set them.
  std::memcpy(reinterpret_cast<uint8_t*>(stamp) + kStampTimeAt, time, sizeof time);
  return 0;
}

uint32_t KERN_StartupStampAdd(uint32_t category, uint32_t flags, const platform::StampOrigin* origin,
                              const platform::Stamp* stamp, const char* format, ...) {
  STANDIN_ENTER();
  char text[256];
  va_list arguments;
  va_start(arguments, format);
  std::vsnprintf(text, sizeof text, format, arguments);
  va_end(arguments);
  uint8_t record[kStampBytes];
  // Reads all 0x58 bytes, so the caller must pass a whole record, not just the part that it fills.
  std::memcpy(record, stamp, sizeof record);
  platform::StampOrigin where{};
  std::memcpy(&where, origin, sizeof where);
  standin::Stamps().Add({category, WordOf(record, kStampIdAt), text, flags, WordOf(record, 0),
                         WordOf(record, kStampTimeAt), WordOf(record, kStampTimeAt + 4), where});
  return 0;
}

uint32_t KERN_DecreaseBootTryCnt() {
  STANDIN_ENTER();
  ++State()->BootTryDecreases;
  return 0;
}

uint32_t KERN_RebootOS(uint32_t cause, const platform::RebootTime* time) {
  STANDIN_ENTER();
  standin::Reboots().Add({cause, *time});
  return 0;
}

uint32_t KERN_GetBoardServiceType(uint32_t* type) {
  STANDIN_ENTER();
  const standin::Board board = standin::CurrentBoard();
  *type = board.ServiceType != 0 ? board.ServiceType : board.BoardType;
  return 0;
}

uint32_t BoardSAState_HandlerReg(platform::BoardStateHandler handler) {
  STANDIN_ENTER();
  State()->BoardStateHandler = handler;
  return 0;
}

uint32_t Product_BackupReadyRegister(uint32_t /*kind*/, platform::BackupReadyHandler handler) {
  STANDIN_ENTER();
  State()->BackupReadyHandler = handler;
  return 0;
}

uint32_t SRV_PreLocExitHookReg(platform::PreExitHook hook) {
  STANDIN_ENTER();
  State()->PreExitHook = hook;
  return 0;
}

uint32_t CONCORD_SystemsMaster(uint32_t chassis, uint32_t slot) {
  STANDIN_ENTER();
  State state;
  state->MasterChassis = chassis;
  state->MasterSlot = slot;
  return 0;
}

uint32_t OSK_CpupCoreNumGet() {
  STANDIN_ENTER();
  return State()->CoreLoads.size();
}

uint32_t OSK_CpupUseRateGet() {
  STANDIN_ENTER();
  const std::vector<uint32_t> loads = State()->CoreLoads;
  // The mean of ten-thousandths, cut to a whole percent: loads of 5000, 2500, 0 and 0 give 1875,
  // then 18. Without cores the division would be by zero.
  return loads.empty() ? 0 : std::accumulate(loads.begin(), loads.end(), 0U) / loads.size() / 100;
}

// Unlike the overall rate, this one stays in ten-thousandths. For a core out of range the caller's
// value is left untouched.
uint32_t OSK_CpupCoreUseRateGet(uint32_t core, uint32_t* rate) {
  STANDIN_ENTER();
  State state;
  if (core >= state->CoreLoads.size()) return kFailed;
  *rate = state->CoreLoads[core];
  return 0;
}

uint32_t PSRV_SetTaskAffinity(uint32_t module) {
  STANDIN_ENTER();
  State()->LastAffinityModule = module;
  return 0;
}

uint32_t PSRV_SetTaskSchedulePolicy(uint32_t /*module*/, uint32_t policy, uint32_t priority) {
  STANDIN_ENTER();
  State state;
  state->LastSchedulePolicy = policy;
  state->LastSchedulePriority = priority;
  return 0;
}

uint32_t TMON_Reg_Thread_Info(int32_t /*kernel_thread_id*/, const char* name) {
  STANDIN_ENTER();
  State()->MonitoredThreads.emplace_back(name);
  return 0;
}

void* MQS_MsgAlloc(uint32_t /*process*/, uint32_t size) {
  STANDIN_ENTER_OR_RETURN(nullptr);
  return std::malloc(size);
}

uint32_t KERN_SEND_MSG(uint32_t process, uint32_t interface, uint32_t sub_interface, void* buffer, uint32_t length) {
  const auto* bytes = static_cast<const uint8_t*>(buffer);
  const standin::Message message{process, sub_interface, {bytes, bytes + length}};
  // The buffer is freed before the interface is checked, so a refused message uses it up too and
  // the caller must not touch it after either result. The bytes were copied just above.
  std::free(buffer);
  STANDIN_ENTER();
  if (interface != platform::kMessageInterface) return kFailed;
  standin::Messages().Add(message);
  return 0;
}
