#pragma once

// The chips' state, which the chip driver's source files share.

#include "standin/chip.h"
#include "standin/locked.h"

namespace standin {

struct Unit {
  UnitTables Tables;  // its links and isolations are filled in only in copies
  UnitSettings Settings;
  uint32_t Pipes = 1;
  uint32_t LastAclEntry = 0;
  Bits<kTrunks> BuiltInTrunks;  // made by the driver, and not yet asked for by the library
};

struct Chips {
  std::vector<Unit> Units{1};
  uint32_t Modules = 1;
  uint32_t ModuleLimit = 0;
  bool CellFabric = false;
  platform::ReceiveHook Receiver = {};
  uint32_t FramesReceived = 0;
};

// Gives the result of `operation` on a chip, or FE_E_UNIT.
template <typename Operation>
int32_t OnUnit(uint32_t unit, Operation operation) {
  Locked<Chips> chips;
  if (unit >= chips->Units.size()) return FE_E_UNIT;
  if constexpr (std::is_void_v<std::invoke_result_t<Operation, Unit&>>) {
    operation(chips->Units[unit]);
    return FE_E_NONE;
  } else {
    return operation(chips->Units[unit]);
  }
}

// The same for an operation on one of its ports.
template <typename Operation>
int32_t OnUnit(uint32_t unit, uint32_t port, Operation operation) {
  return port < kChipPorts ? OnUnit(unit, operation) : FE_E_PORT;
}

// Adds to or removes from a set, with a chip's answers when there is nothing to do.
template <uint32_t N>
int32_t Insert(Bits<N>& set, uint32_t number) {
  if (number >= N) return FE_E_PARAM;
  if (set.Has(number)) return FE_E_EXISTS;
  set.Set(number);
  return FE_E_NONE;
}

template <uint32_t N>
int32_t Remove(Bits<N>& set, uint32_t number) {
  if (number >= N) return FE_E_PARAM;
  if (!set.Has(number)) return FE_E_NOT_FOUND;
  set.Set(number, false);
  return FE_E_NONE;
}

}  // namespace standin
