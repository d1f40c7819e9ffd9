#pragma once

// Makes any call of the platform fail, and counts the calls.
//
// A call goes by the name of its function, and `code` is what it returns; one that returns a pointer returns NULL.
// These further names take an errno value:
//   "open PATH" (open and fopen), "read /dev/nvram", "write /dev/nvram", "lseek /dev/nvram",
//   "read /dev/comm_uart", "write /dev/comm_uart", "write /dev/console", "ioctl PATH", "socket", "system",
//   and the interface requests "SIOCGIFFLAGS", "SIOCSIFHWADDR" and so on.
// The name of a board attribute, such as "TLV_IOFI_BOARD_MAC", takes the status for the driver's reply.

#include <atomic>
#include <cstdint>
#include <optional>
#include <string_view>

namespace standin {

inline constexpr int kAlways = -1;

// Lets `after` calls pass and refuses the next `times`. A refused call changes nothing.
void Refuse(std::string_view call, int64_t code, int times = kAlways, int after = 0);
void Allow(std::string_view call);

// How often it was called, refused or not.
uint32_t Calls(std::string_view call);
void ResetCalls();

// The stand-in's own side of the above.
class Gate {
 public:
  static Gate& Of(std::string_view call);

  // Counts a call, and gives its code if it is to be refused.
  std::optional<int32_t> Enter() {
    calls_.fetch_add(1, std::memory_order_relaxed);
    return armed_ ? TakeRefusal() : std::nullopt;
  }

 private:
  friend void Refuse(std::string_view, int64_t, int, int);
  friend uint32_t Calls(std::string_view);
  friend void ResetCalls();

  std::optional<int32_t> TakeRefusal();

  std::atomic<uint32_t> calls_ = 0;
  std::atomic<bool> armed_ = false;
  int32_t code_ = 0;
  int times_ = 0;
  int after_ = 0;
};

}  // namespace standin

// The first statement of a platform function.
#define STANDIN_ENTER_OR_RETURN(result)                         \
  static ::standin::Gate& gate = ::standin::Gate::Of(__func__); \
  if (const auto refusal = gate.Enter()) return result
#define STANDIN_ENTER() STANDIN_ENTER_OR_RETURN(*refusal)
