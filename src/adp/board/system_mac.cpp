#include "adp/board/system_mac.h"

#include "base/log.h"
#include "platform/board_driver.h"
#include "pub/board/driver.h"
#include "pub/board/reboot.h"
#include "pub/os/net_interface.h"
#include "vstk/leaf/lcm/records.h"

namespace swarm {
namespace {

constexpr char kInternalInterface[] = "veth0";
constexpr u32 kInterfaceDown = 0;
constexpr u32 kInterfaceUp = 1;

Mac InternalMac(u8 stack_id) {
  constexpr u8 kOnlyOne = 1;  // the chassis of a box, or the slot of a chassis leaf
  if (VSTK_RMLCM_IsChassisLTF() == 1) return {{0x0A, 0x0E, 0x0F, stack_id, kOnlyOne, 0}};
  return {{0x0A, 0x0E, 0x0F, kOnlyOne, stack_id, 0}};
}

bool RecallMac(Mac* mac) {
  if (g_stTorSysMacInfo.SysMacSet != 1) return false;
  *mac = g_stTorSysMacInfo.SysMac;
  return true;
}

}  // namespace

STK_TOR_SYS_MAC_INFO_S g_stTorSysMacInfo;
STK_SYS_MAC_INFO_S g_stStkSysMacInfo;

STK_SYS_MAC_INFO_S* STK_GetSysMacInfo() { return &g_stStkSysMacInfo; }

STK_ERRCODE STK_GetBoardMAC(u32 size, Mac* mac) {
  if (mac == nullptr) return kAdpNullArgument;
  if (size < Mac::kSize) return kAdpBadParameter;

  u8 value[64] = {};
  u32 length = 0;
  if (const STK_ERRCODE rc = STK_GetBoardAttribute(TLV_IOFI_BOARD_MAC, sizeof(value), value, &length); rc != kOk) {
    log::Debug("[ERR]        : Get board attribute failed, Return: 0x%x, T: 0x%x.\r\n", rc, TLV_IOFI_BOARD_MAC);
    log::Failure(log::kAdp, rc, "Get board attribute failed. T: %#x.", TLV_IOFI_BOARD_MAC);
    return AdpError(0);
  }
  if (length != Mac::kSize) {
    log::Debug("[ERR]        : Query MAC failed, bytes returned(%u) is not equal to STK_MAC_LEN(%u).\r\n", length,
               Mac::kSize);
    log::Failure(log::kAdp, kOk, "Get MAC failed, length %u returned is not equal to STK_MAC_LEN.", length);
    return kFailed;
  }
  *mac = Mac::From(value);
  log::Startup("[STK_LOG_SWITCH_STARTUP]Get board MAC from drive: %02x:%02x:%02x:%02x:%02x:%02x\r\n\r\n", *mac);
  return kOk;
}

STK_ERRCODE STK_GetStackMAC(u32 size, Mac* mac) {
  if (mac == nullptr) return kAdpNullArgument;
  if (size < Mac::kSize) return kBadParameter;
  if (RecallMac(mac)) return kOk;

  if (const STK_ERRCODE rc = STK_GetBoardMAC(size, mac); rc != kOk) {
    log::Debug("[ERR]        : Get board MAC failed, ret is 0x%x\r\n", rc);
    log::Failure(log::kAdp, rc, "Get board MAC failed.");
    return kFailed;
  }
  g_stTorSysMacInfo.SysMac = *mac;
  if (mac->IsBroadcast()) {
    log::Debug("[INFO]       : TOR firstly get sys mac error, mac is %02x:%02x:%02x:%02x:%02x:%02x.\r\n", *mac);
    STK_SelfBoardReset(kRebootInvalidMac);
  } else {
    g_stTorSysMacInfo.SysMacSet = 1;
  }
  return kOk;
}

STK_ERRCODE STK_GeTorMAC(u32 size, Mac* mac) {
  if (mac == nullptr) return kNullArgument;
  if (size < Mac::kSize) return kBadParameter;
  if (RecallMac(mac)) return kOk;

  if (const STK_ERRCODE rc = STK_GetBoardMAC(size, mac); rc != kOk) {
    log::Debug("[ERR]        : Get TOR board MAC failed, ret is 0x%x.\r\n", rc);
    return kFailed;
  }
  g_stTorSysMacInfo = {*mac, 1};
  log::Debug("[INFO]       : TOR firstly get system MAC success, mac is %02x:%02x:%02x:%02x:%02x:%02x.\r\n", *mac);
  return kOk;
}

STK_ERRCODE STK_SetGlobalSysMacVar(u32 size, const Mac* mac) {
  if (mac == nullptr) return kAdpNullArgument;
  if (size < Mac::kSize) return kBadParameter;
  if (g_stTorSysMacInfo.SysMacSet != 0) {
    log::Debug("[ERR]        : TOR SysMac information: SysMac has already been set: %02x:%02x:%02x:%02x:%02x:%02x.\r\n",
               g_stTorSysMacInfo.SysMac);
    return kFailed;
  }
  g_stTorSysMacInfo = {*mac, 1};
  log::Debug("[INFO]       : Set local variable SysMac as %02x:%02x:%02x:%02x:%02x:%02x.\r\n", *mac);
  return kOk;
}

STK_ERRCODE STK_SetVth0Mac(u32 stack_id) {
  const Mac mac = InternalMac(stack_id);
  if (STK_SetIfState(kInternalInterface, kInterfaceDown) != 0) {
    log::Debug("[ERR]        : Failed to set vth down, StackId %u.\r\n", stack_id);
  }
  const STK_ERRCODE rc = STK_SetIfMAC(kInternalInterface, &mac);
  if (STK_SetIfState(kInternalInterface, kInterfaceUp) != 0) {
    log::Debug("[ERR]        : Failed to set vth up, StackId %u.\r\n", stack_id);
  }
  if (rc != kOk) log::Debug("[ERR]        : Failed to set vth mac, StackId %u.\r\n", stack_id);
  return rc;
}

}  // namespace swarm
