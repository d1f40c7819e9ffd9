#include "pub/board/trunks.h"

#include "adp/board/identity.h"
#include "adp/chip/chips.h"
#include "adp/chip/trunks.h"
#include "base/log.h"
#include "base/port_codes.h"
#include "base/stack_limits.h"
#include "lcm/local_info.h"
#include "platform/chip.h"
#include "pub/board/device_type.h"
#include "pub/fabric/ability_role.h"
#include "pub/fabric/run_state.h"

namespace swarm {
namespace {

constexpr u8 kFree = 0;
constexpr u32 kUplinkTrunk = 1;

struct DriverCode {
  i32 answer;
  u32 reason;
};
constexpr DriverCode kDriverCodes[] = {
    {1, 0x222},           {FE_E_INTERNAL, 0x211}, {-2, 0x212},
    {FE_E_UNIT, 0x202},   {FE_E_PARAM, 0x205},    {FE_E_NOT_FOUND, 0x204},
    {FE_E_EXISTS, 0x203}, {-13, 0x208},           {FE_E_RESOURCE, 0x21E},
    {-16, 0x201},         {FE_E_PORT, 0x206},     {-99, 0x31},
};

bool CheckLogicPort(u8 logic_port) {
  if (IsStackPortId(logic_port)) return true;
  log::Debug("[ERR]        : LogicPort(%u) is invalid and can not process futher.\r\n", logic_port);
  return false;
}

// On a model that can be a leaf the trunk may follow from the mode or the chips alone.
bool FixedTrunk(u32 type, u32 logic_port, u32* trunk) {
  if (VSTK_ADP_IsDeviceTorRemote(type) != 1 && type != kDeviceZI3955DO) return false;
  if (vstk::IsLeafMode(STK_GetDevRunState())) {
    *trunk = kUplinkTrunk;
    log::Debug("[INFO]       : The device type is %u, Logicport: %u, TrunkID: %u.\r\n", type, logic_port, *trunk);
    return true;
  }
  if (STK_GetChipCount() <= 1) return false;
  *trunk = logic_port == 0 ? 0 : kUplinkTrunk;
  log::Debug("[INFO]       : The device type is %u, Logicport: %u, TrunkID: %u\r\n", type, logic_port, *trunk);
  return true;
}

}  // namespace

u8 g_aucTrunkInfo[2][2];

void STK_InitTrunkResTbl() {
  for (const u32 port : StackPortIds()) g_aucTrunkInfo[port - 1][port - 1] = static_cast<u8>(port);
}

STK_ERRCODE STK_GetTrunkByPort(u32 logic_port, u32 op, u32* trunk) {
  if (trunk == nullptr) {
    log::Debug("[ERR]        : Trunk ID is NULL.\r\n");
    return kNullArgument;
  }
  *trunk = adp::kNoTrunk;
  u32 type = kDeviceUnknown;
  if (const STK_ERRCODE rc = STK_GetSelfDeviceType(&type); rc != kOk) return rc;
  if (Model(type).IsCellFabric()) return STK_Sort2470TrunkRes(static_cast<u8>(logic_port), op, trunk);

  STK_GetBoardTypeVar();  // the chip count depends on its having been read
  if (FixedTrunk(type, logic_port, trunk)) return kOk;
  for (u32 row = 0; row < CountOf(g_aucTrunkInfo); ++row) {
    if (g_aucTrunkInfo[row][row] != logic_port) continue;
    *trunk = row;
    return kOk;
  }
  log::Debug("[ERR]        : Failed to query trunk, Logic Port: %u\r\n", logic_port);
  return kBadParameter;
}

STK_ERRCODE STK_Sort2470TrunkRes(u8 logic_port, u32 op, u32* trunk) {
  if (!CheckLogicPort(logic_port)) return kBadValue;
  for (u32 row = 0; row < CountOf(g_aucTrunkInfo); ++row) {
    for (u8& user : g_aucTrunkInfo[row]) {
      if (user != logic_port) continue;
      if (op == pub::kTrunkRelease) {
        user = kFree;
        return kOk;
      }
      if (trunk == nullptr) return kNullArgument;
      if (op != pub::kTrunkGet && op != pub::kTrunkApply && op != pub::kTrunkQuery)
        return STK_Apply2470TrunkRes(logic_port, trunk);
      *trunk = row;
      return kOk;
    }
  }
  return op == pub::kTrunkQuery ? kFailed : STK_Apply2470TrunkRes(logic_port, trunk);
}

STK_ERRCODE STK_Apply2470TrunkRes(u8 logic_port, u32* trunk) {
  if (trunk == nullptr) return kNullArgument;
  if (!CheckLogicPort(logic_port)) return kBadValue;
  for (const u32 row : {logic_port - 1U, OtherStackPort(logic_port) - 1}) {
    if (g_aucTrunkInfo[row][0] != kFree || g_aucTrunkInfo[row][1] != kFree) continue;
    g_aucTrunkInfo[row][row] = logic_port;
    *trunk = row;
    return kOk;
  }
  log::Debug("[ERR]        : Can not apply trunk for logic port(%u), Trunk0: %u %u, Trunk1: %u %u\r\n", logic_port,
             g_aucTrunkInfo[0][0], g_aucTrunkInfo[0][1], g_aucTrunkInfo[1][0], g_aucTrunkInfo[1][1]);
  return kFailed;
}

STK_ERRCODE STK_ApplyForceTrunkRes(u8 logic_port, u32 trunk) {
  if (!Model().IsCellFabric()) return kOk;
  if (!IsStackPortId(logic_port)) {
    log::Debug("[ERR]        : LogicPort(%u) is invalid and can not force apply.\r\n", logic_port);
    return kBadValue;
  }
  if (trunk >= CountOf(g_aucTrunkInfo)) {
    log::Debug("[ERR]        : TrunkID(%u) is invalid and can not force apply.\r\n", trunk);
    return kBadParameter;
  }
  u8& own = g_aucTrunkInfo[trunk][logic_port - 1];
  u8& other = g_aucTrunkInfo[trunk][OtherStackPort(logic_port) - 1];
  if (own == logic_port || other == logic_port) return kOk;
  if (own != kFree) other = own;
  own = logic_port;
  return kOk;
}

STK_ERRCODE STK_GetHashTypeByPort(u8 logic_port, u32* hash_type) {
  if (hash_type == nullptr) {
    log::Debug("[ERR]        : STK HashType is NULL.\r\n");
    return kNullArgument;
  }
  if (!IsStackPortId(logic_port)) {
    log::Debug("[ERR]        : STK ucLogicPort is illegal.\r\n");
    return kFailed;
  }
  const STK_LCM_LOCAL_INFO_S* local = STK_LCM_GetLCMLocalInfo();
  if (local == nullptr) return kFailed;
  const u32 stored = local->Port(logic_port).HashType;
  *hash_type = stored != 0 ? stored : pub::kDefaultHashType;
  return kOk;
}

STK_ERRCODE STK_ChgFEErrCode(i32 driver_code) {
  if (driver_code == FE_E_NONE) return kOk;
  for (const DriverCode& row : kDriverCodes) {
    if (row.answer == driver_code) return AdpError(row.reason);
  }
  return AdpError(adp::kUnrecognised);
}

}  // namespace swarm
