#include "base/log.h"
#include "base/text.h"
#include "platform/board_info.h"
#include "platform/safe_string.h"
#include "pub/board/compatibility.h"
#include "pub/board/device_type.h"

namespace swarm {
namespace {

using LibraryName = decltype(platform::BoardText::Text);

constexpr STK_DEVICE_NAMES_S MakeNames() {
  STK_DEVICE_NAMES_S names{};
  for (u32 type = 0; type < kDeviceUnknown; ++type) {
    for (u32 i = 0; Model(type).Name[i] != '\0'; ++i) names.Name[type][i] = Model(type).Name[i];
  }
  return names;
}

// The caller's buffer, which need not hold a text yet.
struct NameBuffer {
  char* bytes;
  u32 size;

  std::string_view Text() const { return {bytes, strnlen(bytes, size)}; }
  void Terminate() const { bytes[size - 1] = '\0'; }

  STK_ERRCODE Put(const char* name, std::size_t name_size) const {
    if (const int rc = memcpy_s(bytes, size, name, name_size); rc != 0) {
      log::Debug("[ERR]        : Failed to copy board brief name. uiRet = %d\r\n", rc);
      return kFailed;
    }
    Terminate();
    return kOk;
  }
  STK_ERRCODE Put(const char* name) const { return Put(name, std::strlen(name) + 1); }
};

STK_ERRCODE RebrandedName(u32 type, u32 pack_info, NameBuffer name) {
  const char* original = g_szDeviceType.Name[type];
  log::Debug("[INFO]       : <OEM><STK_GetDeviveTypeName>  para1 =  %d, para2 = %s, para3 = %s, para4 = %d\r\n",
             platform::kOriginalName, original, name.Text(), name.size);
  if (const u32 rc = DEVXML_BriefNameExchange(platform::kOriginalName, original, name.bytes, name.size); rc != kOk) {
    log::Debug("[ERR]        : Get OEM brief name failed. uiRet = %d\r\n", rc);
    return kFailed;
  }
  name.Terminate();
  log::Debug(
      "[INFO]       : <OEM><STK_GetDeviveTypeName><OEM><end>enDeviceType = %d, ulPackInfoValue = %d, pucBriefBoardName = %s, uiNameLen = %d\r\n",
      type, pack_info, name.Text(), name.size);
  return kOk;
}

// A pack board that the library does not know keeps the name that the caller put there.
STK_ERRCODE PackName(u32 pack_info, u32 rebranded, NameBuffer name) {
  LibraryName found = {};
  if (const u32 rc = DEVXML_GetBoardNameBeforeKern(pack_info, platform::kOriginalName, found, sizeof(found));
      rc != kOk) {
    log::Debug(
        "[ERR]        : Get Org or OEM device type name before kern failed. uiFlag = %d, uiRet = %d, packInfo = 0x%x.\r\n",
        rebranded, rc, pack_info);
    name.Terminate();
    return kOk;
  }
  Terminate(found);
  return name.Put(found, sizeof(found));
}

bool LookUpBoard(u32 board_type, u32 kind, LibraryName& name) {
  platform::BoardText record{};
  u32 rc = DEVXML_GetBoardName(board_type, kind, &record);
  if (rc == kOk) {
    CopyText(name, TextOf(record.Text));
    return true;
  }
  log::Debug("[ERR]        : Get Org or OEM board name failed. uiFlag = %d, uiRet = %d, \r\n", kind, rc);
  rc = DEVXML_GetBoardNameBeforeKern(board_type, kind, name, sizeof(name));
  Terminate(name);
  if (rc != kOk)
    log::Debug("[ERR]        : Get Org or OEM board name before kern failed. uiFlag = %d, uiRet = %d, \r\n", kind, rc);
  return rc == kOk;
}

}  // namespace

constinit const STK_DEVICE_NAMES_S g_szDeviceType = MakeNames();

STK_ERRCODE STK_GetDeviveTypeName(u32 device_type, u32 pack_info, char* name, u32 size) {
  if (name == nullptr || size == 0) return kFailed;
  const NameBuffer buffer{name, size};
  log::Debug(
      "[INFO]       : <OEM><STK_GetDeviveTypeName><Begin>enDeviceType = %d, ulPackInfoValue = %d, pucBriefBoardName = %s, uiNameLen = %d\r\n",
      device_type, pack_info, buffer.Text(), size);
  if (!Model(device_type).IsValid()) return buffer.Put("unknown device type");
  if (pack_info == pub::kChassisPackValue && device_type == kDeviceKM41716) return buffer.Put("KM41716M");

  u32 rebranded = 0;
  if (const u32 rc = DEVXML_GetOemTypeBeforeKern(&rebranded); rc != kOk) {
    log::Debug("[ERR]        : Get whether OEM or not failed. uiRet = %d, isOEMFlag = %d\r\n", rc, rebranded);
    return kFailed;
  }
  if (rebranded == 1) return RebrandedName(device_type, pack_info, buffer);

  const bool packed = Model(device_type).CanBePacked() && pack_info != 0;
  if ((packed ? PackName(pack_info, rebranded, buffer) : buffer.Put(g_szDeviceType.Name[device_type])) != kOk)
    return kFailed;
  log::Debug(
      "[INFO]       : <OEM><STK_GetDeviveTypeName><ORG><end>enDeviceType = %d, ulPackInfoValue = %d, pucBriefBoardName = %s, uiNameLen = %d\r\n",
      device_type, pack_info, buffer.Text(), size);
  return kOk;
}

STK_ERRCODE STK_BoardTypeToBoardName(u32 board_type, char* name, u32 size) {
  if (name == nullptr || size == 0) return kFailed;
  log::Debug("[INFO]       : <OEM> Change board type to board name begin.\r\n");
  u32 rebranded = 0;
  if (const u32 rc = DEVXML_GetOemsFlag(&rebranded); rc != kOk) {
    log::Debug("[ERR]        : Get whether OEM or not failed. uiRet = %d\r\n", rc);
    return kFailed;
  }
  if (rebranded > 1) {
    log::Debug("[ERR]        : Get OEM flag failed. uiRet = %d, isOEMFlag = %d\r\n", kOk, rebranded);
    return kFailed;
  }

  const u32 kind = rebranded == 1 ? platform::kOemName : platform::kOriginalName;
  log::Debug("[INFO]       : <OEM> STK_BoardTypeToBoardName ulBoardType = %u, uiFlag = %u\r\n", board_type, kind);
  LibraryName found = {};
  if (!LookUpBoard(board_type, kind, found)) return kFailed;
  CopyText(name, size, TextOf(found));
  log::Debug("[INFO]       : Get Org or OEM board name succeed! uiFlag = %d, BoardName = %s, uiRet = %d, \r\n", kind,
             name, kOk);
  return kOk;
}

}  // namespace swarm
