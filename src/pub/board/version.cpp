#include "pub/board/version.h"

#include <fcntl.h>

#include <cstdlib>

#include "base/log.h"
#include "base/text.h"
#include "platform/board_driver.h"
#include "platform/board_info.h"
#include "platform/safe_string.h"
#include "pub/os/device_node.h"

namespace swarm {
namespace {

using VersionText = char[pub::kVersionTextSize];

constexpr char kVersionVariable[] = "CuPacketVersion";

// A number of the version text: it follows its marker, which stands at a fixed position.
struct Field {
  std::string_view marker;
  u32 position;
  u32 digits;
  u32 shift;
  u32 mask;
  u32 presence_bit;
};
constexpr Field kFields[] = {
    {"V", 0, 1, 28, 0xF, 0},
    {"R", 4, 3, 20, 0xFF, 0},
    {"C", 8, 2, 12, 0xFF, 0},
    {"FXP", 11, 3, 0, 0x3FF, 0x400},
};

u32 PackAndKeep(const VersionText& text) {
  u32 version = 0;
  for (const Field& field : kFields) {
    if (std::string_view(&text[field.position], field.marker.size()) != field.marker) continue;
    char digits[4] = {};
    if (const int rc = memcpy_s(digits, sizeof(digits), &text[field.position + field.marker.size()], field.digits);
        rc != 0) {
      log::Debug("[ERR]        : Fialed to copy buffer version, ret: %u\r\n", rc);
    }
    u32 number = 0;
    for (const char* digit = digits; *digit >= '0' && *digit <= '9'; ++digit) number = number * 10 + (*digit - '0');
    version |= (number & field.mask) << field.shift | field.presence_bit;
  }
  return g_stStackVersion.StackVersion = version;
}

bool ReadPackageVersion(VersionText& text) { return STK_GetVersion(pub::kPackageVersion, sizeof(text), text) == kOk; }

// The three hexadecimal digits after the first 'B'. A character that is no such digit is passed over.
u16 BuildNumber(std::string_view text) {
  constexpr u32 kDigits = 3;
  constexpr std::string_view kUpper = "0123456789ABCDEF";
  constexpr std::string_view kLower = "0123456789abcdef";

  const std::size_t marker = text.find('B');
  if (marker == std::string_view::npos) return 0;
  std::size_t number = 0;
  for (u32 i = 0; i < kDigits; ++i) {
    const char character = marker + 1 + i < text.size() ? text[marker + 1 + i] : '\0';
    const std::size_t digit = std::min(kUpper.find(character), kLower.find(character));
    if (digit == std::string_view::npos) {
      log::Debug("[ERR]        : Invalid char is %d, Loop: %u\r\n", character, i);
    } else {
      number = number * kUpper.size() + digit;
    }
  }
  return static_cast<u16>(number);
}

}  // namespace

STK_STACK_VERSION_S g_stStackVersion = {pub::kUnreadStackVersion, 0};

STK_ERRCODE STK_GetVersion(u32 kind, u32 capacity, char* buffer) {
  constexpr u32 kCreationMode = 0777;
  if (buffer == nullptr) return kNullArgument;
  if (kind > pub::kPackageVersion) return kBadParameter;

  platform::VersionBlock block{platform::kVersionTlv, 1, {}};
  log::FormatTo(block.Text, "%u", kind);
  const pub::DeviceNode node(platform::kVersionNode, O_RDWR, kCreationMode);
  if (!node) {
    log::Debug("[ERR]        : Open /dev/bspintf return %d\r\n", node.Descriptor());
    return kFailed;
  }
  if (GetPktVerByPktType(node.Descriptor(), &block) != 0) return kFailed;

  const u32 length = block.Length;
  if (block.Type != platform::kVersionTlv || length > capacity || length > sizeof(block.Text)) return kFailed;
  std::memcpy(buffer, block.Text, length);
  return kOk;
}

u32 STK_GetStackVersion() {
  VersionText text = {};
  const u32 stored = g_stStackVersion.StackVersion;
  return stored == pub::kUnreadStackVersion && ReadPackageVersion(text) ? PackAndKeep(text) : stored;
}

u32 STK_GetStackVersionFromEnv() {
  const u32 stored = g_stStackVersion.StackVersion;
  if (stored != pub::kUnreadStackVersion && stored != 0) return stored;
  const char* value = std::getenv(kVersionVariable);
  if (value == nullptr) {
    log::Debug("[ERR]        : Get current stack version fail.\r\n");
    return stored;
  }
  VersionText text = {};
  if (const int rc = memcpy_s(text, sizeof(text), value, strnlen(value, sizeof(text))); rc != 0) {
    log::Debug("[ERR]        : Fialed to copy buffer env, ret: %u\r\n", rc);
  }
  return PackAndKeep(text);
}

u16 STK_ADP_GetStackBVersion() {
  if (g_stStackVersion.BVersion != 0) return g_stStackVersion.BVersion;
  VersionText text = {};
  if (!ReadPackageVersion(text)) return 0;
  if (TextOf(text).empty()) {
    const char* value = std::getenv(kVersionVariable);
    if (value == nullptr || std::strlen(value) > sizeof(text)) return 0;
    CopyText(text, value);
  }
  return g_stStackVersion.BVersion = BuildNumber(TextOf(text));
}

STK_ERRCODE STK_ADP_GetStackVersionFromOEMVersion(char* version, u32* length) {
  if (version == nullptr || length == nullptr) return kFailed;
  u32 rebranded = 0;
  if (DEVXML_GetOemsFlag(&rebranded) == platform::kBoardInfoFailed) {
    log::Debug("[ERR]        : Fail to get whether OEM or not.\r\n");
    return kFailed;
  }
  if (rebranded == 0) {
    log::Debug("[INFO]       : No need to change version.\r\n");
    return kOk;
  }

  platform::BoardText outer{};
  // The caller's text has 25 bytes, and a full one no terminator.
  outer.Length = static_cast<u32>(strnlen(version, pub::kVersionTextSize));
  std::memcpy(outer.Text, version, outer.Length);
  platform::BoardText inner{};
  if (DEVXML_GetInnerVer(&outer, &inner) == platform::kBoardInfoFailed) {
    log::Debug("[INFO]       : Change version failed.\r\n");
    return kFailed;
  }
  const std::size_t inner_length = TextOf(inner.Text).size();
  if (inner_length > pub::kVersionTextSize) {
    log::Debug("[INFO]       : Change len is too long %u.\r\n", inner_length);
    return kFailed;
  }
  *length = static_cast<u32>(inner_length);
  std::memcpy(version, inner.Text, pub::kVersionTextSize);
  return kOk;
}

void STK_RecordMakeStackTime() {}

}  // namespace swarm
