// Moving rows and sections between the NVRAM device and memory. Every call opens the device for itself.
#pragma once

#include <type_traits>

#include "base/codes.h"
#include "base/panel_port.h"
#include "pub/stack/nvram_layout.h"

namespace swarm {

// What STK_WriteConfig does to a member-port list.
enum STK_NVRAM_OP_E : u32 { kNvramClearPorts = 0, kNvramAddPorts = 1, kNvramDeletePorts = 2 };

struct STK_NVRAM_ACCESS_S {
  u32 Row;
  u32 OpType;
  u32 Count;  // out: the ports that were not added, or not found
};

struct STK_NVRAM_ROW_S {
  u32 Offset;
  u32 Size;
};

STK_API const STK_NVRAM_ROW_S g_astCfgOffsetAndSize[cfg::kRowCount];

// One row, in its stored byte order; `length` must be the row's size. Prefer cfg::ReadRow and cfg::WriteRow.
STK_API STK_ERRCODE STK_ReadConfig(STK_NVRAM_ACCESS_S* request, i32 length, void* buffer);
STK_API STK_ERRCODE STK_WriteConfig(STK_NVRAM_ACCESS_S* request, i32 length, const void* buffer);
STK_API STK_ERRCODE STK_WriteNotPortCfg(int fd, const STK_NVRAM_ACCESS_S* request, const void* buffer, i32 length);
STK_API STK_ERRCODE STK_WritePortConfig(int fd, STK_NVRAM_ACCESS_S* request, void* ports, i32 length);

// The whole configuration block. Both turn an Enable of 1 in the caller's block into its stored form.
STK_API STK_ERRCODE STK_ReadStackConfig(STK_NVRAM_CFG_S* block, u32 length);
STK_API STK_ERRCODE STK_WriteStackConfig(STK_NVRAM_CFG_S* block, u32 length);

STK_API STK_ERRCODE STK_ReadAttrConfig(u32 length, void* buffer);
STK_API STK_ERRCODE STK_WriteAttrConfig(STK_NVRAM_CFG_S* block, u32 length);
STK_API STK_ERRCODE STK_ReadPhyPortConfig(u32 row, u32 length, void* buffer);
STK_API STK_ERRCODE STK_WritePhyPortConfig(u32 row, const void* buffer, u32 length);
STK_API STK_ERRCODE STK_ReadSTKPortConfig(u32 row, u32 length, void* buffer);
STK_API STK_ERRCODE STK_WriteSTKPortConfig(u32 row, const void* buffer, u32 length);

// Erases the whole store.
STK_API void STK_InitNvram();

// 1 on a "new box", which keeps only a few rows in NVRAM and takes the rest from the saved text at every start.
STK_API u32 STK_GetNewTorDeviceAfterGen2();
// 1 when a new box keeps the row.
STK_API u32 STK_IfWriteNvramAfterGen2(const STK_NVRAM_ACCESS_S* request);

namespace cfg {

template <class Stored>
STK_ERRCODE ReadRow(Row<Stored> row, Stored* value) {
  STK_NVRAM_ACCESS_S request{row, kNvramClearPorts, 0};
  return STK_ReadConfig(&request, sizeof(Stored), value);
}

// The same into a native integer, which a failed read leaves as it was.
template <class T>
STK_ERRCODE ReadRow(Row<BigEndian<T>> row, T* value) {
  BigEndian<T> stored = *value;
  const STK_ERRCODE rc = ReadRow(row, &stored);
  if (rc == kOk) *value = stored;
  return rc;
}

// Not for the member-port lists, which are edited with EditPortRow.
template <class Stored>
STK_ERRCODE WriteRow(Row<Stored> row, const std::type_identity_t<Stored>& value) {
  STK_NVRAM_ACCESS_S request{row, kNvramClearPorts, 0};
  return STK_WriteConfig(&request, sizeof(Stored), &value);
}

template <std::size_t Entries>
STK_ERRCODE EditPortRow(Row<be32[Entries]> row, STK_NVRAM_OP_E operation, STK_PANEL_PORT port) {
  STK_NVRAM_ACCESS_S request{row, operation, 0};
  const be32 stored = port;
  return STK_WriteConfig(&request, sizeof stored, &stored);
}

}  // namespace cfg

}  // namespace swarm
