#include "adp/chip/chips.h"

#include "base/log.h"

namespace swarm {

u32 STK_GetChipCount() {
  const u32 count = FE_XGS_GetUnitNum();
  if (Numbers(1, adp::kMaxChips).Contains(count)) return count;
  log::Debug("[ERR]        : Get chip number fail from SDK. ChipCnt: %u\r\n\r\n", count);
  return adp::kMaxChips;  // so that a loop over the chips misses none
}

u32 adp::OwnModId(u32 unit) {
  platform::OwnModule module{};
  FE_XGS_STK_GET_MY_MODID(unit, &module);
  return module.ModId;
}

}  // namespace swarm
