#pragma once

// What decides where a chip forwards a frame. The tables are made of bytes alone, so a copy means the same on any CPU
// and can be handed to another process as it is.

#include <array>
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <vector>

namespace standin {

inline constexpr uint32_t kMaxUnits = 2;
inline constexpr uint32_t kChipPorts = 160;
inline constexpr uint32_t kTrunks = 32;
inline constexpr uint32_t kModules = 256;
inline constexpr uint32_t kFloodKinds = 4;
inline constexpr uint32_t kMaxIsolations = 48;

// Ports that no panel shows. On a board with two chips the inner ports are wired to each other and make up trunk 0.
inline constexpr uint32_t kInnerPort = 158;
inline constexpr uint32_t kLoopbackPort = 159;

// A set of the numbers below `N`. Others are never in it.
template <uint32_t N>
struct Bits {
  std::array<uint8_t, (N + 7) / 8> Bytes = {};

  bool Has(uint32_t number) const { return number < N && (Bytes[number / 8] >> (number % 8) & 1) != 0; }
  void Set(uint32_t number, bool present = true) {
    if (number < N && Has(number) != present) Bytes[number / 8] ^= 1U << (number % 8);
  }
  std::vector<uint32_t> List() const {
    std::vector<uint32_t> numbers;
    for (uint32_t number = 0; number < N; ++number) {
      if (Has(number)) numbers.push_back(number);
    }
    return numbers;
  }
  size_t Count() const { return List().size(); }
  friend bool operator==(const Bits&, const Bits&) = default;
};

using PortSet = Bits<kChipPorts>;

// The index into PortTable::FloodBlocks of platform::kFloodBroadcast and its kin.
constexpr uint32_t FloodIndex(uint32_t kind) { return static_cast<uint32_t>(__builtin_ctz(kind)); }

struct PortTable {
  bool LinkUp = false;
  bool StpBlocked = false;
  Bits<kModules> BlockedSources;
  std::array<PortSet, kFloodKinds> FloodBlocks;  // by which a flood that entered here may not leave
};

struct TrunkTable {
  bool Exists = false;
  bool Override = false;
  PortSet Members;
};

// An ACL entry: a flood with this opcode that entered by one of `In` may not leave by any of `Out`.
struct Isolation {
  uint8_t Opcode = 0;
  PortSet In;
  PortSet Out;
};

struct UnitTables {
  Bits<kModules> OwnModules;
  std::array<PortTable, kChipPorts> Ports;
  std::array<TrunkTable, kTrunks> Trunks;
  std::array<Bits<kTrunks>, kModules> Routes;  // the trunks toward each module
  uint8_t IsolationCount = 0;
  std::array<Isolation, kMaxIsolations> Isolations;
};

struct ChipTables {
  uint8_t UnitCount = 1;
  std::array<UnitTables, kMaxUnits> Units;
};
static_assert(std::is_trivially_copyable_v<ChipTables> && alignof(ChipTables) == 1);

}  // namespace standin
