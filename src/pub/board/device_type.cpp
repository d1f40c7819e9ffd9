#include "pub/board/device_type.h"

#include "adp/board/identity.h"
#include "base/log.h"
#include "base/port_codes.h"
#include "pub/board/attributes.h"
#include "pub/fabric/run_state.h"

namespace swarm {
namespace {

constexpr STK_ERRCODE kNotAChassis = AdpError(0x24);

constexpr u8 kHighCpuPort = 126;

constexpr STK_UNIT_PORT_TABLE_S MakeUnitPorts() {
  STK_UNIT_PORT_TABLE_S table{};
  for (u32 type = 0; type < kDeviceUnknown; ++type) {
    if (Model(type).HasNetworkProcessorPorts()) table.Row[type].Port = kHighCpuPort;
  }
  return table;
}

}  // namespace

constinit const STK_UNIT_PORT_TABLE_S g_astUnitPortMapTable = MakeUnitPorts();
u32 g_uiBoardType;

void STK_SetDeviceVar(u32 device_type) { g_enDeviceType = device_type; }

u32 STK_GetDeviceTypeVar() { return g_enDeviceType; }

void STK_SetBoardType() {
  u32 board_type = 0;
  if (const STK_ERRCODE rc = STK_GetDeviceType(&board_type); rc != kOk) {
    log::Debug("[ERR]        : Get device type return error(%u) when set board type.\r\n", rc);
    return;
  }
  g_uiBoardType = board_type;
  log::Debug("[INFO]       : The board type is %#x and save success.\r\n", board_type);
}

u32 STK_GetBoardTypeVar() {
  if (g_uiBoardType == 0) STK_SetBoardType();
  return g_uiBoardType;
}

u32 STK_ADP_GetOnlyBoardTypeVar() { return g_uiBoardType; }

const STK_UNIT_PORT_MAP_S* STK_GetUuitPortTbl() { return g_astUnitPortMapTable.Row; }

STK_ERRCODE STK_GetSelfUnitPort(u8* unit, u8* port) {
  constexpr u8 kUnread = 0xFF;
  if (unit == nullptr || port == nullptr) return kNullArgument;
  *unit = kUnread;
  *port = kUnread;
  u32 board_type = 0;
  if (STK_GetDeviceType(&board_type) != kOk) return kFailed;
  u32 type = kDeviceUnknown;
  if (STK_ChgProductType(board_type, &type) != kOk || type >= kDeviceUnknown) return adp::kUnrecognised;
  *unit = g_astUnitPortMapTable.Row[type].Unit;
  *port = g_astUnitPortMapTable.Row[type].Port;
  return kOk;
}

STK_ERRCODE STK_ADP_IsDeviceSubtrunk() { return Model().HasSubTrunks() ? kOk : kFailed; }

u32 STK_IsPortExtendDevice() {
  u32 type = kDeviceUnknown;
  if (STK_GetSelfDeviceType(&type) != kOk || !Model(type).IsPortExtended()) return 0;
  const u32 mode = vstk::SwitchMode();
  return mode == STK_RUNNING_STATE_TYPE_SWITCH || vstk::IsNegotiatingMode(mode);
}

// The chassis are numbered in the order of their device types.
u32 STK_ChassisSwitchName(u32 device_type) {
  if (!Model(device_type).IsValid()) {
    log::Key(": The device type is illegal! DeviceType: %u\r\n", device_type);
    return kAdpBadParameter;
  }
  if (!Model(device_type).IsChassis()) {
    log::Key(": Not available device type. DeviceType: %u\r\n", device_type);
    return kNotAChassis;
  }
  u32 number = 0;
  for (u32 type = 0; type <= device_type; ++type) number += Model(type).IsChassis() ? 1 : 0;
  return number;
}

}  // namespace swarm
