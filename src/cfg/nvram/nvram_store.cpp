#include "cfg/nvram/nvram_store.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "base/model.h"
#include "base/port_codes.h"
#include "cfg/nvram/nvram_device.h"
#include "cfg/nvram/stored_port_list.h"
#include "pub/board/device_type.h"

namespace swarm {
namespace {

using cfg::NvramDevice;

constexpr u32 kLargestField = sizeof(STK_NVRAM_CFG_S::MemPort);
constexpr u32 kBlockSize = sizeof(STK_NVRAM_CFG_S);
constexpr u32 kLogicSectionSize = sizeof(STK_NVRAM_LOGIC_PORT_S);
constexpr u8 kErased = 0xFF;

constexpr u32 kRowsKeptByNewBoxes[] = {cfg::kRowMagic,
                                       cfg::kRowEnable,
                                       cfg::kRowStackId,
                                       cfg::kRowFastUpgradeFlag,
                                       cfg::kRowFastUpgradeVer,
                                       cfg::kRowFastUpgradeFile,
                                       cfg::kRowFastUpgradeLastFile,
                                       cfg::kRowVersion,
                                       cfg::kRowLeafNegoResult,
                                       cfg::kRowOldStackId,
                                       cfg::kRowModIdCrc,
                                       cfg::kRowModIdCount,
                                       cfg::kRowModIdEntries,
                                       cfg::kRowModIdLastEntry};

bool IsNewBox() { return STK_GetNewTorDeviceAfterGen2() == 1; }

bool IsPortListRow(u32 row) {
  return row == cfg::kRowMemPort || row == cfg::RowsOfLogicPort(1).MemPort || row == cfg::RowsOfLogicPort(2).MemPort;
}

bool FitsTheStore(u32 row, u32 length) { return length <= cfg::kNvramSize - g_astCfgOffsetAndSize[row].Offset; }

bool IsReadableRange(u32 row, u32 length) {
  if (row >= cfg::kRowCount) {
    log::Debug("[ERR]        : The member info is invalid when read CFG.\r\n");
    return false;
  }
  if (length == 0 || !FitsTheStore(row, length)) {
    log::Debug("[ERR]        : The length is invalid when read CFG. Len: %d\r\n", length);
    return false;
  }
  return true;
}

STK_ERRCODE ReadSection(u32 row, u32 length, u32 least_length, void* buffer) {
  if (buffer == nullptr) return kNullArgument;
  if (length < least_length || !IsReadableRange(row, length)) return kBadParameter;
  const NvramDevice device;
  return device && device.SeekOrLog(g_astCfgOffsetAndSize[row].Offset) && device.Read(buffer, length) ? kOk : kFailed;
}

bool WriteSection(u32 row, const void* buffer, u32 length) {
  const NvramDevice device;
  return device && device.SeekOrLog(g_astCfgOffsetAndSize[row].Offset) && device.Write(buffer, length);
}

STK_ERRCODE PrepareBlock(STK_NVRAM_CFG_S* block, u32 length) {
  if (block == nullptr) return kNullArgument;
  if (length != kBlockSize) {
    log::Debug("[ERR]        : Length invalid, Buflen: %u, sizeof stack: %u\r\n", length, kBlockSize);
    return kBadParameter;
  }
  if (block->Enable == cfg::kImageEnable) block->Enable = cfg::kStoredEnable;
  return kOk;
}

STK_ERRCODE OpenFailed(const NvramDevice& device) {
  log::Debug("[ERR]        : Open NVRAM failed, NvramHandle: %d, errno: %d\r\n", device.Descriptor(), device.Error());
  return kFailed;
}

STK_ERRCODE WriteAttributesOfNewBox(const STK_NVRAM_CFG_S& block, u32 length) {
  log::Debug("[INFO]       : Read attr config when write attr config.\r\n");
  STK_NVRAM_CFG_S stored{};
  if (STK_ReadAttrConfig(cfg::kAttributeSectionSize, &stored) != kOk) stored = {};
  log::Debug("[INFO]       : Begin to write attr config.\r\n");
  stored.Magic = block.Magic;
  stored.Enable = block.Enable;
  stored.StackID = block.StackID;
  stored.StkFastUpgradeFlag = block.StkFastUpgradeFlag;
  stored.NVRAMVersion = block.NVRAMVersion;
  stored.LeafNegoResult = block.LeafNegoResult;
  std::memcpy(stored.StkFastUpgradeVer, block.StkFastUpgradeVer, cfg::kUpgradeTextSize);
  std::memcpy(stored.StkFastUpgradeFile, block.StkFastUpgradeFile, cfg::kUpgradeTextSize);
  std::memcpy(stored.StkFastUpgradeLastFile, block.StkFastUpgradeLastFile, cfg::kUpgradeTextSize);
  if (length != cfg::kAttributeSectionSize) return kBadParameter;

  const NvramDevice device;
  if (!device) {
    log::Debug("[ERR]        : Open the CFG file fail for write attr config in Gen2. Handle: %d\r\n",
               device.Descriptor());
    return kFailed;
  }
  if (!device.Write(&stored, length)) return kFailed;
  log::Debug("[INFO]       : write attr config success.\r\n");
  return kOk;
}

// Leaves the device positioned where it was.
bool ReadListInPlace(int fd, be32* list, u32 size) {
  if (const ssize_t got = read(fd, list, size); !NvramDevice::Complete(got, size)) {
    log::Debug("[ERR]        : Read CFG from NVRAM fail. Ret: %d\r\n", got);
    return false;
  }
  if (const off_t position = lseek(fd, -static_cast<off_t>(size), SEEK_CUR); position < 0) {
    log::Debug("[ERR]        : STK_SEEKCFGFILE in STK_WritePortConfig fail. Ret: %d, errno: %d\r\n", position, errno);
    return false;
  }
  return true;
}

}  // namespace

const STK_NVRAM_ROW_S g_astCfgOffsetAndSize[cfg::kRowCount] = {
    // attributes
    {0, 4},
    {4, 4},
    {8, 4},
    {12, 4},
    {16, 4},
    {20, 4},
    {24, 4},
    {28, 4},
    {32, 40},
    {72, 4},
    {76, 4},
    {80, 4},
    {84, 4},
    {88, 32},
    {120, 32},
    {152, 32},
    {184, 4},
    {188, 1},
    {189, 2},
    {191, 1},
    {192, 4},
    // member ports
    {196, 2},
    {198, 1},
    {199, 1},
    {200, 256},
    {456, 16},
    // logical stack ports
    {472, 2},
    {474, 1},
    {475, 1},
    {476, 128},
    {604, 2},
    {606, 1},
    {607, 1},
    {608, 128},
    {736, 8},
    // module IDs
    {744, 4},
    {748, 4},
    {752, 510},
    {1262, 2}};

u32 STK_GetNewTorDeviceAfterGen2() {
  const u32 type = STK_GetDeviceTypeVar();
  return Model(type).IsBox() && type != kDeviceRI3950RI && type != kDeviceKM2450EI;
}

u32 STK_IfWriteNvramAfterGen2(const STK_NVRAM_ACCESS_S* request) {
  if (request == nullptr) return kNullArgument;
  return std::ranges::count(kRowsKeptByNewBoxes, request->Row) != 0;
}

STK_ERRCODE STK_ReadConfig(STK_NVRAM_ACCESS_S* request, i32 length, void* buffer) {
  if (request == nullptr || buffer == nullptr) return kNullArgument;
  const auto size = static_cast<u32>(length);
  if (!IsReadableRange(request->Row, size)) return kBadParameter;
  const STK_NVRAM_ROW_S& row = g_astCfgOffsetAndSize[request->Row];
  if (size != row.Size) return kFailed;

  const NvramDevice device(O_RDONLY);
  if (!device) {
    log::Debug("[ERR]        : Open the CFG file fail when read config. Handle: %d\r\n", device.Descriptor());
    return kFailed;
  }
  if (!device.SeekOrLog(row.Offset)) return kFailed;
  if (!device.Read(buffer, size)) {
    log::Debug("[ERR]        : Read info from CFG file fail.\r\n");
    return kFailed;
  }
  return kOk;
}

STK_ERRCODE STK_WriteConfig(STK_NVRAM_ACCESS_S* request, i32 length, const void* buffer) {
  if (request == nullptr || buffer == nullptr) return kNullArgument;
  if (request->Row >= cfg::kRowCount) {
    log::Debug("[ERR]        : The info of member is invalid.\r\n");
    return kBadParameter;
  }
  const auto size = static_cast<u32>(length);
  if (size == 0 || size > kLargestField || !FitsTheStore(request->Row, size)) {
    log::Debug("[ERR]        : The length of cfg is invalid. Len: %u\r\n", size);
    return kBadParameter;
  }
  be32 copy[cfg::kMaxMemberPorts] = {};
  std::memcpy(copy, buffer, size);

  const NvramDevice device;
  if (!device) {
    log::Debug("[ERR]        : Open the CFG file fail. Handle: %d\r\n", device.Descriptor());
    return kFailed;
  }
  if (!device.Seek(g_astCfgOffsetAndSize[request->Row].Offset)) {
    log::Debug("[ERR]        : Failed to seek CFG file.\r\n");
    return kFailed;
  }
  if (IsPortListRow(request->Row)) {
    if (STK_WritePortConfig(device.Descriptor(), request, copy, length) != kOk) {
      log::Debug("[INFO]       : Failed to write port configuration to NVRAM.\r\n");
      return kFailed;
    }
    return request->OpType == kNvramAddPorts && request->Count > 0 ? adp::kPortExists : kOk;
  }
  if (STK_WriteNotPortCfg(device.Descriptor(), request, copy, length) != kOk) {
    log::Debug("[INFO]       : Failed to write not port configuration to NVRAM.\r\n");
    return kFailed;
  }
  return kOk;
}

STK_ERRCODE STK_WriteNotPortCfg(int fd, const STK_NVRAM_ACCESS_S* request, const void* buffer, i32 length) {
  if (request == nullptr || buffer == nullptr) return kNullArgument;
  if (IsNewBox() && STK_IfWriteNvramAfterGen2(request) == 0) return kOk;
  if (request->Row >= cfg::kRowCount) return kBadParameter;
  const u32 size = g_astCfgOffsetAndSize[request->Row].Size;
  if (static_cast<u32>(length) != size) return kFailed;
  return NvramDevice::Complete(write(fd, buffer, size), size) ? kOk : kFailed;
}

STK_ERRCODE STK_WritePortConfig(int fd, STK_NVRAM_ACCESS_S* request, void* ports, i32 length) {
  if (ports == nullptr || request == nullptr) return kNullArgument;
  if (IsNewBox()) return kOk;
  if (request->OpType > kNvramDeletePorts) {
    log::Debug("[ERR]        : The operation type is not add or delete port. OpType: %u.\r\n", request->OpType);
    return kBadParameter;
  }
  if (!IsPortListRow(request->Row)) {
    log::Debug("[ERR]        : The operation is not to physical port.\r\n");
    return kFailed;
  }
  if (request->Row == cfg::kRowMemPort && STK_IsPortExtendDevice() == 1) return kOk;
  const u32 size = g_astCfgOffsetAndSize[request->Row].Size;
  if (length <= 0 || static_cast<u32>(length) > size) {
    log::Debug("[ERR]        : The length is error when write NVRAM. CFGLEN: %d\r\n", length);
    return kFailed;
  }

  be32 list[cfg::kMaxMemberPorts];
  std::ranges::fill(list, cfg::kFreePort);
  if (request->OpType != kNvramClearPorts) {
    if (!ReadListInPlace(fd, list, size)) return kFailed;
    STK_AddOrDelPortCfg(request, static_cast<be32*>(ports), length / sizeof(be32), size / sizeof(be32), list);
  }
  if (const ssize_t written = write(fd, list, size); !NvramDevice::Complete(written, size)) {
    log::Debug("[ERR]        : Write CFG to NVRAM fail. Ret: %d\r\n", written);
    return kFailed;
  }
  return kOk;
}

STK_ERRCODE STK_ReadStackConfig(STK_NVRAM_CFG_S* block, u32 length) {
  if (const STK_ERRCODE rc = PrepareBlock(block, length); rc != kOk) return rc;
  const NvramDevice device;
  if (!device) return OpenFailed(device);
  if (const ssize_t got = read(device.Descriptor(), block, length); !NvramDevice::Complete(got, length)) {
    log::Debug("[ERR]        : Read all stack config failed, CfgLen: %d, errno: %d\r\n", got, errno);
    return kFailed;
  }
  log::Debug("[INFO]       : Read stack cfg from nvram success, the sizeof NVRAM is %d.(Magic: 0x%x)\r\n", length,
             block->Magic);
  log::Key(": Read stack cfg from nvram success.\r\n");
  return block->Magic == cfg::kBlockMagic ? kOk : kBadParameter;
}

STK_ERRCODE STK_WriteStackConfig(STK_NVRAM_CFG_S* block, u32 length) {
  if (const STK_ERRCODE rc = PrepareBlock(block, length); rc != kOk) return rc;
  if (IsNewBox()) return STK_WriteAttrConfig(block, cfg::kAttributeSectionSize);
  const NvramDevice device;
  if (!device) return OpenFailed(device);
  if (const ssize_t written = write(device.Descriptor(), block, length); !NvramDevice::Complete(written, length)) {
    log::Debug("[ERR]        : Write all stack config failed, CfgLen: %d, errno: %d\r\n", written, errno);
    return kFailed;
  }
  log::Debug("[INFO]       : Success to write stack cfg to nvram, Magic: 0x%x.\r\n", block->Magic);
  log::Key(": Success to write stack cfg to nvram.\r\n");
  return kOk;
}

STK_ERRCODE STK_ReadAttrConfig(u32 length, void* buffer) {
  if (buffer == nullptr) return kNullArgument;
  if (length < cfg::kAttributeSectionSize) return kBadParameter;
  const NvramDevice device;
  return device && device.Read(buffer, cfg::kAttributeSectionSize) ? kOk : kFailed;
}

STK_ERRCODE STK_WriteAttrConfig(STK_NVRAM_CFG_S* block, u32 length) {
  if (block == nullptr) return kNullArgument;
  if (block->NVRAMVersion < cfg::kNvramVersion1 || block->NVRAMVersion > cfg::kNvramVersionCurrent) {
    block->NVRAMVersion = cfg::kNvramVersionCurrent;
  }
  if (IsNewBox()) return WriteAttributesOfNewBox(*block, length);
  if (length != cfg::kAttributeSectionSize) return kBadParameter;
  const NvramDevice device;
  if (!device) {
    log::Debug("[ERR]        : Open the CFG file fail for write attr config. Handle: %d\r\n", device.Descriptor());
    return kFailed;
  }
  return device.Write(block, length) ? kOk : kFailed;
}

STK_ERRCODE STK_ReadPhyPortConfig(u32 row, u32 length, void* buffer) {
  const STK_ERRCODE rc = ReadSection(row, length, cfg::kMemberPortSectionSize, buffer);
  if (rc == kOk) log::Debug("[INFO]       : The read phy cfg is success %d.\r\n", length);
  return rc;
}

STK_ERRCODE STK_WritePhyPortConfig(u32 row, const void* buffer, u32 length) {
  if (IsNewBox()) return kOk;
  if (buffer == nullptr) return kNullArgument;
  if (length != cfg::kMemberPortSectionSize || !IsReadableRange(row, length)) return kBadParameter;
  if (!WriteSection(row, buffer, length)) return kFailed;
  log::Debug("[INFO]       : Success to write phy port cfg. ret=%d\r\n", length);
  return kOk;
}

STK_ERRCODE STK_ReadSTKPortConfig(u32 row, u32 length, void* buffer) {
  const STK_ERRCODE rc = ReadSection(row, length, kLogicSectionSize, buffer);
  if (rc == kOk) log::Debug("[INFO]       : Read stack port cfg success.\r\n").Startup(log::kTwoEnds);
  return rc;
}

STK_ERRCODE STK_WriteSTKPortConfig(u32 row, const void* buffer, u32 length) {
  if (IsNewBox()) return kOk;
  if (buffer == nullptr) return kNullArgument;
  if (length != kLogicSectionSize) return kBadValue;
  if (row >= cfg::kRowCount || !FitsTheStore(row, length)) {
    log::Debug("[ERR]        : The length is invalid when write CFG. Len: %d\r\n", length);
    return kBadParameter;
  }
  if (!WriteSection(row, buffer, length)) return kFailed;
  log::Debug("[INFO]       : Write logic port CFG file success.\r\n").Startup(log::kTwoEnds);
  return kOk;
}

void STK_InitNvram() {
  const auto bytes = New<u8>(kModuleOther, cfg::kNvramSize);
  if (!bytes) {
    log::Debug("[ERR]        : Failed to memory for reading config.\r\n");
    return;
  }
  std::memset(bytes.get(), kErased, bytes.size());
  const NvramDevice device;
  if (device && !device.Write(bytes.get(), bytes.size())) log::Debug("[ERR]        : Failed to init nvram.\r\n");
}

}  // namespace swarm
