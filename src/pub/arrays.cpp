#include "pub/arrays.h"

#include "base/ranges.h"
#include "cfg/ports/interface_name.h"

namespace swarm {

void STK_CompressArrayElement(u32* array, u32 size, u32 count, u32 free_marker) {
  if (array == nullptr || count == 0 || count >= size) return;
  u32 used = 0;
  for (u32 i = 0; i < size && used < count; ++i) {
    if (array[i] != free_marker) array[used++] = array[i];
  }
  for (u32 i = used; i < size; ++i) array[i] = i < count ? 0 : free_marker;
}

void STK_DelArrayElement(u32* array, u32 size, u32* count, u32 value, u32 free_marker) {
  if (array == nullptr || count == nullptr || *count == 0 || *count > size || value == free_marker) return;
  for (u32& slot : Entries<u32>{array, size}) {
    if (slot != value) continue;
    slot = free_marker;
    --*count;
    return;
  }
}

u32 STK_FindPortFromArray(u32 panel_port, const u32* ports, u32 count, u32 whole_id) {
  constexpr u32 kPortAndMemberBits = 0xFFFFFF;
  u32 mask = 0;
  if (ports == nullptr || STK_GetPhyPortBase(&mask) != kOk) return 0;
  if (whole_id == 1) mask = kPortAndMemberBits;
  for (const u32 port : Entries<const u32>{ports, count}) {
    if ((port & mask) == (panel_port & mask)) return 1;
  }
  return 0;
}

}  // namespace swarm
