#include "adp/board/box_answers.h"

namespace swarm {

STK_ERRCODE STK_GetPeerBoardPresent(u32* present) {
  if (present == nullptr) return kNullArgument;
  *present = 0;
  return kOk;
}

STK_ERRCODE STK_GetPeerBoardSlotID(u32* slot) {
  if (slot == nullptr) return kNullArgument;
  *slot = UINT32_MAX;
  return kFailed;
}

STK_ERRCODE STK_GetSlotCnt(u32* count) {
  if (count != nullptr) *count = 0;
  return kOk;
}

STK_ERRCODE STK_GetBoardBSWRole(u32* role) {
  if (role != nullptr) *role = adp::kClusterMaster;
  return kOk;
}

u32 STK_GetSlotCntByDevType(u32) { return 0; }
u32 STK_GetNetChipId() { return 0; }
u32 STK_GetStackEnableFlag() { return 1; }
u32 STK_GetDiaglogLocalChassisID() { return 1; }

STK_ERRCODE STK_MPUClearLPUInfo(u32) { return kOk; }
STK_ERRCODE STK_MPUClearSysPort(u32) { return kOk; }
STK_ERRCODE STK_PeerBoardReset() { return kOk; }
STK_ERRCODE STK_NotifyOtherBoardReboot(u32, u32) { return kOk; }
STK_ERRCODE STK_BoardReset() { return kOk; }
STK_ERRCODE STK_LineCardChgMsg() { return kOk; }
STK_ERRCODE STK_GetPortPhyState(STK_PANEL_PORT, u32*) { return kOk; }
STK_ERRCODE STK_GetPeerPortStackIDAndSlotID() { return kOk; }
STK_ERRCODE STK_GetForwardMode(u8*) { return kOk; }
STK_ERRCODE STK_GetMasterSlotByFrameType(u32, u32*) { return kOk; }
STK_ERRCODE STK_SetMpuChassisId(u32) { return kOk; }
STK_ERRCODE STK_SIPIF_SetPortSpeed(u32) { return kOk; }
STK_ERRCODE STK_SetLpuHeartTimeOut(u32) { return kOk; }
void STK_DumpLinkTypeInfo() {}
void STK_TipcRegCallBack() {}
void STK_DiagLogDumpLSWAndVlanBitmapInfo(char*) {}

}  // namespace swarm
