// The driver behind the board's device nodes.

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string_view>

#include "standin/locked.h"
#include "standin/refusal.h"
#include "standin/wiring.h"

namespace standin {
namespace {

using platform::DriverWord;
using Bytes = std::vector<uint8_t>;

constexpr uint32_t kUnsupported = 1;  // a reply's status
constexpr uint32_t kPortsOpen = 0;
constexpr uint32_t kPortsKeptShut = 1;
constexpr size_t kTlvHeadSize = 8;

struct Tamper {
  std::function<void(STK_BOARD_ATTR_RSP_S&, uint32_t&)> Apply;
};

const char* AttributeName(uint32_t attribute) {
#define NAMED(attribute) \
  case attribute:        \
    return #attribute
  switch (attribute) {
    NAMED(TLV_IOFI_BOARD_DEVICE_TYPE);
    NAMED(TLV_IOFI_VCHASSIS_ID);
    NAMED(TLV_IOFI_SLOT_PRESENT_STATE);
    NAMED(TLV_IOFI_BOARD_STACK_ROLE);
    NAMED(TLV_IOFI_BOARD_SLOT_ID);
    NAMED(TLV_IOFI_BOARD_START_MODE);
    NAMED(TLV_IOFI_BOARD_ETH_PKT_COUNT);
    NAMED(TLV_IOFI_BOARD_STATUS);
    NAMED(TLV_IOFI_BOARD_ROLE);
    NAMED(TLV_IOFI_BOARD_UPG_OPEN_PORT);
    NAMED(TLV_IOFI_BOARD_SERIAL_NUMBER);
    NAMED(TLV_IOFI_VCHASSIS_CREATE);
    NAMED(TLV_IOFI_METH_OPERATE);
    NAMED(TLV_IOFI_BOARD_MAC);
    default:
      return "another attribute";
  }
#undef NAMED
}

// The slot of "/dev/slotN": a member's, or a leaf's.
std::optional<uint32_t> SlotOf(std::string_view node) {
  constexpr std::string_view kPrefix = "/dev/slot";
  if (!node.starts_with(kPrefix)) return std::nullopt;
  const std::string digits(node.substr(kPrefix.size()));
  const uint32_t slot = std::strtoul(digits.c_str(), nullptr, 10);
  const bool exists = (slot >= 1 && slot <= 18) || (slot >= 101 && slot <= 254);
  return exists && std::to_string(slot) == digits ? std::optional(slot) : std::nullopt;
}

template <typename Words>
Bytes BigEndian(const Words& words) {
  Bytes bytes;
  for (const uint32_t word : words) {
    for (int shift = 24; shift >= 0; shift -= 8) bytes.push_back(static_cast<uint8_t>(word >> shift));
  }
  return bytes;
}
Bytes Word(uint32_t word) { return BigEndian(std::array{word}); }

std::optional<Bytes> Get(const std::string& node, uint32_t attribute) {
  if (node == platform::kChassisNode) {
    const bool known = attribute == TLV_IOFI_CHASSIS_ATTRIBUTE_1 || attribute == TLV_IOFI_CHASSIS_ATTRIBUTE_2;
    return known ? std::optional(Word(Driver().VirtualChassisId)) : std::nullopt;
  }
  if (node != platform::kBoardNode) return std::nullopt;
  const Board board = CurrentBoard();
  Locked<DriverState> driver;
  switch (attribute) {
    case TLV_IOFI_BOARD_DEVICE_TYPE:
      return Word(board.BoardType);
    case TLV_IOFI_BOARD_SLOT_ID:
      return Word(driver->SlotId);
    case TLV_IOFI_BOARD_START_MODE:
      return Word(board.StartMode);
    case TLV_IOFI_BOARD_STATUS:
      return Word(driver->Status);
    case TLV_IOFI_BOARD_ROLE:
      return Word(driver->Role);
    case TLV_IOFI_BOARD_ETH_PKT_COUNT:
      return BigEndian(driver->EthernetCounters);
    case TLV_IOFI_BOARD_SERIAL_NUMBER:
      return Bytes(board.SerialNumber.begin(), board.SerialNumber.end());
    case TLV_IOFI_BOARD_MAC:
      return Bytes(board.Mac.begin(), board.Mac.end());
    default:
      return std::nullopt;
  }
}

bool Store(const std::string& node, uint32_t attribute, uint32_t value) {
  Locked<DriverState> driver;
  const bool on_board = node == platform::kBoardNode;
  if (on_board && attribute == TLV_IOFI_BOARD_SLOT_ID) {
    driver->SlotId = value;
  } else if (on_board && attribute == TLV_IOFI_BOARD_STACK_ROLE) {
    driver->StackRole = value;
  } else if (on_board && attribute == TLV_IOFI_BOARD_STATUS) {
    driver->Status = value;
  } else if (on_board && attribute == TLV_IOFI_BOARD_UPG_OPEN_PORT) {
    driver->OpenPortType = value;
  } else if (on_board && attribute == TLV_IOFI_VCHASSIS_CREATE) {
    driver->VirtualChassis = true;
  } else if (node == platform::kChassisNode && attribute == TLV_IOFI_VCHASSIS_ID) {
    driver->VirtualChassisId = value;
  } else if (const auto slot = SlotOf(node); slot && attribute == TLV_IOFI_SLOT_PRESENT_STATE) {
    driver->SlotPresent[*slot] = value;
  } else if (node == platform::kManagementEthernet0Node && attribute == TLV_IOFI_METH_OPERATE) {
    driver->ManagementEthernetOpen[0] = value != 0;
  } else if (node == platform::kManagementEthernet1Node && attribute == TLV_IOFI_METH_OPERATE) {
    driver->ManagementEthernetOpen[1] = value != 0;
  } else {
    return false;
  }
  return true;
}

std::optional<Bytes> Set(const std::string& node, uint32_t attribute, uint32_t value) {
  if (!Store(node, attribute, value)) return std::nullopt;
  AttributeWrites().Add({node, attribute, value});
  if (attribute == TLV_IOFI_BOARD_UPG_OPEN_PORT && (value == kPortsOpen || value == kPortsKeptShut)) {
    HoldServicePorts(value == kPortsKeptShut);
  }
  return Bytes{};
}

bool IsWellFormed(const STK_IOCTL_ARG_S& block) {
  return block.In.Pointer() != nullptr && block.Out.Pointer() != nullptr && block.Returned.Pointer() != nullptr &&
         block.InKind == platform::kUserBuffer && block.OutKind == platform::kUserBuffer &&
         block.ReturnedKind == platform::kUserBuffer && block.InLength >= sizeof(STK_BOARD_ATTR_REQ_S) &&
         block.OutLength >= sizeof(STK_BOARD_ATTR_RSP_S);
}

bool IsWellFormed(const STK_BOARD_ATTR_REQ_S& request, bool set) {
  return request.Type == platform::kAttributeTlv &&
         request.Length == (set ? platform::kSetRequestLength : platform::kGetRequestLength) &&
         request.ValueLength == (set ? sizeof(DriverWord) : 0);
}

}  // namespace

bool IsDriverNode(const std::string& path) {
  return path == platform::kBoardNode || path == platform::kChassisNode || path == platform::kVersionNode ||
         path == platform::kManagementEthernet0Node || path == platform::kManagementEthernet1Node || SlotOf(path);
}

int ServeDriverRequest(const std::string& node, unsigned long request, void* argument) {
  if (request != platform::kGetAttribute && request != platform::kSetAttribute) return ENOTTY;
  const bool set = request == platform::kSetAttribute;
  const auto* block = static_cast<const STK_IOCTL_ARG_S*>(argument);
  if (block == nullptr || !IsWellFormed(*block)) return EFAULT;
  const auto& asked = *static_cast<const STK_BOARD_ATTR_REQ_S*>(block->In.Pointer());
  if (!IsWellFormed(asked, set)) return EINVAL;

  const auto refusal = Gate::Of(AttributeName(asked.Attribute)).Enter();
  std::optional<Bytes> value;
  if (!refusal) value = set ? Set(node, asked.Attribute, asked.Value) : Get(node, asked.Attribute);

  STK_BOARD_ATTR_RSP_S reply{};
  const size_t length = value ? std::min(value->size(), sizeof reply.Value) : 0;
  uint32_t returned = platform::kReplyHeadSize + length;
  reply.Type = platform::kAttributeTlv;
  reply.Length = returned - kTlvHeadSize;
  reply.StatusType = platform::kStatusTlv;
  reply.StatusLength = sizeof reply.Status;
  reply.Status = value ? 0 : refusal.value_or(kUnsupported);
  reply.Attribute = asked.Attribute;
  reply.ValueLength = length;
  if (value) std::copy_n(value->begin(), length, reply.Value);
  if (const auto tamper = Locked<Tamper>()->Apply; tamper) tamper(reply, returned);

  std::memcpy(block->Out.Pointer(), &reply, sizeof reply);
  std::memcpy(block->Returned.Pointer(), &returned, sizeof returned);
  return 0;
}

void ResetDriver() { *Locked<DriverState>() = {}; }

DriverState Driver() { return *Locked<DriverState>(); }

void ChangeDriver(const std::function<void(DriverState&)>& change) { change(*Locked<DriverState>()); }

void TamperWithReplies(std::function<void(STK_BOARD_ATTR_RSP_S&, uint32_t&)> tamper) {
  Locked<Tamper>()->Apply = std::move(tamper);
}

}  // namespace standin

int32_t GetPktVerByPktType(int32_t handle, platform::VersionBlock* block) {
  STANDIN_ENTER();
  if (standin::DriverNodeOf(handle) != platform::kVersionNode || block->Type != platform::kVersionTlv) return -1;
  const std::string version = standin::CurrentBoard().Version;
  std::memset(block->Text, 0, sizeof block->Text);
  version.copy(block->Text, sizeof block->Text);
  block->Length = version.size();
  return 0;
}
