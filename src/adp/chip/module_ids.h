// The chip's own module IDs.
#pragma once

#include "base/codes.h"
#include "base/panel_port.h"
#include "base/ranges.h"

namespace swarm {

// To those of the own stack ID, or of a given stack ID or leaf slot.
STK_API STK_ERRCODE STK_SetSelfModid();
STK_API STK_ERRCODE STK_SetModid(u32 slot);

STK_API STK_ERRCODE STK_GetDeviceModMumAndMaxPort(u32 unit, u32* module_count, u32* ports_per_module);
STK_API STK_ERRCODE VSTK_ADP_GetModAndPort(STK_PANEL_PORT port, u32* mod_id, u8* chip_port);

namespace adp {

inline constexpr u32 kMaxModIdsPerSlot = 4;

// The module IDs of a member or a leaf: `for (u32 mod_id : adp::ModIdsOf(slot))`.
struct SlotModIds {
  STK_ERRCODE Result = kOk;
  u32 Count = 0;
  u32 Ids[kMaxModIdsPerSlot] = {};

  explicit operator bool() const { return Result == kOk; }
  const u32* begin() const { return Ids; }
  const u32* end() const { return FirstOf(Ids, Count).end(); }
};

SlotModIds ModIdsOf(u32 slot);

}  // namespace adp

}  // namespace swarm
