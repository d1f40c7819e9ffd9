/*
 * Turns the "leaf member" lines of the saved configuration into the table of expected leaves,
 * which is indexed by slot. Text goes through three steps that call one another: the slot number
 * is checked first, then the serial number is stored, then the type name is resolved to a device
 * code. These steps fill a parse buffer owned by the caller. The global table changes when
 * VSTK_ADP_UpdatePreCfgToVar copies that buffer over it, or when VSTK_ADP_UpdateLeafMemInfo
 * replaces a single entry. Both the buffer and the table use slot - kFirstLeafSlot as their index.
 */
#include "vstk/common/config/leaf_preconfig.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "adp/board/identity.h"
#include "base/board_types.h"
#include "base/log.h"
#include "base/model.h"
#include "base/text.h"
#include "cfg/board_names.h"
#include "platform/board_info.h"
#include "vstk/parent/link/detect/leaf_legality.h"

namespace swarm {

VSTK_LEAF_CFG_INFO_S g_astLeafCfgInfo[vstk::kLeafSlotCount];

// The codes are in no order and are not the index, so a lookup has to compare DevType or Name
// entry by entry.
const vstk::LeafDevice g_astAllLeafDevice[vstk::kLeafDeviceCount] = {
    {12, "ZE3910DO"},   {13, "ZE3910DO-B"}, {3, "RI3950RI"},    {30, "ZI3955DO-B"}, {29, "ZI3955DO"},
    {27, "ZA2410DO-D"}, {25, "ZA2410DO-C"}, {19, "ZA2410DO-B"}, {15, "DA2410ZO"},   {18, "ZA2410DO"},
    {4, "KM2450EI-T"},  {20, "ZA2450VI"},   {24, "ZA2450VI-C"}, {31, "ZU2451RI"},
};

namespace {

// Boards that have a device code but cannot be named in a pre-configuration.
constexpr u32 kUnnamedBoards[] = {kBoardKM2470EIv3, kBoardVB274HI, kBoardVB283HI};

constexpr u32 kSlotDigits = 3;

const char* SkipSpaces(const char* text) { return text + std::strspn(text, " "); }

// What follows the first `keyword`, or null.
const char* Behind(const char* text, const char* keyword) {
  const char* found = std::strstr(text, keyword);
  return found != nullptr ? found + std::strlen(keyword) : nullptr;
}

std::string_view WordAt(const char* text, const char* enders) { return {text, std::strcspn(text, enders)}; }

// A flag of 1 selects the OEM names and 0 the original ones. Any larger flag counts as a failure,
// and name_kind is then left unwritten.
bool ReadNameKind(u32* name_kind) {
  u32 rebranded = 0;
  if (const u32 rc = DEVXML_GetOemTypeBeforeKern(&rebranded); rc != kOk) {
    log::Debug("[ERR]        : Get whether OEM or not failed. uiRet = %d\r\n", rc);
    return false;
  }
  if (rebranded > 1) {
    log::Debug("[ERR]        : Get OEM flag failed. uiRet = %d, isOEMFlag = %d\r\n", kOk, rebranded);
    return false;
  }
  *name_kind = rebranded == 1 ? platform::kOemName : platform::kOriginalName;
  return true;
}

}  // namespace

VSTK_LEAF_CFG_INFO_S* VSTK_GetGlobalVStkLeafCfgInfo() { return g_astLeafCfgInfo; }

const vstk::LeafDevice* VSTK_ADP_GetAllLeafDevTbl() { return g_astAllLeafDevice; }

void VSTK_ADP_UpdateLeafMemInfo(const VSTK_LEAF_CFG_INFO_S* info) {
  if (info == nullptr || !vstk::IsLeafSlot(info->LeafMemID)) return;
  VSTK_LEAF_CFG_INFO_S terminated = *info;
  // The serial number may fill its whole array, so the zero behind it is what ends the string. It
  // is forced here whatever the sender put there.
  terminated.Terminator = '\0';
  g_astLeafCfgInfo[info->LeafMemID - vstk::kFirstLeafSlot] = terminated;
}

STK_ERRCODE VSTK_ADP_SetMixedLeafConfig(u32 enable) {
  return Model().IsChassis() ? kOk : VSTK_PRLCM_SetMixedLeafConfig(enable);
}

STK_ERRCODE VSTK_ADP_ReadLeafPreCfg(const char* text, vstk::LeafPreCfg* leaves) {
  if (text == nullptr || leaves == nullptr) return kNullArgument;
  // The text starts right behind "leaf member", so a space has to come first: "leaf member101" is
  // refused.
  if (text[0] != ' ') {
    log::Debug("[ERR]        : Can not parse pre-configuration of leaf slot\r\n");
    return kFailed;
  }
  text = SkipSpaces(text);
  // The digit count is tested first, so text[kSlotDigits] is read only once three digits are known
  // to stand before it.
  if (std::strspn(text, "0123456789") != kSlotDigits || text[kSlotDigits] != ' ' ||
      (text[0] != '1' && text[0] != '2')) {
    log::Debug("[ERR]        : Invalid leaf slot in pre-configuration, TheChar: %d\r\n", text[0]);
    return kFailed;
  }
  const u32 slot = 100 * (text[0] - '0') + 10 * (text[1] - '0') + (text[2] - '0');
  if (!vstk::IsLeafSlot(slot)) {
    log::Debug("[ERR]        : Invalid leaf slot, SlotID: %u\r\n", slot);
    return kFailed;
  }
  // The result tells whether the slot was good. A serial number or type that cannot be read does
  // not change it.
  VSTK_ADP_GetLeafPreCfgInfo(slot, text, leaves);
  return kOk;
}

STK_ERRCODE VSTK_ADP_GetLeafPreCfgInfo(u32 slot, const char* text, vstk::LeafPreCfg* leaves) {
  if (text == nullptr || leaves == nullptr) return kNullArgument;
  if (!vstk::IsLeafSlot(slot)) return kOk;
  // The serial number is optional: without the keyword the field keeps what it holds, and the type
  // is still read.
  if (const char* value = Behind(text, "serial-number")) {
    vstk::LeafPreCfg& leaf = leaves[slot - vstk::kFirstLeafSlot];
    const std::string_view serial = WordAt(SkipSpaces(value), " \n");
    // string_view::copy writes no terminator, so the field is cleared first and a short serial
    // number leaves no remains of a longer one. One that is too long is stored cut to the field's
    // length and then refused, before the type is read.
    std::fill_n(leaf.SerialNumber, vstk::kSerialNumberLength, '\0');
    serial.copy(leaf.SerialNumber, vstk::kSerialNumberLength);
    leaf.Terminator = '\0';
    if (serial.size() > vstk::kSerialNumberLength) {
      log::Debug("[ERR]        : Invalid serial-number, SN: %s\r\n", leaf.SerialNumber);
      return kFailed;
    }
  }
  const STK_ERRCODE rc = VSTK_ADP_GetLeafPreCfgInfoType(slot, text, leaves);
  if (rc != kOk) log::Debug("[INFO]       : Get Leaf Pre Cfg type fail.\r\n");
  return rc;
}

// Resolves the name in two steps: name to board type, then board type to device code. DevType is
// written only after both succeed. Text without a type is no error and leaves DevType as it was.
STK_ERRCODE VSTK_ADP_GetLeafPreCfgInfoType(u32 slot, const char* text, vstk::LeafPreCfg* leaves) {
  if (text == nullptr || leaves == nullptr) return kNullArgument;
  const char* value = Behind(text, "type ");
  if (!vstk::IsLeafSlot(slot) || value == nullptr) return kOk;
  char name[cfg::kBoardNameSize];
  CopyText(name, WordAt(value, " \r\n"));
  u32 name_kind = 0;
  if (!ReadNameKind(&name_kind)) return kFailed;

  u32 board_type = kBoardUnknown;
  log::Debug(
      "[INFO]       : <OEM><VSTK_ADP_GetLeafPreCfgInfoType>   uiFlag = %d, acDeviceName = %s, uiHardType = %d\r\n",
      name_kind, name, board_type);
  if (const u32 rc = DEVXML_GetHardTypeBeforeKern(name_kind, name, &board_type); rc != kOk) {
    log::Debug("[ERR]        : Get Org or OEM board ID failed. uiFlag = %d, uiRet = %d, uiHardType =  %d\r\n",
               name_kind, rc, board_type);
    return kFailed;
  }
  u32 dev_type = kDevCodeUnknown;
  if (const STK_ERRCODE rc = STK_ChangHardwareID2DevType(board_type, &dev_type); rc != kOk) {
    log::Debug(
        "[ERR]        : Get Org or OEM board ID failed. uiFlag = %d, uiRet = %d, uiHardType =  %d, enDeviceType = %d\r\n",
        name_kind, rc, board_type, dev_type);
    return kFailed;
  }
  leaves[slot - vstk::kFirstLeafSlot].DevType = dev_type;
  log::Debug("[INFO]       : Get leaf pre Cfg type success. ulLeafID = %d, enDeviceType = %d, \r\n", slot, dev_type);
  return kOk;
}

// Overwrites the type and serial number of each slot, including slots that the text did not name,
// so the buffer must hold kLeafSlotCount initialized entries. Slot 103, for example, is index 2 on
// both sides. The slot number and uplink mode in the table stay as they are.
void VSTK_ADP_UpdatePreCfgToVar(const vstk::LeafPreCfg* leaves) {
  if (leaves == nullptr) return;
  for (u32 index = 0; index < vstk::kLeafSlotCount; ++index) {
    g_astLeafCfgInfo[index].stDevType = leaves[index].DevType;
    std::copy_n(leaves[index].SerialNumber, vstk::kSerialNumberLength, g_astLeafCfgInfo[index].acSerialNumber);
  }
}

// The output is written on failure too: an unnamed board yields kDevCodeUnknown together with
// kFailed.
STK_ERRCODE STK_ChangHardwareID2DevType(u32 board_type, u32* dev_type) {
  if (dev_type == nullptr) {
    log::Debug("[ERR]        : DeviceType is NULL\r\n\r\n");
    return kNullArgument;
  }
  const bool unnamed = std::count(std::begin(kUnnamedBoards), std::end(kUnnamedBoards), board_type) > 0;
  *dev_type = unnamed ? u32{kDevCodeUnknown} : adp::DeviceCodeOf(board_type);
  return *dev_type != kDevCodeUnknown ? kOk : kFailed;
}

}  // namespace swarm
