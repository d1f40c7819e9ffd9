// Questions that have substance only on a chassis or beside a second main board, answered as a box answers them.
#pragma once

#include "base/codes.h"
#include "base/panel_port.h"

namespace swarm {

namespace adp {

// What STK_GetBoardBSWRole can answer. A box is always the master.
enum ClusterRole : u32 { kClusterMaster = 0, kClusterSlave = 1, kClusterPortHolder = 2 };

}  // namespace adp

// These write their answer: no peer board, no slots, no cluster role.
STK_API STK_ERRCODE STK_GetPeerBoardPresent(u32* present);
STK_API STK_ERRCODE STK_GetPeerBoardSlotID(u32* slot);
STK_API STK_ERRCODE STK_GetSlotCnt(u32* count);
STK_API STK_ERRCODE STK_GetBoardBSWRole(u32* role);

STK_API u32 STK_GetSlotCntByDevType(u32 device_type);
STK_API u32 STK_GetNetChipId();
STK_API u32 STK_GetStackEnableFlag();
STK_API u32 STK_GetDiaglogLocalChassisID();

// The rest succeed without doing anything; what a pointer points to stays as the caller set it.
STK_API STK_ERRCODE STK_MPUClearLPUInfo(u32 slot);
STK_API STK_ERRCODE STK_MPUClearSysPort(u32 slot);
STK_API STK_ERRCODE STK_PeerBoardReset();
STK_API STK_ERRCODE STK_NotifyOtherBoardReboot(u32 slot, u32 cause);
STK_API STK_ERRCODE STK_BoardReset();
STK_API STK_ERRCODE STK_LineCardChgMsg();
STK_API STK_ERRCODE STK_GetPortPhyState(STK_PANEL_PORT port, u32* state);
STK_API STK_ERRCODE STK_GetPeerPortStackIDAndSlotID();
STK_API STK_ERRCODE STK_GetForwardMode(u8* mode);
STK_API STK_ERRCODE STK_GetMasterSlotByFrameType(u32 frame_type, u32* slot);
STK_API STK_ERRCODE STK_SetMpuChassisId(u32 chassis_id);
STK_API STK_ERRCODE STK_SIPIF_SetPortSpeed(u32 logic_port_index);
STK_API STK_ERRCODE STK_SetLpuHeartTimeOut(u32 slot);
STK_API void STK_DumpLinkTypeInfo();
STK_API void STK_TipcRegCallBack();
STK_API void STK_DiagLogDumpLSWAndVlanBitmapInfo(char* dump);

}  // namespace swarm
