#pragma once

// The board driver's device nodes and the blocks that cross to it. The blocks are laid out the same on every CPU.

#include "platform/api.h"

namespace platform {

// A big-endian word of a driver block.
class DriverWord {
 public:
  DriverWord() = default;
  constexpr DriverWord(uint32_t value)
      : bytes_{static_cast<uint8_t>(value >> 24), static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 8),
               static_cast<uint8_t>(value)} {}
  constexpr operator uint32_t() const {
    return uint32_t{bytes_[0]} << 24 | uint32_t{bytes_[1]} << 16 | uint32_t{bytes_[2]} << 8 | bytes_[3];
  }

 private:
  uint8_t bytes_[4];
};

// An address as the driver takes it: 64 bits, least significant byte first.
class DriverAddress {
 public:
  DriverAddress() = default;
  explicit DriverAddress(const void* pointer) {
    uint64_t value = reinterpret_cast<uintptr_t>(pointer);
    for (uint8_t& byte : bytes_) {
      byte = static_cast<uint8_t>(value);
      value >>= 8;
    }
  }
  void* Pointer() const {
    uint64_t value = 0;
    for (size_t i = sizeof bytes_; i > 0; --i) value = value << 8 | bytes_[i - 1];
    return reinterpret_cast<void*>(static_cast<uintptr_t>(value));  // NOLINT(performance-no-int-to-ptr)
  }

 private:
  uint8_t bytes_[8];
};

inline constexpr char kBoardNode[] = "/dev/board0";
inline constexpr char kChassisNode[] = "/dev/chassis0";
inline constexpr char kVersionNode[] = "/dev/bspintf";
inline constexpr char kNvramNode[] = "/dev/nvram";
inline constexpr char kConsoleNode[] = "/dev/console";
inline constexpr char kMenuLineNode[] = "/dev/comm_uart";
inline constexpr char kManagementEthernet0Node[] = "/dev/admin_eth_ge0";
inline constexpr char kManagementEthernet1Node[] = "/dev/admin_eth_ge1";

inline constexpr uint32_t kNvramSize = 2048;

// The flags with which the driver expects its nodes to be opened, and its two ioctl requests.
inline constexpr int kOpenForGet = 9;
inline constexpr int kOpenForSet = 10;
inline constexpr uint32_t kGetAttribute = 3;
inline constexpr uint32_t kSetAttribute = 0xC8;

inline constexpr uint32_t kUserBuffer = 4;             // the Kind of every buffer of an ioctl
inline constexpr uint32_t kAttributeTlv = 0x01000000;  // the outer type of requests and replies
inline constexpr uint32_t kStatusTlv = 0x100;
inline constexpr uint32_t kGetRequestLength = 8;
inline constexpr uint32_t kSetRequestLength = 12;
inline constexpr uint32_t kReplyHeadSize = 28;

// The request for a package's version text, which the reply overwrites.
inline constexpr uint32_t kVersionTlv = 0x40000001;
struct VersionBlock {
  DriverWord Type;    // kVersionTlv
  DriverWord Length;  // request: 1; reply: the length of the text
  char Text[56];      // request: "0", or "1" for the running package; reply: the version, not terminated
};
static_assert(sizeof(VersionBlock) == 64);
static_assert(offsetof(VersionBlock, Text) == 8);

}  // namespace platform

enum STK_BOARD_ATTR_TYPE_E : uint32_t {
  TLV_IOFI_BOARD_DEVICE_TYPE = 0x08000001,
  TLV_IOFI_VCHASSIS_ID = 0x08000003,
  TLV_IOFI_SLOT_PRESENT_STATE = 0x10002202,
  TLV_IOFI_BOARD_STACK_ROLE = 0x10002205,
  TLV_IOFI_CHASSIS_ATTRIBUTE_1 = 0x10002410,  // read from the chassis node
  TLV_IOFI_BOARD_SLOT_ID = 0x10002800,
  TLV_IOFI_BOARD_START_MODE = 0x10002806,
  TLV_IOFI_BOARD_ETH_PKT_COUNT = 0x10002893,
  TLV_IOFI_BOARD_STATUS = 0x10002982,
  TLV_IOFI_BOARD_ROLE = 0x10002987,
  TLV_IOFI_BOARD_UPG_OPEN_PORT = 0x100029AC,
  TLV_IOFI_BOARD_SERIAL_NUMBER = 0x100029B3,
  TLV_IOFI_VCHASSIS_CREATE = 0x100029D3,
  TLV_IOFI_CHASSIS_ATTRIBUTE_2 = 0x10003282,  // read from the chassis node
  TLV_IOFI_METH_OPERATE = 0x40000501,
  TLV_IOFI_BOARD_MAC = 0x40006006,
};

// The argument of both ioctl requests.
struct STK_IOCTL_ARG_S {
  platform::DriverAddress In;
  platform::DriverWord InKind;
  platform::DriverWord InLength;
  platform::DriverAddress Out;
  platform::DriverWord OutKind;
  platform::DriverWord OutLength;
  platform::DriverAddress Returned;  // of a native uint32_t, which takes the number of reply bytes
  platform::DriverWord ReturnedKind;
};
static_assert(sizeof(STK_IOCTL_ARG_S) == 44);
static_assert(offsetof(STK_IOCTL_ARG_S, InKind) == 8 && offsetof(STK_IOCTL_ARG_S, InLength) == 12);
static_assert(offsetof(STK_IOCTL_ARG_S, Out) == 16 && offsetof(STK_IOCTL_ARG_S, OutKind) == 24);
static_assert(offsetof(STK_IOCTL_ARG_S, OutLength) == 28 && offsetof(STK_IOCTL_ARG_S, Returned) == 32);
static_assert(offsetof(STK_IOCTL_ARG_S, ReturnedKind) == 40);

struct STK_BOARD_ATTR_REQ_S {
  platform::DriverWord Type;    // kAttributeTlv
  platform::DriverWord Length;  // kGetRequestLength or kSetRequestLength
  platform::DriverWord Attribute;
  platform::DriverWord ValueLength;  // 0 for a get, 4 for a set
  platform::DriverWord Value;
  uint8_t Reserved[44];
};
static_assert(sizeof(STK_BOARD_ATTR_REQ_S) == 64);
static_assert(offsetof(STK_BOARD_ATTR_REQ_S, Attribute) == 8 && offsetof(STK_BOARD_ATTR_REQ_S, Value) == 16);

struct STK_BOARD_ATTR_RSP_S {
  platform::DriverWord Type;  // kAttributeTlv
  platform::DriverWord Length;
  platform::DriverWord StatusType;    // kStatusTlv
  platform::DriverWord StatusLength;  // 4
  platform::DriverWord Status;        // 0 for success
  platform::DriverWord Attribute;
  platform::DriverWord ValueLength;
  uint8_t Value[36];  // numbers are big-endian
};
static_assert(sizeof(STK_BOARD_ATTR_RSP_S) == 64);
static_assert(offsetof(STK_BOARD_ATTR_RSP_S, Status) == 16 && offsetof(STK_BOARD_ATTR_RSP_S, Attribute) == 20);
static_assert(offsetof(STK_BOARD_ATTR_RSP_S, ValueLength) == 24);
static_assert(offsetof(STK_BOARD_ATTR_RSP_S, Value) == platform::kReplyHeadSize);

// `handle` is an open kVersionNode.
PLATFORM_API int32_t GetPktVerByPktType(int32_t handle, platform::VersionBlock* block);
