#include "pub/board/compatibility.h"

#include "base/board_types.h"
#include "base/log.h"
#include "platform/host.h"
#include "pub/board/device_type.h"
#include "pub/board/limits.h"

namespace swarm {
namespace {

// The device types under which pack boards are reported to the management process.
struct PackBoard {
  u32 board_type;
  u32 device_type;
};
constexpr PackBoard kPackBoards[] = {
    {pub::kChassisPackValue, 1000}, {kPackKM7261EIv1, 1001}, {kPackKM2480EI, 1002},
    {kPackKM2457EI, 1003},          {kPackKM7261EIv2, 1004}, {kPackKM2465EI, 1005},
    {kPackKM2463v2, 1006},          {kPackKM2463v1, 1007},   {kPackKM2481, 1008},
};

}  // namespace

STK_TOR_DEVICE_TYPE_S g_astTorDeviceType[kMaxMembers + 1];
u32 g_bMpuBoardSet;
u32 g_uiMpuBoardPacket;
u32 g_ulStkPeerPackInfoValue[kStackPortCount];

STK_ERRCODE STK_SavePeerDeviceTypeInfo(u32 stack_id, u32 device_type) {
  if (pub::IsLegalStackId(stack_id)) g_astTorDeviceType[stack_id] = {stack_id, device_type};
  return kOk;
}

STK_TOR_DEVICE_TYPE_S* STK_GetTorDeviceTypeInfo() { return g_astTorDeviceType; }

STK_ERRCODE STK_ADP_SetMpuPackBoardFlag(u32 value) {
  g_uiMpuBoardPacket = value;
  g_bMpuBoardSet = 1;
  log::Key(": Set pack board flag %d.\r\n", value);
  return kOk;
}

STK_ERRCODE STK_ADP_GetMpuPackBoardFlag(u32* value) {
  if (value == nullptr) {
    log::Debug("[ERR]        : Value of packet board flag is NULL.\r\n");
    return kNullArgument;
  }
  if (g_bMpuBoardSet != 1) {
    u32 service_type = 0;
    const u32 rc = KERN_GetBoardServiceType(&service_type);
    if (rc != kOk) log::Debug("[ERR]        : ADP get board service type error. (Ret = 0x%x)\r\n", rc);
    STK_ADP_SetMpuPackBoardFlag(rc != kOk || service_type == STK_GetBoardTypeVar() ? 0 : service_type);
  }
  *value = g_uiMpuBoardPacket;
  return kOk;
}

u32 STK_GetPeerPackInfoValue(u8 logic_port) {
  if (IsStackPortId(logic_port)) return g_ulStkPeerPackInfoValue[logic_port - 1];
  log::Debug("[ERR]        : Invalid logPort when get peer pack info, LogPort: %u.\r\n", logic_port);
  return 0;
}

void STK_SetPeerPackInfoValue(u8 logic_port, u32 value) {
  if (IsStackPortId(logic_port)) {
    g_ulStkPeerPackInfoValue[logic_port - 1] = value;
  } else {
    log::Debug("[ERR]        : Invalid logPort when set peer pack info, LogPort: %u.\r\n", logic_port);
  }
}

u32 STK_IsTorPackType(u32 device_type, u32 pack_value) {
  return Model(device_type).IsBox() && Model(device_type).CanBePacked() && pack_value != 0;
}

u32 STK_IsChassisPackMType(u32 device_type, u32 pack_value) {
  return Model(device_type).IsChassis() && Model(device_type).CanBePacked() && pack_value != 0;
}

STK_ERRCODE STK_SetDeviceTypeForPack(u32* device_type, u32 board_type) {
  if (device_type == nullptr) return kNullArgument;
  for (const PackBoard& row : kPackBoards) {
    if (row.board_type == board_type) *device_type = row.device_type;
  }
  return kOk;
}

u32 STK_CompDeviceType(u32 own_type, u32 peer_type, u8 logic_port) {
  u32 own_pack = 0;
  STK_ADP_GetMpuPackBoardFlag(&own_pack);
  const u32 peer_pack = STK_GetPeerPackInfoValue(logic_port);
  const u32 packed = STK_IsTorPackType(own_type, own_pack);
  if (packed != STK_IsTorPackType(peer_type, peer_pack) || (packed == 1 && own_pack != peer_pack)) return 0;

  if (own_type == peer_type) return 1;
  if (Model().IsBox()) return 0;
  return Model(own_type).IsChassis() && Model(own_type).Family == Model(peer_type).Family;
}

}  // namespace swarm
