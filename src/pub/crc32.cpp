#include "pub/crc32.h"

namespace swarm {
namespace {

constexpr u32 kReflectedPolynomial = 0xEDB88320;

constexpr STK_CRC32_TABLE_S MakeTable() {
  STK_CRC32_TABLE_S table{};
  u32 byte = 0;
  for (u32& entry : table.Entry) {
    entry = byte++;
    for (u32 bit = 0; bit < 8; ++bit) entry = (entry >> 1) ^ ((entry & 1) != 0 ? kReflectedPolynomial : 0);
  }
  return table;
}

}  // namespace

constinit STK_CRC32_TABLE_S g_auiCrc32Table = MakeTable();

// Each entry is stored in its final form, so a frame that is being checked meanwhile sees no change.
void STK_GenerateCrc32Table() {
  static constexpr STK_CRC32_TABLE_S kTable = MakeTable();
  g_auiCrc32Table = kTable;
}

u32 STK_CalculateCrc32(const void* data, u32 length) {
  const u8* bytes = static_cast<const u8*>(data);
  u32 crc = ~0U;
  for (u32 i = 0; i < length; ++i) crc = g_auiCrc32Table.Entry[static_cast<u8>(crc ^ bytes[i])] ^ (crc >> 8);
  return ~crc;
}

}  // namespace swarm
